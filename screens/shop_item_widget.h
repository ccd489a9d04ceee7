#pragma once

#include "game/shop_table.h"

#include <QString>
#include <QWidget>

class QEvent;
class QLabel;
class QMouseEvent;

namespace rillmint {

// One clickable tile of the shop: the item's picture, name and price in tickets.
class ShopItemWidget : public QWidget {
    Q_OBJECT

public:
    ShopItemWidget(const QString &item_name, const ShopItem &item_data, QWidget *parent = nullptr);

    QString item_name;
    const ShopItem &item_data;
    QLabel *image_label = nullptr;
    QLabel *name_label = nullptr;

Q_SIGNALS:
    void clicked(QWidget *tile);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Draws the name condensed as far as it needs to fit the tile's width on one line; the longest names
    // would not fit otherwise, and the tile has no room for a second line of them.
    void fit_name();
};

namespace shop_styles {
// The tile is one box: its rules name its class, so that they do not reach its labels, which draw no box
// of their own over it.
inline const QString kTile = QStringLiteral(
    "rillmint--ShopItemWidget { background-color: #34495e; border: 1px solid #2c3e50; border-radius: 5px; } "
    "rillmint--ShopItemWidget:hover { border: 1px solid #3498db; } "
    "QLabel { background-color: transparent; border: none; }");
inline const QString kNewBorder = QStringLiteral("border: 1px solid #2c3e50;");
inline const QString kHoverBorder = QStringLiteral("border: 1px solid #3498db;");
inline const QString kSelectedBorder = QStringLiteral("border: 2px solid #2ecc71;");
inline const QString kMissingPicture = QStringLiteral("font-size: 30px; color: #7f8c8d;");
inline const QString kDescriptionBox =
    QStringLiteral("color: #ecf0f1; border: 1px dashed #7f8c8d; padding: 5px; border-radius: 5px;");
inline const QString kNoSelectionText = QStringLiteral("アイテムを選択してください");
} // namespace shop_styles

} // namespace rillmint

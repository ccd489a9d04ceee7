#pragma once

#include "game/shop_table.h"

#include <QString>
#include <QWidget>

class QEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPaintEvent;

namespace rillmint {

// One clickable tile of the shop: the item's picture ("picture") and its name and price in tickets ("name").
// It takes the keyboard's focus by Tab (a click leaves the focus where it was), answers Space and Return as a
// click and the arrow keys by moving to the neighbouring tile, and tells a screen reader its item, cost and
// selection as one button. The shop panel marks it when it is selected.
class ShopItemWidget : public QWidget {
    Q_OBJECT

public:
    // `item_data` is the item's row of the shop table, which the tile refers to and does not copy.
    ShopItemWidget(const QString &item_name, const ShopItem &item_data, QWidget *parent = nullptr);

    // The item's display name, the key of its row in the shop table.
    const QString &item_name() const { return item_name_; }
    const ShopItem &item_data() const { return item_data_; }

    // What a screen reader calls the tile: "{item_name}、引換券{cost}枚".
    QString accessible_name() const;
    // What a screen reader reads as the tile's description: the item's description.
    QString accessible_description() const;
    // Whether the shop's selection is this tile; the border tells it to the eye, this to a screen reader.
    bool is_selected() const { return selected; }
    void set_selected(bool on);
    // A press from the keyboard or a screen reader: the same signal as a click.
    void press();

Q_SIGNALS:
    void clicked(QWidget *tile);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString item_name_;
    const ShopItem &item_data_;
    QLabel *image_label = nullptr;
    QLabel *name_label = nullptr;

    // Gives the focus to the tile `rows` and `columns` away in the shop's grid, if there is one.
    void move_focus(int rows, int columns);
    bool selected = false;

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
// The keyboard's focus mark: a dotted yellow outline inside the border, so it reads apart from the
// selection's solid green border and the hover's blue one, and leaves the style sheet alone.
inline const QString kFocusMarkColour = QStringLiteral("#f1c40f");
inline constexpr int kFocusMarkWidthPx = 2;
inline constexpr int kFocusMarkInsetPx = 3;
} // namespace shop_styles

} // namespace rillmint

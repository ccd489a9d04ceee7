#pragma once

#include "game/shop_table.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace rillmint {

class ShopItemWidget;

// The right half of the game screen: a tile for every shop item, two to a row in a scrolling grid, the
// description box and 購入. It tells which tile was pressed and when 購入 was pressed; the window keeps the
// selection.
class ShopPanel : public QWidget {
    Q_OBJECT

public:
    explicit ShopPanel(const ShopItems &items, QWidget *parent = nullptr);

    // The tiles in the order of the shop's table.
    QList<ShopItemWidget *> item_widgets;
    QLabel *item_desc_label = nullptr;
    QPushButton *purchase_button = nullptr;

Q_SIGNALS:
    void tileClicked(QWidget *tile);
    void purchaseRequested();
};

} // namespace rillmint

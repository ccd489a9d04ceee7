#pragma once

#include "game/shop_table.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace rillmint {

class ShopItemWidget;

// The right half of the game screen: a tile for every shop item, two to a row in a scrolling grid, the
// description box and 購入, with the shop's selection and its mark. It tells which item the player pressed
// and when 購入 was pressed; it is told to select an item, to end a purchase, and whether 購入 may be used.
//
// Its widgets carry object names, for whoever looks at what the player sees: the tiles (ShopItemWidget, in
// the table's order), "item_description" and "purchase".
class ShopPanel : public QWidget {
    Q_OBJECT

public:
    explicit ShopPanel(const ShopItems &items, QWidget *parent = nullptr);

    // Selects the item's tile: the tile selected before is unmarked, this one marked, its description shown
    // and 購入 enabled. Selecting the selected tile again unmarks and marks it again.
    void select_item(const QString &item_name);
    // The selected item, or null.
    const ShopItem *selected_item() const;
    // The end of a purchase of `item_name`: its tile unmarked, no tile selected (even one selected meanwhile,
    // which keeps its mark) and the description box back to its first text. 購入 is left as it is.
    void end_selection(const QString &item_name);

    void set_purchase_enabled(bool enabled);
    bool is_purchase_enabled() const;
    // 購入, for the game screen's focus.
    QPushButton *purchase_button() const { return purchase_button_; }

Q_SIGNALS:
    void itemClicked(const QString &item_name);
    void purchaseRequested();

private:
    // The description box's text while no tile is selected.
    static QString no_selection_text();
    ShopItemWidget *tile_of(const QString &item_name) const;
    // The selection's mark: the tile's green border, in both of its style sheet's rules.
    static void mark(ShopItemWidget *tile);
    // A tile that was selected keeps the hover's blue border from then on.
    static void unmark(ShopItemWidget *tile);

    // The tiles in the order of the shop's table.
    QList<ShopItemWidget *> item_widgets_;
    ShopItemWidget *selected_item_widget_ = nullptr;
    QLabel *item_desc_label_ = nullptr;
    QPushButton *purchase_button_ = nullptr;
};

} // namespace rillmint

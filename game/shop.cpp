// Buying items and ageing their effects at the start of every spin.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "game/effects.h"
#include "screens/shop_item_widget.h"

#include <QLabel>
#include <QPushButton>

namespace rillmint {

// Buys the selected tile's item. With no selection or too few tickets it returns before anything
// is charged, and a refused tile stays selected. Having exactly the price is enough: 3 tickets buy
// an item costing 3 and leave 0.
void Rillmint::purchase_item() {
    ShopItemWidget *tile = selected_item_widget;
    if (tile == nullptr) {
        return;
    }
    const QString item_name = tile->item_name;
    const int cost = tile->item_data.cost;
    const QString id = tile->item_data.id;

    if (tickets < cost) {
        result_label->setText(QStringLiteral("引換券が足りません！"));
        return;
    }
    // Asked before apply_item, which may enter this very purchase in the active effects and make a
    // first one look repeated.
    if (is_repeat_purchase(active_effects, id)) {
        achievement_manager->unlock(QStringLiteral("shopaholic"));
    }
    play_se(QStringLiteral("buy"));
    tickets -= cost;
    result_label->setText(QStringLiteral("『%1』を購入しました！").arg(item_name));
    achievement_manager->unlock(QStringLiteral("first_purchase"));

    // The returned count matters only for the delayed payout item, where it is tested against the
    // future investment threshold.
    const int sprouting_records = apply_item(id, *this, random());
    if (id == effect_id::sprouting_life) {
        achievement_manager->increment_investment_count();
        if (sprouting_records >= rules::kFutureInvestmentRecords) {
            achievement_manager->unlock(QStringLiteral("future_investment"));
        }
    }

    update_status();
    // An item that pays at once, such as a won dice gamble, can lift the money to the quota
    // without a spin.
    if (quota_reached(*this)) {
        // The dialog runs its own event loop; the selection ends only after the player's answer.
        achieve_quota();
    }

    disable_purchase_button();
    // The dialog's choices may have selected another tile meanwhile; unmark the one bought.
    tile->setStyleSheet(tile->styleSheet().replace(shop_styles::kSelectedBorder, shop_styles::kHoverBorder));
    tile->set_selected(false);
    selected_item_widget = nullptr;
    item_desc_label->setText(shop_styles::kNoSelectionText);
}

// Moves the keyboard focus before disabling, because Qt would otherwise pass it to the next widget
// in the tab order.
void Rillmint::disable_purchase_button() {
    if (focusWidget() == purchase_button) {
        if (spin_button->isEnabled()) {
            spin_button->setFocus(Qt::OtherFocusReason);
        } else {
            game_screen->setFocus(Qt::OtherFocusReason);
        }
    }
    purchase_button->setEnabled(false);
}

// Runs after the spin is charged and before the outcome is drawn, so the draw sees effects already
// aged. A payout's message replaces the "Spinning..." text.
void Rillmint::process_effects_before_spin() {
    const int payout = tick_effects(active_effects);
    if (payout > 0) {
        money += payout;
        result_label->setText(QStringLiteral("『始まった生命』の効果で%1 ZOL獲得！").arg(payout));
    }
}

} // namespace rillmint

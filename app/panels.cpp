// The game screen in the window: building its two panels and wiring them, the window's style sheet, the
// grid shown, and the achievement pop-up over the screen.
#include "app/rillmint.h"

#include "achievements/achievement_popup.h"
#include "screens/game_screen.h"
#include "screens/shop_panel.h"
#include "screens/slot_panel.h"
#include "screens/styles.h"

#include <QStackedWidget>
#include <QTimer>

namespace rillmint {

GameScreen *Rillmint::create_game_screen() {
    game_screen_ = new GameScreen(); // the panels are built into it before the stack takes it
    setup_slot_ui();
    setup_shop_ui();

    for (int column = 0; column < rules::kColumns; ++column) {
        timers_[static_cast<std::size_t>(column)] = new QTimer(this);
    }
    is_spinning_.fill(false);
    for (int column = 0; column < rules::kColumns; ++column) {
        connect(timers_[static_cast<std::size_t>(column)], &QTimer::timeout, this,
                [this, column] { animate_column(column); });
    }
    return game_screen_;
}

void Rillmint::setup_slot_ui() {
    slot_panel_ = new SlotPanel(game_->state().spin_cost);
    connect(slot_panel_, &SlotPanel::spinRequested, this, &Rillmint::start_spin);
    connect(slot_panel_, &SlotPanel::creditsRequested, this, &Rillmint::show_credits_screen);
    connect(slot_panel_, &SlotPanel::backToTitleRequested, this, &Rillmint::confirm_return_to_title);
    game_screen_->add_slot_panel(slot_panel_);
}

void Rillmint::setup_shop_ui() {
    shop_panel_ = new ShopPanel(game_->shop_items());
    connect(shop_panel_, &ShopPanel::itemClicked, this, &Rillmint::select_shop_item);
    connect(shop_panel_, &ShopPanel::purchaseRequested, this, &Rillmint::purchase_item);
    game_screen_->add_shop_panel(shop_panel_);
}

void Rillmint::setup_styles() {
    // The reel styles are the slot panel's own.
    setStyleSheet(styles::kWindow);
}

void Rillmint::update_grid(const Grid &symbols_2d) {
    slot_panel_->show_grid(symbols_2d);
}

void Rillmint::reset_colors() {
    slot_panel_->reset_colors();
}

void Rillmint::select_shop_item(const QString &item_name) {
    shop_panel_->select_item(item_name);
}

void Rillmint::setup_notification_label() {
    notification_label_ = new AchievementPopup(game_screen_);
    notification_label_->setObjectName(QStringLiteral("achievement_popup"));
}

void Rillmint::show_achievement_notification(const QString &name) {
    if (stacked_widget_->currentWidget() != game_screen_) {
        return;
    }
    notification_label_->show_name(name);
}

void Rillmint::hide_achievement_notification() {
    notification_label_->withdraw();
}

} // namespace rillmint

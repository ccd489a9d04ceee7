// The game screen in the window: its two panels and the reel styles, the grid drawn, the shop's selection,
// Spin from the keyboard and where the focus goes, and the achievement pop-up.
#include "app/rillmint.h"

#include "achievements/achievement_popup.h"
#include "screens/game_screen.h"
#include "screens/shop_item_widget.h"
#include "screens/shop_panel.h"
#include "screens/slot_panel.h"
#include "screens/styles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace rillmint {

QWidget *Rillmint::create_game_screen() {
    auto *screen = new GameScreen();
    main_layout = screen->main_layout;
    game_screen = screen; // the panels are built into it before the stack takes it
    setup_slot_ui();
    setup_shop_ui();

    for (int column = 0; column < rules::kColumns; ++column) {
        timers[static_cast<std::size_t>(column)] = new QTimer(this);
    }
    is_spinning.fill(false);

    // Space and Return spin when the focus is on Spin or parked on the screen itself (see
    // park_focus_off_spin); on the other controls they keep their own meaning.
    screen->take_spin_keys(spin_button);
    connect(screen, &GameScreen::spinKeyPressed, this, &Rillmint::spin_from_keyboard);
    spin_button->installEventFilter(this);
    for (int column = 0; column < rules::kColumns; ++column) {
        connect(timers[static_cast<std::size_t>(column)], &QTimer::timeout, this,
                [this, column] { animate_column(column); });
    }
    return screen;
}

void Rillmint::setup_slot_ui() {
    slot_panel = new SlotPanel(game->state().spin_cost);
    status_label = slot_panel->status_label;
    grid_labels = slot_panel->grid_labels;
    active_effects_label = slot_panel->active_effects_label;
    spin_button = slot_panel->spin_button;
    result_label = slot_panel->result_label;
    credits_button = slot_panel->credits_button;
    back_to_title_button = slot_panel->back_to_title_button;
    connect(slot_panel, &SlotPanel::spinRequested, this, &Rillmint::start_spin);
    connect(slot_panel, &SlotPanel::creditsRequested, this, &Rillmint::show_credits_screen);
    connect(slot_panel, &SlotPanel::backToTitleRequested, this, &Rillmint::confirm_return_to_title);
    main_layout->addWidget(slot_panel);
}

void Rillmint::setup_shop_ui() {
    shop_panel = new ShopPanel(game->shop_items());
    item_widgets = shop_panel->item_widgets;
    selected_item_widget = nullptr;
    item_desc_label = shop_panel->item_desc_label;
    purchase_button = shop_panel->purchase_button;
    connect(shop_panel, &ShopPanel::tileClicked, this, &Rillmint::select_shop_item);
    connect(shop_panel, &ShopPanel::purchaseRequested, this, &Rillmint::purchase_item);
    main_layout->addWidget(shop_panel);
}

void Rillmint::setup_styles() {
    setStyleSheet(styles::kWindow);
    base_reel_style = styles::kBaseReel;
    win_reel_style = QString(base_reel_style).replace(styles::kReelTextColour, styles::kWinReelTextColour);
}

void Rillmint::spin_from_keyboard() {
    if (stacked_widget->currentWidget() == game_screen && QApplication::activeModalWidget() == nullptr) {
        // A greyed-out Spin ignores the click, as it ignores the mouse.
        spin_button->click();
    }
}

void Rillmint::park_focus_off_spin() {
    if (focusWidget() == spin_button) {
        game_screen->setFocus(Qt::OtherFocusReason);
    }
}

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

void Rillmint::update_grid(const Grid &symbols_2d) {
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]->setText(
                symbol_text(symbols_2d[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
        }
    }
}

void Rillmint::reset_colors() {
    for (auto &row : grid_labels) {
        for (QLabel *cell : row) {
            // Setting a style sheet re-polishes the cell even when it is unchanged; at the start of every
            // spin that costs the animation a frame.
            if (cell->styleSheet() != base_reel_style) {
                cell->setStyleSheet(base_reel_style);
            }
        }
    }
}

void Rillmint::select_shop_item(QWidget *item_widget) {
    auto *tile = qobject_cast<ShopItemWidget *>(item_widget);
    if (tile == nullptr) {
        return;
    }
    if (selected_item_widget != nullptr) {
        selected_item_widget->setStyleSheet(selected_item_widget->styleSheet().replace(
            shop_styles::kSelectedBorder, shop_styles::kHoverBorder));
        selected_item_widget->set_selected(false);
    }
    tile->setStyleSheet(tile->styleSheet()
                            .replace(shop_styles::kHoverBorder, shop_styles::kSelectedBorder)
                            .replace(shop_styles::kNewBorder, shop_styles::kSelectedBorder));
    selected_item_widget = tile;
    tile->set_selected(true);
    item_desc_label->setText(QStringLiteral("<b>%1</b><br>%2<br><small>必要: 券%3枚</small>")
                                 .arg(tile->item_name, tile->item_data.desc)
                                 .arg(tile->item_data.cost));
    purchase_button->setEnabled(true);
}

void Rillmint::setup_notification_label() {
    notification_label = new AchievementPopup(game_screen);
}

void Rillmint::show_achievement_notification(const QString &name) {
    if (stacked_widget->currentWidget() != game_screen) {
        return;
    }
    notification_label->show_name(name);
}

void Rillmint::hide_achievement_notification() {
    notification_label->withdraw();
}

} // namespace rillmint

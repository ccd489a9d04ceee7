/*
 * Gives tests access to a running main window by two routes. Widgets on the game screen are looked
 * up by object name on every call, so nothing is cached and a lookup made before the screen exists
 * can be repeated later. Screens, rules, sound and timers are read straight from the window's
 * private members, which friendship allows. The text readers and player actions are built on those
 * lookups.
 */
#include "tests/support/game_driver.h"

#include "achievements/achievement_popup.h"
#include "screens/game_screen.h"
#include "screens/shop_item_widget.h"
#include "screens/shop_panel.h"
#include "screens/slot_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace rillmint::testing {

// Searches the window's whole tree of children and needs both the name and the type to match;
// otherwise it returns null.
template <typename Widget> Widget *GameDriver::named(const char *name) const {
    return window_.findChild<Widget *>(QLatin1String(name));
}

Game &GameDriver::rules() const {
    return *window_.game_;
}

// The same state that rules().state() gives, so a change made here is seen by the rules at once.
// The labels follow only after a redraw such as update_status().
GameState &GameDriver::state() const {
    return window_.game_->state();
}

QStackedWidget *GameDriver::screens() const {
    return window_.stacked_widget_;
}

QWidget *GameDriver::current_screen() const {
    return screens()->currentWidget();
}

TitleScreenWidget *GameDriver::title_screen() const {
    return window_.title_screen_;
}

QWidget *GameDriver::game_screen() const {
    return window_.game_screen_;
}

RollCreditsScreen *GameDriver::credits_screen() const {
    return window_.credits_screen_;
}

AchievementScreen *GameDriver::achievement_screen() const {
    return window_.achievement_screen_;
}

AchievementManager *GameDriver::achievement_manager() const {
    return window_.achievement_manager_;
}

AchievementPopup *GameDriver::notification_label() const {
    return window_.notification_label_;
}

GameAudio *GameDriver::audio() const {
    return window_.audio_;
}

SlotPanel *GameDriver::slot_panel() const {
    return named<SlotPanel>("slot_panel");
}

ShopPanel *GameDriver::shop_panel() const {
    return named<ShopPanel>("shop_panel");
}

QLabel *GameDriver::status_label() const {
    return named<QLabel>("status_line");
}

QLabel *GameDriver::grid_label(int row, int column) const {
    // Row first, then column, both from zero: row 4 and column 2 give "cell_4_2".
    return window_.findChild<QLabel *>(QStringLiteral("cell_%1_%2").arg(row).arg(column));
}

// The cell at (row, column) has index row * kColumns + column; with three columns, row 1 and
// column 2 give index 5. The list keeps its full length even when cells are not found, with null
// in their places.
QList<QLabel *> GameDriver::grid_labels() const {
    QList<QLabel *> cells;
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            cells.append(grid_label(row, column));
        }
    }
    return cells;
}

QLabel *GameDriver::active_effects_label() const {
    return named<QLabel>("effects_summary");
}

QPushButton *GameDriver::spin_button() const {
    return named<QPushButton>("spin");
}

QLabel *GameDriver::result_label() const {
    return named<QLabel>("result_line");
}

QPushButton *GameDriver::credits_button() const {
    return named<QPushButton>("credits");
}

QPushButton *GameDriver::back_to_title_button() const {
    return named<QPushButton>("back_to_title");
}

QList<ShopItemWidget *> GameDriver::item_widgets() const {
    ShopPanel *panel = shop_panel();
    // Without a panel the list is empty, so tile() then finds nothing and returns null.
    return panel != nullptr ? panel->findChildren<ShopItemWidget *>() : QList<ShopItemWidget *>();
}

ShopItemWidget *GameDriver::tile(const QString &item_name) const {
    const auto tiles = item_widgets();
    for (ShopItemWidget *tile : tiles) {
        if (tile->item_name() == item_name) {
            return tile;
        }
    }
    return nullptr;
}

// The panel keeps its selection as a shop item, not as a widget, so the tile is found again by the
// item's name. Null when there is no panel, no selection or no tile of that name.
ShopItemWidget *GameDriver::selected_item_widget() const {
    ShopPanel *panel = shop_panel();
    const ShopItem *selected = panel != nullptr ? panel->selected_item() : nullptr;
    return selected != nullptr ? tile(selected->name) : nullptr;
}

QLabel *GameDriver::item_desc_label() const {
    return named<QLabel>("item_description");
}

QPushButton *GameDriver::purchase_button() const {
    return named<QPushButton>("purchase");
}

// This reader and the four below use the label without a null check, so the game screen must have
// joined the stack first.
QString GameDriver::status_text() const {
    return status_label()->text();
}

QString GameDriver::result_text() const {
    return result_label()->text();
}

QString GameDriver::effects_text() const {
    return active_effects_label()->text();
}

QString GameDriver::cell_text(int row, int column) const {
    return grid_label(row, column)->text();
}

QString GameDriver::cell_style(int row, int column) const {
    return grid_label(row, column)->styleSheet();
}

// A name that no tile carries does nothing.
void GameDriver::select(const QString &item_name) const {
    if (ShopItemWidget *item = tile(item_name)) {
        item->press();
    }
}

// The name must belong to a tile: the purchase click follows whether or not select() found one. A
// disabled purchase button ignores the click, as it does the player's.
void GameDriver::buy(const QString &item_name) const {
    select(item_name);
    purchase_button()->click();
}

// `column` must be a valid reel column, counted from zero; it is not checked.
bool GameDriver::column_turning(int column) const {
    return window_.is_spinning_[static_cast<std::size_t>(column)];
}

bool GameDriver::flicker_running(int column) const {
    QTimer *timer = window_.timers_[static_cast<std::size_t>(column)];
    // A timer not yet created counts as not running, just like a stopped one.
    return timer != nullptr && timer->isActive();
}

// The search starts at the tile rather than the window, because several tiles can hold a label
// with this same name.
QLabel *picture_label_of(const ShopItemWidget *tile) {
    return tile->findChild<QLabel *>(QStringLiteral("picture"));
}

QLabel *name_label_of(const ShopItemWidget *tile) {
    return tile->findChild<QLabel *>(QStringLiteral("name"));
}

} // namespace rillmint::testing

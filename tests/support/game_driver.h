#pragma once

#include "app/rillmint.h"
#include "screens/shop_item_widget.h"
#include "screens/shop_panel.h"
#include "screens/slot_panel.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace rillmint {

class AchievementManager;
class AchievementPopup;
class AchievementScreen;
class GameAudio;
class RollCreditsScreen;
class TitleScreenWidget;

namespace testing {

// Drives a main window as a player does, for the tests, the screenshots and the benchmark: it finds the
// screens, the panels and the widgets a player sees by their object names, presses them, and reads what
// they show. It is the one place outside the window that knows the window's own clocks and steps, which no
// player reaches (the window befriends it): whether a column still turns, settling a drawn spin at once,
// showing a position set up on the game, joining the waiting screens at once.
class GameDriver {
public:
    explicit GameDriver(Rillmint &window) : window_(window) {}

    Rillmint &window() const { return window_; }

    // The rules the window plays, on which a test sets a position up.
    Game &rules() const;
    GameState &state() const;

    // The screens, the achievements and the sound.
    QStackedWidget *screens() const;
    QWidget *current_screen() const;
    TitleScreenWidget *title_screen() const;
    // Null until the game screen has joined the stack.
    QWidget *game_screen() const;
    RollCreditsScreen *credits_screen() const;
    AchievementScreen *achievement_screen() const;
    AchievementManager *achievement_manager() const;
    // Null until the game screen has joined the stack.
    AchievementPopup *notification_label() const;
    GameAudio *audio() const;

    // The game screen's panels and what the player sees on them; each is null until the game screen has
    // joined the stack.
    SlotPanel *slot_panel() const;
    ShopPanel *shop_panel() const;
    QLabel *status_label() const;
    QLabel *grid_label(int row, int column) const;
    // The fifteen reel cells, row by row from the top, each row from the left.
    QList<QLabel *> grid_labels() const;
    QLabel *active_effects_label() const;
    QPushButton *spin_button() const;
    QLabel *result_label() const;
    QPushButton *credits_button() const;
    QPushButton *back_to_title_button() const;
    // The tiles in the order of the shop's table.
    QList<ShopItemWidget *> item_widgets() const;
    ShopItemWidget *tile(const QString &item_name) const;
    // The tile of the shop's selection, or null.
    ShopItemWidget *selected_item_widget() const;
    QLabel *item_desc_label() const;
    QPushButton *purchase_button() const;

    QString status_text() const;
    QString result_text() const;
    QString effects_text() const;
    QString cell_text(int row, int column) const;
    QString cell_style(int row, int column) const;

    // What the other screens start, as their buttons do.
    void start_game() const { window_.start_game(); }
    void show_title_screen() const { window_.show_title_screen(); }
    void show_credits_screen() const { window_.show_credits_screen(); }
    void show_achievement_screen() const { window_.show_achievement_screen(); }
    void show_instructions() const { window_.show_instructions(); }
    void set_bgm_volume(int value) const { window_.set_bgm_volume(value); }
    void set_se_volume(int value) const { window_.set_se_volume(value); }

    // What the player does on the game screen.
    void start_spin() const { window_.start_spin(); }
    void confirm_return_to_title() const { window_.confirm_return_to_title(); }
    // A press on the item's tile, as a click or a screen reader's press gives.
    void select(const QString &item_name) const;
    // The item's tile pressed, then 購入.
    void buy(const QString &item_name) const;

    // The window's own clocks and steps.
    // Every screen still waiting built and in the stack, as a moment after the window is first drawn.
    void attach_all_screens() const { window_.attach_all_screens(); }
    bool column_turning(int column) const;
    bool any_column_turning() const { return window_.any_column_turning(); }
    bool flicker_running(int column) const;
    // The drawn spin settled at once, as the last column's stop does two seconds after the press.
    void check_win() const { window_.check_win(); }
    // The status line and the effects summary redrawn: a position set up on the game, shown.
    void update_status() const { window_.update_status(); }
    void enter_endless_mode() const { window_.enter_endless_mode(); }
    void game_over(const QString &reason = QString()) const { window_.game_over(reason); }
    void show_achievement_notification(const QString &name) const {
        window_.show_achievement_notification(name);
    }

private:
    template <typename Widget> Widget *named(const char *name) const;

    Rillmint &window_;
};

// A tile's picture (or its "❓") and its name with the price.
QLabel *picture_label_of(const ShopItemWidget *tile);
QLabel *name_label_of(const ShopItemWidget *tile);

} // namespace testing
} // namespace rillmint

#pragma once

#include "game/game.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCloseEvent;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace rillmint {

class AchievementManager;
class AchievementPopup;
class AchievementTracker;
class AchievementScreen;
class GameAudio;
enum class SoundEffectName;
class RollCreditsScreen;
class ShopItemWidget;
class ShopPanel;
class SlotPanel;
class TitleScreenWidget;

// The main window: the stack of the four screens, the game screen's widgets, the achievements and the
// sound, wired together in one place. The rules are the Game's: each operation of the window that plays
// the game asks it and shows the answer, in the order the game runs.
class Rillmint : public QMainWindow, private GameReports {
    Q_OBJECT

public:
    // Each run of operations below names the file that defines it: construction, the screens, the sound
    // and the window's events in app/rillmint.cpp; building and drawing the game screen in
    // app/game_screen.cpp; playing the game in app/play.cpp.

    // app/rillmint.cpp. The game draws every random number from `random`; without one it makes an
    // unpredictable one.
    explicit Rillmint(std::unique_ptr<RandomSource> random = nullptr);
    ~Rillmint() override;

    // app/rillmint.cpp
    void setup_audio();
    void set_bgm_volume(int value);
    void set_se_volume(int value);
    void play_se(SoundEffectName name);
    // app/game_screen.cpp
    QWidget *create_game_screen();
    void setup_notification_label();
    void show_achievement_notification(const QString &name);
    void hide_achievement_notification();
    // app/rillmint.cpp
    void show_title_screen();
    void show_credits_screen();
    void show_achievement_screen();
    void start_game();
    void show_instructions();
    // app/game_screen.cpp
    void setup_slot_ui();
    void setup_shop_ui();
    void setup_styles();
    // app/play.cpp
    void start_spin();
    void check_win();
    void purchase_item();
    void end_game_win();
    void game_over(const QString &reason = QString());
    void reset_game();
    void confirm_return_to_title();

protected:
    // app/rillmint.cpp
    void keyPressEvent(QKeyEvent *event) override;

public:
    // app/game_screen.cpp
    void update_grid(const Grid &symbols_2d);
    // app/play.cpp
    void stop_column(int col_index);
    // app/game_screen.cpp
    void select_shop_item(QWidget *item_widget);
    // app/play.cpp
    void update_status();
    void achieve_quota();
    void enter_endless_mode();
    void disable_all_buttons();
    void animate_column(int col_index);
    // app/game_screen.cpp
    void reset_colors();

protected:
    // app/rillmint.cpp
    void closeEvent(QCloseEvent *event) override;

public:
    // app/rillmint.cpp. Builds and adds to the stack every screen still waiting, as the window does a
    // moment after the title screen is first drawn.
    void attach_all_screens();
    // app/game_screen.cpp. Space or Return on the game screen, with the focus on Spin or on no control: a
    // press of Spin.
    void spin_from_keyboard();

    // The rules, with the game state and the one source of chance.
    std::unique_ptr<Game> game;

    // Screens, in stack order.
    QStackedWidget *stacked_widget = nullptr;
    TitleScreenWidget *title_screen = nullptr;
    QWidget *game_screen = nullptr;
    RollCreditsScreen *credits_screen = nullptr;
    AchievementScreen *achievement_screen = nullptr;

    AchievementManager *achievement_manager = nullptr;

    // Which column still turns.
    std::array<bool, rules::kColumns> is_spinning{};
    std::array<QTimer *, rules::kColumns> timers{};

    // Slot panel.
    QHBoxLayout *main_layout = nullptr;
    SlotPanel *slot_panel = nullptr;
    QLabel *status_label = nullptr;
    std::array<std::array<QLabel *, rules::kColumns>, rules::kRows> grid_labels{};
    QLabel *active_effects_label = nullptr;
    QPushButton *spin_button = nullptr;
    QLabel *result_label = nullptr;
    QPushButton *credits_button = nullptr;
    QPushButton *back_to_title_button = nullptr;
    QString base_reel_style;
    QString win_reel_style;

    // Shop panel.
    ShopPanel *shop_panel = nullptr;
    QList<ShopItemWidget *> item_widgets;
    ShopItemWidget *selected_item_widget = nullptr;
    QLabel *item_desc_label = nullptr;
    QPushButton *purchase_button = nullptr;

    // Achievement pop-up, a child of the game screen.
    AchievementPopup *notification_label = nullptr;

private:
    // app/rillmint.cpp. What the game tells as it happens: to the achievements and the sound.
    void connect_game();
    void spin_accepted() override;
    void win_about_to_be_paid() override;
    void purchase_accepted() override;
    std::unique_ptr<AchievementTracker> achievement_tracker;
    // The music and the sound effects; the one way to the sound.
    GameAudio *audio = nullptr;
    // app/rillmint.cpp
    void play_music(const QString &file_name, bool loop_forever);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The screens after the title screen, in stack order.
    enum class LaterScreen { Game, Credits, Achievements };
    // app/rillmint.cpp. Adds the screens still waiting to the stack, in order, up to and including `through`,
    // or only the first one without it. The game screen, the staff roll and the achievement list join the
    // stack after the title screen is first drawn (one per turn of the event loop) or when they are first
    // shown, whichever comes first: building, styling and laying them out with the window would hold up its
    // first paint. The game screen, with its pop-up, is only built then.
    void attach_waiting_screens(std::optional<LaterScreen> through);

    // Not yet in the stack, in stack order. The staff roll and the achievement list are built but have no
    // parent until they join.
    std::vector<LaterScreen> waiting_screens;
    bool attaching_scheduled = false;
    // app/play.cpp
    void schedule_column_stop(int col_index);
    // app/play.cpp. A spin runs while any column still turns.
    bool any_column_turning() const;
    // app/game_screen.cpp. Called before Spin is greyed out. Qt would hand a focused Spin's focus on to
    // タイトルへ戻る, where the next Space would ask to leave the game; the focus waits on the game screen
    // itself instead, and comes back to Spin when Spin is enabled again.
    void park_focus_off_spin();
    // app/game_screen.cpp. Greys out 購入. Qt would hand a focused 購入's focus on to the next control in the
    // Tab chain, タイトルへ戻る when Spin is greyed out too; it goes back to Spin instead, or waits on the
    // game screen for Spin as above.
    void disable_purchase_button();
};

} // namespace rillmint

#pragma once

#include "game/game.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCloseEvent;
class QKeyEvent;
class QStackedWidget;
class QTimer;

namespace rillmint {

class AchievementManager;
class AchievementPopup;
class AchievementTracker;
class AchievementScreen;
class GameAudio;
class GameScreen;
class RollCreditsScreen;
class ShopPanel;
class SlotPanel;
enum class SoundEffectName;
class TitleScreenWidget;

namespace testing {
class GameDriver;
}

// The main window: the stack of the four screens, the game screen's panels, the achievements and the sound,
// wired together in one place (the constructor, and the game screen's set-up). The rules are the Game's:
// each operation of the window that plays the game asks it and tells the panels what to show, in the order
// the game runs. Construction, the screens, the sound and the window's events are in app/rillmint.cpp;
// building and telling the game screen's panels in app/panels.cpp; playing the game in app/play.cpp.
class Rillmint : public QMainWindow, private GameReports {
    Q_OBJECT

public:
    // The window plays `game`; without one it makes one that draws unpredictably. Whoever hands it a game
    // may keep a reference to it and set a position up on it (the tests, the screenshots, the benchmark).
    explicit Rillmint(std::unique_ptr<Game> game = nullptr);
    ~Rillmint() override;

    // What the other screens start: the title screen's buttons and sliders, the staff roll's end and the
    // achievement list's way back.
    void set_bgm_volume(int value);
    void set_se_volume(int value);
    void show_title_screen();
    void show_credits_screen();
    void show_achievement_screen();
    void start_game();
    void show_instructions();

    // What the player starts on the game screen: Spin, 購入, a tile, and タイトルへ戻る or Esc.
    void start_spin();
    void purchase_item();
    void select_shop_item(const QString &item_name);
    void confirm_return_to_title();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tests' one way to the window's own clocks and steps, which no player reaches: whether a column
    // still turns, settling a drawn spin at once, joining the waiting screens at once (tests/support).
    friend class testing::GameDriver;

    // app/rillmint.cpp
    void setup_audio();
    void play_se(SoundEffectName name);
    void play_music(const QString &file_name, bool loop_forever);
    // What the game tells as it happens: to the achievements and the sound.
    void connect_game();
    void spin_accepted() override;
    void win_about_to_be_paid() override;
    void purchase_accepted() override;
    // The screens after the title screen, in stack order.
    enum class LaterScreen { Game, Credits, Achievements };
    // Adds the screens still waiting to the stack, in order, up to and including `through`, or only the
    // first one without it. The game screen, the staff roll and the achievement list join the stack after
    // the title screen is first drawn (one per turn of the event loop) or when they are first shown,
    // whichever comes first: building, styling and laying them out with the window would hold up its first
    // paint. The game screen, with its pop-up, is only built then.
    void attach_waiting_screens(std::optional<LaterScreen> through);
    // Every screen still waiting, built and in the stack.
    void attach_all_screens();

    // app/panels.cpp
    GameScreen *create_game_screen();
    void setup_slot_ui();
    void setup_shop_ui();
    void setup_styles();
    void setup_notification_label();
    void show_achievement_notification(const QString &name);
    void hide_achievement_notification();
    void update_grid(const Grid &symbols_2d);
    void reset_colors();

    // app/play.cpp, in the order a spin and a game run.
    void animate_column(int col_index);
    void schedule_column_stop(int col_index);
    void stop_column(int col_index);
    bool any_column_turning() const;
    void check_win();
    void update_status();
    void achieve_quota();
    void end_game_win();
    void enter_endless_mode();
    void game_over(const QString &reason);
    void reset_game();
    void disable_all_buttons();
    // Why a game ended, as its game-over dialog says it.
    QString game_over_reason(Ending ending) const;
    // The dialogs' button that leads to the staff roll.
    QString to_credits_caption() const;

    // The rules, with the game state and the one source of chance.
    std::unique_ptr<Game> game_;
    std::unique_ptr<AchievementTracker> achievement_tracker_;
    AchievementManager *achievement_manager_ = nullptr;
    // The music and the sound effects; the one way to the sound.
    GameAudio *audio_ = nullptr;

    // Screens, in stack order.
    QStackedWidget *stacked_widget_ = nullptr;
    TitleScreenWidget *title_screen_ = nullptr;
    GameScreen *game_screen_ = nullptr;
    RollCreditsScreen *credits_screen_ = nullptr;
    AchievementScreen *achievement_screen_ = nullptr;
    // Not yet in the stack, in stack order. The staff roll and the achievement list are built but have no
    // parent until they join.
    std::vector<LaterScreen> waiting_screens_;
    bool attaching_scheduled_ = false;

    // The game screen's panels, and the achievement pop-up over it.
    SlotPanel *slot_panel_ = nullptr;
    ShopPanel *shop_panel_ = nullptr;
    AchievementPopup *notification_label_ = nullptr;

    // Which column still turns, and each column's flicker.
    std::array<bool, rules::kColumns> is_spinning_{};
    std::array<QTimer *, rules::kColumns> timers_{};
};

} // namespace rillmint

#pragma once

#include "game/game_state.h"
#include "game/ordered_map.h"
#include "game/random_source.h"
#include "game/shop_table.h"
#include "game/symbols.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAudioOutput;
class QCloseEvent;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace rillmint {

class AchievementManager;
class AchievementScreen;
class MusicPlayer;
class RollCreditsScreen;
class SoundEffect;
class SoundEffectOutput;
class ShopItemWidget;
class TitleScreenWidget;

// The main window: it owns the game state, every widget of the game screen, the achievements, the
// audio players and the stack of the four screens, and the rules of the game are its operations.
class Rillmint : public QMainWindow, public GameState, public StartingValues {
    Q_OBJECT

public:
    // Each run of operations below names the file that defines it. Construction, screen switching and the
    // window's key and close events are in app/rillmint.cpp; the rules in game/ (spin.cpp, win.cpp,
    // shop.cpp, game_flow.cpp); building the game screen in screens/ (game_screen.cpp, shop_panel.cpp); the
    // pop-up in achievements/notification.cpp; the sound in audio/audio.cpp.

    // app/rillmint.cpp. The game draws every random number from `random`; without one it makes an
    // unpredictable one.
    explicit Rillmint(std::unique_ptr<RandomSource> random = nullptr);
    ~Rillmint() override;

    // audio/audio.cpp
    void setup_audio();
    void set_bgm_volume(int value);
    void set_se_volume(int value);
    void play_se(const QString &name);
    // screens/game_screen.cpp
    QWidget *create_game_screen();
    // app/rillmint.cpp
    void setup_game_variables();
    // achievements/notification.cpp
    void setup_notification_label();
    void show_achievement_notification(const QString &name);
    void hide_achievement_notification();
    // app/rillmint.cpp
    void show_title_screen();
    void show_credits_screen();
    void show_achievement_screen();
    void start_game();
    void show_instructions();
    // screens/game_screen.cpp, except setup_shop_ui: screens/shop_panel.cpp
    void setup_slot_ui();
    void setup_shop_ui();
    void setup_styles();
    // game/spin.cpp
    void generate_results();
    void start_spin();
    // game/win.cpp
    void check_win();
    // game/shop.cpp
    void purchase_item();
    // game/game_flow.cpp
    void end_game_win();
    void game_over(const QString &reason = QString());
    void reset_game();
    void confirm_return_to_title();

protected:
    // app/rillmint.cpp
    void keyPressEvent(QKeyEvent *event) override;

public:
    // screens/game_screen.cpp
    void update_grid(const Grid &symbols_2d);
    // game/spin.cpp
    void stop_column(int col_index);
    // screens/shop_panel.cpp
    void select_shop_item(QWidget *item_widget);
    // game/shop.cpp
    void process_effects_before_spin();
    // game/game_flow.cpp
    void update_status();
    void achieve_quota();
    void enter_endless_mode();
    void disable_all_buttons();
    // game/spin.cpp
    void animate_column(int col_index);
    // screens/game_screen.cpp
    void reset_colors();

protected:
    // app/rillmint.cpp
    void closeEvent(QCloseEvent *event) override;

public:
    RandomSource &random() { return *random_source; }
    // app/rillmint.cpp. Builds and adds to the stack every screen still waiting, as the window does a
    // moment after the title screen is first drawn.
    void attach_all_screens();
    // screens/game_screen.cpp. Space or Return on the game screen, with the focus on Spin or on no
    // control: a press of Spin.
    void spin_from_keyboard();

    // Screens, in stack order.
    QStackedWidget *stacked_widget = nullptr;
    TitleScreenWidget *title_screen = nullptr;
    QWidget *game_screen = nullptr;
    RollCreditsScreen *credits_screen = nullptr;
    AchievementScreen *achievement_screen = nullptr;

    AchievementManager *achievement_manager = nullptr;

    // The rules' own tables (game/symbols.cpp, game/shop_table.cpp), not copies of them.
    const std::array<SymbolEntry, kSymbolCount> &symbols = symbol_table();
    const QStringList &symbol_keys = symbol_texts();
    const ShopItems &shop_items = shop_table();
    // The outcome of the current spin.
    Grid grid_results = empty_grid();
    std::array<bool, rules::kColumns> is_spinning{};
    std::array<QTimer *, rules::kColumns> timers{};

    // Slot panel.
    QHBoxLayout *main_layout = nullptr;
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
    QList<ShopItemWidget *> item_widgets;
    ShopItemWidget *selected_item_widget = nullptr;
    QLabel *item_desc_label = nullptr;
    QPushButton *purchase_button = nullptr;

    // Audio.
    MusicPlayer *bgm_player = nullptr;
    QAudioOutput *bgm_audio_output = nullptr;
    // The sound effects by name, in the order "spin", "win", "buy"; they play through se_output.
    OrderedMap<QString, SoundEffect *> se_players;
    SoundEffectOutput *se_output = nullptr;

    // Achievement pop-up.
    QLabel *notification_label = nullptr;
    QPointer<QPropertyAnimation> anim;
    QPointer<QPropertyAnimation> anim_out;

    // Set once the window has closed: no track starts after that, whatever the unwinding dialogs lead to.
    bool window_closed = false;

private:
    // audio/audio.cpp
    void play_music(const QString &file_name, bool loop_forever);
    // audio/audio.cpp. Decodes the sound effects and opens their streams; after the title screen is first
    // drawn, or at the first sound if that comes first.
    void load_sound_effects();
    // app/rillmint.cpp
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
    // game/spin.cpp
    void schedule_column_stop(int col_index);
    // game/spin.cpp. A spin runs while any column still turns.
    bool any_column_turning() const;
    // screens/game_screen.cpp. Called before Spin is greyed out. Qt would hand a focused Spin's focus on to
    // タイトルへ戻る, where the next Space would ask to leave the game; the focus waits on the game screen
    // itself instead, and comes back to Spin when Spin is enabled again.
    void park_focus_off_spin();
    // game/shop.cpp. Greys out 購入. Qt would hand a focused 購入's focus on to the next control in the Tab
    // chain, タイトルへ戻る when Spin is greyed out too; it goes back to Spin instead, or waits on the game
    // screen for Spin as above.
    void disable_purchase_button();

    std::unique_ptr<RandomSource> random_source;
};

} // namespace rillmint

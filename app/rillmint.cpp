// The main window: construction and wiring, the screen stack and its switching, the sound, the key and
// close events.
#include "app/rillmint.h"

#include "achievements/achievement_manager.h"
#include "achievements/achievement_screen.h"
#include "achievements/game_tracking.h"
#include "app/window_placement.h"
#include "audio/audio_constants.h"
#include "audio/game_audio.h"
#include "audio/gstreamer_plugins.h"
#include "audio/sound_files.h"
#include "screens/credits_screen.h"
#include "screens/game_accessibility.h"
#include "screens/game_screen.h"
#include "screens/instructions_dialog.h"
#include "screens/picture_loader.h"
#include "screens/title_screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace rillmint {

namespace {
// The largest icon that a desktop draws from a window's own, in its task switcher.
constexpr QSize kLargestIcon(256, 256);
} // namespace

Rillmint::Rillmint(std::unique_ptr<Game> game) : game_(game ? std::move(game) : std::make_unique<Game>()) {
    prefer_mpg123_decoder();
    // Before any screen is built: Qt keeps the first accessibility answer for each widget.
    install_game_accessibility();
    // Reading the system's list of fonts and decoding the title screen's large pictures would each hold up
    // the window's first paint: the start-up worker does them while the rest of the window is built.
    start_up_in_background([] { QFontDatabase::families(); });
    const QSize window_size(window_layout::kWindowWidth, window_layout::kWindowHeight);
    TitleScreenWidget::preload_pictures(window_size, screen()->devicePixelRatio());
    setWindowTitle(tr("Rillmint(リルミント)"));
    setGeometry(window_layout::kWindowX, window_layout::kWindowY, window_size.width(), window_size.height());

    achievement_manager_ = new AchievementManager(QStringLiteral("achievements.json"), this);
    achievement_manager_->setObjectName(QStringLiteral("achievement_manager"));
    connect(achievement_manager_, &AchievementManager::achievementUnlocked, this,
            &Rillmint::show_achievement_notification);

    connect_game();
    setup_audio();

    stacked_widget_ = new QStackedWidget(this);
    stacked_widget_->setObjectName(QStringLiteral("screens"));
    setCentralWidget(stacked_widget_);

    title_screen_ =
        new TitleScreenWidget(size(), audio_levels::kInitialBgmVolume, audio_levels::kInitialSeVolume);
    title_screen_->setObjectName(QStringLiteral("title_screen"));
    connect(title_screen_, &TitleScreenWidget::startGameRequested, this, &Rillmint::start_game);
    connect(title_screen_, &TitleScreenWidget::instructionsRequested, this, &Rillmint::show_instructions);
    connect(title_screen_, &TitleScreenWidget::achievementsRequested, this,
            &Rillmint::show_achievement_screen);
    connect(title_screen_, &TitleScreenWidget::bgmVolumeChanged, this, &Rillmint::set_bgm_volume);
    connect(title_screen_, &TitleScreenWidget::seVolumeChanged, this, &Rillmint::set_se_volume);

    credits_screen_ = new RollCreditsScreen();
    credits_screen_->setObjectName(QStringLiteral("credits_screen"));
    connect(credits_screen_, &RollCreditsScreen::skipped, this, &Rillmint::show_title_screen);
    connect(credits_screen_, &RollCreditsScreen::rollFinished, this, [this] {
        achievement_manager_->unlock(QStringLiteral("ending"));
        show_title_screen();
    });

    achievement_screen_ = new AchievementScreen(achievement_manager_);
    achievement_screen_->setObjectName(QStringLiteral("achievement_screen"));
    connect(achievement_screen_, &AchievementScreen::backRequested, this, &Rillmint::show_title_screen);

    setup_styles();

    stacked_widget_->addWidget(title_screen_);
    waiting_screens_ = {LaterScreen::Game, LaterScreen::Credits, LaterScreen::Achievements};

    show_title_screen();

    // The sound effects load after the first paint of the title screen, so the window comes up sooner.
    title_screen_->installEventFilter(this);
}

void Rillmint::connect_game() {
    // The moments the game reports reach the achievements, then the sound, each as the game tells it.
    achievement_tracker_ = std::make_unique<AchievementTracker>(*achievement_manager_);
    game_->add_reports(*achievement_tracker_);
    game_->add_reports(*this);
}

void Rillmint::spin_accepted() {
    play_se(SoundEffectName::Spin);
}

void Rillmint::win_about_to_be_paid() {
    play_se(SoundEffectName::Win);
}

void Rillmint::purchase_accepted() {
    play_se(SoundEffectName::Buy);
}

bool Rillmint::eventFilter(QObject *watched, QEvent *event) {
    if (watched == title_screen_ && event->type() == QEvent::Paint) {
        title_screen_->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            // Decoding the icon's four sizes would hold up the window's first paint.
            setWindowIcon(pictures::icon(QStringLiteral("images/Rillmintlogo.ico"), kLargestIcon));
            audio_->load_sound_effects();
            attach_waiting_screens(std::nullopt);
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

Rillmint::~Rillmint() {
    // Screens still waiting have no parent to delete them.
    for (LaterScreen screen : waiting_screens_) {
        if (screen == LaterScreen::Credits) {
            delete credits_screen_;
        } else if (screen == LaterScreen::Achievements) {
            delete achievement_screen_;
        }
    }
}

void Rillmint::attach_waiting_screens(std::optional<LaterScreen> through) {
    // In stack order, so each screen keeps its place whichever is needed first.
    while (!waiting_screens_.empty()) {
        const LaterScreen screen = waiting_screens_.front();
        waiting_screens_.erase(waiting_screens_.begin());
        switch (screen) {
        case LaterScreen::Game:
            game_screen_ = create_game_screen();
            stacked_widget_->addWidget(game_screen_);
            setup_notification_label();
            break;
        case LaterScreen::Credits:
            stacked_widget_->addWidget(credits_screen_);
            break;
        case LaterScreen::Achievements:
            stacked_widget_->addWidget(achievement_screen_);
            break;
        }
        if (!through || screen == *through) {
            break;
        }
    }
    if (!waiting_screens_.empty() && !attaching_scheduled_) {
        attaching_scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            attaching_scheduled_ = false;
            attach_waiting_screens(std::nullopt);
        });
    }
}

void Rillmint::attach_all_screens() {
    attach_waiting_screens(LaterScreen::Achievements);
}

void Rillmint::setup_audio() {
    audio_ = new GameAudio(this);
}

void Rillmint::set_bgm_volume(int value) {
    audio_->set_bgm_volume(value);
}

void Rillmint::set_se_volume(int value) {
    audio_->set_se_volume(value);
}

void Rillmint::play_se(SoundEffectName name) {
    audio_->play_se(name);
}

void Rillmint::play_music(const QString &file_name, bool loop_forever) {
    audio_->play_music(file_name, loop_forever);
}

void Rillmint::show_title_screen() {
    credits_screen_->scroll_animation->stop();
    stacked_widget_->setCurrentWidget(title_screen_);
    play_music(sound_files::kTitleTrack, true);
}

void Rillmint::show_credits_screen() {
    attach_waiting_screens(LaterScreen::Credits);
    play_music(sound_files::kCreditsTrack, false);
    stacked_widget_->setCurrentWidget(credits_screen_);
}

void Rillmint::show_achievement_screen() {
    attach_waiting_screens(LaterScreen::Achievements);
    stacked_widget_->setCurrentWidget(achievement_screen_);
}

void Rillmint::start_game() {
    attach_waiting_screens(LaterScreen::Game);
    stacked_widget_->setCurrentWidget(game_screen_);
    reset_game();
    play_music(sound_files::kGameTrack, false);
}

void Rillmint::show_instructions() {
    InstructionsDialog dialog(this);
    dialog.exec();
}

void Rillmint::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && stacked_widget_->currentWidget() == game_screen_) {
        confirm_return_to_title();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Rillmint::closeEvent(QCloseEvent *event) {
    achievement_manager_->save_data();
    // No track starts after this, whatever the unwinding dialogs lead to.
    audio_->shut_down();
    event->accept();
    // Ends every event loop, a message box's among them: with one open, closing the window alone would
    // leave the box (and the process) running. Outside QApplication::exec (the tests) it does nothing.
    QCoreApplication::quit();
}

} // namespace rillmint

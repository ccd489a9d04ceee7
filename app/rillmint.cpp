#include "app/rillmint.h"

#include "achievements/achievement_manager.h"
#include "achievements/achievement_screen.h"
#include "audio/sound_files.h"
#include "screens/credits_screen.h"
#include "screens/instructions_dialog.h"
#include "screens/title_screen.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTimer>

namespace rillmint {

Rillmint::Rillmint(std::unique_ptr<RandomSource> random)
    : random_source(random ? std::move(random) : std::make_unique<SystemRandomSource>()) {
    // The title screen's large pictures decode on worker threads while the rest of the window is built.
    TitleScreenWidget::preload_pictures();
    setWindowTitle(QStringLiteral("Rillmint(リルミント)"));
    setGeometry(layout::kWindowX, layout::kWindowY, layout::kWindowWidth, layout::kWindowHeight);
    setWindowIcon(QIcon(QStringLiteral("images/Rillmintlogo.ico")));

    initial_money = rules::kInitialMoney;
    initial_tickets = rules::kInitialTickets;
    initial_quota = rules::kInitialQuota;
    initial_deadline = rules::kInitialDeadline;

    achievement_manager = new AchievementManager(QStringLiteral("achievements.json"), this);
    connect(achievement_manager, &AchievementManager::achievementUnlocked, this,
            &Rillmint::show_achievement_notification);

    setup_game_variables();
    setup_audio();

    symbols.assign(symbol_table().begin(), symbol_table().end());
    symbol_keys = symbol_texts();
    shop_items = shop_table();

    stacked_widget = new QStackedWidget(this);
    setCentralWidget(stacked_widget);

    title_screen = new TitleScreenWidget(this);
    game_screen = create_game_screen();
    credits_screen = new RollCreditsScreen(this);
    achievement_screen = new AchievementScreen(achievement_manager, this);

    setup_styles();

    stacked_widget->addWidget(title_screen);
    waiting_screens = {game_screen, credits_screen, achievement_screen};

    setup_notification_label();
    show_title_screen();

    // The sound effects load after the first paint of the title screen, so the window comes up sooner.
    title_screen->installEventFilter(this);
}

bool Rillmint::eventFilter(QObject *watched, QEvent *event) {
    if (watched == title_screen && event->type() == QEvent::Paint) {
        title_screen->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            credits_screen->preload_pictures();
            load_sound_effects();
            attach_waiting_screens(nullptr);
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

Rillmint::~Rillmint() {
    // Screens and tiles still waiting have no parent to delete them.
    qDeleteAll(waiting_screens);
    delete waiting_shop_tiles;
}

void Rillmint::attach_waiting_screens(QWidget *through) {
    // In stack order, so each screen keeps its place whichever is needed first.
    while (!waiting_screens.empty()) {
        QWidget *screen = waiting_screens.front();
        stacked_widget->addWidget(screen);
        waiting_screens.erase(waiting_screens.begin());
        if (screen == game_screen) {
            attach_shop_tiles();
        }
        if (through == nullptr || screen == through) {
            break;
        }
    }
    if (!waiting_screens.empty() && !attaching_scheduled) {
        attaching_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            attaching_scheduled = false;
            attach_waiting_screens(nullptr);
        });
    }
}

void Rillmint::setup_game_variables() {
    reset_game_state(*this, *this);
}

void Rillmint::show_title_screen() {
    credits_screen->scroll_animation->stop();
    stacked_widget->setCurrentWidget(title_screen);
    play_music(sound_files::kTitleTrack, true);
}

void Rillmint::show_credits_screen() {
    attach_waiting_screens(credits_screen);
    play_music(sound_files::kCreditsTrack, false);
    stacked_widget->setCurrentWidget(credits_screen);
}

void Rillmint::show_achievement_screen() {
    attach_waiting_screens(achievement_screen);
    stacked_widget->setCurrentWidget(achievement_screen);
}

void Rillmint::start_game() {
    attach_waiting_screens(game_screen);
    stacked_widget->setCurrentWidget(game_screen);
    reset_game();
    play_music(sound_files::kGameTrack, false);
}

void Rillmint::show_instructions() {
    InstructionsDialog dialog(this);
    dialog.exec();
}

void Rillmint::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && stacked_widget->currentWidget() == game_screen) {
        confirm_return_to_title();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Rillmint::closeEvent(QCloseEvent *event) {
    achievement_manager->save_data();
    bgm_player->stop();
    event->accept();
}

} // namespace rillmint

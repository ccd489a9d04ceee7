// rillmint-screenshots: the README's pictures of the game, taken from the real main window at its size of
// 1100 × 700 (or another size, to look at the screens there), in a working folder of its own so that no
// player's save file is touched.
//
//   rillmint-screenshots OUTPUT_FOLDER [--size WIDTHxHEIGHT]
//
// Run it from the folder that holds images/ and ZOLsBGM/. It saves title.png, game.png (a win highlighted,
// two effects active), shop.png (a tile selected), achievements.png (some unlocked) and credits.png.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "screens/credits_screen.h"
#include "tests/support/game_driver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <deque>
#include <functional>

using namespace rillmint;

namespace {

// Draws as the game does, except that the symbols of the next grid can be chosen.
class PlannedRandomSource final : public RandomSource {
public:
    void plan_grid(const QStringList &rows) {
        for (const QString &row : rows) {
            for (const QChar symbol : row) {
                planned_.push_back(static_cast<int>(symbol_from_text(QString(symbol))));
            }
        }
    }

    double fraction() override { return free_.fraction(); }
    int integer(int low, int high) override { return free_.integer(low, high); }
    int choice_index(int count) override {
        if (planned_.empty()) {
            return free_.choice_index(count);
        }
        const int planned = planned_.front();
        planned_.pop_front();
        return planned;
    }

private:
    std::deque<int> planned_;
    SystemRandomSource free_{20261215};
};

// Runs the event loop until `done` holds, for at most `timeout_ms`.
bool wait_until(const std::function<bool()> &done, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int ms = 300) {
    wait_until([] { return false; }, ms);
}

bool save(Rillmint &window, const QDir &output, const QString &name) {
    settle();
    const QString path = output.filePath(name);
    const bool saved = window.grab().save(path);
    QTextStream(stdout) << (saved ? "saved " : "could not save ") << path << '\n';
    return saved;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The folder for the pictures."));
    const QCommandLineOption size_option(QStringLiteral("size"), QStringLiteral("The window's size."),
                                         QStringLiteral("WIDTHxHEIGHT"), QStringLiteral("1100x700"));
    parser.addOption(size_option);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    const QDir output(QDir(parser.positionalArguments().constFirst()).absolutePath());
    const QStringList size_parts = parser.value(size_option).split(QLatin1Char('x'));
    const QSize size = size_parts.size() == 2 ? QSize(size_parts[0].toInt(), size_parts[1].toInt()) : QSize();
    if (!size.isValid() || !QDir().mkpath(output.path())) {
        parser.showHelp(2);
    }

    // A working folder of its own, with the game's pictures and sounds.
    const QDir assets(QDir::currentPath());
    QTemporaryDir working;
    for (const QString &folder : {QStringLiteral("images"), QStringLiteral("ZOLsBGM")}) {
        QFile::link(assets.absoluteFilePath(folder), QDir(working.path()).filePath(folder));
    }
    QDir::setCurrent(working.path());

    auto planned = std::make_unique<PlannedRandomSource>();
    PlannedRandomSource &random = *planned;
    Rillmint window(std::make_unique<Game>(std::move(planned)));
    const testing::GameDriver player(window);
    // A player who has played a few games before: their first purchase is no news, so no pop-up covers
    // the game screen.
    for (const char *key : {"first_purchase", "first_fail", "music_user", "spins_c"}) {
        player.achievement_manager()->unlock(QString::fromLatin1(key));
    }
    player.set_bgm_volume(0);
    player.set_se_volume(0);
    window.resize(size);
    window.show();
    bool saved = wait_until([&] { return player.screens()->count() == 4; }, 5000);
    settle(500);
    saved = save(window, output, QStringLiteral("title.png")) && saved;

    player.start_game();
    player.state().tickets = 6;
    player.buy(QStringLiteral("煌めく朝の日"));
    player.buy(QStringLiteral("始まった生命"));
    // A row of hearts and a run of hearts down the middle column.
    random.plan_grid({QStringLiteral("７♥★"), QStringLiteral("♥♥♥"), QStringLiteral("●♥♪"),
                      QStringLiteral("★●♪"), QStringLiteral("♪●★")});
    player.spin_button()->click();
    saved = wait_until([&] { return player.spin_button()->isEnabled(); }, 5000) && saved;
    saved = save(window, output, QStringLiteral("game.png")) && saved;

    player.select(QStringLiteral("シンキングトランジスタ"));
    saved = save(window, output, QStringLiteral("shop.png")) && saved;

    player.show_achievement_screen();
    saved = save(window, output, QStringLiteral("achievements.png")) && saved;

    player.show_credits_screen();
    RollCreditsScreen *credits = player.credits_screen();
    saved =
        wait_until([&] { return credits->scroll_animation->state() == QAbstractAnimation::Running; }, 2000) &&
        saved;
    // Far enough for the logo and the first names to be in view.
    credits->scroll_animation->pause();
    credits->scroll_animation->setCurrentTime(9000);
    saved = save(window, output, QStringLiteral("credits.png")) && saved;

    window.close();
    return saved ? 0 : 1;
}

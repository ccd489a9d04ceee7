// When the game's window writes the achievements save file: not at start, once at closing.
#include "achievements/achievement_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QFile>
#include <QTest>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Waits for pending saves before opening the file, so a save still under way is not read half
// done. A file that cannot be opened yields an empty array, which then fails the comparison
// instead of stopping the helper.
QByteArray read_bytes(const QString &path) {
    AchievementManager::wait_for_saves();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray golden() {
    return read_bytes(QStringLiteral(RILLMINT_SOURCE_DIR "/tests/data/achievements_builtin.json"));
}

} // namespace

class AchievementSaveFileWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void starting_and_closing_the_game_without_a_file_writes_once_at_closing() {
        GameFixture game;
        QVERIFY(!QFile::exists(game.save_file_path()));
        game.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&game.window()));
        // Repeated once the window is exposed, so a file written by building or showing the window
        // is caught here and not credited to closing.
        QVERIFY(!QFile::exists(game.save_file_path()));

        game.window().close();

        // The count rules out a second save, which the bytes alone could not reveal.
        QCOMPARE(game->achievement_manager()->completed_saves(), 1);
        QCOMPARE(read_bytes(game.save_file_path()), golden());
    }
};

RILLMINT_TEST_MAIN(AchievementSaveFileWindowTest)
#include "test_achievement_save_file_window.moc"

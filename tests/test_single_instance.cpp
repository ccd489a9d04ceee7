// One game per save folder, with the built game started as a player starts it: a second start in a folder
// where a game runs hands over to that game and ends with status 0, writing nothing; a game that died leaves
// no obstacle; a game that does not answer is reported; and starts that race each other leave one game.
#include "app/single_instance.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace rillmint;

namespace {

// Far longer than a start takes, even with the sanitizers: a bound for what must happen, not a measure.
constexpr int kStartMs = 30000;
constexpr int kEndMs = 30000;

// The built game, started in `folder` as the launcher starts it: offscreen, with the runtime folder given.
class Game {
public:
    Game(const QString &folder, const QString &runtime) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(folder);
        process_.setProgram(QStringLiteral(RILLMINT_GAME_BINARY));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~Game() {
        if (process_.state() != QProcess::NotRunning) {
            signal(SIGCONT);
            process_.kill();
            process_.waitForFinished();
        }
    }
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }
    void signal(int number) const {
        if (pid() > 0) {
            ::kill(pid_t(pid()), number);
        }
    }
    // Whether the game has got as far as catching SIGTERM, which a desktop sends to end it (until it runs,
    // the process is a copy of the test, which catches it too).
    bool catches_sigterm() const {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid())).symLinkTarget();
        if (exe != QFileInfo(QStringLiteral(RILLMINT_GAME_BINARY)).canonicalFilePath()) {
            return false;
        }
        QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
        if (!status.open(QIODevice::ReadOnly)) {
            return false;
        }
        // A file of /proc tells no size: it is read whole.
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("SigCgt:")) {
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
            }
        }
        return false;
    }
    // Ends with a status of its own within `ms`: -1 if it did not, or crashed.
    int ended_with(int ms = kEndMs) {
        if (!process_.waitForFinished(ms) || process_.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process_.exitCode();
    }
    // Closed as a desktop closes it at logging out; its status.
    int terminated() {
        signal(SIGCONT);
        signal(SIGTERM);
        return ended_with();
    }

private:
    QProcess process_;
};

// Names in `folder`, to tell that nothing was written there.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The process that holds the lock at `path`, as the lock file says; 0 without a lock.
qint64 lock_holder(const QString &path) {
    QFile lock(path);
    if (!lock.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return lock.readLine().trimmed().toLongLong();
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        runtime = std::make_unique<QTemporaryDir>();
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid() && folder->isValid());
        // The game's names for the folder's lock and socket, in the runtime folder that the games are given.
        qputenv("XDG_RUNTIME_DIR", runtime->path().toUtf8());
        instance = std::make_unique<SingleInstance>(folder->path());
        QVERIFY(instance->lock_path().startsWith(runtime->path()));
    }

    void cleanup() {
        instance.reset();
        folder.reset();
        runtime.reset();
    }

    void a_second_start_in_the_folder_hands_over_and_writes_nothing() {
        Game first(folder->path(), runtime->path());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(instance->server_path()), kStartMs);
        // A game in another folder plays beside it.
        QTemporaryDir other_folder;
        Game other(other_folder.path(), runtime->path());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SingleInstance(other_folder.path()).server_path()),
                                 kStartMs);
        const QStringList before = entries(folder->path());

        Game second(folder->path(), runtime->path());
        QCOMPARE(second.ended_with(), 0);
        QCOMPARE(entries(folder->path()), before);
        QVERIFY(!QFileInfo::exists(QDir(folder->path()).filePath(QStringLiteral("achievements.json"))));
        QVERIFY(first.running());
        QVERIFY(other.running());

        QCOMPARE(first.terminated(), 0);
        QVERIFY(QFileInfo::exists(QDir(folder->path()).filePath(QStringLiteral("achievements.json"))));
        QCOMPARE(other.terminated(), 0);
    }

    void the_lock_of_a_killed_game_does_not_hold_the_next_start_back() {
        {
            Game killed(folder->path(), runtime->path());
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(instance->server_path()), kStartMs);
            killed.signal(SIGKILL);
            QCOMPARE(killed.ended_with(), -1);
        }
        QVERIFY2(QFileInfo::exists(instance->lock_path()), "the killed game left its lock behind");

        Game next(folder->path(), runtime->path());
        QTRY_COMPARE_WITH_TIMEOUT(lock_holder(instance->lock_path()), next.pid(), kStartMs);
        // It serves the folder: a later start hands over to it.
        Game later(folder->path(), runtime->path());
        QCOMPARE(later.ended_with(), 0);
        QVERIFY(next.running());
        QCOMPARE(next.terminated(), 0);
    }

    void starts_at_the_same_moment_leave_one_game() {
        std::vector<std::unique_ptr<Game>> games;
        for (int index = 0; index < 4; ++index) {
            games.push_back(std::make_unique<Game>(folder->path(), runtime->path()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(lock_holder(instance->lock_path()) != 0, kStartMs);
        const qint64 holder = lock_holder(instance->lock_path());
        for (auto &game : games) {
            if (game->pid() != holder) {
                QCOMPARE(game->ended_with(), 0);
            }
        }
        for (auto &game : games) {
            if (game->pid() == holder) {
                QVERIFY(game->running());
                QCOMPARE(game->terminated(), 0);
            }
        }
    }

    void a_start_waits_for_a_game_too_busy_to_answer_at_once() {
        Game first(folder->path(), runtime->path());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(instance->server_path()), kStartMs);
        // Held up for a second, as a game is while it still builds its window.
        first.signal(SIGSTOP);
        Game second(folder->path(), runtime->path());
        QCOMPARE(second.ended_with(1000), -1);
        first.signal(SIGCONT);
        QCOMPARE(second.ended_with(), 0);
        QCOMPARE(first.terminated(), 0);
    }

    void a_game_that_does_not_answer_is_reported_and_the_folder_left_alone() {
        Game frozen(folder->path(), runtime->path());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(instance->server_path()), kStartMs);
        frozen.signal(SIGSTOP);
        const QStringList before = entries(folder->path());

        Game second(folder->path(), runtime->path());
        QTRY_VERIFY_WITH_TIMEOUT(second.catches_sigterm(), kStartMs);
        // Its message box waits for the player; a desktop logging out closes it, as it would close a game.
        second.signal(SIGTERM);
        QCOMPARE(second.ended_with(), EXIT_FAILURE);
        QCOMPARE(entries(folder->path()), before);
        QCOMPARE(frozen.terminated(), 0);
    }

    void a_start_while_the_game_closes_plays_once_the_folder_is_free() {
        // A game of the test's own that holds the folder, takes the ask, and closes without answering.
        QLockFile lock(instance->lock_path());
        QVERIFY(lock.tryLock(0));
        QLocalServer server;
        QVERIFY(server.listen(instance->server_path()));

        Game start(folder->path(), runtime->path());
        QVERIFY(server.waitForNewConnection(kStartMs));
        std::unique_ptr<QLocalSocket> asked(server.nextPendingConnection());
        server.close();
        asked->abort();
        lock.unlock();

        QTRY_COMPARE_WITH_TIMEOUT(lock_holder(instance->lock_path()), start.pid(), kStartMs);
        QVERIFY(start.running());
        QCOMPARE(start.terminated(), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<SingleInstance> instance;
};

RILLMINT_TEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"

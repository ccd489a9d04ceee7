// The fault that the music's own player works around, measured in a minimal program: a QMediaPlayer whose
// track is changed, stopped and sought at random moments, 0 to 60 ms apart, as quick screen changes would.
// A watchdog notes how long the window's thread went without running its 10 ms timer; over 10 s it is taken
// for locked up for good and the program ends with status 3.
//   bench_media_player_changes CHANGES FILE.mp3...
// Prints the Qt version, how long the calls held the window's thread, and its longest stall.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
constexpr int kBeatMs = 10;
constexpr qint64 kLockedUpMs = 10000;
constexpr int kMostMsBetweenChanges = 60;
constexpr int kReportEvery = 500;
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int changes = app.arguments().value(1).toInt();
    const QStringList files = app.arguments().mid(2);
    QTextStream out(stdout);
    if (changes <= 0 || files.isEmpty()) {
        QTextStream(stderr) << "usage: bench_media_player_changes CHANGES FILE.mp3...\n";
        return 2;
    }
    out << "qt " << qVersion() << Qt::endl;
    QMediaPlayer player;
    QAudioOutput output;
    output.setVolume(0.5f);
    player.setAudioOutput(&output);

    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> last_beat{0};
    std::atomic<qint64> longest_stall{0};
    std::atomic<bool> done{false};
    std::atomic<int> made{0};
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { last_beat = clock.elapsed(); });
    beat.start(kBeatMs);
    std::thread watchdog([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const qint64 stall = clock.elapsed() - last_beat.load();
            longest_stall = std::max(longest_stall.load(), stall);
            if (stall > kLockedUpMs) {
                QTextStream(stdout) << "locked_up_at_change " << made.load() + 1 << Qt::endl;
                std::_Exit(3);
            }
        }
    });

    std::vector<qint64> call_ms;
    QRandomGenerator *random = QRandomGenerator::global();
    QTimer next;
    next.setSingleShot(true);
    QObject::connect(&next, &QTimer::timeout, [&] {
        QElapsedTimer call;
        call.start();
        const int what = random->bounded(10);
        if (what < 7) {
            player.setSource(QUrl::fromLocalFile(files.at(random->bounded(files.size()))));
            player.setLoops(QMediaPlayer::Infinite);
            player.play();
        } else if (what < 9) {
            player.stop();
        } else {
            player.setPosition(random->bounded(2000));
        }
        call_ms.push_back(call.elapsed());
        made = static_cast<int>(call_ms.size());
        if (call_ms.size() % kReportEvery == 0) {
            out << "changes " << call_ms.size() << " longest_call_ms "
                << *std::max_element(call_ms.begin(), call_ms.end()) << " longest_stall_ms "
                << longest_stall.load() << Qt::endl;
        }
        if (static_cast<int>(call_ms.size()) >= changes) {
            QCoreApplication::quit();
            return;
        }
        next.start(random->bounded(kMostMsBetweenChanges));
    });
    next.start(100);
    QCoreApplication::exec();
    done = true;
    watchdog.join();
    std::sort(call_ms.begin(), call_ms.end());
    out << "changes " << call_ms.size() << Qt::endl;
    out << "call_median_ms " << call_ms[call_ms.size() / 2] << Qt::endl;
    out << "call_p99_ms " << call_ms[call_ms.size() * 99 / 100] << Qt::endl;
    out << "call_max_ms " << call_ms.back() << Qt::endl;
    out << "longest_stall_ms " << longest_stall.load() << Qt::endl;
    // Past Qt's audio engine, whose teardown can crash (docs/workarounds.md), as the game ends.
    out.flush();
    std::_Exit(0);
}

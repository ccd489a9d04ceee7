// Measures the game itself: start-up to the title screen's first paint, memory over many games and screen
// visits, and the event loop's longest stall during real spins.
//   bench_app startup     prints the time of the title screen's first paint and the peak memory then
//   bench_app title       the same, then stays at the title 4 s with its track playing and prints the peak
//                         memory again
//   bench_app memory      plays 20 games of 50 spins with 100 visits to every screen; prints peak memory
//   bench_app smoothness [large]
//                         runs 50 real spins with a 5 ms probe timer; prints CPU per spin, every event
//                         handling over 4 ms and the stalls; with "large", in a 1920 × 1050 window
#include "app/process_end.h"
#include "app/process_start.h"
#include "app/qt_translation.h"
#include "app/rillmint.h"
#include "app/single_instance.h"
#include "app/termination_handler.h"
#include "bench/probe.h"
#include "screens/title_screen.h"
#include "tests/support/game_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPointer>
#include <QStackedWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>
#include <vector>

using namespace rillmint;

namespace {

QTextStream out(stdout);

// Times every event that the main thread's event loop hands out, outermost ones only: while one is handled
// nothing else in the window can happen, so the longest is the game's own part of any stall. Wall time
// includes moments when the machine did not run the thread; the thread's CPU time does not.
class HandlerTimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Every event handling that took longer than this is logged with its moments and CPU time.
    static constexpr long long logged_event_ns = 4000000;

    struct LongEvent {
        long long start_ns;
        long long end_ns;
        long long cpu_ns;
        QByteArray described;
    };

    bool timing = false;
    long long worst_wall_ns = 0;
    long long worst_cpu_ns = 0;
    QByteArray worst_wall_event;
    QByteArray worst_cpu_event;
    std::vector<LongEvent> long_events;

    bool notify(QObject *receiver, QEvent *event) override {
        // Called in every thread that handles events: the sound effects' thread has events of its own, and
        // the figures below are the main thread's alone.
        if (!timing || depth_ > 0 || QThread::currentThread() != thread()) {
            return QApplication::notify(receiver, event);
        }
        // The receiver may be gone when the call returns (a single-shot timer, say): its class name is the
        // class's own static text, and it is only put into words when the event is one to report. The
        // measuring itself is kept to the monotonic clock (no system call) and one getrusage, which gives
        // the thread's CPU time and its switches together: measuring must not lengthen the frames it times.
        const char *receiver_class = receiver->metaObject()->className();
        const QEvent::Type type = event->type();
        const long long wall_start = bench::monotonic_ns();
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        const long long wall = bench::monotonic_ns() - wall_start;
        if (!timing) {
            return handled; // the event that ended the measuring: the benchmark's own, stopping its probe
        }
        const bool logged = wall > logged_event_ns;
        // A thread's CPU time never exceeds the wall time that it ran in, so only an event long enough to be
        // logged or to be the most CPU so far needs the second reading.
        if (!logged && wall <= worst_wall_ns && wall <= worst_cpu_ns) {
            return handled;
        }
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        const long long cpu = rusage_cpu_ns(after) - rusage_cpu_ns(before);
        QByteArray described = describe(receiver_class, type);
        if (wall > worst_wall_ns) {
            worst_wall_ns = wall;
            worst_wall_event = described;
        }
        if (cpu > worst_cpu_ns) {
            worst_cpu_ns = cpu;
            worst_cpu_event = described;
        }
        if (logged) {
            // Waiting on something shows as switches away that the thread asked for; being held up by the
            // machine, as switches that it did not.
            described += " [" + QByteArray::number(after.ru_nvcsw - before.ru_nvcsw) + " waits, " +
                         QByteArray::number(after.ru_nivcsw - before.ru_nivcsw) + " preemptions]";
            long_events.push_back({wall_start, wall_start + wall, cpu, described});
        }
        return handled;
    }

private:
    static long long rusage_cpu_ns(const rusage &usage) {
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
    }

    static QByteArray describe(const char *receiver_class, QEvent::Type type) {
        const char *type_name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        return QByteArray(receiver_class) + " " + (type_name != nullptr ? type_name : "user-event");
    }

    int depth_ = 0;
};

HandlerTimingApplication *timing_app() {
    return static_cast<HandlerTimingApplication *>(qApp);
}

// Answers every message box with its first button (retry after a game over, the staff roll on the quota)
// as soon as it is shown. It watches for them rather than polling, which would wake the main thread between
// the probe's ticks and make them late (docs/performance.md).
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                // Clicked from the dialog's own event loop, once it runs.
                QTimer::singleShot(0, this, [box = QPointer<QMessageBox>(box)] {
                    if (box != nullptr && !box->buttons().isEmpty()) {
                        box->buttons().first()->click();
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

int startup(int stay_ms) {
    TerminationHandler::catch_signals();
    // As the game starts: Qt's Japanese texts, and the claim of a save folder, one of the benchmark's own so
    // that a game played in the source folder meanwhile does not end the measure.
    install_qt_translation(*qApp);
    SingleInstance instance(QDir::current().filePath(QStringLiteral("build-bench")));
    instance.claim();
    Rillmint window;
    instance.serve(&window);
    bench::FirstPaint paint(testing::GameDriver(window).title_screen(), [stay_ms] {
        out << "painted_ns " << bench::realtime_ns() << "\ncpu_ms " << bench::cpu_ns() / 1e6
            << "\nmain_thread_cpu_ms " << bench::thread_cpu_ns() / 1e6 << "\npeak_rss_kib "
            << bench::peak_rss_kib() << "\n";
        out.flush();
        QTimer::singleShot(stay_ms, qApp, [stay_ms] {
            if (stay_ms > 0) {
                out << "stayed_peak_rss_kib " << bench::peak_rss_kib() << "\n";
                out.flush();
            }
            QCoreApplication::quit();
        });
    });
    window.show();
    return QApplication::exec();
}

int memory() {
    Rillmint window;
    const testing::GameDriver driver(window);
    window.show();
    new DialogAnswerer(&window);
    QCoreApplication::processEvents();
    out << "title_peak_rss_kib " << bench::peak_rss_kib() << "\n";
    long long first_game_rss = 0;
    for (int game = 0; game < 20; ++game) {
        driver.start_game();
        // Spins are settled directly, draw then evaluation, without the two seconds of animation each.
        for (int spin = 0; spin < 50 && driver.current_screen() == driver.game_screen(); ++spin) {
            GameState &state = driver.state();
            state.money = std::max(state.money, 5.0 * 2);
            driver.rules().generate_results();
            driver.check_win();
        }
        for (int visit = 0; visit < 5; ++visit) {
            driver.show_achievement_screen();
            QCoreApplication::processEvents();
            driver.show_credits_screen();
            QCoreApplication::processEvents();
            driver.show_title_screen();
            QCoreApplication::processEvents();
        }
        const long long rss = bench::peak_rss_kib();
        if (game == 0) {
            first_game_rss = rss;
        }
        out << "game " << game + 1 << " peak_rss_kib " << rss << "\n";
    }
    out << "growth_percent " << 100.0 * (bench::peak_rss_kib() - first_game_rss) / first_game_rss << "\n";
    return 0;
}

int smoothness(bool large_window) {
    Rillmint window;
    const testing::GameDriver driver(window);
    if (large_window) {
        // As a maximised window on a 1920 × 1080 screen: the reels at their largest.
        window.resize(1920, 1050);
    }
    window.show();
    new DialogAnswerer(&window);
    bench::StallProbe probe;
    long long cpu_start = 0;
    int spins = 0;
    std::vector<long long> spin_starts;
    // Driven from the application's own event loop, as the game runs: a player looks at the title for a
    // second, starts a game, presses Spin a second later, and again a moment after each spin settles.
    QTimer player;
    player.setTimerType(Qt::PreciseTimer);
    bool game_started = false;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (!game_started) {
            // The game screen comes up; the player presses Spin a second later.
            driver.start_game();
            game_started = true;
            player.start(1000);
            return;
        }
        if (spins == 0) {
            probe.start();
            timing_app()->timing = true;
            cpu_start = bench::cpu_ns();
        }
        if (spins == 50) {
            probe.stop();
            timing_app()->timing = false;
            QCoreApplication::quit();
            return;
        }
        driver.state().deadline = 50; // keep the game going
        driver.state().money = std::max(driver.state().money, 10.0);
        spin_starts.push_back(bench::monotonic_ns());
        driver.start_spin();
        spins += 1;
        player.start(2150);
    });
    player.setSingleShot(true);
    player.start(1000);
    QApplication::exec();
    const long long cpu_per_spin = (bench::cpu_ns() - cpu_start) / 50;
    out << "reel_cell_px " << driver.grid_label(0, 0)->width() << "\ncpu_per_spin_ms " << cpu_per_spin / 1e6
        << "\nworst_handler_wall_ms " << timing_app()->worst_wall_ns / 1e6 << " "
        << timing_app()->worst_wall_event << "\nworst_handler_cpu_ms " << timing_app()->worst_cpu_ns / 1e6
        << " " << timing_app()->worst_cpu_event << "\n";
    // Matched by bench_sleeper --own-events against the moments when the machine held every process up.
    for (const auto &event : timing_app()->long_events) {
        // Placed in its spin: the spin's number and the milliseconds since its press.
        const auto after = std::upper_bound(spin_starts.begin(), spin_starts.end(), event.start_ns);
        const long index = static_cast<long>(after - spin_starts.begin()) - 1;
        const double into_ms = index >= 0 ? (event.start_ns - spin_starts[std::size_t(index)]) / 1e6 : 0.0;
        out << "event " << event.start_ns << " " << event.end_ns << " " << event.cpu_ns << " "
            << event.described << " (spin " << index + 1 << ", " << into_ms << " ms after its press)\n";
    }
    out.flush();
    probe.log.print(stdout);
    return 0;
}

} // namespace

namespace {

int run(int argc, char *argv[]) {
    HandlerTimingApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    if (mode == QLatin1String("startup")) {
        return startup(0);
    }
    if (mode == QLatin1String("title")) {
        return startup(bench::kStayAtTitleMs);
    }
    if (mode == QLatin1String("memory")) {
        return memory();
    }
    if (mode == QLatin1String("smoothness")) {
        return smoothness(app.arguments().value(2) == QLatin1String("large"));
    }
    QTextStream(stderr) << "usage: bench_app startup|title|memory|smoothness [large]\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[]) {
    rillmint::begin_process(); // as the game does
    const int status = run(argc, argv);
    out.flush(); // end_process skips the stream's destructor
    rillmint::end_process(status);
}

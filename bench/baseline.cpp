// The baseline: a minimal Qt program with a 1100 × 700 main window, one label and one media player that
// starts an MP3. Measured against the title screen, the label shows Japanese text as the title does, in the
// same fonts: bold at the buttons' 22 px and, in a second label, regular at the sliders' 16 px, so that both
// programs load the same font files.
//   bench_baseline FILE.mp3            quits at its first paint; prints the time and the peak memory then
//   bench_baseline FILE.mp3 title      the same, then stays 4 s with the music playing and prints the peak
//                                      memory again
//   bench_baseline FILE.mp3 SECONDS    keeps the music looping and changes the label every 50 ms for that
//                                      long under the same 5 ms probe as the game's spins; prints the
//                                      stalls, the floor that this machine sets for any Qt program
//   bench_baseline FILE.mp3 SECONDS small
//                                      the same with a small label in a corner instead of one that fills
//                                      the window: each change repaints 200 × 30 pixels, not the window
#include "bench/probe.h"

#include <QApplication>
#include <QAudioOutput>
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setGeometry(100, 100, 1100, 700);
    const bool stay = app.arguments().value(2) == QLatin1String("title");
    const int stall_seconds = app.arguments().value(2).toInt();
    auto *label = new QLabel(QStringLiteral("Baseline"), &window);
    if (app.arguments().value(3) == QLatin1String("small")) {
        auto *room = new QWidget(&window);
        label->setParent(room);
        label->setGeometry(10, 10, 200, 30);
        window.setCentralWidget(room);
    } else if (stall_seconds > 0) {
        window.setCentralWidget(label);
    } else {
        label->setText(QStringLiteral("ゲーム開始　ゲーム説明　実績"));
        label->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
        label->setAlignment(Qt::AlignCenter);
        auto *room = new QWidget(&window);
        auto *column = new QVBoxLayout(room);
        column->addWidget(label);
        auto *names = new QLabel(QStringLiteral("BGM音量:　SE音量:"), room);
        names->setStyleSheet(QStringLiteral("font-size: 16px;"));
        names->setAlignment(Qt::AlignCenter);
        column->addWidget(names);
        window.setCentralWidget(room);
    }
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(app.arguments().value(1)));
    if (stall_seconds > 0) {
        player.setLoops(QMediaPlayer::Infinite);
    }
    player.play();

    bench::FirstPaint paint(label, [stall_seconds, stay] {
        if (stall_seconds > 0) {
            return;
        }
        QTextStream(stdout) << "painted_ns " << bench::realtime_ns() << "\ncpu_ms " << bench::cpu_ns() / 1e6
                            << "\nmain_thread_cpu_ms " << bench::thread_cpu_ns() / 1e6 << "\npeak_rss_kib "
                            << bench::peak_rss_kib() << "\n";
        const int stay_ms = stay ? bench::kStayAtTitleMs : 0;
        QTimer::singleShot(stay_ms, qApp, [stay] {
            if (stay) {
                QTextStream(stdout) << "stayed_peak_rss_kib " << bench::peak_rss_kib() << "\n";
            }
            QCoreApplication::quit();
        });
    });

    bench::StallProbe probe;
    int changes = 0;
    QTimer text;
    QObject::connect(&text, &QTimer::timeout, [&] { label->setText(QString::number(++changes)); });
    if (stall_seconds > 0) {
        // Measuring starts a second after the window is up, as the game's spins do.
        QTimer::singleShot(1000, [&] {
            probe.start();
            text.start(50);
            QTimer::singleShot(stall_seconds * 1000, qApp, &QCoreApplication::quit);
        });
    }

    window.show();
    const int status = app.exec();
    if (stall_seconds > 0) {
        probe.log.print(stdout);
    }
    return status;
}

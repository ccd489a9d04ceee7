// The baseline for start-up and memory: a minimal Qt program with a 1100 × 700 main window, one label and
// one media player that starts an MP3, quitting at its first paint.
#include "bench/probe.h"

#include <QApplication>
#include <QAudioOutput>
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
    auto *label = new QLabel(QStringLiteral("Baseline"), &window);
    window.setCentralWidget(label);
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(app.arguments().value(1)));
    player.play();
    bench::FirstPaint paint(label, [] {
        QTextStream(stdout) << "painted_ns " << bench::realtime_ns() << "\npeak_rss_kib " << bench::peak_rss_kib()
                            << "\n";
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    window.show();
    return app.exec();
}

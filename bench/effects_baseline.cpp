// The baseline for the sound effects: a minimal Qt program that plays WAV files with QSoundEffect, timed as
// the game's effects are.
//   bench_effects_baseline DIR PLAYS    plays DIR/spin.wav, win.wav and buy.wav in turn, PLAYS in all
#include "bench/effect_latency.h"

#include <QCoreApplication>
#include <QDir>
#include <QSoundEffect>
#include <QUrl>

#include <array>
#include <memory>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QDir directory(app.arguments().value(1));
    const int plays = app.arguments().value(2).toInt();
    if (plays <= 0) {
        QTextStream(stderr) << "usage: bench_effects_baseline DIR PLAYS\n";
        return 2;
    }
    std::array<std::unique_ptr<QSoundEffect>, 3> effects;
    const char *names[] = {"spin.wav", "win.wav", "buy.wav"};
    for (std::size_t i = 0; i < effects.size(); ++i) {
        effects[i] = std::make_unique<QSoundEffect>();
        effects[i]->setSource(QUrl::fromLocalFile(directory.absoluteFilePath(QString::fromLatin1(names[i]))));
    }
    bench::EffectLatencyRun run(
        plays, [&effects](int index) { effects[static_cast<std::size_t>(index % 3)]->play(); });
    if (!run.error().isEmpty()) {
        QTextStream(stderr) << run.error() << "\n";
        return 1;
    }
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        for (const auto &effect : effects) {
            if (effect->status() != QSoundEffect::Ready) {
                return;
            }
        }
        ready.stop();
        run.start();
    });
    ready.start(50);
    QCoreApplication::exec();
    run.print();
    return 0;
}

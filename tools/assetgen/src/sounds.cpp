// Sound effects, and the encoding of every sound to MP3 with lame.
#include "assets.h"
#include "music.h"
#include "synth.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace synth;

namespace {

constexpr double kEffectRms = -10.5;
constexpr double kMusicRms = -20.0;
// dBFS; leaves room for the MP3 encoder's overshoot so that decoded peaks stay under -1 dBFS.
constexpr double kEffectCeiling = -2.6;
constexpr double kMusicCeiling = -2.0;

size_t at(double sec) { return size_t(std::llround(sec * kRate)); }

Mono scaled(Mono x, double g) {
    for (double &v : x)
        v *= g;
    return x;
}

// "Spin": a short two-step cursor blip.
Track spinSound() {
    Track t;
    t.add(chip(midiToHz(noteNumber("E6")), 0.035, 1.0, 1), 0, 0.5, 0);
    t.add(chip(midiToHz(noteNumber("B6")), 0.055, 1.0, 2), at(0.045), 0.5, 0);
    t.add(scaled(bell(midiToHz(noteNumber("B6")), 0.04, 0.6, 3), 0.3), at(0.045), 1.0, 0);
    t.l.resize(at(0.2));
    t.r.resize(at(0.2));
    fadeEdges(t, 0.001, 0.06);
    return t;
}

// "Win": an electronic roulette-stop chime: a bright strike, a major chord ringing out and a sparkle run.
Track winSound() {
    Track t;
    // Strike.
    t.add(chip(midiToHz(noteNumber("C7")), 0.05, 1.0, 10), 0, 0.3, 0);
    t.add(rim(1.0, 11), 0, 0.12, 0);
    // Chord of bells and a held square-wave chord underneath.
    const char *chord[] = {"C6", "E6", "G6", "C7"};
    for (int k = 0; k < 4; ++k) {
        const double hz = midiToHz(noteNumber(chord[k]));
        t.add(bell(hz, 0.7, 0.9, 20 + k), at(0.03), 0.28, -0.3 + 0.2 * k);
        t.add(chip(hz, 0.75, 0.7, 30 + k), at(0.03), 0.1, 0.3 - 0.2 * k);
    }
    // Sparkle run upwards.
    const char *run[] = {"G6", "C7", "E7", "G7", "C8", "G7", "C8", "E8"};
    for (int k = 0; k < 8; ++k)
        t.add(bell(midiToHz(noteNumber(run[k])), 0.06, 0.8, 40 + k), at(0.06 + 0.045 * k), 0.14,
              k % 2 ? 0.5 : -0.5);
    t.l.resize(at(1.25));
    t.r.resize(at(1.25));
    compress(t, -16, 3.0, 0.004, 0.25);
    fadeEdges(t, 0.001, 0.35);
    return t;
}

// "Buy": an item-get jingle in square waves, a rising run and a held chord with vibrato.
Track buySound() {
    Track t;
    const char *lead[] = {"D6", "F#6", "A6", "D7"};
    const char *low[] = {"A5", "D6", "F#6", "A6"};
    const double step = 0.075;
    for (int k = 0; k < 4; ++k) {
        const double len = k < 3 ? step * 0.85 : 0.5;
        t.add(chip(midiToHz(noteNumber(lead[k])), len, 1.0, 50 + k), at(k * step), 0.42, 0.1);
        t.add(chip(midiToHz(noteNumber(low[k])), len, 0.8, 60 + k), at(k * step), 0.24, -0.15);
    }
    t.add(softBass(midiToHz(noteNumber("D4")), 0.5, 0.9, 70), at(3 * step), 0.3, 0);
    t.add(softBass(midiToHz(noteNumber("A4")), 0.12, 0.8, 71), at(0), 0.2, 0);
    t.l.resize(at(0.9));
    t.r.resize(at(0.9));
    compress(t, -14, 2.5, 0.004, 0.2);
    fadeEdges(t, 0.001, 0.2);
    return t;
}

void encode(const QString &wav, const QString &mp3, bool music) {
    QDir().mkpath(QFileInfo(mp3).absolutePath());
    QStringList args{"--quiet", "--noreplaygain", "-q", "2", "-b", music ? "112" : "128", "-m", music ? "j" : "m",
                     wav, mp3};
    QProcess lame;
    lame.start("lame", args);
    if (!lame.waitForFinished(-1) || lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0) {
        std::fprintf(stderr, "assetgen: lame failed for %s: %s\n", qPrintable(mp3),
                     lame.readAllStandardError().constData());
        std::exit(1);
    }
    std::printf("  %s (%lld bytes)\n", qPrintable(QDir::current().relativeFilePath(mp3)),
                static_cast<long long>(QFileInfo(mp3).size()));
}

void produce(Track t, const QString &name, bool music, const QString &outDir, const QString &wavDir) {
    // Nothing above 15 kHz: the encoder would cut it anyway, and its absence keeps the peaks where they were.
    lowpass(t, 15000, music);
    const Levels raw = measure(t);
    master(t, music ? kMusicRms : kEffectRms, music ? kMusicCeiling : kEffectCeiling, !music);
    const Levels lv = measure(t);
    std::printf("  %-44s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS  (crest before limiting %5.2f dB)\n",
                qPrintable(name), lv.seconds, lv.peakDb, lv.rmsDb, raw.peakDb - raw.rmsDb);
    const QString wav = wavDir + "/" + QFileInfo(name).completeBaseName() + ".wav";
    writeWav(t, wav, music);
    encode(wav, outDir + "/" + name, music);
}

} // namespace

void makeSounds(const QString &root, const QString &keepWav) {
    QTemporaryDir tmp;
    const QString wavDir = keepWav.isEmpty() ? tmp.path() : keepWav;
    QDir().mkpath(wavDir);
    const QString out = root + "/ZOLsBGM";
    std::printf("sound effects\n");
    produce(spinSound(), QStringLiteral("カーソル移動4.mp3"), false, out, wavDir);
    produce(winSound(), QStringLiteral("電子ルーレット停止ボタンを押す.mp3"), false, out, wavDir);
    produce(buySound(), QStringLiteral("アイテムを入手1.mp3"), false, out, wavDir);
    std::printf("music\n");
    produce(music::title(), QStringLiteral("294_long_BPM88.mp3"), true, out, wavDir);
    produce(music::game(), QStringLiteral("441_long_BPM100.mp3"), true, out, wavDir);
    produce(music::credits(), QStringLiteral("416_BPM128.mp3"), true, out, wavDir);
}

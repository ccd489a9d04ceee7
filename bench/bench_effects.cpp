// The game's sound effects, timed from play_se to their first audible sample on the default sink.
//   bench_effects PLAYS        the game on its title screen, music on but at level 0; PLAYS effects in turn
//   bench_effects wavs DIR     writes each effect, decoded as the game decodes it, to DIR/spin.wav and so
//                              on, for the baseline program
#include "audio/audio_constants.h"
#include "audio/game_audio.h"
#include "audio/music_player.h"
#include "audio/sound_decoding.h"
#include "audio/sound_effect.h"
#include "audio/sound_files.h"
#include "bench/effect_latency.h"
#include "screens/title_screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSlider>

#include <cstdio>
#include <cstdlib>

using namespace rillmint;

namespace {

const QString kNames[] = {QStringLiteral("spin"), QStringLiteral("win"), QStringLiteral("buy")};
const QString kFiles[] = {sound_files::kSpin, sound_files::kWin, sound_files::kBuy};

void append_le(QByteArray &bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

bool write_wav(const QString &path, const QByteArray &pcm) {
    QByteArray wav("RIFF");
    append_le(wav, static_cast<quint32>(36 + pcm.size()), 4);
    wav.append("WAVEfmt ");
    append_le(wav, 16, 4);
    append_le(wav, 1, 2);
    append_le(wav, static_cast<quint32>(effect_format::kChannels), 2);
    append_le(wav, static_cast<quint32>(effect_format::kSampleRate), 4);
    append_le(wav, static_cast<quint32>(effect_format::kSampleRate * effect_format::kBytesPerFrame), 4);
    append_le(wav, static_cast<quint32>(effect_format::kBytesPerFrame), 2);
    append_le(wav, static_cast<quint32>(effect_format::kBytesPerSample * 8), 2);
    wav.append("data");
    append_le(wav, static_cast<quint32>(pcm.size()), 4);
    wav.append(pcm);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

int write_wavs(const QString &directory) {
    for (int i = 0; i < 3; ++i) {
        const QByteArray pcm = decode_sound_file(QDir(sound_files::kFolder).absoluteFilePath(kFiles[i]));
        if (pcm.isEmpty() || !write_wav(QDir(directory).filePath(kNames[i] + QStringLiteral(".wav")), pcm)) {
            QTextStream(stderr) << "could not write " << kNames[i] << ".wav\n";
            return 1;
        }
    }
    return 0;
}

int time_effects(int plays) {
    // The game's sound on its title screen, as the game has them a moment after it comes up.
    GameAudio audio;
    TitleScreenWidget title(QSize(1100, 700), 0, 100);
    title.resize(1100, 700);
    title.show();
    // The title track runs on, unheard, as a player would have it.
    audio.set_bgm_volume(0);
    audio.play_music(sound_files::kTitleTrack, true);
    audio.load_sound_effects();
    bench::EffectLatencyRun run(plays, [&audio](int index) { audio.play_se(kSoundEffectNames[index % 3]); });
    if (!run.error().isEmpty()) {
        QTextStream(stderr) << run.error() << "\n";
        return 1;
    }
    // Starts once every effect is ready, as it is a moment after the title screen is drawn.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        for (SoundEffectName name : kSoundEffectNames) {
            if (audio.effect(name).status() != SoundEffect::Status::Ready) {
                return;
            }
        }
        ready.stop();
        run.start();
    });
    ready.start(50);
    QApplication::exec();
    run.print();
    return 0;
}

} // namespace

namespace {

int run(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("wavs")) {
        return write_wavs(app.arguments().value(2));
    }
    const int plays = app.arguments().value(1).toInt();
    if (plays <= 0) {
        QTextStream(stderr) << "usage: bench_effects PLAYS | bench_effects wavs DIR\n";
        return 2;
    }
    return time_effects(plays);
}

} // namespace

int main(int argc, char *argv[]) {
    const int status = run(argc, argv);
    // As the game ends: past Qt's audio engine, whose teardown can crash (docs/workarounds.md).
    std::fflush(nullptr);
    std::_Exit(status);
}

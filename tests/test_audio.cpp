// Music and sound effects: what is heard, the players' states through the screens, the volumes.
#include "audio/audio_constants.h"
#include "audio/bounded_teardown.h"
#include "audio/game_audio.h"
#include "audio/music_player.h"
#include "audio/sound_decoding.h"
#include "audio/sound_effect.h"
#include "audio/sound_files.h"
#include "screens/credits_screen.h"
#include "screens/instructions_dialog.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_recorder.h"
#include "tests/support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gst/gst.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace rillmint;
using namespace rillmint::testing;

Q_DECLARE_METATYPE(rillmint::SoundEffectName)

namespace {
constexpr int kHearTimeoutMs = 5000;

QString source_file(const MusicPlayer *player) {
    return player->source().fileName();
}

bool playing(const MusicPlayer *player) {
    return player->playbackState() == MusicPlayer::PlayingState;
}

MusicPlayer *music_of(Rillmint &window) {
    return &audio_of(window).music();
}

SoundEffect *effect(Rillmint &window, SoundEffectName name) {
    return &audio_of(window).effect(name);
}

void play(Rillmint &window, SoundEffectName name) {
    audio_of(window).play_se(name);
}

QString effect_file(SoundEffectName name) {
    switch (name) {
    case SoundEffectName::Spin:
        return sound_files::kSpin;
    case SoundEffectName::Win:
        return sound_files::kWin;
    case SoundEffectName::Buy:
        break;
    }
    return sound_files::kBuy;
}

QString effect_label(SoundEffectName name) {
    switch (name) {
    case SoundEffectName::Spin:
        return QStringLiteral("spin");
    case SoundEffectName::Win:
        return QStringLiteral("win");
    case SoundEffectName::Buy:
        break;
    }
    return QStringLiteral("buy");
}

constexpr qint64 kMs = 1'000'000;
// A sound effect must be heard this soon after it is asked for.
constexpr double kOnTimeMs = 100.0;
// The null sink hands a few milliseconds of samples over ahead of the clock, so a sound that starts at once
// can seem to begin a hair before it was asked for.
constexpr double kClockSlackMs = 10.0;

// A track needs its decoding pipeline built first, so the music has a little longer.
constexpr double kMusicOnTimeMs = 300.0;

bool on_time(double latency_ms) {
    return latency_ms >= -kClockSlackMs && latency_ms <= kOnTimeMs;
}

// Milliseconds from `asked_ns` to the first sound heard within `within_ms`, or below -kClockSlackMs if none.
double first_sound_after(SoundRecorder &recorder, qint64 asked_ns, int within_ms) {
    const qint64 slack_ns = static_cast<qint64>(kClockSlackMs * kMs);
    const double from_slack = recorder.first_sound_ms(asked_ns - slack_ns, asked_ns + within_ms * kMs);
    return from_slack < 0.0 ? -2 * kClockSlackMs : from_slack - kClockSlackMs;
}
// Makes the game's "win" a second long, rising tone: its level tells how far into the sound the speakers are.
bool write_rising_win_tone(const SoundGame &game) {
    return write_tone(
        QDir(game.directory()).filePath(sound_files::kFolder + QLatin1Char('/') + sound_files::kWin),
        SoundGame::kToneHz.at(sound_files::kWin), 1000, 0.1, 0.7);
}

// The process's resident memory shared with other processes (with the sound server), or -1.
qint64 shared_memory_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssShmem:")) {
            return line.mid(9).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// The most that a change of screen may hold the window up while the sound server does not answer.
constexpr qint64 kScreenChangeWithinMs = 2000;

// A sound server that takes every connection and never answers: a socket that listens, and nothing more.
class SilentSoundServer {
public:
    SilentSoundServer() {
        if (!directory_.isValid()) {
            error_ = QStringLiteral("no temporary folder");
            return;
        }
        path_ = directory_.filePath(QStringLiteral("native"));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path_);
        if (fd_ < 0 || name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
            error_ = QStringLiteral("no socket for %1").arg(path_);
            return;
        }
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        if (::bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0) {
            error_ = QStringLiteral("cannot listen on %1: %2")
                         .arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    ~SilentSoundServer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    SilentSoundServer(const SilentSoundServer &) = delete;
    SilentSoundServer &operator=(const SilentSoundServer &) = delete;

    QString path() const { return path_; }
    QString error() const { return error_; }

private:
    QTemporaryDir directory_;
    QString path_;
    QString error_;
    int fd_ = -1;
};

// How long the game sits idle before a sound: a media player that has held its file this long plays late
// or not at all.
constexpr int kIdleMs = 6000;
} // namespace

// Tests that need sound to flow skip, with the reason, where no PulseAudio server answers.
#define SKIP_WITHOUT_SOUND_SERVER()                                                                          \
    do {                                                                                                     \
        const QString reason = SoundRecorder::unavailable_reason();                                          \
        if (!reason.isEmpty()) {                                                                             \
            QSKIP(qPrintable(reason));                                                                       \
        }                                                                                                    \
    } while (false)

class AudioTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_title_track_is_heard_from_the_start() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));

        QCOMPARE(source_file(music_of(game.window())), sound_files::kTitleTrack);
        QCOMPARE(
            music_of(game.window())->source().toLocalFile(),
            QDir(game.directory()).absoluteFilePath(QStringLiteral("ZOLsBGM/") + sound_files::kTitleTrack));
        QCOMPARE(music_of(game.window())->loops(), MusicPlayer::Infinite);
        QVERIFY(playing(music_of(game.window())));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
    }

    // The music and the effects decode through GStreamer with mpg123 on every release. Qt's media backend
    // (FFmpeg's libraries on Qt 6.8) and libav's decoder, with the filter libraries that it pulls in, would
    // each add tens of megabytes to the game and hold up the title screen's first paint.
    void the_sound_is_decoded_by_mpg123_without_a_media_backend() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
        QVERIFY(game.effects_ready());

        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(mapped.contains("libgstmpg123"), "the MP3 decoder in use is not mpg123");
        QVERIFY2(!mapped.contains("libavcodec"), "FFmpeg's decoders were loaded");
        QVERIFY2(!mapped.contains("libQt6Multimedia"), "Qt's media library was loaded");
    }

    void a_sound_file_decodes_to_the_effects_format_sample_for_sample_data() {
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("amplitude");
        QTest::newRow("mono at half of full scale") << 1 << 0.5;
        QTest::newRow("mono at full scale") << 1 << 1.0;
        QTest::newRow("stereo, the right channel silent") << 2 << 0.5;
    }

    // Every effect plays as 16-bit stereo at 44.1 kHz. A mono file is heard on both channels at its own
    // level: no channel mix may take 3 dB off it (as Qt 6.8's FFmpeg decoder did), and a stereo file keeps
    // its channels apart.
    void a_sound_file_decodes_to_the_effects_format_sample_for_sample() {
        QFETCH(int, channels);
        QFETCH(double, amplitude);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        constexpr int kFrames = 11025;
        std::vector<qint16> source(static_cast<std::size_t>(kFrames * channels));
        for (int frame = 0; frame < kFrames; ++frame) {
            const double value =
                amplitude * std::sin(2.0 * M_PI * 660.0 * frame / effect_format::kSampleRate);
            source[static_cast<std::size_t>(frame * channels)] =
                static_cast<qint16>(std::lround(std::clamp(value * 32768.0, -32768.0, 32767.0)));
        }
        const QString path = directory.filePath(QStringLiteral("effect.wav"));
        QVERIFY(write_pcm_wav(path, source, channels, effect_format::kSampleRate));

        const QByteArray decoded = decode_sound_file(path);
        QCOMPARE(decoded.size(), qsizetype(kFrames * effect_format::kBytesPerFrame));
        const auto *samples = reinterpret_cast<const qint16 *>(decoded.constData());
        for (int frame = 0; frame < kFrames; ++frame) {
            const qint16 left = source[static_cast<std::size_t>(frame * channels)];
            const qint16 right =
                channels == 1 ? left : source[static_cast<std::size_t>(frame * channels + 1)];
            if (samples[2 * frame] != left || samples[2 * frame + 1] != right) {
                QFAIL(qPrintable(QStringLiteral("frame %1: %2 %3 played as %4 %5")
                                     .arg(frame)
                                     .arg(left)
                                     .arg(right)
                                     .arg(samples[2 * frame])
                                     .arg(samples[2 * frame + 1])));
            }
        }
    }

    void a_file_that_is_no_sound_decodes_to_nothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("text") << QByteArray("this is no sound at all\n").repeated(100) << true;
        QTest::newRow("a WAV header with no samples")
            << QByteArray::fromHex("52494646240000005741564566"
                                   "6d7420100000000100010044ac000088580100020010006461746100000000")
            << true;
    }

    void a_file_that_is_no_sound_decodes_to_nothing() {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("effect.mp3"));
        if (present) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        QVERIFY(decode_sound_file(path).isEmpty());
    }

    void each_sound_effect_is_heard_on_time_after_the_game_sat_idle_data() {
        QTest::addColumn<SoundEffectName>("name");
        QTest::newRow("spin") << SoundEffectName::Spin;
        QTest::newRow("win") << SoundEffectName::Win;
        QTest::newRow("buy") << SoundEffectName::Buy;
    }

    // The game's own sound files, each started after the game has sat idle for seconds with its effects
    // loaded: the first audible sample must reach the speakers at once, every time.
    void each_sound_effect_is_heard_on_time_after_the_game_sat_idle() {
        QFETCH(SoundEffectName, name);
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QVERIFY(game.effects_ready());
        music_of(game.window())->stop();
        QTest::qWait(kIdleMs);
        recorder.restart();
        QVERIFY(recorder.level().silent());

        for (int round = 0; round < 2; ++round) {
            const qint64 asked = SoundRecorder::clock_ns();
            play(game.window(), name);
            const double latency_ms = first_sound_after(recorder, asked, 1000);
            QVERIFY2(
                on_time(latency_ms),
                qPrintable(QStringLiteral("round %1: first heard after %2 ms").arg(round).arg(latency_ms)));
            QTest::qWait(kIdleMs);
        }
    }

    void twenty_effects_in_quick_succession_are_all_heard_on_time() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QVERIFY(game.effects_ready());
        music_of(game.window())->stop();
        QTest::qWait(1000);
        recorder.restart();

        // Each tone lasts 40 ms, so every one of them starts after a stretch of silence.
        std::vector<qint64> asked;
        for (int i = 0; i < 20; ++i) {
            asked.push_back(SoundRecorder::clock_ns());
            play(game.window(), kSoundEffectNames[i % 3]);
            QTest::qWait(120);
        }
        const qint64 origin = asked.front() - static_cast<qint64>(kClockSlackMs * kMs);
        const std::vector<double> onsets = recorder.onsets_ms(origin, asked.back() + 500 * kMs, 30);
        QStringList heard;
        for (double onset : onsets) {
            heard.append(QString::number(onset, 'f', 1));
        }
        QStringList requested;
        for (qint64 at : asked) {
            requested.append(QString::number(static_cast<double>(at - origin) / 1e6, 'f', 1));
        }
        QVERIFY2(onsets.size() == asked.size(),
                 qPrintable(QStringLiteral("asked at %1 ms; heard from %2 ms")
                                .arg(requested.join(QLatin1Char(' ')), heard.join(QLatin1Char(' ')))));
        for (std::size_t i = 0; i < asked.size(); ++i) {
            const double latency_ms = onsets[i] - static_cast<double>(asked[i] - origin) / 1e6;
            QVERIFY2(on_time(latency_ms),
                     qPrintable(QStringLiteral("sound %1 heard after %2 ms").arg(i).arg(latency_ms)));
        }
    }

    void spin_and_win_asked_for_together_are_both_heard() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QVERIFY(game.effects_ready());
        music_of(game.window())->stop();
        QTest::qWait(500);
        recorder.restart();

        const qint64 asked = SoundRecorder::clock_ns();
        play(game.window(), SoundEffectName::Spin);
        play(game.window(), SoundEffectName::Win);
        const double start_ms = first_sound_after(recorder, asked, 1000);
        QVERIFY2(on_time(start_ms), qPrintable(QString::number(start_ms)));
        const qint64 from = asked + static_cast<qint64>(start_ms * kMs);
        const qint64 to = from + SoundGame::kEffectToneMs * kMs;
        const double spin = recorder.tone_amplitude(SoundGame::kToneHz.at(sound_files::kSpin), from, to);
        const double win = recorder.tone_amplitude(SoundGame::kToneHz.at(sound_files::kWin), from, to);
        const double buy = recorder.tone_amplitude(SoundGame::kToneHz.at(sound_files::kBuy), from, to);
        // Each tone is written at half of full scale.
        QVERIFY2(spin > 0.3 && win > 0.3 && buy < 0.05,
                 qPrintable(QStringLiteral("spin %1, win %2, buy %3").arg(spin).arg(win).arg(buy)));
    }

    void a_second_play_restarts_the_effect_from_its_beginning_without_a_second_copy() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        QVERIFY(write_rising_win_tone(game));
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QVERIFY(game.effects_ready());
        music_of(game.window())->stop();
        QTest::qWait(500);
        recorder.restart();

        const qint64 first = SoundRecorder::clock_ns();
        play(game.window(), SoundEffectName::Win);
        QTest::qWait(600);
        QVERIFY(effect(game.window(), SoundEffectName::Win)->is_playing());
        const qint64 second = SoundRecorder::clock_ns();
        play(game.window(), SoundEffectName::Win);

        // Loud near the end of the first play, quiet again soon after the second: it began anew, and
        // nothing of the first play goes on beside it.
        const SoundLevel before = recorder.level_between(second - 100 * kMs, second);
        const SoundLevel after = recorder.level_between(second + 150 * kMs, second + 250 * kMs);
        QVERIFY2(before.peak > 0.45, qPrintable(QString::number(before.peak)));
        QVERIFY2(after.peak < 0.3, qPrintable(QString::number(after.peak)));
        // It plays to its end once, counted from the second request.
        QVERIFY(recorder.level_between(first + 1100 * kMs, second + 900 * kMs).heard());
        QVERIFY(recorder.level_between(second + 1200 * kMs, second + 1500 * kMs).silent());
    }

    // Each play hands the server a copy of the sound in memory shared with it, and pages of that memory once
    // used stay with the process: plays asked for faster than the server answers must not each take one.
    void a_burst_of_plays_is_one_restart_and_takes_no_memory_per_play() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        QVERIFY(write_rising_win_tone(game));
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QVERIFY(game.effects_ready());
        music_of(game.window())->stop();
        play(game.window(), SoundEffectName::Win); // the first copy's memory is the process's from now on
        QTest::qWait(1500);
        recorder.restart();

        const qint64 shared_before_kib = shared_memory_kib();
        QVERIFY(shared_before_kib >= 0);
        constexpr int kPlays = 100;
        qint64 last = 0;
        for (int i = 0; i < kPlays; ++i) {
            last = SoundRecorder::clock_ns();
            play(game.window(), SoundEffectName::Win);
        }
        QTest::qWait(300);
        // The sound is 1 s of 44.1 kHz stereo 16-bit samples, 172 KiB; a copy per play would be 17 MiB.
        const qint64 grown_kib = shared_memory_kib() - shared_before_kib;
        QVERIFY2(grown_kib < 1024, qPrintable(QStringLiteral("%1 KiB more").arg(grown_kib)));

        // The burst sounds as one play begun at its end: heard on time, quiet at its start again a moment
        // later, and over one sound's length after the last request.
        const double start_ms = first_sound_after(recorder, last, 1000);
        QVERIFY2(on_time(start_ms), qPrintable(QString::number(start_ms)));
        const SoundLevel early = recorder.level_between(last + 150 * kMs, last + 250 * kMs);
        QVERIFY2(early.heard() && early.peak < 0.3, qPrintable(QString::number(early.peak)));
        QVERIFY(recorder.level_between(last + 1200 * kMs, last + 1500 * kMs).silent());
    }

    void the_effects_slider_sets_the_level_of_every_effect_and_the_music_slider_none() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QVERIFY(game.effects_ready());
        music_of(game.window())->stop();
        QTest::qWait(500);
        recorder.restart();

        const auto peak_of = [&](SoundEffectName name) {
            const qint64 asked = SoundRecorder::clock_ns();
            play(game.window(), name);
            const double peak = recorder.level_between(asked, asked + 250 * kMs).peak;
            QTest::qWait(100);
            return peak;
        };
        QSlider *effects_slider = game->title_screen()->se_volume_slider;
        QSlider *music_slider = game->title_screen()->bgm_volume_slider;
        for (SoundEffectName name : kSoundEffectNames) {
            effects_slider->setValue(100);
            music_slider->setValue(50);
            const double full = peak_of(name);
            QVERIFY2(full > 0.4,
                     qPrintable(QStringLiteral("%1 at 100: %2").arg(effect_label(name)).arg(full)));
            music_slider->setValue(0);
            const double without_music = peak_of(name);
            QVERIFY2(std::abs(without_music - full) < 0.05 * full,
                     qPrintable(QStringLiteral("%1 with the music at 0: %2 against %3")
                                    .arg(effect_label(name))
                                    .arg(without_music)
                                    .arg(full)));
            effects_slider->setValue(50);
            const double half = peak_of(name);
            QVERIFY2(
                std::abs(half / full - 0.5) < 0.05,
                qPrintable(
                    QStringLiteral("%1 at 50: %2 against %3").arg(effect_label(name)).arg(half).arg(full)));
            effects_slider->setValue(0);
            const qint64 asked = SoundRecorder::clock_ns();
            play(game.window(), name);
            QVERIFY2(recorder.level_between(asked, asked + 250 * kMs).silent(),
                     qPrintable(effect_label(name)));
        }
    }

    void the_music_slider_at_zero_silences_the_track_while_it_runs_on() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);

        game->title_screen()->bgm_volume_slider->setValue(0);
        QCOMPARE(music_of(game.window())->volume(), 0.0f);
        // Sound already handed to the server plays out; after that nothing more is heard.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(200).silent(), kHearTimeoutMs);
        const qint64 silenced_at = music_of(game.window())->position();
        QVERIFY(recorder.record_for(1000).silent());
        QVERIFY(playing(music_of(game.window())));
        QCOMPARE(source_file(music_of(game.window())), sound_files::kTitleTrack);
        const qint64 still_silent_at = music_of(game.window())->position();
        QVERIFY2(still_silent_at >= silenced_at + 500,
                 qPrintable(QStringLiteral("%1 -> %2 ms").arg(silenced_at).arg(still_silent_at)));

        game->title_screen()->bgm_volume_slider->setValue(50);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
        QVERIFY2(music_of(game.window())->position() > still_silent_at,
                 "the track started again from its beginning");
    }

    void the_music_keeps_the_sliders_level_through_every_track_change_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("level");
        for (int level : {0, 30}) {
            const QByteArray at = " at " + QByteArray::number(level);
            QTest::newRow("a new game" + at) << QStringLiteral("game") << level;
            QTest::newRow("the title after a game" + at) << QStringLiteral("title") << level;
            QTest::newRow("a new game after the game-over dialog" + at) << QStringLiteral("retry") << level;
            QTest::newRow("the staff roll" + at) << QStringLiteral("credits") << level;
        }
    }

    void the_music_keeps_the_sliders_level_through_every_track_change() {
        QFETCH(QString, way);
        QFETCH(int, level);
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        // The three tracks are mastered to one loudness, so the title at the starting 50 % is the measure.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
        const double at_half = recorder.record_for(1500).rms;

        game->title_screen()->bgm_volume_slider->setValue(level);
        if (way == QLatin1String("game")) {
            game->start_game();
        } else if (way == QLatin1String("title")) {
            game->start_game();
            QTRY_VERIFY_WITH_TIMEOUT(playing(music_of(window)), kHearTimeoutMs);
            game->show_title_screen();
        } else if (way == QLatin1String("retry")) {
            game->start_game();
            DialogAnswerer answers;
            answers.click(QStringLiteral("もう一度遊ぶ"));
            game->game_over(QStringLiteral("期限切れ"));
        } else {
            game->show_credits_screen();
        }
        QTRY_VERIFY_WITH_TIMEOUT(playing(music_of(window)), kHearTimeoutMs);
        QTest::qWait(300); // what the earlier track handed to the server plays out
        const SoundLevel heard = recorder.record_for(1500);
        if (level == 0) {
            QVERIFY2(heard.silent(), qPrintable(QStringLiteral("peak %1").arg(heard.peak)));
        } else {
            const double expected = at_half * level / 50.0;
            // The staff roll opens quieter than the others, so only the upper bound is tight.
            QVERIFY2(heard.heard() && heard.rms < 1.4 * expected,
                     qPrintable(QStringLiteral("rms %1, %2 expected (%3 at 50)")
                                    .arg(heard.rms)
                                    .arg(expected)
                                    .arg(at_half)));
        }
    }

    void closing_waits_only_a_moment_for_an_effects_thread_stuck_in_the_sound_server() {
        // A task stuck on the effects' thread (a sound server that hangs) holds it; the stand-in waits until
        // released.
        auto stuck = std::make_shared<QSemaphore>();
        auto started = std::make_shared<QSemaphore>();
        auto *output = new SoundEffectOutput;
        output->open_stream(1.0f);
        output->run_on_audio_thread([stuck, started] {
            started->release();
            stuck->acquire();
        });
        // Stuck for certain before closing (a task not yet begun would simply never run).
        QVERIFY(started->tryAcquire(1, kHearTimeoutMs));
        QElapsedTimer closing;
        closing.start();
        delete output;
        const qint64 took_ms = closing.elapsed();
        stuck->release();
        QVERIFY2(took_ms < audio_durations::kSoundServerExitWaitMs + 500,
                 qPrintable(QString::number(took_ms)));
    }

    void a_teardown_that_finishes_in_time_is_waited_for() {
        auto finished = std::make_shared<std::atomic<bool>>(false);
        const bool in_time = run_with_bounded_wait(
            [finished] {
                // Long enough that a wait that returned at once would see the task unfinished.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                *finished = true;
            },
            kHearTimeoutMs);
        QVERIFY(in_time);
        QVERIFY(finished->load());
    }

    void a_stuck_teardown_is_given_up_on_after_its_wait_and_left_to_finish() {
        constexpr int kWaitMs = 100;
        auto stuck = std::make_shared<QSemaphore>();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        QElapsedTimer waiting;
        waiting.start();
        const bool in_time = run_with_bounded_wait(
            [stuck, finished] {
                stuck->acquire();
                *finished = true;
            },
            kWaitMs);
        const qint64 took_ms = waiting.elapsed();
        QVERIFY(!in_time);
        QVERIFY2(took_ms >= kWaitMs, qPrintable(QString::number(took_ms)));
        QVERIFY(!finished->load());
        // What the task holds stays alive with it, and it runs on once released.
        stuck->release();
        QTRY_VERIFY_WITH_TIMEOUT(finished->load(), kHearTimeoutMs);
    }

    void the_outputs_start_at_half_music_and_full_effects() {
        SoundGame game;
        QCOMPARE(music_of(game.window())->volume(), 0.5f);
        for (SoundEffectName name : kSoundEffectNames) {
            const SoundEffect *player = effect(game.window(), name);
            QCOMPARE(player->volume(), 1.0f);
            QCOMPARE(player->file_path(), sound_files::kFolder + QLatin1Char('/') + effect_file(name));
        }
    }

    void the_sound_effects_load_once_the_title_screen_is_drawn() {
        SoundGame game;
        for (SoundEffectName name : kSoundEffectNames) {
            QCOMPARE(effect(game.window(), name)->status(), SoundEffect::Status::NotLoaded);
        }
        QVERIFY(game.effects_ready());
    }

    void a_sound_requested_before_the_title_screen_is_drawn_still_plays() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        music_of(game.window())->stop();
        QTest::qWait(300);
        const qint64 asked = SoundRecorder::clock_ns();
        play(game.window(), SoundEffectName::Win);
        QVERIFY(first_sound_after(recorder, asked, 3000) >= -kClockSlackMs);
        QCOMPARE(effect(game.window(), SoundEffectName::Win)->status(), SoundEffect::Status::Ready);
    }

    // The first sound of a game can be asked for in the moment between a stream's opening and the server's
    // answer.
    void a_sound_played_while_its_stream_still_opens_is_heard() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        // The recorder moves a stream to its sink once it has seen it appear, which may be after the first
        // sound has played: these streams are opened on its sink from the start.
        const QByteArray previous_sink = qgetenv("PULSE_SINK");
        qputenv("PULSE_SINK", recorder.sink_name().toUtf8());
        const auto restore = qScopeGuard([&previous_sink] {
            if (previous_sink.isNull()) {
                qunsetenv("PULSE_SINK");
            } else {
                qputenv("PULSE_SINK", previous_sink);
            }
        });
        SoundEffectOutput output;
        QSignalSpy connected(&output, &SoundEffectOutput::serverReturned);
        output.open_stream(1.0f);
        QVERIFY(connected.wait(kHearTimeoutMs));

        QByteArray tone(static_cast<qsizetype>(effect_format::bytes_for_ms(300)), '\0');
        auto *samples = reinterpret_cast<qint16 *>(tone.data());
        for (qsizetype frame = 0; frame < tone.size() / effect_format::kBytesPerFrame; ++frame) {
            const auto level = static_cast<qint16>(16000 * std::sin(2 * M_PI * 440.0 * frame / 44100.0));
            samples[2 * frame] = level;
            samples[2 * frame + 1] = level;
        }
        EffectStream *stream = output.open_stream(1.0f);
        output.set_sound(stream, tone);
        const qint64 asked = SoundRecorder::clock_ns();
        output.play(stream);
        QTest::qWait(1000);
        const double latency_ms = first_sound_after(recorder, asked, 1000);
        QVERIFY2(on_time(latency_ms), qPrintable(QStringLiteral("first heard after %1 ms").arg(latency_ms)));
    }

    void the_title_track_plays_on_behind_the_achievement_list_and_the_instructions() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        QTRY_VERIFY_WITH_TIMEOUT(music_of(window)->position() > 200, kHearTimeoutMs);

        game->show_achievement_screen();
        QTest::qWait(300);
        QCOMPARE(source_file(music_of(window)), sound_files::kTitleTrack);
        QVERIFY(playing(music_of(window)));
        const qint64 on_the_list = music_of(window)->position();
        QVERIFY(on_the_list > 200);

        game->show_title_screen();
        qint64 behind_dialog = -1;
        QString source_behind_dialog;
        // The dialog runs its own event loop; look at the music from inside it, then close it.
        QTimer::singleShot(300, &window, [&] {
            auto *dialog = qobject_cast<InstructionsDialog *>(QApplication::activeModalWidget());
            if (dialog != nullptr) {
                source_behind_dialog = source_file(music_of(window));
                behind_dialog = playing(music_of(window)) ? music_of(window)->position() : -1;
                dialog->close_button->click();
            }
        });
        const qint64 opened_at = music_of(window)->position();
        game->show_instructions();
        QCOMPARE(source_behind_dialog, sound_files::kTitleTrack);
        QVERIFY2(behind_dialog > opened_at,
                 qPrintable(QStringLiteral("%1 -> %2").arg(opened_at).arg(behind_dialog)));
    }

    void a_lost_game_falls_silent_until_the_next_track() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        game->start_game();
        QCOMPARE(source_file(music_of(window)), sound_files::kGameTrack);
        QVERIFY(playing(music_of(window)));

        MusicPlayer::PlaybackState during_dialog = MusicPlayer::PlayingState;
        auto look_at_the_music = [&] { during_dialog = music_of(window)->playbackState(); };
        DialogAnswerer answers;
        answers.click(QStringLiteral("もう一度遊ぶ"));
        QTimer::singleShot(0, &window, look_at_the_music);
        game->game_over(QStringLiteral("期限切れ"));
        QCOMPARE(during_dialog, MusicPlayer::StoppedState);
        QCOMPARE(game->screens()->currentWidget(), game->game_screen());
        QCOMPARE(source_file(music_of(window)), sound_files::kGameTrack);
        QTRY_VERIFY_WITH_TIMEOUT(playing(music_of(window)), kHearTimeoutMs);

        during_dialog = MusicPlayer::PlayingState;
        answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
        QTimer::singleShot(0, &window, look_at_the_music);
        game->game_over(QStringLiteral("期限切れ"));
        QCOMPARE(during_dialog, MusicPlayer::StoppedState);
        QCOMPARE(answers.seen().size(), std::size_t(3));
        QCOMPARE(game->screens()->currentWidget(), static_cast<QWidget *>(game->credits_screen()));
        QCOMPARE(source_file(music_of(window)), sound_files::kCreditsTrack);
        QTRY_VERIFY_WITH_TIMEOUT(playing(music_of(window)), kHearTimeoutMs);
    }

    // A screen changed while the sound server is away (e.g. after a suspend) sets its track then; the track
    // is heard once the server is back, without another screen change.
    void a_track_set_while_the_sound_server_is_away_plays_when_it_returns_data() {
        QTest::addColumn<bool>("played_after_return");
        QTest::newRow("played at once") << false;
        QTest::newRow("played after the return") << true;
    }

    void a_track_set_while_the_sound_server_is_away_plays_when_it_returns() {
        QFETCH(bool, played_after_return);
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        MusicPlayer *music = music_of(game.window());
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);

        // The music's sink reaches the server afresh for every track: pointed nowhere, it finds none.
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/rillmint-no-sound-server");
        if (played_after_return) {
            music->stop();
            music->setSource(QUrl::fromLocalFile(
                QDir(game.directory())
                    .absoluteFilePath(QStringLiteral("ZOLsBGM/") + sound_files::kGameTrack)));
        } else {
            game->start_game();
        }
        if (server.isNull()) {
            qunsetenv("PULSE_SERVER");
        } else {
            qputenv("PULSE_SERVER", server);
        }
        QCOMPARE(source_file(music), sound_files::kGameTrack);
        QCOMPARE(playing(music), !played_after_return);
        QVERIFY(music->mediaStatus() != MusicPlayer::InvalidMedia);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).silent(), kHearTimeoutMs);

        Q_EMIT audio_of(game.window()).effects_output().serverReturned();
        if (played_after_return) {
            music->play();
        }
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
        QVERIFY(playing(music));
        QCOMPARE(source_file(music), sound_files::kGameTrack);
        QVERIFY(music->position() > 0);
    }

    // A sound server that takes the connection and never answers (a PipeWire whose session manager is off the
    // session bus, one that hangs): the music's sink waits on it as the next track loads, and the window
    // must not wait with it.
    void a_track_set_while_the_sound_server_does_not_answer_leaves_the_window_free() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        MusicPlayer *music = music_of(game.window());
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);

        auto silent = std::make_unique<SilentSoundServer>();
        QVERIFY2(silent->error().isEmpty(), qPrintable(silent->error()));
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(silent->path()));
        QElapsedTimer held;
        held.start();
        game->start_game();
        const qint64 held_ms = held.elapsed();
        if (server.isNull()) {
            qunsetenv("PULSE_SERVER");
        } else {
            qputenv("PULSE_SERVER", server);
        }
        // libpulse gives up on a silent server after 30 s; a moment is the most a screen change may wait.
        QVERIFY2(held_ms < kScreenChangeWithinMs,
                 qPrintable(QStringLiteral("the window waited %1 ms for the sound server").arg(held_ms)));
        QCOMPARE(source_file(music), sound_files::kGameTrack);
        QVERIFY(playing(music));
        QVERIFY(music->mediaStatus() != MusicPlayer::InvalidMedia);

        // The silent server goes, and one that answers is back: the game track plays.
        silent.reset();
        Q_EMIT audio_of(game.window()).effects_output().serverReturned();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
        QCOMPARE(source_file(music), sound_files::kGameTrack);
        QVERIFY(playing(music));
    }

    // A device that comes and goes on the sound server (headphones plugged in and out; here a null sink,
    // as every recorder loads one) is one that the sound libraries must not let go of twice: GLib says so
    // with a critical, and the object was used after it was freed.
    void outputs_coming_and_going_leave_the_sound_libraries_without_a_critical() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        QVERIFY(game.effects_ready());
        static std::atomic<int> criticals{0};
        criticals = 0;
        const auto count = [](const gchar *, GLogLevelFlags, const gchar *, gpointer) { ++criticals; };
        const guint gobject = g_log_set_handler("GLib-GObject", G_LOG_LEVEL_CRITICAL, count, nullptr);
        const guint gstreamer = g_log_set_handler("GStreamer", G_LOG_LEVEL_CRITICAL, count, nullptr);
        const auto handlers = qScopeGuard([gobject, gstreamer] {
            g_log_remove_handler("GLib-GObject", gobject);
            g_log_remove_handler("GStreamer", gstreamer);
        });
        for (int round = 0; round < 3; ++round) {
            {
                SoundRecorder recorder; // an output added, then removed
                QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
                QTest::qWait(300);
            }
            QTest::qWait(300);
        }
        QCOMPARE(criticals.load(), 0);
        // And the game plays on: the spin's sound is heard.
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        play(game.window(), SoundEffectName::Spin);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
    }

    // Every message of the music's pipeline holds the element that sent it: messages kept would keep each
    // track's decoding elements, and the memory they hold, for the rest of the game.
    void a_track_change_lets_go_of_the_last_tracks_elements() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        GstElement *pipeline = music_of(window)->pipeline();
        QVERIFY(pipeline != nullptr);
        // The file sources of the tracks loaded from now on, counted until each is finalised.
        static std::atomic<int> sources_alive{0};
        sources_alive = 0;
        const gulong handler = g_signal_connect(
            pipeline, "deep-element-added",
            G_CALLBACK(+[](GstBin *, GstBin *, GstElement *element, gpointer) {
                GstElementFactory *factory = gst_element_get_factory(element);
                if (factory == nullptr ||
                    std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "filesrc") != 0) {
                    return;
                }
                ++sources_alive;
                g_object_weak_ref(
                    G_OBJECT(element), [](gpointer, GObject *) { --sources_alive; }, nullptr);
            }),
            nullptr);
        for (int round = 0; round < 3; ++round) {
            game->start_game();
            QTRY_COMPARE_WITH_TIMEOUT(music_of(window)->mediaStatus(), MusicPlayer::BufferedMedia,
                                      kHearTimeoutMs);
            game->show_title_screen();
            QTRY_COMPARE_WITH_TIMEOUT(music_of(window)->mediaStatus(), MusicPlayer::BufferedMedia,
                                      kHearTimeoutMs);
        }
        // Only the title track's source is left.
        QTRY_COMPARE_WITH_TIMEOUT(sources_alive.load(), 1, kHearTimeoutMs);
        g_signal_handler_disconnect(pipeline, handler);
    }

    void the_music_starts_on_time_after_a_long_time_on_another_screen_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("the title after the staff roll") << QStringLiteral("credits");
        QTest::newRow("a new game after the game-over dialog") << QStringLiteral("retry");
        QTest::newRow("the title after a long game") << QStringLiteral("game");
    }

    // Each screen's test track is a tone of its own, so the new track is told from the one before by pitch.
    void the_music_starts_on_time_after_a_long_time_on_another_screen() {
        QFETCH(QString, way);
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        Rillmint &window = game.window();
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(playing(music_of(window)), kHearTimeoutMs);
        qint64 asked = 0;
        QString started_track;
        if (way == QLatin1String("retry")) {
            game->start_game();
            QTest::qWait(1000);
            // The game-over dialog stays open, in silence, for a long while before the player answers.
            QTimer::singleShot(kIdleMs, &window, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                for (QAbstractButton *button : box != nullptr ? box->buttons() : QList<QAbstractButton *>{}) {
                    if (button->text() == QStringLiteral("もう一度遊ぶ")) {
                        asked = SoundRecorder::clock_ns();
                        button->click();
                    }
                }
            });
            game->game_over(QStringLiteral("期限切れ"));
            started_track = sound_files::kGameTrack;
        } else {
            if (way == QLatin1String("credits")) {
                game->show_credits_screen();
            } else {
                game->start_game();
            }
            QTest::qWait(kIdleMs);
            asked = SoundRecorder::clock_ns();
            game->show_title_screen();
            started_track = sound_files::kTitleTrack;
        }
        QVERIFY2(asked != 0, "the game-over dialog was not answered");
        QCOMPARE(source_file(music_of(window)), started_track);
        // At the music's level of 50, the tone of half of full scale is heard at a quarter.
        const double latency_ms =
            recorder.first_tone_ms(SoundGame::kToneHz.at(started_track), 0.15, asked, asked + 5000 * kMs);
        QVERIFY2(latency_ms >= 0.0 && latency_ms <= kMusicOnTimeMs,
                 qPrintable(QStringLiteral("first heard after %1 ms").arg(latency_ms)));
    }

    // Tracks changed and stopped faster than they load, as a quick player or a test does: the window never
    // locks up, and the last track asked for is the one heard.
    void quick_track_changes_never_lock_the_window_up() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game(SoundGame::Sounds::Tones);
        Rillmint &window = game.window();
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QRandomGenerator pauses(20261215);
        for (int change = 0; change < 400; ++change) {
            switch (change % 4) {
            case 0:
                game->start_game();
                break;
            case 1:
                game->show_credits_screen();
                break;
            case 2:
                music_of(window)->stop();
                break;
            default:
                game->show_title_screen();
                break;
            }
            // From no pause at all to about the time that a track takes to load.
            QTest::qWait(static_cast<int>(pauses.bounded(25)));
        }
        const qint64 asked = SoundRecorder::clock_ns();
        game->show_title_screen();
        QCOMPARE(source_file(music_of(window)), sound_files::kTitleTrack);
        QVERIFY(playing(music_of(window)));
        const double latency_ms = recorder.first_tone_ms(SoundGame::kToneHz.at(sound_files::kTitleTrack),
                                                         0.15, asked, asked + 5000 * kMs);
        QVERIFY2(latency_ms >= 0.0 && latency_ms <= kMusicOnTimeMs,
                 qPrintable(QStringLiteral("first heard after %1 ms").arg(latency_ms)));
    }

    void closing_the_window_stops_the_music_on_every_screen_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("title screen") << 0;
        QTest::newRow("game screen") << 1;
        QTest::newRow("credits screen") << 2;
        QTest::newRow("achievement list") << 3;
    }

    void closing_the_window_stops_the_music_on_every_screen() {
        QFETCH(int, screen);
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        window.show();
        switch (screen) {
        case 1:
            game->start_game();
            break;
        case 2:
            game->show_credits_screen();
            break;
        case 3:
            game->show_achievement_screen();
            break;
        default:
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(playing(music_of(window)), kHearTimeoutMs);
        QVERIFY(window.close());
        QCOMPARE(music_of(window)->playbackState(), MusicPlayer::StoppedState);
    }

    void missing_or_undecodable_sounds_stay_silent_and_the_game_goes_on_data() {
        QTest::addColumn<bool>("undecodable");
        QTest::newRow("no sound folder") << false;
        QTest::newRow("files that are no sound") << true;
    }

    void missing_or_undecodable_sounds_stay_silent_and_the_game_goes_on() {
        QFETCH(bool, undecodable);
        QTemporaryDir directory;
        if (undecodable) {
            QDir(directory.path()).mkdir(sound_files::kFolder);
            for (const QString &name :
                 {sound_files::kSpin, sound_files::kWin, sound_files::kBuy, sound_files::kTitleTrack,
                  sound_files::kGameTrack, sound_files::kCreditsTrack}) {
                QFile file(QDir(directory.path()).filePath(sound_files::kFolder + QLatin1Char('/') + name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QByteArray("this is no sound at all\n").repeated(100));
            }
        }
        const QString previous = QDir::currentPath();
        QDir::setCurrent(directory.path());
        {
            Rillmint window(std::make_unique<Game>(
                std::make_unique<ScriptedRandomSource>(ScriptedRandomSource::WhenExhausted::DrawFreely)));
            const GameDriver player(window);
            for (SoundEffectName name : kSoundEffectNames) {
                play(window, name);
            }
            player.start_game();
            player.show_credits_screen();
            player.show_title_screen();
            const bool server = SoundRecorder::unavailable_reason().isEmpty();
            if (server) {
                QTRY_COMPARE_WITH_TIMEOUT(music_of(window)->mediaStatus(), MusicPlayer::InvalidMedia,
                                          kHearTimeoutMs);
            } else {
                // The track is tried once a sound server is there to play it.
                QCOMPARE_NE(music_of(window)->mediaStatus(), MusicPlayer::BufferedMedia);
            }
            for (SoundEffectName name : kSoundEffectNames) {
                QTRY_COMPARE_WITH_TIMEOUT(effect(window, name)->status(), SoundEffect::Status::Failed,
                                          kHearTimeoutMs);
            }
            if (server) {
                SoundRecorder recorder;
                QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
                recorder.restart();
                for (SoundEffectName name : kSoundEffectNames) {
                    play(window, name);
                }
                QVERIFY(recorder.record_for(500).silent());
            }
            QCOMPARE(player.current_screen(), static_cast<QWidget *>(player.title_screen()));
            player.start_game();
            player.start_spin();
            QCOMPARE(player.state().money, 95.0);
            QTRY_VERIFY_WITH_TIMEOUT(player.spin_button()->isEnabled(), kHearTimeoutMs);
        }
        QDir::setCurrent(previous);
    }
};

RILLMINT_TEST_MAIN(AudioTest)
#include "test_audio.moc"

/*
 * Captures the playback of this process through a private PulseAudio null sink, and sets up a game
 * window with known sounds to play into it. The recorder drives the server through the pactl
 * program: it loads the sink, listens for new streams, moves those of this process onto the sink
 * and reads the sink's monitor. Check error() after construction, because recording_ stays null
 * when setup stopped early and the level methods dereference it. The WAV writers supply tones of
 * known pitch, which SoundGame places in a temporary folder before it builds the window.
 */
#include "tests/support/sound_recorder.h"

#include "audio/game_audio.h"
#include "audio/sound_effect.h"
#include "audio/sound_files.h"
#include "tests/support/game_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rillmint::testing {

namespace {
constexpr int kToneRateHz = 44100;
constexpr int kProcessTimeoutMs = 10000;
constexpr int kDeviceTimeoutMs = 5000;

struct PactlResult {
    bool ok = false;
    QString output;
};

PactlResult pactl(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        // Also reached when the program could not be started. A running one is killed and waited
        // for, so no process is left when the QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
        return {false, QStringLiteral("pactl did not answer")};
    }
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QByteArray text = ok ? process.readAllStandardOutput() : process.readAllStandardError();
    return {ok, QString::fromUtf8(text).trimmed()};
}

void append_le16(QByteArray &bytes, quint16 value) {
    const quint16 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void append_le32(QByteArray &bytes, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}
} // namespace

// Builds the whole file in memory behind a 44-byte header and returns false when the file cannot
// be opened or takes fewer bytes than given. The sample count should be a multiple of channels,
// since nothing here pads an incomplete frame.
bool write_pcm_wav(const QString &path, const std::vector<qint16> &samples, int channels, int rate_hz) {
    QByteArray data;
    data.reserve(static_cast<qsizetype>(samples.size() * 2));
    for (qint16 sample : samples) {
        append_le16(data, static_cast<quint16>(sample));
    }
    const auto frame_bytes = static_cast<quint16>(2 * channels);
    QByteArray wav("RIFF");
    // The size leaves out the first 8 bytes, so it is the 44-byte header less 8, plus the data:
    // 1764 mono samples make 3528 bytes and a value of 3564.
    append_le32(wav, static_cast<quint32>(36 + data.size()));
    wav.append("WAVEfmt ");
    append_le32(wav, 16);                                          // size of the format chunk
    append_le16(wav, 1);                                           // PCM
    append_le16(wav, static_cast<quint16>(channels));              // channels
    append_le32(wav, static_cast<quint32>(rate_hz));               // frames per second
    append_le32(wav, static_cast<quint32>(rate_hz) * frame_bytes); // bytes per second
    append_le16(wav, frame_bytes);                                 // bytes per frame
    append_le16(wav, 16);                                          // bits per sample
    wav.append("data");
    append_le32(wav, static_cast<quint32>(data.size()));
    wav.append(data);

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

bool write_tone(const QString &path, double frequency_hz, int milliseconds, double amplitude,
                double end_amplitude) {
    // Integer arithmetic: 40 ms gives 1764 frames. The product fits a 32-bit int up to 48695 ms.
    const int frames = kToneRateHz * milliseconds / 1000;
    if (end_amplitude < 0.0) {
        end_amplitude = amplitude;
    }
    std::vector<qint16> samples;
    samples.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Changes linearly and stops one step short of end_amplitude: from 0.5 to 0.0 over 100
        // frames, frame 50 has 0.25 and the last one 0.005.
        const double envelope = amplitude + (end_amplitude - amplitude) * i / frames;
        const double value = envelope * std::sin(2.0 * M_PI * frequency_hz * i / kToneRateHz);
        samples.push_back(static_cast<qint16>(std::lround(value * 32767.0)));
    }
    return write_pcm_wav(path, samples, 1, kToneRateHz);
}

QString SoundRecorder::unavailable_reason() {
    for (const char *tool : {"pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QStringLiteral("%1 is not installed, so no sound can be recorded")
                .arg(QLatin1String(tool));
        }
    }
    const PactlResult info = pactl({QStringLiteral("info")});
    if (!info.ok) {
        return QStringLiteral("no PulseAudio server answers (pactl info: %1); tools/test.sh starts one")
            .arg(info.output.simplified());
    }
    return {};
}

SoundRecorder::SoundRecorder() {
    static int made = 0;
    // The process id and a running count keep the names apart between test processes and between
    // recorders in one process.
    sink_name_ = QStringLiteral("rillmint_rec_%1_%2").arg(QCoreApplication::applicationPid()).arg(made++);
    const PactlResult loaded =
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=%1").arg(sink_name_),
               QStringLiteral("sink_properties=device.description=%1").arg(sink_name_)});
    if (!loaded.ok) {
        error_ = QStringLiteral("could not load a null sink: %1").arg(loaded.output);
        return;
    }
    // load-module prints the index of the module it loaded, which the destructor needs to unload
    // it.
    module_index_ = loaded.output;
    const PactlResult sinks =
        pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    const auto sink_lines = sinks.output.split(QLatin1Char('\n'));
    for (const QString &line : sink_lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The first two fields are the sink's number and name. The number is kept because the
        // stream listing refers to a sink by number.
        if (fields.size() > 1 && fields[1] == sink_name_) {
            sink_index_ = fields[0];
        }
    }
    if (sink_index_.isEmpty()) {
        error_ = QStringLiteral("the new sink %1 is not listed").arg(sink_name_);
        return;
    }

    // Streams are moved as the server announces them, and once now for those that exist already.
    connect(&subscriber_, &QProcess::readyReadStandardOutput, this, &SoundRecorder::on_server_events);
    subscriber_.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    if (!subscriber_.waitForStarted(kProcessTimeoutMs)) {
        error_ = QStringLiteral("pactl subscribe did not start: %1").arg(subscriber_.errorString());
        return;
    }
    move_own_streams(sink_name_);

    recording_ = std::make_unique<MonitorRecording>(sink_name_ + QStringLiteral(".monitor"));
    error_ = recording_->error();
}

SoundRecorder::~SoundRecorder() {
    recording_.reset();
    // Stopped before the streams are moved away, since a late event would pull them back onto the
    // private sink.
    if (subscriber_.state() != QProcess::NotRunning) {
        subscriber_.terminate();
        if (!subscriber_.waitForFinished(3000)) {
            subscriber_.kill();
            subscriber_.waitForFinished(3000);
        }
    }
    if (!module_index_.isEmpty()) {
        // Back to the default sink, so that the players go on undisturbed when the private sink goes.
        if (!sink_index_.isEmpty()) {
            move_own_streams(QStringLiteral("@DEFAULT_SINK@"));
        }
        pactl({QStringLiteral("unload-module"), module_index_});
    }
}

void SoundRecorder::move_own_streams(const QString &target) {
    const QString own_pid = QString::number(QCoreApplication::applicationPid());
    const bool to_private = target == sink_name_;
    const PactlResult listing = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!listing.ok) {
        return;
    }
    // Blocks of "Sink Input #N", with "Sink: S" and the property application.process.id = "P".
    struct Stream {
        QString index;
        QString sink;
        QString pid;
    };
    std::vector<Stream> streams;
    const auto lines = listing.output.split(QLatin1Char('\n'));
    for (const QString &raw_line : lines) {
        const QString line = raw_line.trimmed();
        if (line.startsWith(QStringLiteral("Sink Input #"))) {
            // The offsets 12, 6 and 25 are the lengths of the matched labels, so "Sink Input #42"
            // yields 42.
            streams.push_back({line.mid(12), QString(), QString()});
        } else if (!streams.empty() && line.startsWith(QStringLiteral("Sink: "))) {
            streams.back().sink = line.mid(6);
        } else if (!streams.empty() && line.startsWith(QStringLiteral("application.process.id = "))) {
            streams.back().pid = line.mid(25).remove(QLatin1Char('"'));
        }
    }
    for (const Stream &stream : streams) {
        // The number of the default sink is not known here, so the test is whether the stream is
        // on the private sink and whether it should be. With sink_index_ 7, a stream on 7 is left
        // alone when the target is the private sink and moved when it is the default; for a stream
        // on 3 it is the reverse.
        const bool on_private = stream.sink == sink_index_;
        if (stream.pid == own_pid && on_private != to_private) {
            pactl({QStringLiteral("move-sink-input"), stream.index, target});
        }
    }
}

void SoundRecorder::on_server_events() {
    bool new_stream = false;
    // An incomplete line stays buffered until the next signal. Several announcements in one batch
    // need a single move, because move_own_streams() goes through the whole listing.
    while (subscriber_.canReadLine()) {
        const QByteArray line = subscriber_.readLine();
        if (line.contains("'new' on sink-input")) {
            new_stream = true;
        }
    }
    if (new_stream) {
        move_own_streams(sink_name_);
    }
}

void SoundRecorder::restart() {
    // Any stream not announced yet goes to the recorded sink before the stretch begins.
    move_own_streams(sink_name_);
    restart_index_ = recording_->sample_count();
}

SoundLevel SoundRecorder::level() {
    return recording_->level_since(restart_index_);
}

SoundLevel SoundRecorder::record_for(int milliseconds) {
    restart();
    // Waiting this way keeps the event loop running, so streams announced meanwhile are still
    // moved onto the recorded sink.
    QTest::qWait(milliseconds);
    return level();
}

// Different pitches let a test tell by frequency which file is playing.
const std::map<QString, double> SoundGame::kToneHz = {
    {sound_files::kSpin, 880.0},       {sound_files::kWin, 660.0},       {sound_files::kBuy, 990.0},
    {sound_files::kTitleTrack, 440.0}, {sound_files::kGameTrack, 330.0}, {sound_files::kCreditsTrack, 550.0},
};

SoundGame::SoundGame(Sounds sounds) {
    previous_directory_ = QDir::currentPath();
    const QDir project_sounds(QDir(QStringLiteral(RILLMINT_SOURCE_DIR)).filePath(sound_files::kFolder));
    QDir folder(directory_.path());
    folder.mkdir(sound_files::kFolder);
    folder.cd(sound_files::kFolder);
    const QString effects[] = {sound_files::kSpin, sound_files::kWin, sound_files::kBuy};
    const QString tracks[] = {sound_files::kTitleTrack, sound_files::kGameTrack, sound_files::kCreditsTrack};
    // Lengths in the order of tracks: the title music gets 20 s, the other two 4 s.
    const int track_ms[] = {20000, 4000, 4000};
    for (const QString &file_name : effects) {
        const QString target = folder.filePath(file_name);
        // A project file that is missing gets a 1500 ms tone, while Tones makes one of 40 ms.
        // NoEffects enters neither branch, so the file stays absent.
        if (sounds == Sounds::Project && QFileInfo::exists(project_sounds.filePath(file_name))) {
            QFile::link(project_sounds.filePath(file_name), target);
        } else if (sounds != Sounds::NoEffects) {
            // The decoder recognises the WAV by its content whatever the file is called.
            write_tone(target, kToneHz.at(file_name), sounds == Sounds::Tones ? kEffectToneMs : 1500);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const QString target = folder.filePath(tracks[i]);
        if (sounds == Sounds::Project && QFileInfo::exists(project_sounds.filePath(tracks[i]))) {
            QFile::link(project_sounds.filePath(tracks[i]), target);
        } else {
            write_tone(target, kToneHz.at(tracks[i]), track_ms[i]);
        }
    }
    QDir::setCurrent(directory_.path());
    window_ = std::make_unique<Rillmint>();
    driver_ = std::make_unique<GameDriver>(*window_);
}

SoundGame::~SoundGame() {
    // The driver was built on the window and so goes first. The working directory is restored
    // before directory_, a member, removes the temporary folder.
    driver_.reset();
    window_.reset();
    QDir::setCurrent(previous_directory_);
}

// Polls the effects about every 10 ms for up to 5 s while the event loop runs. Their state is
// checked before the deadline, so effects that became ready during the last wait still count.
bool SoundGame::effects_ready() {
    window_->show();
    const QDeadlineTimer deadline(kDeviceTimeoutMs);
    const auto all_ready = [this] {
        for (SoundEffectName name : kSoundEffectNames) {
            if (audio_of(*window_).effect(name).status() != SoundEffect::Status::Ready) {
                return false;
            }
        }
        return true;
    };
    while (!all_ready()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

} // namespace rillmint::testing

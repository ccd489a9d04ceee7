#include "tests/support/sound_recorder.h"

#include "audio/sound_files.h"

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
constexpr int kRateHz = 44100;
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

bool write_tone(const QString &path, double frequency_hz, int milliseconds, double amplitude) {
    const int frames = kRateHz * milliseconds / 1000;
    QByteArray data;
    data.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency_hz * i / kRateHz);
        append_le16(data, static_cast<quint16>(static_cast<qint16>(std::lround(value * 32767.0))));
    }
    QByteArray wav("RIFF");
    append_le32(wav, static_cast<quint32>(36 + data.size()));
    wav.append("WAVEfmt ");
    append_le32(wav, 16);          // size of the format chunk
    append_le16(wav, 1);           // PCM
    append_le16(wav, 1);           // mono
    append_le32(wav, kRateHz);     // frames per second
    append_le32(wav, kRateHz * 2); // bytes per second
    append_le16(wav, 2);           // bytes per frame
    append_le16(wav, 16);          // bits per sample
    wav.append("data");
    append_le32(wav, static_cast<quint32>(data.size()));
    wav.append(data);

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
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
    sink_name_ = QStringLiteral("rillmint_rec_%1_%2").arg(QCoreApplication::applicationPid()).arg(made++);
    const PactlResult loaded =
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=%1").arg(sink_name_),
               QStringLiteral("sink_properties=device.description=%1").arg(sink_name_)});
    if (!loaded.ok) {
        error_ = QStringLiteral("could not load a null sink: %1").arg(loaded.output);
        return;
    }
    module_index_ = loaded.output;
    const PactlResult sinks =
        pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    const auto sink_lines = sinks.output.split(QLatin1Char('\n'));
    for (const QString &line : sink_lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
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

    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("--device=%1.monitor").arg(sink_name_), QStringLiteral("--raw"),
                  QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                  QStringLiteral("--rate=%1").arg(kRateHz), QStringLiteral("--latency-msec=20")});
    if (!parec_.waitForStarted(kProcessTimeoutMs)) {
        error_ = QStringLiteral("parec did not start: %1").arg(parec_.errorString());
        return;
    }
    // A running null sink's monitor delivers a steady stream, silence included.
    const QDeadlineTimer data_deadline(kProcessTimeoutMs);
    while (samples_.size() < 1024 && !data_deadline.hasExpired()) {
        QTest::qWait(20);
        collect();
    }
    if (samples_.size() < 1024) {
        error_ = QStringLiteral("parec recorded nothing from %1.monitor: %2")
                     .arg(sink_name_, QString::fromUtf8(parec_.readAllStandardError()));
    }
}

SoundRecorder::~SoundRecorder() {
    for (QProcess *process : {&parec_, &subscriber_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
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
            streams.push_back({line.mid(12), QString(), QString()});
        } else if (!streams.empty() && line.startsWith(QStringLiteral("Sink: "))) {
            streams.back().sink = line.mid(6);
        } else if (!streams.empty() && line.startsWith(QStringLiteral("application.process.id = "))) {
            streams.back().pid = line.mid(25).remove(QLatin1Char('"'));
        }
    }
    for (const Stream &stream : streams) {
        const bool on_private = stream.sink == sink_index_;
        if (stream.pid == own_pid && on_private != to_private) {
            pactl({QStringLiteral("move-sink-input"), stream.index, target});
        }
    }
}

void SoundRecorder::on_server_events() {
    bool new_stream = false;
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

void SoundRecorder::collect() {
    samples_.append(parec_.readAllStandardOutput());
}

void SoundRecorder::restart() {
    // Any stream not announced yet goes to the recorded sink before the stretch begins.
    move_own_streams(sink_name_);
    collect();
    samples_.clear();
}

SoundLevel SoundRecorder::level() {
    collect();
    SoundLevel result;
    const qsizetype count = samples_.size() / 2;
    if (count == 0) {
        return result;
    }
    const auto *data = reinterpret_cast<const uchar *>(samples_.constData());
    double sum_of_squares = 0.0;
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int sample = qFromLittleEndian<qint16>(data + 2 * i);
        sum_of_squares += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::abs(sample));
    }
    result.frames = static_cast<int>(count);
    result.rms = std::sqrt(sum_of_squares / static_cast<double>(count)) / 32768.0;
    result.peak = peak / 32768.0;
    return result;
}

SoundLevel SoundRecorder::record_for(int milliseconds) {
    restart();
    QTest::qWait(milliseconds);
    return level();
}

SoundGame::SoundGame() {
    previous_directory_ = QDir::currentPath();
    const QDir project_sounds(QDir(QStringLiteral(RILLMINT_SOURCE_DIR)).filePath(sound_files::kFolder));
    QDir folder(directory_.path());
    folder.mkdir(sound_files::kFolder);
    folder.cd(sound_files::kFolder);
    struct Sound {
        QString file_name;
        double frequency_hz;
        int milliseconds;
    };
    const Sound sounds[] = {
        {sound_files::kSpin, 880.0, 1500},      {sound_files::kWin, 660.0, 1500},
        {sound_files::kBuy, 990.0, 1500},       {sound_files::kTitleTrack, 440.0, 20000},
        {sound_files::kGameTrack, 330.0, 4000}, {sound_files::kCreditsTrack, 550.0, 4000},
    };
    for (const Sound &sound : sounds) {
        const QString target = folder.filePath(sound.file_name);
        if (QFileInfo::exists(project_sounds.filePath(sound.file_name))) {
            QFile::link(project_sounds.filePath(sound.file_name), target);
        } else {
            // The decoder recognises the WAV by its content whatever the file is called.
            write_tone(target, sound.frequency_hz, sound.milliseconds);
        }
    }
    QDir::setCurrent(directory_.path());
    window_ = std::make_unique<Rillmint>();
}

SoundGame::~SoundGame() {
    window_.reset();
    QDir::setCurrent(previous_directory_);
}

} // namespace rillmint::testing

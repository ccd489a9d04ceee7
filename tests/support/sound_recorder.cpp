#include "tests/support/sound_recorder.h"

#include "audio/sound_effect.h"
#include "audio/sound_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rillmint::testing {

namespace {
constexpr int kRateHz = 44100;
constexpr int kProcessTimeoutMs = 10000;
constexpr int kDeviceTimeoutMs = 5000;
// Small, so that the monitor hands each sample over soon after the sink has played it.
constexpr int kMonitorLatencyMs = 5;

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

bool write_tone(const QString &path, double frequency_hz, int milliseconds, double amplitude,
                double end_amplitude) {
    const int frames = kRateHz * milliseconds / 1000;
    if (end_amplitude < 0.0) {
        end_amplitude = amplitude;
    }
    QByteArray data;
    data.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double envelope = amplitude + (end_amplitude - amplitude) * i / frames;
        const double value = envelope * std::sin(2.0 * M_PI * frequency_hz * i / kRateHz);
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

    reader_ =
        std::thread(&SoundRecorder::read_monitor, this,
                    QStringList{QStringLiteral("--device=%1.monitor").arg(sink_name_),
                                QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRateHz),
                                QStringLiteral("--latency-msec=%1").arg(kMonitorLatencyMs)});
    // A running null sink's monitor delivers a steady stream, silence included.
    const QDeadlineTimer data_deadline(kProcessTimeoutMs);
    for (;;) {
        {
            QMutexLocker lock(&mutex_);
            if (samples_.size() >= 1024 || !reader_error_.isEmpty()) {
                break;
            }
        }
        if (data_deadline.hasExpired()) {
            break;
        }
        QTest::qWait(20);
    }
    QMutexLocker lock(&mutex_);
    if (samples_.size() < 1024) {
        error_ = reader_error_.isEmpty()
                     ? QStringLiteral("parec recorded nothing from %1.monitor").arg(sink_name_)
                     : reader_error_;
    }
}

void SoundRecorder::read_monitor(const QStringList &arguments) {
    // A process of this thread's own, read as the samples come in, so each read has its moment.
    QProcess parec;
    parec.start(QStringLiteral("parec"), arguments);
    if (!parec.waitForStarted(kProcessTimeoutMs)) {
        QMutexLocker lock(&mutex_);
        reader_error_ = QStringLiteral("parec did not start: %1").arg(parec.errorString());
        return;
    }
    QByteArray pending;
    while (!stopping_) {
        if (!parec.waitForReadyRead(50)) {
            if (parec.state() == QProcess::NotRunning) {
                QMutexLocker lock(&mutex_);
                reader_error_ =
                    QStringLiteral("parec stopped: %1").arg(QString::fromUtf8(parec.readAllStandardError()));
                return;
            }
            continue;
        }
        pending.append(parec.readAllStandardOutput());
        const qint64 now = clock_ns();
        const qsizetype whole = pending.size() / 2 * 2;
        QMutexLocker lock(&mutex_);
        const auto *data = reinterpret_cast<const uchar *>(pending.constData());
        for (qsizetype i = 0; i < whole; i += 2) {
            samples_.push_back(qFromLittleEndian<qint16>(data + i));
        }
        pending.remove(0, whole);
        // The last sample read was taken no later than now; the earliest such bound is the closest.
        const qint64 bound = now - static_cast<qint64>(samples_.size()) * 1'000'000'000 / kRateHz;
        if (start_ns_ == 0 || bound < start_ns_) {
            start_ns_ = bound;
        }
    }
    parec.terminate();
    if (!parec.waitForFinished(3000)) {
        parec.kill();
        parec.waitForFinished(3000);
    }
}

SoundRecorder::~SoundRecorder() {
    stopping_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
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

qint64 SoundRecorder::clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SoundRecorder::restart() {
    // Any stream not announced yet goes to the recorded sink before the stretch begins.
    move_own_streams(sink_name_);
    QMutexLocker lock(&mutex_);
    restart_index_ = samples_.size();
}

namespace {
SoundLevel measure(const qint16 *samples, std::size_t count) {
    SoundLevel result;
    if (count == 0) {
        return result;
    }
    double sum_of_squares = 0.0;
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum_of_squares += static_cast<double>(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    result.frames = static_cast<int>(count);
    result.rms = std::sqrt(sum_of_squares / static_cast<double>(count)) / 32768.0;
    result.peak = peak / 32768.0;
    return result;
}

// A sample louder than this is heard: the threshold of SoundLevel::heard().
constexpr int kAudibleSample = 328;
} // namespace

SoundLevel SoundRecorder::level() {
    QMutexLocker lock(&mutex_);
    const std::size_t from = std::min(restart_index_, samples_.size());
    return measure(samples_.data() + from, samples_.size() - from);
}

SoundLevel SoundRecorder::record_for(int milliseconds) {
    restart();
    QTest::qWait(milliseconds);
    return level();
}

qint64 SoundRecorder::recorded_until_ns() {
    QMutexLocker lock(&mutex_);
    return start_ns_ + static_cast<qint64>(samples_.size()) * 1'000'000'000 / kRateHz;
}

bool SoundRecorder::wait_until(qint64 until_ns) {
    const QDeadlineTimer deadline(kDeviceTimeoutMs +
                                  std::max<qint64>(0, (until_ns - clock_ns()) / 1'000'000));
    while (recorded_until_ns() < until_ns) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

std::vector<qint16> SoundRecorder::samples_between(qint64 from_ns, qint64 to_ns, qint64 *first_ns) {
    QMutexLocker lock(&mutex_);
    const auto index = [this](qint64 ns) {
        const qint64 i = (ns - start_ns_) * kRateHz / 1'000'000'000;
        return static_cast<std::size_t>(std::clamp<qint64>(i, 0, static_cast<qint64>(samples_.size())));
    };
    const std::size_t from = index(from_ns);
    const std::size_t to = std::max(from, index(to_ns));
    if (first_ns != nullptr) {
        *first_ns = start_ns_ + static_cast<qint64>(from) * 1'000'000'000 / kRateHz;
    }
    return {samples_.begin() + static_cast<std::ptrdiff_t>(from),
            samples_.begin() + static_cast<std::ptrdiff_t>(to)};
}

SoundLevel SoundRecorder::level_between(qint64 from_ns, qint64 to_ns) {
    wait_until(to_ns);
    const std::vector<qint16> samples = samples_between(from_ns, to_ns, nullptr);
    return measure(samples.data(), samples.size());
}

double SoundRecorder::first_sound_ms(qint64 after_ns, qint64 until_ns) {
    wait_until(until_ns);
    qint64 first_ns = 0;
    const std::vector<qint16> samples = samples_between(after_ns, until_ns, &first_ns);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) > kAudibleSample) {
            return static_cast<double>(first_ns + static_cast<qint64>(i) * 1'000'000'000 / kRateHz -
                                       after_ns) /
                   1e6;
        }
    }
    return -1.0;
}

std::vector<double> SoundRecorder::onsets_ms(qint64 after_ns, qint64 until_ns, int quiet_ms) {
    wait_until(until_ns);
    // Looks back far enough to know whether a sound at `after_ns` began there or was already going.
    const qint64 look_back_ns = static_cast<qint64>(quiet_ms) * 1'000'000;
    qint64 first_ns = 0;
    const std::vector<qint16> samples = samples_between(after_ns - look_back_ns, until_ns, &first_ns);
    const std::size_t quiet_samples = static_cast<std::size_t>(quiet_ms) * kRateHz / 1000;
    std::vector<double> onsets;
    std::size_t quiet_run = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) <= kAudibleSample) {
            quiet_run += 1;
            continue;
        }
        const qint64 at_ns = first_ns + static_cast<qint64>(i) * 1'000'000'000 / kRateHz;
        if (quiet_run >= quiet_samples && at_ns >= after_ns) {
            onsets.push_back(static_cast<double>(at_ns - after_ns) / 1e6);
        }
        quiet_run = 0;
    }
    return onsets;
}

namespace {
// Goertzel's filter: the amplitude of one frequency without a whole transform.
double amplitude_of(double frequency_hz, const qint16 *samples, std::size_t count) {
    if (count == 0) {
        return 0.0;
    }
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency_hz / kRateHz);
    double previous = 0.0;
    double before_previous = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double current = samples[i] / 32768.0 + coefficient * previous - before_previous;
        before_previous = previous;
        previous = current;
    }
    const double power =
        previous * previous + before_previous * before_previous - coefficient * previous * before_previous;
    return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(count);
}
} // namespace

double SoundRecorder::tone_amplitude(double frequency_hz, qint64 from_ns, qint64 to_ns) {
    wait_until(to_ns);
    const std::vector<qint16> samples = samples_between(from_ns, to_ns, nullptr);
    return amplitude_of(frequency_hz, samples.data(), samples.size());
}

double SoundRecorder::first_tone_ms(double frequency_hz, double amplitude, qint64 after_ns, qint64 until_ns) {
    wait_until(until_ns);
    qint64 first_ns = 0;
    const std::vector<qint16> samples = samples_between(after_ns, until_ns, &first_ns);
    // 20 ms tell apart tones some 100 Hz apart; steps of 1 ms place the start closely enough.
    const std::size_t window = kRateHz / 50;
    const std::size_t step = kRateHz / 1000;
    for (std::size_t start = 0; start + window <= samples.size(); start += step) {
        if (amplitude_of(frequency_hz, samples.data() + start, window) >= amplitude) {
            return static_cast<double>(first_ns + static_cast<qint64>(start) * 1'000'000'000 / kRateHz -
                                       after_ns) /
                   1e6;
        }
    }
    return -1.0;
}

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
    const int track_ms[] = {20000, 4000, 4000};
    for (const QString &file_name : effects) {
        const QString target = folder.filePath(file_name);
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
}

SoundGame::~SoundGame() {
    window_.reset();
    QDir::setCurrent(previous_directory_);
}

bool SoundGame::effects_ready() {
    window_->show();
    const QDeadlineTimer deadline(kDeviceTimeoutMs);
    const auto all_ready = [this] {
        for (const auto &[name, effect] : window_->se_players) {
            if (effect->status() != SoundEffect::Status::Ready) {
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

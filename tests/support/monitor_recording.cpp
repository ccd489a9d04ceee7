/*
 * Records a monitor source through a parec process and tells when, how loudly and at what pitch
 * something sounded. The reader thread in read() appends samples and, with each read, a bound on
 * the time of sample 0; moment_of_locked() turns a sample's index into a time through those
 * bounds. Queries over a span of time first call wait_until(), then copy the span out under mutex_
 * and examine the copy while recording goes on.
 */
#include "tests/support/monitor_recording.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace rillmint::testing {

namespace {
constexpr int kProcessTimeoutMs = 10000;
// Small, so that the monitor hands each sample over soon after the sink has played it.
constexpr int kMonitorLatencyMs = 5;
// How long past the moment waited for the recording may take to come in.
constexpr int kArrivalTimeoutMs = 5000;

SoundLevel measure(const qint16 *samples, std::size_t count) {
    SoundLevel result;
    // An empty span gives all zeros, avoiding a division by zero; with frames at 0, heard() is
    // false.
    if (count == 0) {
        return result;
    }
    double sum_of_squares = 0.0;
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum_of_squares += static_cast<double>(samples[i]) * samples[i];
        // Widened to int, so that -32768 has a magnitude: 32768, a peak of exactly 1.0.
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    result.frames = static_cast<int>(count);
    result.rms = std::sqrt(sum_of_squares / static_cast<double>(count)) / 32768.0;
    result.peak = peak / 32768.0;
    return result;
}

// Goertzel's filter: the amplitude of one frequency without a whole transform.
double amplitude_of(double frequency_hz, const qint16 *samples, std::size_t count) {
    if (count == 0) {
        return 0.0;
    }
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency_hz / MonitorRecording::kRateHz);
    double previous = 0.0;
    double before_previous = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double current = samples[i] / 32768.0 + coefficient * previous - before_previous;
        before_previous = previous;
        previous = current;
    }
    const double power =
        previous * previous + before_previous * before_previous - coefficient * previous * before_previous;
    // A sine of amplitude A over N samples comes out with magnitude A * N / 2, hence the factor 2
    // / count. Rounding can leave a power near zero slightly negative, which the square root must
    // not see.
    return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(count);
}

qint64 sample_ns(std::size_t index) {
    // Multiplies before dividing to keep the fraction: index 441 gives 10'000'000 ns. The product
    // fits in 64 bits for about 58 hours of samples.
    return static_cast<qint64>(index) * 1'000'000'000 / MonitorRecording::kRateHz;
}
} // namespace

qint64 MonitorRecording::clock_ns() {
    // The steady clock is not moved by changes to the system time, so differences between moments
    // stay true.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MonitorRecording::MonitorRecording(const QString &monitor_source) {
    // Started in the body rather than the initialiser list: the thread uses mutex_, samples_ and
    // bounds_, which are declared after reader_ and must exist first.
    reader_ =
        std::thread(&MonitorRecording::read, this,
                    QStringList{QStringLiteral("--device=%1").arg(monitor_source), QStringLiteral("--raw"),
                                QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                QStringLiteral("--rate=%1").arg(kRateHz),
                                QStringLiteral("--latency-msec=%1").arg(kMonitorLatencyMs)});
    // A running sink's monitor delivers a steady stream, silence included.
    const QDeadlineTimer deadline(kProcessTimeoutMs);
    // 1024 samples are about 23 ms of sound. An error from the reader ends the wait early.
    while (sample_count() < 1024 && error().isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    QMutexLocker lock(&mutex_);
    // Checked again under one lock, so that an error the reader has set meanwhile is kept rather
    // than replaced by this more general one.
    if (samples_.size() < 1024 && error_.isEmpty()) {
        error_ = QStringLiteral("parec recorded nothing from %1").arg(monitor_source);
    }
}

MonitorRecording::~MonitorRecording() {
    // Must come before the join, since the reader's loop ends only on this flag or on an error.
    stopping_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
}

QString MonitorRecording::error() const {
    QMutexLocker lock(&mutex_);
    return error_;
}

std::size_t MonitorRecording::sample_count() const {
    QMutexLocker lock(&mutex_);
    return samples_.size();
}

void MonitorRecording::read(const QStringList &arguments) {
    // A process of this thread's own, read as the samples come in, so each read has its moment.
    QProcess parec;
    parec.start(QStringLiteral("parec"), arguments);
    if (!parec.waitForStarted(kProcessTimeoutMs)) {
        QMutexLocker lock(&mutex_);
        error_ = QStringLiteral("parec did not start: %1").arg(parec.errorString());
        return;
    }
    QByteArray pending;
    while (!stopping_) {
        // The short timeout lets the loop look at stopping_ about every 50 ms. No data may also
        // mean that the process has ended, so its state tells a pause from a failure.
        if (!parec.waitForReadyRead(50)) {
            if (parec.state() == QProcess::NotRunning) {
                QMutexLocker lock(&mutex_);
                error_ =
                    QStringLiteral("parec stopped: %1").arg(QString::fromUtf8(parec.readAllStandardError()));
                return;
            }
            continue;
        }
        pending.append(parec.readAllStandardOutput());
        // Read after the data has been taken, so the moment cannot be too early for the samples; a
        // delay here only makes the bound looser.
        const qint64 now = clock_ns();
        // A read may end in the middle of a sample. Of 1025 bytes, 1024 are used and the last
        // stays in pending for the next read.
        const qsizetype whole = pending.size() / 2 * 2;
        QMutexLocker lock(&mutex_);
        const auto *data = reinterpret_cast<const uchar *>(pending.constData());
        for (qsizetype i = 0; i < whole; i += 2) {
            samples_.push_back(qFromLittleEndian<qint16>(data + i));
        }
        pending.remove(0, whole);
        // The sink renders a block (as long as the monitor's latency) at the start of the block's span,
        // so the last sample read plays no later than a block from now, and every one before it that much
        // earlier.
        const qint64 start_ns = now + qint64(kMonitorLatencyMs) * 1'000'000 - sample_ns(samples_.size());
        // With bounds at 100 and 120 ms, a new start of 110 ms removes the second and keeps the
        // first, so start_ns rises through the list. The binary searches rely on that.
        while (!bounds_.empty() && bounds_.back().start_ns >= start_ns) {
            bounds_.pop_back();
        }
        bounds_.push_back(Bound{samples_.size(), start_ns});
    }
    // Asks the process to end and kills it after three seconds, so that it does not outlive the
    // QProcess that owns it.
    parec.terminate();
    if (!parec.waitForFinished(3000)) {
        parec.kill();
        parec.waitForFinished(3000);
    }
}

qint64 MonitorRecording::recorded_until_ns() const {
    QMutexLocker lock(&mutex_);
    // Before the first read there is no bound to look up; 0 keeps wait_until() waiting.
    return bounds_.empty() ? 0 : moment_of_locked(samples_.size());
}

qint64 MonitorRecording::moment_of_locked(std::size_t index) const {
    // The first read that came after the sample has the earliest start of all reads after it.
    const auto after = std::upper_bound(bounds_.begin(), bounds_.end(), index,
                                        [](std::size_t i, const Bound &bound) { return i < bound.samples; });
    const qint64 start_ns = after != bounds_.end() ? after->start_ns : bounds_.back().start_ns;
    return start_ns + sample_ns(index);
}

qint64 MonitorRecording::moment_of(std::size_t index) const {
    QMutexLocker lock(&mutex_);
    return moment_of_locked(index);
}

bool MonitorRecording::wait_until(qint64 until_ns) {
    // Allows the time left until the moment plus the arrival time; a moment already past counts as
    // 0 ms left, not as a shorter deadline.
    const QDeadlineTimer deadline(kArrivalTimeoutMs +
                                  std::max<qint64>(0, (until_ns - clock_ns()) / 1'000'000));
    while (recorded_until_ns() < until_ns) {
        if (deadline.hasExpired()) {
            return false;
        }
        // Events are handled here, so timers and slots of the calling thread may run during any
        // query that waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

std::vector<qint16> MonitorRecording::samples_between(qint64 from_ns, qint64 to_ns,
                                                      std::size_t *first_index) const {
    // Held for both searches and the copy, as the reader may reallocate samples_. The search must
    // therefore use moment_of_locked(): moment_of() would lock the same non-recursive mutex again.
    QMutexLocker lock(&mutex_);
    // The first sample at or after `ns`: the moments rise with the index.
    const auto index = [this](qint64 ns) {
        if (bounds_.empty()) {
            return std::size_t{0};
        }
        std::size_t low = 0;
        std::size_t high = samples_.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (moment_of_locked(middle) < ns) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    const std::size_t from = index(from_ns);
    // Keeps the range valid when to_ns lies before from_ns; the result is then empty.
    const std::size_t to = std::max(from, index(to_ns));
    if (first_index != nullptr) {
        *first_index = from;
    }
    return {samples_.begin() + static_cast<std::ptrdiff_t>(from),
            samples_.begin() + static_cast<std::ptrdiff_t>(to)};
}

SoundLevel MonitorRecording::level_since(std::size_t sample_index) const {
    QMutexLocker lock(&mutex_);
    // An index past the end gives an empty level instead of reading beyond the samples.
    const std::size_t from = std::min(sample_index, samples_.size());
    return measure(samples_.data() + from, samples_.size() - from);
}

SoundLevel MonitorRecording::level_between(qint64 from_ns, qint64 to_ns) {
    // The result is not checked: after a timeout the level covers whatever part of the span has
    // arrived.
    wait_until(to_ns);
    const std::vector<qint16> samples = samples_between(from_ns, to_ns, nullptr);
    return measure(samples.data(), samples.size());
}

double MonitorRecording::first_sound_ms(qint64 after_ns, qint64 until_ns) {
    wait_until(until_ns);
    std::size_t first = 0;
    const std::vector<qint16> samples = samples_between(after_ns, until_ns, &first);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) > kAudibleSample) {
            return static_cast<double>(moment_of(first + i) - after_ns) / 1e6;
        }
    }
    return -1.0;
}

std::vector<double> MonitorRecording::onsets_ms(qint64 after_ns, qint64 until_ns, int quiet_ms) {
    wait_until(until_ns);
    // Looks back far enough to know whether a sound at `after_ns` began there or was already going.
    const qint64 look_back_ns = static_cast<qint64>(quiet_ms) * 1'000'000;
    std::size_t first = 0;
    const std::vector<qint16> samples = samples_between(after_ns - look_back_ns, until_ns, &first);
    // For example, 100 ms of quiet are 4410 samples.
    const std::size_t quiet_samples = static_cast<std::size_t>(quiet_ms) * kRateHz / 1000;
    std::vector<double> onsets;
    std::size_t quiet_run = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A wave passes near zero on each swing, so short quiet runs occur inside a sound; they
        // stay below quiet_samples and start no onset.
        if (std::abs(static_cast<int>(samples[i])) <= kAudibleSample) {
            quiet_run += 1;
            continue;
        }
        // Only a sound after a quiet stretch is placed in time: most loud samples continue one.
        if (quiet_run >= quiet_samples) {
            const qint64 at_ns = moment_of(first + i);
            // A sound that began in the look-back stretch is not reported, but it still resets the
            // quiet run, so its continuation past after_ns is not taken for a new start.
            if (at_ns >= after_ns) {
                onsets.push_back(static_cast<double>(at_ns - after_ns) / 1e6);
            }
        }
        quiet_run = 0;
    }
    return onsets;
}

double MonitorRecording::tone_amplitude(double frequency_hz, qint64 from_ns, qint64 to_ns) {
    wait_until(to_ns);
    const std::vector<qint16> samples = samples_between(from_ns, to_ns, nullptr);
    return amplitude_of(frequency_hz, samples.data(), samples.size());
}

double MonitorRecording::first_tone_ms(double frequency_hz, double amplitude, qint64 after_ns,
                                       qint64 until_ns) {
    wait_until(until_ns);
    std::size_t first = 0;
    const std::vector<qint16> samples = samples_between(after_ns, until_ns, &first);
    // 20 ms tell apart tones some 100 Hz apart; steps of 1 ms place the start closely enough.
    const std::size_t window = kRateHz / 50;
    const std::size_t step = kRateHz / 1000;
    // Only whole windows of 882 samples are tested, so a shorter span gives -1. The time returned
    // is the window's start, which can precede the tone: if half the tone's amplitude is asked
    // for, a window about half filled already passes, some 10 ms early.
    for (std::size_t start = 0; start + window <= samples.size(); start += step) {
        if (amplitude_of(frequency_hz, samples.data() + start, window) >= amplitude) {
            return static_cast<double>(moment_of(first + start) - after_ns) / 1e6;
        }
    }
    return -1.0;
}

} // namespace rillmint::testing

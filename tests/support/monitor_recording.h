#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace rillmint::testing {

// Loudness of recorded sound, as fractions of full scale.
struct SoundLevel {
    double rms = 0.0;
    double peak = 0.0;
    int frames = 0;

    // Quieter than any of the game's sounds at an audible volume; a silent sink records exact zeros.
    bool silent() const { return peak < 0.002; }
    bool heard() const { return frames > 0 && peak > 0.01 && rms > 0.001; }
};

// What a PulseAudio monitor source plays, recorded by parec on a thread of its own as it comes in, so that
// every sample has its moment on clock_ns(): a null sink takes its samples at the pace of the clock, so a
// sample was played no later than any later read less the samples in between. Only later reads bound a
// sample, so a stretch that the sink skipped (a machine held up longer than its buffer) cannot move the
// samples after it earlier than they were. Mono, 16 bits, kRateHz.
class MonitorRecording {
public:
    static constexpr int kRateHz = 44100;
    // A sample louder than this is heard (SoundLevel::heard()'s threshold).
    static constexpr int kAudibleSample = 328;

    // The clock that the recording's moments are read on, in nanoseconds.
    static qint64 clock_ns();

    // Starts recording `monitor_source` (such as "sink.monitor") and waits for its first samples.
    explicit MonitorRecording(const QString &monitor_source);
    ~MonitorRecording();

    MonitorRecording(const MonitorRecording &) = delete;
    MonitorRecording &operator=(const MonitorRecording &) = delete;

    // Empty while it records; otherwise what went wrong.
    QString error() const;
    std::size_t sample_count() const;

    // Runs the event loop until the recording reaches the moment `until_ns`; false if it never does.
    bool wait_until(qint64 until_ns);

    SoundLevel level_since(std::size_t sample_index) const;
    // The level between two moments of clock_ns(), once recorded.
    SoundLevel level_between(qint64 from_ns, qint64 to_ns);
    // Milliseconds from `after_ns` to the first audible sample before `until_ns`, or -1 when none.
    double first_sound_ms(qint64 after_ns, qint64 until_ns);
    // Every start of sound after at least `quiet_ms` of silence, in milliseconds after `after_ns`.
    std::vector<double> onsets_ms(qint64 after_ns, qint64 until_ns, int quiet_ms);
    // The amplitude of a sine of `frequency_hz` in what was recorded between two moments (full scale 1.0).
    double tone_amplitude(double frequency_hz, qint64 from_ns, qint64 to_ns);
    // Milliseconds from `after_ns` to the first 20 ms that hold a sine of `frequency_hz` at `amplitude` or
    // more, before `until_ns`; -1 when none.
    double first_tone_ms(double frequency_hz, double amplitude, qint64 after_ns, qint64 until_ns);

private:
    void read(const QStringList &arguments);
    qint64 recorded_until_ns() const;
    // The moment of samples_[index], bounded from above; the caller holds mutex_.
    qint64 moment_of_locked(std::size_t index) const;
    qint64 moment_of(std::size_t index) const;
    // Samples of [from_ns, to_ns) as far as recorded, and the index of the first of them.
    std::vector<qint16> samples_between(qint64 from_ns, qint64 to_ns, std::size_t *first_index) const;

    std::thread reader_;
    std::atomic<bool> stopping_{false};
    mutable QMutex mutex_;
    QString error_;               // guarded by mutex_
    std::vector<qint16> samples_; // guarded by mutex_
    // Guarded by mutex_: per read, the samples recorded by then and the moment that the read puts
    // samples_[0] at (the read's moment less all the samples). Kept with both rising: a later read with
    // an earlier start bounds every sample before it better, so it replaces the reads it outdoes.
    struct Bound {
        std::size_t samples;
        qint64 start_ns;
    };
    std::vector<Bound> bounds_;
};

} // namespace rillmint::testing

#pragma once

#include "app/rillmint.h"

#include <QByteArray>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <memory>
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

// Records what this test process plays. Each recorder loads its own null sink on the PulseAudio server
// and moves this process's playback streams onto it as they appear (the game keeps playing through the
// default device as always; the server reroutes the streams), so sounds of other programs on the same
// server never mix into the recording.
//
// The sink's monitor is read on a thread of its own as it comes in, so every recorded sample has its moment
// on clock_ns(): a null sink takes its samples at the pace of the clock, and the earliest arrival bounds
// when the recording began.
class SoundRecorder : public QObject {
    Q_OBJECT

public:
    // Why sound cannot be recorded on this machine, or empty when it can.
    static QString unavailable_reason();
    // The clock that the recording's moments are read on, in nanoseconds.
    static qint64 clock_ns();

    SoundRecorder();
    ~SoundRecorder() override;

    // Empty when the private sink is up and recording runs; otherwise what went wrong.
    QString error() const { return error_; }

    // Drops everything recorded so far from level(); later levels cover only what comes after.
    void restart();
    // The level of what was recorded since the last restart.
    SoundLevel level();
    // Restarts, runs the event loop for `milliseconds`, and returns the level of that stretch.
    SoundLevel record_for(int milliseconds);

    // Runs the event loop until the recording reaches the moment `until_ns`; false if it never does.
    bool wait_until(qint64 until_ns);
    // The level between two moments of clock_ns(), once recorded.
    SoundLevel level_between(qint64 from_ns, qint64 to_ns);
    // Milliseconds from `after_ns` to the first audible sample before `until_ns`, or -1 when none.
    double first_sound_ms(qint64 after_ns, qint64 until_ns);
    // Every start of sound after at least `quiet_ms` of silence, in milliseconds after `after_ns`.
    std::vector<double> onsets_ms(qint64 after_ns, qint64 until_ns, int quiet_ms);
    // Milliseconds from `after_ns` to the first 20 ms that hold a sine of `frequency_hz` at `amplitude` or
    // more, before `until_ns`; -1 when none.
    double first_tone_ms(double frequency_hz, double amplitude, qint64 after_ns, qint64 until_ns);
    // The amplitude of a sine of `frequency_hz` in what was recorded between two moments (full scale 1.0).
    double tone_amplitude(double frequency_hz, qint64 from_ns, qint64 to_ns);

private:
    // Moves every playback stream of this process that is not on `target` there.
    void move_own_streams(const QString &target);
    void on_server_events();
    void read_monitor(const QStringList &arguments);
    // Samples of [from_ns, to_ns) as far as recorded, and the moment of the first of them.
    std::vector<qint16> samples_between(qint64 from_ns, qint64 to_ns, qint64 *first_ns);
    qint64 recorded_until_ns();

    QString sink_name_;
    QString sink_index_;
    QString module_index_;
    QProcess subscriber_;
    QString error_;

    std::thread reader_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> reader_started_{false};
    QString reader_error_;
    mutable QMutex mutex_;
    std::vector<qint16> samples_;   // guarded by mutex_
    qint64 start_ns_ = 0;           // guarded by mutex_: the moment of samples_[0], bounded from above
    std::size_t restart_index_ = 0; // where level() begins
};

// A main window built in a fresh working directory whose ZOLsBGM/ holds sound files to play.
class SoundGame {
public:
    enum class Sounds {
        // The project's own files where they exist and, for any that is missing, a test tone under its name.
        Project,
        // Test tones: short distinct ones for the effects (see kToneHz), longer ones for the music.
        Tones,
        // Test tones for the music, and no sound-effect files at all.
        NoEffects,
    };
    // The test tones' pitches and the effects' tone length.
    static const std::map<QString, double> kToneHz;
    static constexpr int kEffectToneMs = 40;

    explicit SoundGame(Sounds sounds = Sounds::Project);
    ~SoundGame();

    Rillmint &window() { return *window_; }
    Rillmint *operator->() { return window_.get(); }
    QString directory() const { return directory_.path(); }

    // Shows the window and waits until every sound effect is decoded and its stream is open; false if not.
    bool effects_ready();

private:
    QString previous_directory_;
    QTemporaryDir directory_;
    std::unique_ptr<Rillmint> window_;
};

// Writes a 16-bit mono PCM WAV file holding a sine tone, its amplitude going evenly from `amplitude` to
// `end_amplitude` (the same when that is negative).
bool write_tone(const QString &path, double frequency_hz, int milliseconds, double amplitude = 0.5,
                double end_amplitude = -1.0);

} // namespace rillmint::testing

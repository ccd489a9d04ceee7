#pragma once

#include "app/rillmint.h"
#include "tests/support/game_driver.h"
#include "tests/support/monitor_recording.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace rillmint::testing {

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
    static qint64 clock_ns() { return MonitorRecording::clock_ns(); }

    SoundRecorder();
    ~SoundRecorder() override;

    // Empty when the private sink is up and recording runs; otherwise what went wrong.
    QString error() const { return error_; }
    // The private sink's name on the server.
    QString sink_name() const { return sink_name_; }

    // Drops everything recorded so far from level(); later levels cover only what comes after.
    void restart();
    // The level of what was recorded since the last restart.
    SoundLevel level();
    // Restarts, runs the event loop for `milliseconds`, and returns the level of that stretch.
    SoundLevel record_for(int milliseconds);

    // What the private sink played, sample by sample on clock_ns().
    MonitorRecording &recording() { return *recording_; }
    SoundLevel level_between(qint64 from_ns, qint64 to_ns) {
        return recording_->level_between(from_ns, to_ns);
    }
    double first_sound_ms(qint64 after_ns, qint64 until_ns) {
        return recording_->first_sound_ms(after_ns, until_ns);
    }
    std::vector<double> onsets_ms(qint64 after_ns, qint64 until_ns, int quiet_ms) {
        return recording_->onsets_ms(after_ns, until_ns, quiet_ms);
    }
    double tone_amplitude(double frequency_hz, qint64 from_ns, qint64 to_ns) {
        return recording_->tone_amplitude(frequency_hz, from_ns, to_ns);
    }
    double first_tone_ms(double frequency_hz, double amplitude, qint64 after_ns, qint64 until_ns) {
        return recording_->first_tone_ms(frequency_hz, amplitude, after_ns, until_ns);
    }

private:
    // Moves every playback stream of this process that is not on `target` there.
    void move_own_streams(const QString &target);
    void on_server_events();

    QString sink_name_;
    QString sink_index_;
    QString module_index_;
    QProcess subscriber_;
    QString error_;
    std::unique_ptr<MonitorRecording> recording_;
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
    GameDriver *operator->() { return driver_.get(); }
    QString directory() const { return directory_.path(); }

    // Shows the window and waits until every sound effect is decoded and its stream is open; false if not.
    bool effects_ready();

private:
    QString previous_directory_;
    QTemporaryDir directory_;
    std::unique_ptr<Rillmint> window_;
    std::unique_ptr<GameDriver> driver_;
};

// Writes a 16-bit PCM WAV file of `channels` interleaved channels holding `samples`.
bool write_pcm_wav(const QString &path, const std::vector<qint16> &samples, int channels, int rate_hz);

// Writes a 16-bit mono PCM WAV file holding a sine tone, its amplitude going evenly from `amplitude` to
// `end_amplitude` (the same when that is negative).
bool write_tone(const QString &path, double frequency_hz, int milliseconds, double amplitude = 0.5,
                double end_amplitude = -1.0);

} // namespace rillmint::testing

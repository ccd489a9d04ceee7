#pragma once

#include "app/rillmint.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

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
class SoundRecorder : public QObject {
    Q_OBJECT

public:
    // Why sound cannot be recorded on this machine, or empty when it can.
    static QString unavailable_reason();

    SoundRecorder();
    ~SoundRecorder() override;

    // Empty when the private sink is up and recording runs; otherwise what went wrong.
    QString error() const { return error_; }

    // Drops everything recorded so far; later levels cover only what comes after.
    void restart();
    // The level of what was recorded since the last restart.
    SoundLevel level();
    // Restarts, runs the event loop for `milliseconds`, and returns the level of that stretch.
    SoundLevel record_for(int milliseconds);

private:
    // Moves every playback stream of this process that is not on `target` there.
    void move_own_streams(const QString &target);
    void on_server_events();
    void collect();

    QString sink_name_;
    QString sink_index_;
    QString module_index_;
    QProcess parec_;
    QProcess subscriber_;
    QByteArray samples_;
    QString error_;
};

// A main window built in a fresh working directory whose ZOLsBGM/ holds the project's own sound files
// where they exist and, for any that is missing, a test tone under the same name, so every player has
// something audible to play.
class SoundGame {
public:
    SoundGame();
    ~SoundGame();

    Rillmint &window() { return *window_; }
    Rillmint *operator->() { return window_.get(); }
    QString directory() const { return directory_.path(); }

private:
    QString previous_directory_;
    QTemporaryDir directory_;
    std::unique_ptr<Rillmint> window_;
};

// Writes a 16-bit mono PCM WAV file holding a sine tone.
bool write_tone(const QString &path, double frequency_hz, int milliseconds, double amplitude = 0.5);

} // namespace rillmint::testing

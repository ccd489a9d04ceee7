#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace rillmint {

class EffectStream;
struct SoundServerLink;
struct DecodeJob;

// The sound effects' way to the speakers: one PulseAudio stream per effect, kept open on the server's
// default output, run by a thread of libpulse's own. Each sound is handed to the server whole when it is
// played, so a busy machine cannot break it up; a stream on no particular device follows the server's
// default output; and when the server goes away, the streams are opened again as soon as it is back.
// Qt's QAudioSink (6.4 and 6.8) stays stopped once its server has gone and has to be topped up in pieces, and
// QSoundEffect is late after an idle gap: this is the game's own way by now (docs/workarounds.md).
//
// Threads. The output lives on the window's thread, and every public call (its construction and destruction
// too) comes from there. The connection, the streams and the reconnect timer belong to libpulse's threaded
// main loop (the "sound effects" thread, started with the first stream), whose callbacks run with the loop's
// lock held; each public call takes that lock, so the two threads never touch a stream at once.
// run_on_audio_thread queues a task on the loop's thread. The other way, serverReturned crosses as a queued
// call to the window's thread, through a pointer that the destructor clears first under a mutex of its own.
class SoundEffectOutput : public QObject {
    Q_OBJECT

public:
    explicit SoundEffectOutput(QObject *parent = nullptr);
    // Closes every stream and ends the thread (after serverReturned can no longer be sent), on a thread of
    // its own waited for at most audio_durations::kSoundServerExitWaitMs (run_with_bounded_wait). A link
    // whose thread is stuck in a task is kept, not freed, and its thread left to end with the process.
    ~SoundEffectOutput() override;

    // A new stream, opened on the sound server's default output (the thread starts with the first stream).
    EffectStream *open_stream(float volume);
    void set_sound(EffectStream *stream, const QByteArray &pcm);
    // Plays the stream's sound from its beginning, dropping what the server still holds of it.
    void play(EffectStream *stream);
    void set_volume(EffectStream *stream, float volume);

    // Runs `task` on the audio thread (started if it is not running yet), after what is queued there.
    void run_on_audio_thread(std::function<void()> task);

Q_SIGNALS:
    // The sound server answers (again): sent each time a connection to it is made.
    void serverReturned();

private:
    void start_thread();

    // Shared with the thread that takes the connection down, which may outlive the output.
    std::shared_ptr<SoundServerLink> link_;
};

// One sound effect: its file decoded once into memory and played through a stream of its own. Playing it
// while it still sounds starts it again from its beginning; different effects sound together.
// Threads: the window's thread only. The file is decoded on a thread of its own (decode_sound_file), which
// hands the sound back as a queued call through a DecodeJob whose pointer to the effect the effect's
// destructor clears first, under the job's mutex; the decoded sound goes to the output whole, under the
// loop's lock.
class SoundEffect : public QObject {
    Q_OBJECT

public:
    enum class Status { NotLoaded, Loading, Ready, Failed };
    Q_ENUM(Status)

    // The effect lives as long as `output`, which owns it.
    SoundEffect(const QString &file_path, SoundEffectOutput *output);
    ~SoundEffect() override;

    // Decodes the file and opens the stream; only the first call does anything.
    void load();
    // Plays the effect from its beginning. Before it is decoded, it plays once it is; a file that is missing
    // or cannot be decoded stays silent.
    void play();
    // 0.0 (silent) to 1.0 (full).
    void set_volume(float volume);
    float volume() const { return volume_; }

    Status status() const { return status_; }
    QString file_path() const { return file_path_; }
    // Whether the last play is still sounding.
    bool is_playing() const;

private:
    void finish_decoding(QByteArray decoded);

    QString file_path_;
    SoundEffectOutput *output_;
    EffectStream *stream_ = nullptr;
    std::shared_ptr<DecodeJob> decoding_;
    qint64 duration_ms_ = 0;
    Status status_ = Status::NotLoaded;
    float volume_ = 1.0f;
    bool play_when_ready_ = false;
    QDeadlineTimer sounding_until_;
};

} // namespace rillmint

#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAudioDecoder;
class QThread;

namespace rillmint {

class EffectStream;

// The sound effects' way to the speakers: one audio stream per effect, kept open and fed from a thread of
// its own. A stream that stays open starts a sound within milliseconds whatever came before, and its own
// thread keeps a sound going while the window is busy with a spin.
class SoundEffectOutput : public QObject {
    Q_OBJECT

public:
    // The format that every effect is decoded to and played in.
    static QAudioFormat format();

    explicit SoundEffectOutput(QObject *parent = nullptr);
    // Closes every stream on the audio thread and ends the thread, waiting for it at most
    // durations::kSoundServerExitWaitMs.
    ~SoundEffectOutput() override;

    // A new stream on the default audio device, opened on the audio thread (started with the first stream).
    EffectStream *open_stream(float volume);

    // Runs `task` on the audio thread (started if it is not running yet), after what is queued there.
    void run_on_audio_thread(std::function<void()> task);

private:
    void start_thread();

    // Heap-held: a thread still stuck in the sound server when the output goes is let go of, not waited for.
    QThread *thread_ = nullptr;
    // Lives on the audio thread: what is queued to it runs there.
    QObject *on_thread_ = nullptr;
    QAudioDevice device_;
    std::vector<EffectStream *> streams_;
};

// One sound effect: its file decoded once into memory and played through a stream of its own. Playing it
// while it still sounds starts it again from its beginning; different effects sound together.
class SoundEffect : public QObject {
    Q_OBJECT

public:
    enum class Status { NotLoaded, Loading, Ready, Failed };
    Q_ENUM(Status)

    // The effect lives as long as `output`, which owns it.
    SoundEffect(const QString &file_path, SoundEffectOutput *output);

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
    void take_decoded_buffer();
    void finish_decoding();
    void fail_decoding();

    QString file_path_;
    SoundEffectOutput *output_;
    EffectStream *stream_ = nullptr;
    QAudioDecoder *decoder_ = nullptr;
    QByteArray decoded_;
    qint64 duration_ms_ = 0;
    Status status_ = Status::NotLoaded;
    float volume_ = 1.0f;
    bool play_when_ready_ = false;
    QDeadlineTimer sounding_until_;
};

} // namespace rillmint

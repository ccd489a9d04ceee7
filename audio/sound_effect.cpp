#include "audio/sound_effect.h"

#include "game/constants.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace rillmint {

// One effect's stream; it lives on the audio thread and every call to it runs there.
class EffectStream : public QObject {
public:
    void open(const QAudioDevice &device, float volume) {
        sink_ = new QAudioSink(device, SoundEffectOutput::format(), this);
        sink_->setBufferSize(
            SoundEffectOutput::format().bytesForDuration(durations::kEffectStreamBufferMs * 1000));
        sink_->setVolume(volume);
        // Written to as the server asks for more; a stream that has played everything waits open and
        // starts the next sound as soon as it gets it.
        device_ = sink_->start();
        if (device_ == nullptr) {
            // No sound server: the effect stays silent.
            delete sink_;
            sink_ = nullptr;
            return;
        }
        feed_timer_ = new QTimer(this);
        feed_timer_->setTimerType(Qt::PreciseTimer);
        feed_timer_->setInterval(durations::kEffectFeedIntervalMs);
        connect(feed_timer_, &QTimer::timeout, this, [this] { feed(); });
    }

    void set_sound(const QByteArray &pcm) {
        sound_ = pcm;
        position_ = sound_.size();
    }

    void play() {
        if (sink_ == nullptr || sound_.isEmpty()) {
            return;
        }
        // What the stream already holds of an earlier play is heard first; the rest of it is dropped.
        position_ = 0;
        feed();
        if (position_ < sound_.size()) {
            feed_timer_->start();
        }
    }

    void set_volume(float volume) {
        if (sink_ != nullptr) {
            sink_->setVolume(volume);
        }
    }

private:
    void feed() {
        const qint64 frame = SoundEffectOutput::format().bytesPerFrame();
        qint64 wanted = std::min<qint64>(sink_->bytesFree(), sound_.size() - position_);
        wanted -= wanted % frame;
        if (wanted > 0) {
            const qint64 written = device_->write(sound_.constData() + position_, wanted);
            if (written > 0) {
                position_ += written;
            }
        }
        if (position_ >= sound_.size()) {
            feed_timer_->stop();
        }
    }

    QAudioSink *sink_ = nullptr;
    QIODevice *device_ = nullptr;
    QTimer *feed_timer_ = nullptr;
    QByteArray sound_;
    qint64 position_ = 0;
};

QAudioFormat SoundEffectOutput::format() {
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

namespace {
// Audio threads that did not end in time when their output went: still running (stuck in the sound
// server), so neither they nor their streams can be deleted. Held here, they are not leaks either.
std::vector<QThread *> &abandoned_threads() {
    static std::vector<QThread *> threads;
    return threads;
}
} // namespace

SoundEffectOutput::SoundEffectOutput(QObject *parent)
    : QObject(parent), thread_(new QThread), on_thread_(new QObject) {
    thread_->setObjectName(QStringLiteral("sound effects"));
    on_thread_->moveToThread(thread_);
}

SoundEffectOutput::~SoundEffectOutput() {
    if (!thread_->isRunning()) {
        qDeleteAll(streams_);
        delete on_thread_;
        delete thread_;
        return;
    }
    // Closing a stream drains it on the server and must happen on the thread it was made on. Qt 6.4's
    // PulseAudio sink waits for a stream to open without a time limit, so the thread may never get to it:
    // it is waited for a bounded time only.
    QMetaObject::invokeMethod(
        on_thread_,
        [streams = streams_, on_thread = on_thread_] {
            qDeleteAll(streams);
            on_thread->deleteLater();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (thread_->wait(QDeadlineTimer(durations::kSoundServerExitWaitMs))) {
        delete thread_;
    } else {
        abandoned_threads().push_back(thread_);
    }
}

void SoundEffectOutput::start_thread() {
    if (!thread_->isRunning()) {
        device_ = QMediaDevices::defaultAudioOutput();
        thread_->start();
    }
}

void SoundEffectOutput::run_on_audio_thread(std::function<void()> task) {
    start_thread();
    QMetaObject::invokeMethod(on_thread_, std::move(task), Qt::QueuedConnection);
}

EffectStream *SoundEffectOutput::open_stream(float volume) {
    start_thread();
    auto *stream = new EffectStream;
    stream->moveToThread(thread_);
    streams_.push_back(stream);
    QMetaObject::invokeMethod(stream, [stream, device = device_, volume] { stream->open(device, volume); });
    return stream;
}

SoundEffect::SoundEffect(const QString &file_path, SoundEffectOutput *output)
    : QObject(output), file_path_(file_path), output_(output) {}

void SoundEffect::load() {
    if (status_ != Status::NotLoaded) {
        return;
    }
    status_ = Status::Loading;
    stream_ = output_->open_stream(volume_);
    // Held here too: a failure reported at once lets go of decoder_ before start() is called.
    auto *decoder = new QAudioDecoder(this);
    decoder_ = decoder;
    decoder->setAudioFormat(SoundEffectOutput::format());
    connect(decoder, &QAudioDecoder::bufferReady, this, &SoundEffect::take_decoded_buffer);
    connect(decoder, &QAudioDecoder::finished, this, &SoundEffect::finish_decoding);
    connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            &SoundEffect::fail_decoding);
    decoder->setSource(QUrl::fromLocalFile(QFileInfo(file_path_).absoluteFilePath()));
    decoder->start();
}

void SoundEffect::take_decoded_buffer() {
    if (decoder_ == nullptr) {
        return;
    }
    const QAudioBuffer buffer = decoder_->read();
    if (!buffer.isValid()) {
        return;
    }
    if (buffer.format() != SoundEffectOutput::format()) {
        // The decoder converts to the format asked for; anything else would play as noise.
        fail_decoding();
        return;
    }
    decoded_.append(buffer.constData<char>(), buffer.byteCount());
}

void SoundEffect::finish_decoding() {
    if (status_ != Status::Loading) {
        return;
    }
    decoder_->deleteLater();
    decoder_ = nullptr;
    if (decoded_.isEmpty()) {
        status_ = Status::Failed;
        return;
    }
    const QAudioFormat format = SoundEffectOutput::format();
    duration_ms_ = format.durationForBytes(static_cast<qint32>(decoded_.size())) / 1000;
    // A stream starts once it holds most of its buffer, so a shorter sound is made up with silence.
    const qint64 shortest = format.bytesForDuration(durations::kEffectStreamBufferMs * 1000);
    if (decoded_.size() < shortest) {
        decoded_.append(QByteArray(static_cast<qsizetype>(shortest - decoded_.size()), '\0'));
    }
    QMetaObject::invokeMethod(stream_,
                              [stream = stream_, pcm = std::move(decoded_)] { stream->set_sound(pcm); });
    decoded_ = QByteArray();
    status_ = Status::Ready;
    if (play_when_ready_) {
        play_when_ready_ = false;
        play();
    }
}

void SoundEffect::fail_decoding() {
    if (status_ != Status::Loading) {
        return;
    }
    decoder_->disconnect(this);
    decoder_->deleteLater();
    decoder_ = nullptr;
    decoded_ = QByteArray();
    play_when_ready_ = false;
    status_ = Status::Failed;
}

void SoundEffect::play() {
    switch (status_) {
    case Status::NotLoaded:
    case Status::Loading:
        play_when_ready_ = true;
        load();
        return;
    case Status::Failed:
        return;
    case Status::Ready:
        break;
    }
    sounding_until_ = QDeadlineTimer(duration_ms_, Qt::PreciseTimer);
    QMetaObject::invokeMethod(stream_, [stream = stream_] { stream->play(); });
}

void SoundEffect::set_volume(float volume) {
    volume_ = volume;
    if (stream_ != nullptr) {
        QMetaObject::invokeMethod(stream_, [stream = stream_, volume] { stream->set_volume(volume); });
    }
}

bool SoundEffect::is_playing() const {
    return status_ == Status::Ready && !sounding_until_.hasExpired();
}

} // namespace rillmint

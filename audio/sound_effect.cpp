#include "audio/sound_effect.h"

#include "audio/audio_constants.h"
#include "audio/bounded_teardown.h"
#include "audio/sound_decoding.h"

#include <QFileInfo>
#include <QMetaObject>

#include <pulse/pulseaudio.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rillmint {

namespace {
pa_sample_spec sample_spec() {
    static_assert(effect_format::kBytesPerSample == 2, "the streams play 16-bit samples");
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = effect_format::kSampleRate;
    spec.channels = effect_format::kChannels;
    return spec;
}

pa_cvolume stream_volume(float volume) {
    pa_cvolume levels;
    pa_cvolume_set(&levels, sample_spec().channels, pa_sw_volume_from_linear(volume));
    return levels;
}
} // namespace

// One effect's stream. Everything in it is read and changed with the link's main loop locked.
class EffectStream {
public:
    QByteArray sound;
    float volume = 1.0f;
    pa_stream *stream = nullptr;

    // Opens the stream on the server's default output: a stream that names no device follows the
    // default wherever it goes, and the server moves it to the new default when its device is removed.
    void open(pa_context *context) {
        const pa_sample_spec spec = sample_spec();
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, stream_properties::kRestoreLevelKey,
                         stream_properties::kRestoreLevelNever);
        stream = pa_stream_new_with_proplist(context, "sound effect", &spec, nullptr, properties);
        pa_proplist_free(properties);
        if (stream == nullptr) {
            return;
        }
        pa_buffer_attr buffer;
        buffer.maxlength = static_cast<uint32_t>(-1);
        buffer.tlength =
            static_cast<uint32_t>(pa_usec_to_bytes(audio_durations::kEffectStreamBufferMs * 1000, &spec));
        buffer.prebuf = static_cast<uint32_t>(-1);
        buffer.minreq = static_cast<uint32_t>(-1);
        buffer.fragsize = static_cast<uint32_t>(-1);
        // The level asked for at connection is not enough: PipeWire 0.3's pulse server disregards it, and
        // WirePlumber 0.4 gives the stream the level it remembers for the program (it disregards the property
        // above). The effect's own level is set again once the stream is ready, before anything is played.
        // Shown by journey_music_second_start_pipewire; see docs/workarounds.md for when it can go.
        pa_stream_set_state_callback(
            stream,
            [](pa_stream *opened, void *self) {
                if (pa_stream_get_state(opened) == PA_STREAM_READY) {
                    static_cast<EffectStream *>(self)->became_ready(pa_stream_get_context(opened));
                }
            },
            this);
        const pa_cvolume levels = stream_volume(volume);
        if (pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, &levels, nullptr) <
            0) {
            close();
        }
    }

    void close() {
        // The server's answers to a closed stream's flushes are never delivered.
        flush_in_flight_ = false;
        play_when_flushed_ = false;
        play_when_ready_ = false;
        if (stream != nullptr) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
    }

    bool ready() const { return stream != nullptr && pa_stream_get_state(stream) == PA_STREAM_READY; }

    void play() {
        if (sound.isEmpty()) {
            return;
        }
        if (!ready()) {
            // A stream still opening (the first sound can come before the server has answered) plays once
            // it is ready; without a stream there is no server to play on.
            play_when_ready_ = stream != nullptr;
            return;
        }
        if (flush_in_flight_) {
            // Every write takes a fresh copy of the sound in the memory shared with the server, whose pages
            // stay with the process once used: plays faster than the server's answers would pile up copies
            // (and the process's memory) without end. They wait for the last restart to be done instead,
            // and are one restart.
            play_when_flushed_ = true;
            return;
        }
        restart();
    }

    void apply_volume(pa_context *context) {
        if (!ready()) {
            return; // opened with the volume it has by then
        }
        const pa_cvolume levels = stream_volume(volume);
        pa_operation *operation =
            pa_context_set_sink_input_volume(context, pa_stream_get_index(stream), &levels, nullptr, nullptr);
        if (operation != nullptr) {
            pa_operation_unref(operation);
        }
    }

private:
    void became_ready(pa_context *context) {
        apply_volume(context);
        if (play_when_ready_) {
            play_when_ready_ = false;
            restart();
        }
    }

    // Drops what the server still holds of the sound and hands it the whole sound again: nothing of it
    // waits on this process afterwards.
    void restart() {
        pa_operation *flush = pa_stream_flush(
            stream, [](pa_stream *, int, void *self) { static_cast<EffectStream *>(self)->flushed(); }, this);
        if (flush != nullptr) {
            flush_in_flight_ = true;
            pa_operation_unref(flush);
        }
        pa_stream_write(stream, sound.constData(), static_cast<size_t>(sound.size()), nullptr, 0,
                        PA_SEEK_RELATIVE);
    }

    void flushed() {
        flush_in_flight_ = false;
        if (play_when_flushed_) {
            play_when_flushed_ = false;
            if (ready()) {
                restart();
            }
        }
    }

    // The last restart's flush is not answered yet; plays meanwhile are noted for when it is.
    bool flush_in_flight_ = false;
    bool play_when_flushed_ = false;
    bool play_when_ready_ = false;
};

// The connection to the sound server and the effects' streams on it, run by libpulse's threaded main
// loop. The output and the thread that takes it down share it, so it outlives an output whose thread is
// stuck.
struct SoundServerLink {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_time_event *retry = nullptr;
    std::vector<std::unique_ptr<EffectStream>> streams;

    // Who hears of the server's return; cleared (under notify_mutex) when the output goes.
    std::mutex notify_mutex;
    SoundEffectOutput *notify = nullptr;

    pa_mainloop_api *api() const { return pa_threaded_mainloop_get_api(loop); }

    // With the loop locked.
    void connect() {
        context = pa_context_new(api(), "Rillmint");
        if (context == nullptr) {
            schedule_retry();
            return;
        }
        pa_context_set_state_callback(
            context,
            [](pa_context *, void *link) { static_cast<SoundServerLink *>(link)->context_changed(); }, this);
        // The server is looked for, never started: that is the desktop's business.
        // A connection refused at once may already have been dropped, and a retry planned, by the state's
        // callback.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context != nullptr) {
            drop_context();
            schedule_retry();
        }
    }

    void context_changed() {
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            for (const auto &stream : streams) {
                stream->open(context);
            }
            notify_return();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The server went (or never was): the streams went with it. Looked for again a moment later.
            drop_context();
            schedule_retry();
            break;
        default:
            break;
        }
    }

    void drop_context() {
        for (const auto &stream : streams) {
            stream->close();
        }
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    void schedule_retry() {
        timeval at;
        pa_timeval_add(pa_gettimeofday(&at), audio_durations::kSoundServerRetryMs * PA_USEC_PER_MSEC);
        retry = api()->time_new(
            api(), &at,
            [](pa_mainloop_api *api, pa_time_event *event, const timeval *, void *data) {
                auto *link = static_cast<SoundServerLink *>(data);
                api->time_free(event);
                link->retry = nullptr;
                link->connect();
            },
            this);
    }

    void notify_return() {
        std::lock_guard<std::mutex> lock(notify_mutex);
        if (notify != nullptr) {
            QMetaObject::invokeMethod(notify, &SoundEffectOutput::serverReturned, Qt::QueuedConnection);
        }
    }

    // Takes everything down; run where nothing else uses the link any more.
    void shut_down() {
        pa_threaded_mainloop_lock(loop);
        if (retry != nullptr) {
            api()->time_free(retry);
            retry = nullptr;
        }
        if (context != nullptr) {
            drop_context();
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
        streams.clear();
    }
};

namespace {
// Links whose thread did not end in time when their output went: still running (stuck in a task), so they
// cannot be freed. Held here, they are not leaks either.
std::vector<std::shared_ptr<SoundServerLink>> &abandoned_links() {
    static std::vector<std::shared_ptr<SoundServerLink>> links;
    return links;
}

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *loop_;
};
} // namespace

SoundEffectOutput::SoundEffectOutput(QObject *parent)
    : QObject(parent), link_(std::make_shared<SoundServerLink>()) {
    link_->notify = this;
}

SoundEffectOutput::~SoundEffectOutput() {
    {
        std::lock_guard<std::mutex> lock(link_->notify_mutex);
        link_->notify = nullptr;
    }
    if (link_->loop == nullptr) {
        return;
    }
    // Taking the streams down waits for the loop's lock, which a task stuck on the thread would hold for
    // ever: it is done aside, and waited for a bounded time only.
    if (!run_with_bounded_wait([link = link_] { link->shut_down(); },
                               audio_durations::kSoundServerExitWaitMs)) {
        abandoned_links().push_back(link_);
    }
}

void SoundEffectOutput::start_thread() {
    if (link_->loop != nullptr) {
        return;
    }
    link_->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(link_->loop, "sound effects");
    pa_threaded_mainloop_start(link_->loop);
    LoopLock lock(link_->loop);
    link_->connect();
}

void SoundEffectOutput::run_on_audio_thread(std::function<void()> task) {
    start_thread();
    LoopLock lock(link_->loop);
    pa_mainloop_api_once(
        link_->api(),
        [](pa_mainloop_api *, void *data) {
            std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()> *>(data));
            (*run)();
        },
        new std::function<void()>(std::move(task)));
}

EffectStream *SoundEffectOutput::open_stream(float volume) {
    start_thread();
    LoopLock lock(link_->loop);
    auto stream = std::make_unique<EffectStream>();
    stream->volume = volume;
    if (link_->context != nullptr && pa_context_get_state(link_->context) == PA_CONTEXT_READY) {
        stream->open(link_->context);
    }
    link_->streams.push_back(std::move(stream));
    return link_->streams.back().get();
}

void SoundEffectOutput::set_sound(EffectStream *stream, const QByteArray &pcm) {
    LoopLock lock(link_->loop);
    stream->sound = pcm;
}

void SoundEffectOutput::play(EffectStream *stream) {
    LoopLock lock(link_->loop);
    stream->play();
}

void SoundEffectOutput::set_volume(EffectStream *stream, float volume) {
    LoopLock lock(link_->loop);
    stream->volume = volume;
    if (link_->context != nullptr) {
        stream->apply_volume(link_->context);
    }
}

// A decoding that runs on its own thread, and the effect waiting for it; the effect lets go of it when it
// goes, so a late decoding finds nobody to hand its sound to.
struct DecodeJob {
    std::mutex mutex;
    SoundEffect *waiting = nullptr;
};

SoundEffect::SoundEffect(const QString &file_path, SoundEffectOutput *output)
    : QObject(output), file_path_(file_path), output_(output) {}

SoundEffect::~SoundEffect() {
    if (decoding_) {
        std::lock_guard<std::mutex> lock(decoding_->mutex);
        decoding_->waiting = nullptr;
    }
}

void SoundEffect::load() {
    if (status_ != Status::NotLoaded) {
        return;
    }
    status_ = Status::Loading;
    stream_ = output_->open_stream(volume_);
    decoding_ = std::make_shared<DecodeJob>();
    decoding_->waiting = this;
    // Decoding blocks, and the window's thread must not wait for it.
    std::thread([job = decoding_, path = QFileInfo(file_path_).absoluteFilePath()] {
        QByteArray decoded = decode_sound_file(path);
        std::lock_guard<std::mutex> lock(job->mutex);
        if (SoundEffect *effect = job->waiting) {
            // A call queued for an effect that is deleted before it runs is dropped with the effect.
            QMetaObject::invokeMethod(
                effect, [effect, decoded = std::move(decoded)] { effect->finish_decoding(decoded); },
                Qt::QueuedConnection);
        }
    }).detach();
}

void SoundEffect::finish_decoding(QByteArray decoded) {
    decoding_.reset();
    if (status_ != Status::Loading) {
        return;
    }
    if (decoded.isEmpty()) {
        // A file that is missing or cannot be decoded leaves the effect silent.
        play_when_ready_ = false;
        status_ = Status::Failed;
        return;
    }
    duration_ms_ = effect_format::ms_for_bytes(decoded.size());
    // A stream starts once it holds its whole buffer, so a shorter sound is made up with silence.
    const qsizetype shortest =
        static_cast<qsizetype>(effect_format::bytes_for_ms(audio_durations::kEffectStreamBufferMs));
    if (decoded.size() < shortest) {
        decoded.append(QByteArray(shortest - decoded.size(), '\0'));
    }
    output_->set_sound(stream_, decoded);
    status_ = Status::Ready;
    if (play_when_ready_) {
        play_when_ready_ = false;
        play();
    }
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
    output_->play(stream_);
}

void SoundEffect::set_volume(float volume) {
    volume_ = volume;
    if (stream_ != nullptr) {
        output_->set_volume(stream_, volume);
    }
}

bool SoundEffect::is_playing() const {
    return status_ == Status::Ready && !sounding_until_.hasExpired();
}

} // namespace rillmint

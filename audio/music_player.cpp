#include "audio/music_player.h"

#include "audio/audio_constants.h"
#include "audio/bounded_teardown.h"

#include <QMetaObject>

#include <gst/gst.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace rillmint {

namespace {
// playbin's flags: audio only, volume applied in the pipeline (no video or subtitle branches are built).
constexpr int kPlaybinAudio = 1 << 1;
constexpr int kPlaybinSoftVolume = 1 << 4;

// Takes `playbin` to NULL, waiting at most `wait_ms` on the window's thread, and then drops the reference
// handed in; a pipeline not down in time finishes on its own. Tells whether it came down in time.
bool take_down_aside(GstElement *playbin, int wait_ms) {
    return run_with_bounded_wait(
        [playbin] {
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
        },
        wait_ms);
}

// One change of a pipeline's state, made on a thread of its own, and who settled it: the thread, by
// finishing, or the window's thread, by giving up on it first.
struct StateChange {
    std::atomic<bool> settled{false};
    GstStateChangeReturn result = GST_STATE_CHANGE_FAILURE;
};
} // namespace

// Who hears that a state change given up on has finished after all; cleared when the player goes.
struct MusicPlayer::LateAnswers {
    std::mutex mutex;
    MusicPlayer *player = nullptr;
};

MusicPlayer::MusicPlayer(QObject *parent) : QObject(parent), late_answers_(std::make_shared<LateAnswers>()) {
    late_answers_->player = this;
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr)) {
        return; // No GStreamer: the music stays silent.
    }
    make_pipeline();
}

void MusicPlayer::make_pipeline() {
    playbin_ = gst_element_factory_make("playbin", "music");
    if (playbin_ == nullptr) {
        return;
    }
    gst_object_ref_sink(playbin_);
    g_object_set(playbin_, "flags", kPlaybinAudio | kPlaybinSoftVolume, nullptr);
    // The sound server's sink itself: behind playbin's automatic choice of sink, a new track after a
    // change was heard late.
    // It names no device, so it follows the server's default output, and the server moves it to the new
    // default when its device is removed.
    sink_ = nullptr;
    if (GstElement *sink = gst_element_factory_make("pulsesink", "music output")) {
        sink_ = sink;
        // The sink plays at the sound server's pace: slaved to the system clock (the default) it corrects
        // drift by skipping music (GStreamer 1.22 and 1.26; docs/workarounds.md, journey_music_loop_point).
        // Nothing is timed against the music, so this stays once the skew correction no longer skips.
        gst_util_set_object_arg(G_OBJECT(sink), "slave-method", "none");
        // The player sets the music's level itself: PipeWire's session manager is told to leave it alone.
        GstStructure *properties =
            gst_structure_new("properties", stream_properties::kRestoreLevelKey, G_TYPE_STRING,
                              stream_properties::kRestoreLevelNever, nullptr);
        g_object_set(sink, "stream-properties", properties, nullptr);
        gst_structure_free(properties);
        g_object_set(playbin_, "audio-sink", sink, nullptr);
    }
    // A loop goes on inside the pipeline: the same file is queued as the next track before the current
    // one ends, and playbin joins the two without a gap. A seek back to the start would flush the sink
    // (a gap at every loop point) and wait for the window's thread.
    g_signal_connect(playbin_, "about-to-finish", G_CALLBACK(on_about_to_finish), this);
    // Timed by the system clock, which runs on through track changes, rather than by a new stream's clock.
    GstClock *clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(playbin_), clock);
    gst_object_unref(clock);
    // Held until the pipeline is let go of: messages are told apart from an earlier pipeline's by it.
    GstBus *bus = gst_element_get_bus(playbin_);
    bus_ = bus;
    // Messages are handed to the window's thread as they are posted; nothing waits for a GLib loop.
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *posted_on, GstMessage *message, gpointer player) {
            on_bus_message(posted_on, message, player);
            // A sync handler that drops a message owns it. Each message holds its source element, so one
            // kept would keep a whole track's decoding elements alive.
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
}

MusicPlayer::~MusicPlayer() {
    {
        std::lock_guard<std::mutex> lock(late_answers_->mutex);
        late_answers_->player = nullptr;
    }
    if (playbin_ == nullptr) {
        return;
    }
    // Ends the pipeline's threads before the handler that points here goes.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    gst_object_unref(let_go_of_pipeline());
}

void MusicPlayer::set_volume(float volume) {
    volume_ = volume;
    apply_volume();
}

void MusicPlayer::apply_volume() {
    if (playbin_ == nullptr) {
        return;
    }
    g_object_set(playbin_, "volume", static_cast<double>(volume_), nullptr);
}

void MusicPlayer::setSource(const QUrl &source) {
    if (playbin_ == nullptr) {
        source_ = source;
        media_status_ = source.isEmpty() ? NoMedia : InvalidMedia;
        return;
    }
    halt();
    source_ = source;
    waiting_for_server_ = false;
    resume_at_ms_ = -1;
    if (playbin_ == nullptr) {
        media_status_ = InvalidMedia; // no new pipeline could be made: silent from now on
        return;
    }
    if (source_.isEmpty()) {
        media_status_ = NoMedia;
        return;
    }
    g_object_set(playbin_, "uri", source_.toEncoded().constData(), nullptr);
    media_status_ = LoadingMedia;
    // Loads the track's beginning now, so that play() is heard at once.
    change_state(GST_STATE_PAUSED);
}

void MusicPlayer::setLoops(int loops) {
    if (loops == 0 || loops < Infinite) {
        return; // As QMediaPlayer: no such count.
    }
    loops_ = loops;
    loops_left_ = loops;
}

void MusicPlayer::play() {
    if (playbin_ == nullptr || source_.isEmpty() || playback_state_ == PlayingState) {
        return;
    }
    if (waiting_for_server_) {
        playback_state_ = PlayingState; // heard once the server is back
        return;
    }
    if (loaded_) {
        start_playing();
        return;
    }
    // Not loaded (a new track still loading, or a stopped or ended one): it plays once it is.
    if (media_status_ != LoadingMedia) {
        if (!change_state(GST_STATE_PAUSED, true, 0)) {
            return;
        }
        media_status_ = LoadingMedia;
    }
    playback_state_ = PlayingState;
    play_when_loaded_ = true;
}

void MusicPlayer::start_playing() {
    // The stream is open on the server by now, and a session manager that disregards the stream's request
    // (WirePlumber 0.4) has given it the level it remembers: the player's level goes to it before the first
    // sample. Shown by journey_music_second_start_pipewire; see docs/workarounds.md for when it can go.
    apply_volume();
    if (!change_state(GST_STATE_PLAYING, true, 0)) {
        return;
    }
    playback_state_ = PlayingState;
    if (media_status_ == LoadedMedia) {
        media_status_ = BufferedMedia;
    }
}

void MusicPlayer::stop() {
    if (playbin_ == nullptr || playback_state_ == StoppedState) {
        return;
    }
    halt();
    waiting_for_server_ = false;
    resume_at_ms_ = -1;
    if (media_status_ != InvalidMedia) {
        media_status_ = LoadedMedia;
    }
}

void MusicPlayer::shut_down(int wait_ms) {
    if (playbin_ == nullptr) {
        return;
    }
    // Nothing here touches the pipeline's properties either: playbin asks its sink, and so the server, for
    // its volume.
    GstElement *playbin = let_go_of_pipeline();
    ++run_;
    // Taking the pipeline down waits for a hung server without end (GStreamer 1.22 and 1.26): done aside, and
    // left to finish on its own. Shown by journey_closing ("hung"); can go when pulsesink gives up by itself.
    take_down_aside(playbin, wait_ms);
    playback_state_ = StoppedState;
}

GstElement *MusicPlayer::let_go_of_pipeline() {
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
    bus_ = nullptr;
    // The end-of-round handler points here too, and a pipeline left to finish on its own may outlive the
    // player.
    g_signal_handlers_disconnect_by_data(playbin_, this);
    sink_ = nullptr;
    return std::exchange(playbin_, nullptr);
}

void MusicPlayer::take_down_run() {
    if (playbin_ == nullptr) {
        return;
    }
    GstState state = GST_STATE_NULL;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(playbin_, &state, &pending, 0);
    if (state == GST_STATE_NULL && pending == GST_STATE_VOID_PENDING) {
        return; // nothing runs
    }
    // Tearing a run down waits for its threads, and so for the sound server when one of them waits on it:
    // pulsesink asks the server about its output as a track loads, and waits for the answer without end
    // (GStreamer 1.22 and 1.26). It is done aside; a pipeline that is not down in time is left to finish on
    // its own and a fresh one plays on, so that no screen change waits on the server. Shown by
    // journey_sound_server_hung; can go when pulsesink's waits have a limit.
    if (!take_down_aside(GST_ELEMENT(gst_object_ref(playbin_)), audio_durations::kTrackChangeWaitMs)) {
        replace_stuck_pipeline();
    }
}

void MusicPlayer::replace_stuck_pipeline() {
    gst_object_unref(let_go_of_pipeline());
    make_pipeline();
}

qint64 MusicPlayer::position() const {
    if (playbin_ == nullptr || playback_state_ == StoppedState) {
        return 0;
    }
    gint64 nanoseconds = 0;
    if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0) {
        return 0;
    }
    return nanoseconds / GST_MSECOND;
}

void MusicPlayer::on_bus_message(GstBus *bus, GstMessage *message, void *data) {
    auto *player = static_cast<MusicPlayer *>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        if (player->from_sink(message)) {
            player->sink_failed_ = true;
        }
        break;
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ASYNC_DONE:
        break;
    default:
        return;
    }
    const int run = player->run_.load();
    std::shared_ptr<GstMessage> held(gst_message_ref(message), [](GstMessage *m) { gst_message_unref(m); });
    // Dropped unheard if the player is gone by then, or has gone on with another pipeline.
    QMetaObject::invokeMethod(
        player,
        [player, held, run, bus] {
            if (run == player->run_.load() && bus == player->bus_) {
                player->handle_message(held.get());
            }
        },
        Qt::QueuedConnection);
}

void MusicPlayer::handle_message(GstMessage *message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        loaded_ = true;
        if (resume_at_ms_ >= 0) {
            // Loaded again after the sound server's return: on from where the track was.
            const qint64 at_ms = resume_at_ms_;
            resume_at_ms_ = -1;
            gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                                    static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                    at_ms * GST_MSECOND);
            if (playback_state_ == PlayingState) {
                apply_volume();
                change_state(GST_STATE_PLAYING, true, at_ms);
            }
            break;
        }
        if (media_status_ == LoadingMedia) {
            media_status_ = LoadedMedia;
        }
        if (play_when_loaded_) {
            play_when_loaded_ = false;
            start_playing();
        }
        break;
    case GST_MESSAGE_EOS:
        // The last round has played (further rounds were queued before the end).
        halt();
        media_status_ = EndOfMedia;
        break;
    case GST_MESSAGE_ERROR:
        // pulsesink never connects again by itself once its server has gone (GStreamer 1.22 and 1.26): the
        // track waits for the server's return. Shown by journey_sound_server_restart; can go when it does.
        if (from_sink(message)) {
            wait_for_server(playback_state_ == PlayingState, position());
            break;
        }
        fail();
        break;
    default:
        break;
    }
}

void MusicPlayer::on_about_to_finish(GstElement *playbin, void *data) {
    // On the streaming thread, while the round's last part is still to be heard.
    auto *player = static_cast<MusicPlayer *>(data);
    if (player->loops_.load() != Infinite && player->loops_left_.fetch_sub(1) <= 1) {
        return; // The end: the pipeline runs out and tells the window's thread.
    }
    gchar *uri = nullptr;
    g_object_get(playbin, "current-uri", &uri, nullptr);
    if (uri != nullptr) {
        g_object_set(playbin, "uri", uri, nullptr);
        g_free(uri);
    }
}

bool MusicPlayer::from_sink(GstMessage *message) const {
    GstObject *source = GST_MESSAGE_SRC(message);
    GstElement *sink = sink_.load();
    return sink != nullptr && source != nullptr &&
           (source == GST_OBJECT(sink) || gst_object_has_as_ancestor(source, GST_OBJECT(sink)));
}

void MusicPlayer::resume_after_sound_server() {
    if (playbin_ == nullptr || !waiting_for_server_) {
        return;
    }
    waiting_for_server_ = false;
    media_status_ = LoadingMedia;
    // A load that failed has used up the track: playbin takes it afresh.
    g_object_set(playbin_, "uri", source_.toEncoded().constData(), nullptr);
    // Loads the track again, then (at ASYNC_DONE) seeks to where it was and plays. Should the server be
    // gone again already, the next return tries once more.
    change_state(GST_STATE_PAUSED, playback_state_ == PlayingState, resume_at_ms_);
}

bool MusicPlayer::change_state(int state, bool play_when_back, qint64 from_ms) {
    sink_failed_ = false;
    switch (change_state_aside(state)) {
    case StateChangeOutcome::Made:
        return true;
    case StateChangeOutcome::TookTooLong:
        // The sink waits on the sound server, and the pipeline with it: it is left to finish on its own, and
        // the track waits, in a new pipeline, for the server to answer.
        replace_stuck_pipeline();
        wait_for_server(play_when_back, from_ms);
        return false;
    case StateChangeOutcome::Failed:
        break;
    }
    if (sink_failed_.exchange(false)) {
        wait_for_server(play_when_back, from_ms);
    } else {
        fail();
    }
    return false;
}

MusicPlayer::StateChangeOutcome MusicPlayer::change_state_aside(int state) {
    // Loading a track asks the sound server about its output while the pipeline is locked (pulsesink's caps
    // query, on a streaming thread that the change starts), and a server that never answers held the
    // window's thread in the change for 30 s, until libpulse gave up. The change is made aside and waited
    // for a bounded time, as a pipeline is taken down.
    auto change = std::make_shared<StateChange>();
    auto *held = GST_ELEMENT(gst_object_ref(playbin_));
    // The run that a change finishing late would be for, once the window's thread has given up on it.
    const int late_run = run_.load() + 1;
    const bool in_time = run_with_bounded_wait(
        [change, held, state, answers = late_answers_, late_run] {
            change->result = gst_element_set_state(held, static_cast<GstState>(state));
            const bool given_up = change->settled.exchange(true);
            if (given_up) {
                // Nobody plays this pipeline any more: down it goes, unheard.
                gst_element_set_state(held, GST_STATE_NULL);
            }
            gst_object_unref(held);
            if (given_up && change->result != GST_STATE_CHANGE_FAILURE) {
                // The server has answered after all: the track that waits for it loads again.
                std::lock_guard<std::mutex> lock(answers->mutex);
                if (MusicPlayer *player = answers->player) {
                    QMetaObject::invokeMethod(
                        player,
                        [player, late_run] {
                            if (player->run_.load() == late_run) {
                                player->resume_after_sound_server();
                            }
                        },
                        Qt::QueuedConnection);
                }
            }
        },
        audio_durations::kTrackChangeWaitMs);
    if (!in_time && !change->settled.exchange(true)) {
        return StateChangeOutcome::TookTooLong;
    }
    return change->result != GST_STATE_CHANGE_FAILURE ? StateChangeOutcome::Made : StateChangeOutcome::Failed;
}

void MusicPlayer::wait_for_server(bool playing, qint64 at_ms) {
    halt();
    if (playing) {
        playback_state_ = PlayingState;
    }
    waiting_for_server_ = true;
    resume_at_ms_ = at_ms;
    if (media_status_ != InvalidMedia) {
        media_status_ = LoadingMedia;
    }
}

void MusicPlayer::halt() {
    // The run is down, or its pipeline let go of, before its messages are forgotten.
    take_down_run();
    // Playbin's volume goes back to full whenever it is taken to NULL (GStreamer 1.22 with pulsesink), so
    // the next track would play at full volume whatever the player's level. Shown by test_audio's
    // the_music_keeps_the_sliders_level_through_every_track_change; can go when playbin keeps it.
    apply_volume();
    ++run_;
    loops_left_ = loops_.load();
    playback_state_ = StoppedState;
    loaded_ = false;
    play_when_loaded_ = false;
}

void MusicPlayer::fail() {
    // A missing or undecodable track leaves the music silent; the game goes on.
    halt();
    media_status_ = InvalidMedia;
}

} // namespace rillmint

#pragma once

#include <QObject>
#include <QUrl>

#include <atomic>
#include <memory>

typedef struct _GstBus GstBus;
typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace rillmint {

// The music's player: one GStreamer playbin, driven from the window's thread, with the calls and states of
// a QMediaPlayer (and their names). Qt 6.4's GStreamer media player seeks on the window's thread while its
// decoder's thread may be attaching the audio output, and the two can lock each other up for good when a
// track is set (seen as a window that froze at a track change; bench_media_player_changes, not on Qt 6.8).
// Playbin attaches its outputs itself, and nothing here seeks while a track loads. The player is the game's
// own by now: its loops, its return after the sound server and its bounded waits rest on it.
//
// Threads. The player lives on the window's thread, and every public call (its construction and destruction
// too) comes from there. GStreamer calls in from threads of its own, and only this crosses:
// - the bus's sync handler (on_bus_message) runs on whichever thread posts a message: a streaming thread, or
//   the one that changes the pipeline's state. It sets the atomic sink_failed_ and hands errors, end of
//   stream and ASYNC_DONE to the window's thread as queued calls tagged with the atomic run_ and the bus
//   they came on; a call from an earlier run or an earlier pipeline, or to a player that is gone, is
//   dropped. It reads the atomic sink_.
// - a run is taken down (halt) on a thread of its own while the window's thread waits for it, at most
//   audio_durations::kTrackChangeWaitMs: a pipeline not down by then is let go of (its handlers taken off)
//   and left to that thread, and a new one is made.
// - every other change of the pipeline's state (change_state_aside) is made the same way, with a reference
//   to the pipeline and a shared StateChange whose atomic `settled` tells which side gave up or finished
//   first. A change given up on is let go of as above, and its thread takes the pipeline to NULL once it
//   is done; should the change have succeeded, the thread queues resume_after_sound_server for the run
//   that waits, through late_answers_, whose pointer to the player the destructor clears under its mutex.
// - about-to-finish (on_about_to_finish) runs on a streaming thread and touches only the atomic loop counts
//   and the playbin's current file.
// Every other member is the window thread's alone. Teardown: shut_down takes the sync handler off (no
// message crosses after that), bumps run_ (none already queued is handled), then takes the pipeline to NULL
// and drops it on a thread of its own, waited for at most its `wait_ms` (run_with_bounded_wait); the
// destructor has nothing left to do then. Without shut_down, the destructor takes the pipeline to NULL,
// which ends its streaming threads, before it takes the handler off.
class MusicPlayer : public QObject {
    Q_OBJECT

public:
    enum PlaybackState { StoppedState, PlayingState };
    enum MediaStatus { NoMedia, LoadingMedia, LoadedMedia, BufferedMedia, EndOfMedia, InvalidMedia };
    // The loop count that plays a track for ever.
    static constexpr int Infinite = -1;

    explicit MusicPlayer(QObject *parent = nullptr);
    // Stops the stream and lets go of the pipeline.
    ~MusicPlayer() override;

    // 0.0 (silent) to 1.0 (full), at once and for every track from now on.
    void set_volume(float volume);
    float volume() const { return volume_; }

    // Stops what plays and loads the new track (an empty URL loads nothing).
    void setSource(const QUrl &source);
    QUrl source() const { return source_; }
    // How many times a track plays; Infinite loops it for ever.
    void setLoops(int loops);
    int loops() const { return loops_.load(); }

    // A track plays once it is loaded, and only after its stream has been given the player's level: a
    // sound server may disregard the level that a stream asks for as it opens and give it the one it
    // remembers for the program (PipeWire's, see docs/workarounds.md).
    void play();
    // Silences the music at once; the next play() starts the track from its beginning.
    void stop();
    // Silences the music for good and lets go of the pipeline, waiting for it at most `wait_ms`: on the way
    // out of the game a sound server that hangs would otherwise hold the window for ever.
    void shut_down(int wait_ms);

    // The sound server is back after it had gone: a track that it took down plays on from where it was.
    void resume_after_sound_server();

    PlaybackState playbackState() const { return playback_state_; }
    MediaStatus mediaStatus() const { return media_status_; }
    // Milliseconds into the track; 0 while stopped.
    qint64 position() const;
    // The pipeline itself, to look into; null without GStreamer.
    GstElement *pipeline() const { return playbin_; }

private:
    // Makes the playbin with its sink and handlers; playbin_ stays null if it cannot be made.
    void make_pipeline();
    // Takes the handlers off the pipeline and hands it over, with the player's reference.
    GstElement *let_go_of_pipeline();
    // Leaves the pipeline to the thread still changing its state (which drops it once done) and makes a new
    // one.
    void replace_stuck_pipeline();
    // Takes the pipeline to NULL, or replaces it with a new one where that waits too long on the server.
    void take_down_run();
    // On the thread that posts `message` on `bus`: hands what the player needs to the window's thread.
    static void on_bus_message(GstBus *bus, GstMessage *message, void *player);
    static void on_about_to_finish(GstElement *playbin, void *player);
    void handle_message(GstMessage *message);
    void apply_volume();
    // Gives the loaded track's stream the player's level, then plays it.
    void start_playing();
    // Ends the pipeline's run: silent, stopped, its loop count full again.
    void halt();
    void fail();
    enum class StateChangeOutcome { Made, Failed, TookTooLong };
    // Takes the pipeline to `state` on a thread of its own, waiting for it at most
    // audio_durations::kTrackChangeWaitMs; a change that takes longer is left to finish on its own.
    StateChangeOutcome change_state_aside(int state);
    // Takes the pipeline to `state`; false if it failed. A sink that could not reach the sound server leaves
    // the track waiting for the server, to be played from `from_ms` on its return if `play_when_back` (see
    // wait_for_server); any other failure leaves it silent.
    bool change_state(int state, bool play_when_back = false, qint64 from_ms = 0);
    // The sound server is gone: the track waits for it, silent, with nothing running meanwhile, and is
    // played from `at_ms` when the server is back if `playing`.
    void wait_for_server(bool playing, qint64 at_ms);
    // Whether `message` comes from the sink, which fails when the sound server goes.
    bool from_sink(GstMessage *message) const;

    GstElement *playbin_ = nullptr;
    GstBus *bus_ = nullptr;
    std::atomic<GstElement *> sink_{nullptr};
    float volume_ = 1.0f;
    QUrl source_;
    // Read by the streaming thread at the end of each round.
    std::atomic<int> loops_{1};
    std::atomic<int> loops_left_{1};
    // Where the track was when the sound server went, or -1: it plays on from there when the server is back.
    qint64 resume_at_ms_ = -1;
    bool waiting_for_server_ = false;
    // Set from the pipeline's thread when the sink reports an error: its failure to reach the sound server
    // comes as one, posted while a state change fails.
    std::atomic<bool> sink_failed_{false};
    PlaybackState playback_state_ = StoppedState;
    MediaStatus media_status_ = NoMedia;
    // Bumped with every new track or stop, so that messages of the pipeline's earlier run are ignored.
    std::atomic<int> run_{0};
    // The track is loaded and its stream open on the sound server (the pipeline has prerolled).
    bool loaded_ = false;
    // Told, from a state change's own thread, when a change that was given up on finishes after all.
    struct LateAnswers;
    std::shared_ptr<LateAnswers> late_answers_;
    // play() came before the track was loaded: it plays once it is, at the player's level.
    bool play_when_loaded_ = false;
};

} // namespace rillmint

#pragma once

// The sound's durations and starting levels, in one place.

namespace rillmint {

namespace audio_durations {
// The latency that each sound effect's stream asks of the sound server: what the server mixes ahead of
// what is heard. A sound is handed over whole, so this bounds only how soon it starts.
inline constexpr int kEffectStreamBufferMs = 50;
// How long the sound effects wait before they look for a sound server that has gone (or never was) again.
inline constexpr int kSoundServerRetryMs = 250;
// The longest that closing the game waits for the music's pipeline, and then for the sound effects'
// thread, to let go of the sound server: a server that hangs must not keep the game from ending.
inline constexpr int kSoundServerExitWaitMs = 500;
// The longest that a change of track waits for the last track's pipeline to come down before it goes on with
// a new pipeline: a sound server that does not answer the music's sink must not hold up a screen change.
inline constexpr int kTrackChangeWaitMs = 250;
// The longest that decoding one sound effect may take; a file that takes longer stays silent.
inline constexpr int kEffectDecodeLimitMs = 10000;
} // namespace audio_durations

// The format that every sound effect is decoded to and played in: 16-bit stereo at 44.1 kHz, interleaved.
namespace effect_format {
inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;
inline constexpr int kBytesPerSample = 2;
inline constexpr int kBytesPerFrame = kChannels * kBytesPerSample;
// The bytes that `ms` milliseconds of sound take, in whole frames.
inline constexpr long long bytes_for_ms(long long ms) {
    return ms * kSampleRate / 1000 * kBytesPerFrame;
}
// The milliseconds that `bytes` of sound last, rounded down.
inline constexpr long long ms_for_bytes(long long bytes) {
    return bytes / kBytesPerFrame * 1000 / kSampleRate;
}
} // namespace effect_format

// A stream property that asks PipeWire's session manager to leave the stream's level alone: neither give it
// the level it remembers for the program when it connects, nor remember the level that it plays at. The game
// sets its own levels (WirePlumber 0.5 honours it; 0.4.13 compares it with a boolean and never matches).
namespace stream_properties {
inline constexpr char kRestoreLevelKey[] = "state.restore-props";
inline constexpr char kRestoreLevelNever[] = "false";
} // namespace stream_properties

namespace audio_levels {
// The music's and the effects' levels when the game starts, in percent (the title screen's sliders).
inline constexpr int kInitialBgmVolume = 50;
inline constexpr int kInitialSeVolume = 100;
} // namespace audio_levels

} // namespace rillmint

// A small offline synthesizer: oscillators, envelopes, filters, instruments, drums, reverb and mastering.
// Everything is computed in double precision from fixed seeds, note by note, so a note sounds the same
// wherever it is placed; that keeps looped music continuous when its tail is folded onto its start.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
using Mono = std::vector<double>;

double midiToHz(double midi);
// "C4", "F#3", "Bb5" -> MIDI number; "r" or "-" -> -1 (a rest).
int noteNumber(const char *name);

// A stereo buffer that grows as notes are added.
struct Track {
    Mono l, r;
    size_t size() const { return l.size(); }
    void ensure(size_t n);
    // Adds a mono signal at sample `at`, panned (-1 left .. +1 right) with constant power.
    void add(const Mono &x, size_t at, double gain, double pan);
    void mixIn(const Track &o, double gain = 1.0);
};

// ---- building blocks
// Attack / decay / sustain level / release envelope, `gate` seconds held. Returns the length in samples.
Mono adsr(double gate, double a, double d, double s, double r);
// Exponential-decay envelope with a short attack.
Mono percEnv(double length, double attack, double tau);
double polyBlep(double t, double dt);

// Topology-preserving state variable filter.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double lp = 0, bp = 0, hp = 0;
    void run(double x, double cutoffHz, double q);
};

// ---- instruments: return a mono note of `dur` seconds held (plus its release), velocity 0..1
using Instrument = std::function<Mono(double hz, double dur, double vel, std::uint64_t seed)>;
Mono ePiano(double hz, double dur, double vel, std::uint64_t seed);
Mono vibes(double hz, double dur, double vel, std::uint64_t seed);
Mono bell(double hz, double dur, double vel, std::uint64_t seed);
Mono pad(double hz, double dur, double vel, std::uint64_t seed);
Mono strings(double hz, double dur, double vel, std::uint64_t seed);
Mono softBass(double hz, double dur, double vel, std::uint64_t seed);
Mono pluckBass(double hz, double dur, double vel, std::uint64_t seed);
Mono pluck(double hz, double dur, double vel, std::uint64_t seed);
Mono stab(double hz, double dur, double vel, std::uint64_t seed);
Mono squareLead(double hz, double dur, double vel, std::uint64_t seed);
Mono flute(double hz, double dur, double vel, std::uint64_t seed);
Mono chip(double hz, double dur, double vel, std::uint64_t seed);

// ---- drums
Mono kick(double vel, std::uint64_t seed);
Mono snare(double vel, std::uint64_t seed);
Mono clap(double vel, std::uint64_t seed);
Mono hat(double vel, bool open, std::uint64_t seed);
Mono shaker(double vel, std::uint64_t seed);
Mono rim(double vel, std::uint64_t seed);
Mono cymbal(double vel, double length, std::uint64_t seed);
Mono swell(double length, std::uint64_t seed); // reversed-cymbal rise

// ---- effects and mastering
// Stereo reverb (parallel combs and allpasses per channel) of `in`; returns wet only, `tail` seconds longer.
Track reverb(const Track &in, double roomSize, double damping, double tail);
// Ping-pong delay, wet only.
Track pingPong(const Track &in, double delaySec, double feedback, double tail);
// Adds everything past `loopLength` samples back onto the start, then cuts to that length.
void fold(Track &t, size_t loopLength);
// Short fades at both ends (for one-shot sounds).
void fadeEdges(Track &t, double inSec, double outSec);
// Gentle 4-pole low-pass. With `circular` the filter is first run over the end of the track, so a
// looping track stays continuous across its loop point.
void lowpass(Track &t, double hz, bool circular);
// Feed-forward compressor (for one-shot sounds only: it has memory).
void compress(Track &t, double thresholdDb, double ratio, double attackSec, double releaseSec);
// Look-ahead peak limiter: peaks never pass `ceilingDb`, the gain moves smoothly (one-shot sounds only).
void limit(Track &t, double ceilingDb, double lookaheadSec, double releaseSec);
// Scales to the target RMS, then bends peaks softly under `ceilingDb`. Memoryless, so loops stay seamless.
// With `limiter` (one-shot sounds) a look-ahead limiter first takes the peaks, and the gain is iterated so
// that the limited sound still reaches the target RMS.
void master(Track &t, double rmsDb, double ceilingDb, bool limiter = false);

struct Levels {
    double peakDb, rmsDb, seconds;
};
Levels measure(const Track &t);

// 16-bit PCM WAV, mono (left channel only) or stereo.
void writeWav(const Track &t, const QString &path, bool stereo);

std::uint64_t hash(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0);

} // namespace synth

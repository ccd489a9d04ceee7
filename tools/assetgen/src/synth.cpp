/*
 * Builds sound from arithmetic: instrument and drum functions compute one note or hit as a mono
 * buffer, `Track::add` places it in a stereo mix, and the effects then shape, level and save that
 * mix. Most instruments multiply oscillators by an envelope, often through an `Svf` filter.
 * `reverb` and `pingPong` return a new track holding only the effect, while `fold`, `fadeEdges`,
 * `lowpass`, `compress`, `limit` and `master` change the track in place, so their order affects
 * the result. Noise and random phases come from seeds given by the caller. Bad note names and
 * failed writes end the process.
 */
#include "synth.h"

#include "paint.h" // Rng

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace synth {

namespace {
constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kDt = 1.0 / kRate;

// Rounds to the nearest sample and turns negative times into 0, since converting a negative double
// to `size_t` is undefined.
size_t samples(double sec) { return size_t(std::max(0.0, std::round(sec * kRate))); }
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// White noise in [-1, 1] from a seeded generator.
struct Noise {
    Rng rng;
    explicit Noise(std::uint64_t seed) : rng(seed) {}
    double operator()() { return rng.uniform() * 2.0 - 1.0; }
};
} // namespace

// Mixes three numbers into one repeatable value. The running `h` feeds each step, so the order of
// the arguments matters: (1, 2, 3) and (3, 2, 1) take different paths.
std::uint64_t hash(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t v : {a, b, c}) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

// Equal temperament anchored at note 69 = 440 Hz. Twelve steps double the frequency, so 81 gives
// 880 Hz; fractional notes work too.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Parses a letter, any run of '#' or 'b', then an octave. "F#6" gives 5 + 1 + 12 * 7 = 90. Null,
// empty, and names starting with 'r' or '-' return -1, which callers must check before treating
// the result as a pitch. Letters are upper case only; another first character ends the process.
int noteNumber(const char *name) {
    if (!name || !*name || name[0] == 'r' || name[0] == '-')
        return -1;
    // Semitones above C, indexed from 'A'. Octave numbers change at C, so A and B hold the highest
    // values although they come first.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        std::fprintf(stderr, "assetgen: bad note %s\n", name);
        std::exit(1);
    }
    int n = base[letter - 'A'];
    int i = 1;
    for (; name[i] == '#' || name[i] == 'b'; ++i)
        n += name[i] == '#' ? 1 : -1;
    // `atoi` yields 0 when no digits follow, so a bare "C" becomes note 12.
    const int octave = std::atoi(name + i);
    return 12 * (octave + 1) + n;
}

// Only grows, never trims. It tests `l` alone, so code that resizes the channels by hand must keep
// both the same length.
void Track::ensure(size_t n) {
    if (l.size() < n) {
        l.resize(n, 0.0);
        r.resize(n, 0.0);
    }
}

// `at` is an offset in samples, and the track grows to fit. The pan law keeps power constant,
// scaled by the square root of 2 so that the centre has unity gain: pan 0 gives 1.0 on both sides,
// while pan -1 gives 1.414 left and 0 right.
void Track::add(const Mono &x, size_t at, double gain, double pan) {
    ensure(at + x.size());
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * M_PI / 4.0;
    const double gl = gain * std::cos(a) * M_SQRT2, gr = gain * std::sin(a) * M_SQRT2;
    for (size_t i = 0; i < x.size(); ++i) {
        l[at + i] += x[i] * gl;
        r[at + i] += x[i] * gr;
    }
}

void Track::mixIn(const Track &o, double gain) {
    ensure(o.size());
    for (size_t i = 0; i < o.size(); ++i) {
        l[i] += o.l[i] * gain;
        r[i] += o.r[i] * gain;
    }
}

// `gate` is how long the note is held; the release follows it, so the buffer lasts `gate + r`
// seconds. Instruments size their output from this buffer. `d` is a time constant, not a duration:
// with `s` = 0.8 the level is still about 0.87 at `d` seconds after the attack.
Mono adsr(double gate, double a, double d, double s, double r) {
    const size_t n = samples(gate + r);
    Mono e(n);
    double level = 0, atRelease = -1;
    for (size_t i = 0; i < n; ++i) {
        const double t = i * kDt;
        if (t < gate) {
            if (t < a)
                level = t / a;
            else
                level = s + (1 - s) * std::exp(-(t - a) / std::max(1e-4, d));
        } else {
            // Captures the level once, at the first release sample, with -1 meaning not yet
            // captured. A note let go during its attack therefore fades from where it got to
            // instead of jumping to the sustain level.
            if (atRelease < 0)
                atRelease = level;
            const double u = (t - gate) / r;
            // The linear factor brings the level to zero at the end of the buffer, which the
            // exponential alone would never reach. Halfway through, about 11% of the captured
            // level is left.
            level = atRelease * (1.0 - u) * std::exp(-3.0 * u);
        }
        e[i] = level;
    }
    return e;
}

// Linear rise over `attack`, then exponential decay with time constant `tau`, counted from the end
// of the rise. An `attack` of 0 starts at full level. `tau` must be positive because it is a
// divisor.
Mono percEnv(double length, double attack, double tau) {
    const size_t n = samples(length);
    Mono e(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = i * kDt;
        const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
        // Fade the last 10 ms so nothing is cut with a click.
        const double end = std::min(1.0, (length - t) / 0.01);
        e[i] = rise * std::exp(-std::max(0.0, t - attack) / tau) * std::max(0.0, end);
    }
    return e;
}

// Smooths the jump of a waveform over one sample on either side, which reduces aliasing. `t` is
// the phase in 0..1 and `dt` the phase step per sample. The correction runs from 0 up to 1 just
// before the wrap and from -1 back to 0 just after it, and is 0 elsewhere.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Filters one sample and leaves low-pass, band-pass and high-pass results in `lp`, `bp` and `hp`.
// `ic1` and `ic2` carry the state between calls, so each signal needs its own `Svf` and samples
// must arrive in order. Coefficients are recomputed on every call, which lets callers sweep the
// cutoff. `q` must not be 0.
void Svf::run(double x, double cutoffHz, double q) {
    // The clamp keeps the angle below a quarter turn, where `tan` would blow up and then turn
    // negative.
    const double g = std::tan(M_PI * std::clamp(cutoffHz, 10.0, kRate * 0.45) / kRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1, a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = x - k * v1 - v2;
}

namespace {
// At phase 0 the plain ramp is -1 and the correction is -1, giving 0: the wrap passes through the
// middle instead of jumping from 1 to -1.
double saw(double phase, double dt) { return 2.0 * phase - 1.0 - polyBlep(phase, dt); }
// Has two edges per cycle, so it needs two corrections: one added at the rise at phase 0, one
// subtracted at the fall at `width`. `p2` is the phase measured from the fall, wrapped back into
// 0..1.
double pulse(double phase, double dt, double width) {
    double v = phase < width ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double p2 = phase - width;
    if (p2 < 0)
        p2 += 1.0;
    v -= polyBlep(p2, dt);
    return v;
}
double wrap(double x) { return x - std::floor(x); }
} // namespace

// ---------------------------------------------------------------- instruments

Mono ePiano(double hz, double dur, double vel, std::uint64_t) {
    const double decay = 1.6 * std::pow(220.0 / hz, 0.35);
    Mono env = adsr(dur, 0.003, decay, 0.0, 0.25);
    Mono out(env.size());
    // Harder notes are brighter as well as louder: the modulation depth starts at 3.05 for `vel` 1
    // and 1.45 for `vel` 0, then sinks towards 0.25.
    const double index0 = 1.2 + 1.6 * vel;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const double idx = index0 * std::exp(-t / 0.45) + 0.25;
        const double mod = std::sin(kTwoPi * hz * t);
        const double body = std::sin(kTwoPi * hz * t + idx * mod);
        // The partial at 14 times the note is dropped once it would reach 16 kHz, that is for
        // notes from about 1143 Hz up.
        const double tine = hz * 14 < 16000 ? 0.18 * std::sin(kTwoPi * hz * 14 * t) * std::exp(-t / 0.018) : 0.0;
        out[i] = (0.8 * body + tine + 0.15 * std::sin(kTwoPi * hz * 2 * t) * std::exp(-t / 0.3)) * env[i] * vel;
    }
    return out;
}

// Rings on after `dur`: the buffer is at least 2 s long and the gate only speeds up the decay. The
// tremolo, between 0.78 and 1, touches the fundamental alone.
Mono vibes(double hz, double dur, double vel, std::uint64_t) {
    const double len = std::max(dur, 0.2) + 1.8;
    Mono out(samples(len));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const double trem = 1.0 - 0.22 * (0.5 - 0.5 * std::cos(kTwoPi * 5.2 * t));
        const double gate = t < dur ? 1.0 : std::exp(-(t - dur) / 0.25);
        const double a = std::min(1.0, t / 0.002);
        const double fund = std::sin(kTwoPi * hz * t) * std::exp(-t / 1.1);
        const double partial = 0.32 * std::sin(kTwoPi * hz * 4.0 * t) * std::exp(-t / 0.12);
        const double strike = 0.12 * std::sin(kTwoPi * hz * 10.0 * t) * std::exp(-t / 0.01);
        // The decay has not reached zero when the buffer ends, so the last 20 ms are ramped down
        // to avoid a click.
        const double end = std::min(1.0, (len - t) / 0.02);
        out[i] = (fund * trem + partial + strike) * a * gate * end * vel;
    }
    return out;
}

// The modulator runs at 3.5 times the note, so the sidebands are not whole multiples of it and
// sound metallic. The result is at least 1.5 s long even for a very short `dur`; callers wanting a
// short effect must trim the track.
Mono bell(double hz, double dur, double vel, std::uint64_t) {
    const double len = std::max(dur, 0.1) + 1.4;
    Mono out(samples(len));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const double idx = 2.6 * std::exp(-t / 0.25) + 0.4;
        const double a = std::min(1.0, t / 0.001);
        const double gate = t < dur ? 1.0 : std::exp(-(t - dur) / 0.35);
        const double end = std::min(1.0, (len - t) / 0.02);
        const double v = std::sin(kTwoPi * hz * t + idx * std::sin(kTwoPi * hz * 3.5 * t)) * std::exp(-t / 0.7) +
                         0.25 * std::sin(kTwoPi * hz * 2.0 * t) * std::exp(-t / 0.35);
        out[i] = v * a * gate * end * vel;
    }
    return out;
}

namespace {
// Shared voice of `pad` and `strings`: three detuned saws and a sine, through two low-pass filters
// in series. The cutoff follows the envelope, so the sound opens as it swells: for `pad` it peaks
// at 700 * 1.8 = 1260 Hz.
Mono sawEnsemble(double hz, double dur, double vel, std::uint64_t seed, double attack, double release,
                 double cutoff, double brightness) {
    Mono env = adsr(dur, attack, 0.6, 0.85, release);
    Mono out(env.size());
    Rng rng(seed);
    const double det[] = {-0.11, 0.0, 0.09}; // semitones
    double ph[3];
    // Random starting phases stop the three saws from beginning in step, which would give every
    // note the same hard onset.
    for (double &p : ph)
        p = rng.uniform();
    Svf f1, f2;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        double s = 0;
        for (int k = 0; k < 3; ++k) {
            // Each saw drifts at its own slow rate (0.3, 0.5 and 0.7 Hz). Because the frequency
            // changes, the phase has to be accumulated in `ph` and cannot be computed from `t`.
            const double f = hz * std::pow(2.0, det[k] / 12.0) * (1.0 + 0.0015 * std::sin(kTwoPi * (0.3 + 0.2 * k) * t));
            const double dt = f * kDt;
            s += saw(ph[k], dt);
            ph[k] = wrap(ph[k] + dt);
        }
        s = s / 3.0 + 0.3 * std::sin(kTwoPi * hz * t);
        const double c = cutoff * (1.0 + brightness * env[i]);
        f1.run(s, c, 0.6);
        f2.run(f1.lp, c, 0.6);
        out[i] = f2.lp * env[i] * vel;
    }
    return out;
}
} // namespace

Mono pad(double hz, double dur, double vel, std::uint64_t seed) {
    return sawEnsemble(hz, dur, vel, seed, 0.45, 0.9, 700, 0.8);
}

Mono strings(double hz, double dur, double vel, std::uint64_t seed) {
    return sawEnsemble(hz, dur, vel, seed, 0.18, 0.6, 1400, 1.2);
}

// `tanh` flattens the sine's peaks and so adds odd harmonics, which help a low note to be heard on
// small speakers.
Mono softBass(double hz, double dur, double vel, std::uint64_t) {
    Mono env = adsr(dur, 0.006, 0.5, 0.6, 0.09);
    Mono out(env.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const double s = std::sin(kTwoPi * hz * t);
        const double warm = std::tanh(1.8 * s) * 0.5 + 0.5 * s;
        const double pluckTone = 0.25 * std::sin(kTwoPi * hz * 3 * t) * std::exp(-t / 0.05);
        out[i] = (warm + pluckTone) * env[i] * vel;
    }
    return out;
}

// The filter closes from 2050 Hz towards 250 Hz within a fraction of a second, which makes the
// pluck. The separate sine keeps the fundamental steady underneath.
Mono pluckBass(double hz, double dur, double vel, std::uint64_t seed) {
    Mono env = adsr(dur, 0.003, 0.25, 0.55, 0.05);
    Mono out(env.size());
    Rng rng(seed);
    double ph = rng.uniform();
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const double dt = hz * kDt;
        const double s = saw(ph, dt);
        ph = wrap(ph + dt);
        f.run(s, 250 + 1800 * std::exp(-t / 0.07), 0.9);
        out[i] = (0.75 * f.lp + 0.55 * std::sin(kTwoPi * hz * t)) * env[i] * vel;
    }
    return out;
}

Mono pluck(double hz, double dur, double vel, std::uint64_t seed) {
    // Karplus-Strong string with a seeded noise burst.
    const double len = std::max(dur, 0.1) + 1.2;
    Mono out(samples(len));
    const double period = kRate / hz;
    const size_t n = size_t(period);
    const double frac = period - n;
    Mono line(n + 2);
    Noise noise(seed);
    double lpState = 0;
    // Smoothing the burst removes some of its harshest highs before it starts to circulate.
    for (double &v : line) {
        lpState = 0.5 * lpState + 0.5 * noise();
        v = lpState;
    }
    size_t pos = 0;
    double prev = 0;
    const double damp = 0.996 - 0.0000025 * hz;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const size_t a = pos, b = (pos + 1) % line.size();
        const double cur = line[a] * (1 - frac) + line[b] * frac;
        // Averaging neighbouring samples takes away highs faster than lows on each trip round the
        // line, as in a real string. `damp` below 1 makes the whole note die out.
        const double next = damp * 0.5 * (cur + prev);
        prev = cur;
        line[a] = next;
        pos = (pos + 1) % line.size();
        const double gate = t < dur ? 1.0 : std::exp(-(t - dur) / 0.12);
        const double end = std::min(1.0, (len - t) / 0.02);
        out[i] = cur * gate * end * vel * 1.6;
    }
    return out;
}

// Two square waves 0.4% either side of the note beat against each other. The filter falls quickly
// from 4100 Hz towards 900 Hz to give the short bite.
Mono stab(double hz, double dur, double vel, std::uint64_t seed) {
    Mono env = adsr(dur, 0.002, 0.12, 0.3, 0.06);
    Mono out(env.size());
    Rng rng(seed);
    double ph[2] = {rng.uniform(), rng.uniform()};
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        double s = 0;
        for (int k = 0; k < 2; ++k) {
            const double dt = hz * (k ? 1.004 : 0.996) * kDt;
            s += pulse(ph[k], dt, 0.5);
            ph[k] = wrap(ph[k] + dt);
        }
        f.run(s * 0.5, 900 + 3200 * std::exp(-t / 0.06), 0.8);
        out[i] = f.lp * env[i] * vel;
    }
    return out;
}

Mono squareLead(double hz, double dur, double vel, std::uint64_t seed) {
    Mono env = adsr(dur, 0.004, 0.2, 0.75, 0.08);
    Mono out(env.size());
    Rng rng(seed);
    double ph = rng.uniform();
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        // Vibrato waits 0.18 s, then grows to full depth by 0.43 s, so short notes stay steady.
        const double vibDepth = std::clamp((t - 0.18) / 0.25, 0.0, 1.0) * 0.0045;
        const double fr = hz * (1.0 + vibDepth * std::sin(kTwoPi * 5.6 * t));
        const double dt = fr * kDt;
        const double s = pulse(ph, dt, 0.3);
        ph = wrap(ph + dt);
        f.run(s, 3400 + 3000 * std::exp(-t / 0.08), 0.7);
        out[i] = (0.8 * f.lp + 0.25 * std::sin(kTwoPi * fr * t)) * env[i] * vel;
    }
    return out;
}

// Sine harmonics plus noise band-passed around twice the note. The breath is strongest at the
// onset, 0.62 falling towards 0.12, to imitate the puff of air that starts the tone.
Mono flute(double hz, double dur, double vel, std::uint64_t seed) {
    Mono env = adsr(dur, 0.05, 0.3, 0.85, 0.18);
    Mono out(env.size());
    Noise noise(seed);
    Svf breath;
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const double vibDepth = std::clamp((t - 0.25) / 0.4, 0.0, 1.0) * 0.004;
        const double fr = hz * (1.0 + vibDepth * std::sin(kTwoPi * 5.0 * t));
        ph = wrap(ph + fr * kDt);
        const double tone = std::sin(kTwoPi * ph) + 0.22 * std::sin(2 * kTwoPi * ph) + 0.06 * std::sin(3 * kTwoPi * ph);
        breath.run(noise(), hz * 2.0, 1.5);
        const double chiff = std::exp(-t / 0.04);
        out[i] = (tone + breath.bp * (0.12 + 0.5 * chiff)) * env[i] * vel;
    }
    return out;
}

// A 25% pulse mixed with a triangle. Vibrato starts only after 0.12 s, so blips shorter than that
// stay at a fixed pitch. The seed is ignored.
Mono chip(double hz, double dur, double vel, std::uint64_t) {
    Mono env = adsr(dur, 0.002, 0.08, 0.8, 0.05);
    Mono out(env.size());
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        const double vibDepth = std::clamp((t - 0.12) / 0.15, 0.0, 1.0) * 0.008;
        const double fr = hz * (1.0 + vibDepth * std::sin(kTwoPi * 7.0 * t));
        const double dt = fr * kDt;
        const double s = pulse(ph, dt, 0.25) * 0.7 + 0.3 * (4.0 * std::fabs(ph - 0.5) - 1.0);
        ph = wrap(ph + dt);
        out[i] = s * env[i] * vel;
    }
    return out;
}

// ---------------------------------------------------------------- drums

Mono kick(double vel, std::uint64_t seed) {
    const double len = 0.45;
    Mono out(samples(len));
    Noise noise(seed);
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        // The pitch drops from 158 Hz to 48 Hz. The changing frequency is summed into `ph`;
        // multiplying it by `t` would bend the sweep.
        const double f = 48 + 110 * std::exp(-t / 0.035);
        ph = wrap(ph + f * kDt);
        const double body = std::sin(kTwoPi * ph) * std::exp(-t / 0.16);
        const double click = noise() * std::exp(-t / 0.003) * 0.25;
        const double end = std::min(1.0, (len - t) / 0.02);
        out[i] = std::tanh(1.5 * (body + click)) * vel * end;
    }
    return out;
}

Mono snare(double vel, std::uint64_t seed) {
    const double len = 0.3;
    Mono out(samples(len));
    Noise noise(seed);
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        f.run(noise(), 3000, 0.7);
        const double tone = std::sin(kTwoPi * 185 * t) * std::exp(-t / 0.04);
        const double end = std::min(1.0, (len - t) / 0.02);
        out[i] = (0.7 * (f.bp + 0.5 * f.hp) * std::exp(-t / 0.09) + 0.5 * tone) * vel * end;
    }
    return out;
}

Mono clap(double vel, std::uint64_t seed) {
    const double len = 0.35;
    Mono out(samples(len));
    Noise noise(seed);
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        f.run(noise(), 1300, 1.2);
        double e = std::exp(-t / 0.11);
        // Three quick bursts at 0, 11 and 22 ms imitate several hands. Taking the larger of burst
        // and tail, not their sum, keeps the level at or below 1 and leaves the tail to carry on
        // after 33 ms.
        for (int k = 0; k < 3; ++k) {
            const double tk = t - k * 0.011;
            if (tk >= 0 && tk < 0.011)
                e = std::max(e, std::exp(-tk / 0.004));
        }
        const double end = std::min(1.0, (len - t) / 0.02);
        out[i] = f.bp * 1.6 * e * vel * end;
    }
    return out;
}

Mono hat(double vel, bool open, std::uint64_t seed) {
    const double len = open ? 0.45 : 0.09;
    const double tau = open ? 0.16 : 0.022;
    Mono out(samples(len));
    Noise noise(seed);
    Svf f, g;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        f.run(noise(), 7500, 0.7);
        g.run(f.hp, 11000, 0.8);
        const double end = std::min(1.0, (len - t) / 0.01);
        // Subtracting part of the content below 11 kHz thins the lower end of the already
        // high-passed noise.
        out[i] = (f.hp - 0.4 * g.lp) * std::exp(-t / tau) * vel * end;
    }
    return out;
}

Mono shaker(double vel, std::uint64_t seed) {
    const double len = 0.12;
    Mono out(samples(len));
    Noise noise(seed);
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        f.run(noise(), 6000, 1.0);
        const double e = std::min(1.0, t / 0.012) * std::exp(-t / 0.035);
        out[i] = f.bp * e * vel;
    }
    return out;
}

// Has no closing ramp: by 0.12 s the tone has decayed by a factor of e^-10, so the cut is
// inaudible.
Mono rim(double vel, std::uint64_t seed) {
    const double len = 0.12;
    Mono out(samples(len));
    Noise noise(seed);
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        f.run(noise(), 2500, 3.0);
        const double tone = std::sin(kTwoPi * 1650 * t) * 0.6 + std::sin(kTwoPi * 520 * t) * 0.4;
        out[i] = (tone * std::exp(-t / 0.012) + f.bp * std::exp(-t / 0.006)) * vel;
    }
    return out;
}

// Six square waves at unrelated ratios give a clangorous tone under the noise. The decay scales
// with `length`, so a longer cymbal also fades more slowly.
Mono cymbal(double vel, double length, std::uint64_t seed) {
    Mono out(samples(length));
    Noise noise(seed);
    Svf f;
    const double ratios[] = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
    double ph[6] = {0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        double metal = 0;
        for (int k = 0; k < 6; ++k) {
            ph[k] = wrap(ph[k] + 420 * ratios[k] * kDt);
            metal += ph[k] < 0.5 ? 1 : -1;
        }
        f.run(noise() * 0.8 + metal * 0.08, 6500, 0.6);
        const double end = std::min(1.0, (length - t) / 0.05);
        out[i] = f.hp * std::exp(-t / (length * 0.3)) * vel * end;
    }
    return out;
}

// A cymbal played backwards, so the loudest point is the last sample. Place it `length` seconds
// before the beat it should lead into.
Mono swell(double length, std::uint64_t seed) {
    Mono c = cymbal(1.0, length, seed);
    std::reverse(c.begin(), c.end());
    return c;
}

// ---------------------------------------------------------------- effects

namespace {
// Echo loop with a low-pass in the feedback path, so repeats get duller as they fade. `feedback`
// must stay below 1 or the loop never dies out. The returned value is read before the new input is
// stored, giving a delay of exactly `buf.size()` samples.
struct Comb {
    Mono buf;
    size_t pos = 0;
    double store = 0;
    explicit Comb(size_t n) : buf(n, 0.0) {}
    double run(double x, double feedback, double damp) {
        const double y = buf[pos];
        store = y * (1 - damp) + store * damp;
        buf[pos] = x + store * feedback;
        pos = (pos + 1) % buf.size();
        return y;
    }
};
// Smears the echoes in time to thicken the tail. The buffer must not be empty, since its size is
// used as a modulus.
struct Allpass {
    Mono buf;
    size_t pos = 0;
    explicit Allpass(size_t n) : buf(n, 0.0) {}
    double run(double x) {
        const double b = buf[pos];
        const double y = -x + b;
        buf[pos] = x + b * 0.5;
        pos = (pos + 1) % buf.size();
        return y;
    }
};
} // namespace

// Eight parallel combs make the tail and four all-passes in series make it denser. The dry signal
// is not included; mix it back with `mixIn`. The result is `tail` seconds longer than the input
// and stops there without a fade. Delay lengths are in samples, so their times depend on `kRate`.
Track reverb(const Track &in, double roomSize, double damping, double tail) {
    static const size_t combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const size_t allpasses[] = {556, 441, 341, 225};
    const size_t spread = 23;
    const size_t predelay = samples(0.018);
    Track out;
    const size_t n = in.size() + samples(tail);
    out.ensure(n);
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<Comb> cs;
        std::vector<Allpass> as;
        // The right channel's lines are 23 samples longer, so the two sides differ and the tail
        // sounds wide even for a centred source.
        for (size_t c : combs)
            cs.emplace_back(c + (ch ? spread : 0));
        for (size_t a : allpasses)
            as.emplace_back(a + (ch ? spread : 0));
        const Mono &src = ch ? in.r : in.l;
        const Mono &other = ch ? in.l : in.r;
        Mono &dst = ch ? out.r : out.l;
        for (size_t i = 0; i < n; ++i) {
            double x = 0;
            if (i >= predelay && i - predelay < src.size())
                x = 0.015 * (0.8 * src[i - predelay] + 0.2 * other[i - predelay]);
            double y = 0;
            for (Comb &c : cs)
                y += c.run(x, roomSize, damping);
            for (Allpass &a : as)
                y = a.run(y);
            dst[i] = y;
        }
    }
    return out;
}

// Returns only the echoes. Input enters the left line as a mono sum, the left output feeds the
// right line and the right feeds the left, so repeats alternate: left after one delay, right after
// two. `delaySec` must round to at least one sample, because `d` is used as a modulus.
Track pingPong(const Track &in, double delaySec, double feedback, double tail) {
    const size_t d = samples(delaySec);
    Track out;
    const size_t n = in.size() + samples(tail);
    out.ensure(n);
    Mono bl(d, 0.0), br(d, 0.0);
    size_t pos = 0;
    double lpL = 0, lpR = 0;
    for (size_t i = 0; i < n; ++i) {
        const double xl = i < in.size() ? in.l[i] : 0.0;
        const double xr = i < in.size() ? in.r[i] : 0.0;
        const double yl = bl[pos], yr = br[pos];
        // Both outputs were read before either line is overwritten at `pos`. The smoothing dulls
        // each further repeat.
        lpL = 0.6 * lpL + 0.4 * yr;
        lpR = 0.6 * lpR + 0.4 * yl;
        bl[pos] = 0.5 * (xl + xr) + lpL * feedback;
        br[pos] = lpR * feedback;
        pos = (pos + 1) % d;
        out.l[i] = yl;
        out.r[i] = yr;
    }
    return out;
}

// Adds whatever rings past the loop end onto its start, so a repeating track keeps its tails
// across the seam. With a loop of 100 and 250 samples, 100..199 land on 0..99 and 200..249 on
// 0..49. Shorter tracks are padded with silence. `loopLength` must not be 0.
void fold(Track &t, size_t loopLength) {
    t.ensure(loopLength);
    for (size_t i = loopLength; i < t.size(); ++i) {
        t.l[i % loopLength] += t.l[i];
        t.r[i % loopLength] += t.r[i];
    }
    t.l.resize(loopLength);
    t.r.resize(loopLength);
}

// Linear fades that reach exactly 0 on the first and last samples: a 4-sample fade-out gives 3/4,
// 2/4, 1/4, 0. Where the fades overlap the smaller gain wins. A zero-length fade is skipped, so
// nothing divides by 0.
void fadeEdges(Track &t, double inSec, double outSec) {
    const size_t a = samples(inSec), b = samples(outSec), n = t.size();
    for (size_t i = 0; i < n; ++i) {
        double g = 1.0;
        if (i < a)
            g = double(i) / a;
        if (n - i <= b)
            g = std::min(g, double(n - i - 1) / b);
        t.l[i] *= g;
        t.r[i] *= g;
    }
}

// Two second-order stages whose q values together form a fourth-order Butterworth response: flat
// below `hz`, then falling at 24 dB per octave.
void lowpass(Track &t, double hz, bool circular) {
    for (Mono *ch : {&t.l, &t.r}) {
        Svf a, b;
        // For loops, runs the last 50 ms through the filters first and discards the output. The
        // state at sample 0 then matches what the end of the loop leaves behind, so no click
        // appears at the seam. This must happen before the samples are overwritten.
        if (circular) {
            const size_t warm = std::min(ch->size(), samples(0.05));
            for (size_t i = ch->size() - warm; i < ch->size(); ++i) {
                a.run((*ch)[i], hz, 0.54);
                b.run(a.lp, hz, 1.31);
            }
        }
        for (double &x : *ch) {
            a.run(x, hz, 0.54);
            b.run(a.lp, hz, 1.31);
            x = b.lp;
        }
    }
}

// Both channels share one envelope and one gain, so the stereo image does not shift. With a
// threshold of -16 dB and ratio 3, an envelope at -10 dB is 6 dB over and gets 4 dB less. No
// make-up gain is added; `master` sets the level later.
void compress(Track &t, double thresholdDb, double ratio, double attackSec, double releaseSec) {
    const double ca = std::exp(-1.0 / (attackSec * kRate)), cr = std::exp(-1.0 / (releaseSec * kRate));
    double env = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const double x = std::max(std::fabs(t.l[i]), std::fabs(t.r[i]));
        env = x > env ? ca * env + (1 - ca) * x : cr * env + (1 - cr) * x;
        const double db = 20 * std::log10(std::max(env, 1e-9));
        const double over = db - thresholdDb;
        const double g = over > 0 ? dbToGain(-over * (1 - 1 / ratio)) : 1.0;
        t.l[i] *= g;
        t.r[i] *= g;
    }
}

void limit(Track &t, double ceilingDb, double lookaheadSec, double releaseSec) {
    const size_t n = t.size(), la = std::max<size_t>(1, samples(lookaheadSec));
    const double c = dbToGain(ceilingDb);
    Mono need(n);
    // Gain that would bring each sample, on its own, down to the ceiling; 1.0 where nothing is
    // needed.
    for (size_t i = 0; i < n; ++i) {
        const double x = std::max(std::fabs(t.l[i]), std::fabs(t.r[i]));
        need[i] = x > c ? c / x : 1.0;
    }
    // Minimum over the next `la` samples, then its average over the last `la`: never above `need`.
    Mono m(n);
    for (size_t i = 0; i < n; ++i) {
        double v = 1.0;
        // Looking ahead lets the gain start falling before a peak arrives, without delaying the
        // audio. The scan repeats for each sample, so the cost grows with the lookahead.
        for (size_t j = i; j < std::min(n, i + la); ++j)
            v = std::min(v, need[j]);
        m[i] = v;
    }
    const double k = 1.0 - std::exp(-1.0 / (releaseSec * kRate));
    double sum = 0, g = 1.0;
    for (size_t i = 0; i < n; ++i) {
        sum += m[i];
        if (i >= la)
            sum -= m[i - la];
        const double avg = i + 1 >= la ? sum / la : (sum + double(la - i - 1)) / la;
        // Drops at once to the averaged gain when that is lower, but climbs back towards 1 only at
        // the release rate, which avoids pumping after each peak.
        g = std::min(avg, g + (1.0 - g) * k);
        t.l[i] *= g;
        t.r[i] *= g;
    }
}

// Sets the loudness to `rmsDb` and holds peaks within `ceilingDb`. Without `limiter` only the
// final gain and soft clipping are applied.
void master(Track &t, double rmsDb, double ceilingDb, bool limiter) {
    if (limiter) {
        const Track original = t;
        double gainDb = rmsDb - measure(t).rmsDb;
        for (int pass = 0; pass < 4; ++pass) {
            // Limiting lowers the RMS, so the gain is found by repetition: if the result lands 1.5
            // dB too quiet, the next pass starts 1.5 dB louder. Each pass begins from the
            // untouched copy so that limiting does not pile up.
            t = original;
            const double g = dbToGain(gainDb);
            for (size_t i = 0; i < t.size(); ++i) {
                t.l[i] *= g;
                t.r[i] *= g;
            }
            limit(t, ceilingDb - 0.3, 0.003, 0.08);
            gainDb += rmsDb - measure(t).rmsDb;
        }
    }
    const Levels before = measure(t);
    const double gain = dbToGain(rmsDb - before.rmsDb);
    const double c = dbToGain(ceilingDb);
    // Samples up to 4 dB below the ceiling pass unchanged. Above that `tanh` bends them towards
    // the ceiling, starting with slope 1 so there is no corner. Since this only reduces samples,
    // the final RMS can end slightly under the target.
    const double knee = c * dbToGain(-4.0);
    auto shape = [&](double x) {
        x *= gain;
        const double a = std::fabs(x);
        if (a <= knee)
            return x;
        const double y = knee + (c - knee) * std::tanh((a - knee) / (c - knee));
        return x < 0 ? -y : y;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        t.l[i] = shape(t.l[i]);
        t.r[i] = shape(t.r[i]);
    }
}

// RMS is taken over both channels together. The floor of 1e-12 makes silence read -240 dB instead
// of minus infinity, and the divisor of at least 1 covers an empty track.
Levels measure(const Track &t) {
    double peak = 0, sum = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        peak = std::max({peak, std::fabs(t.l[i]), std::fabs(t.r[i])});
        sum += t.l[i] * t.l[i] + t.r[i] * t.r[i];
    }
    const double rms = std::sqrt(sum / std::max<size_t>(1, 2 * t.size()));
    return {20 * std::log10(std::max(peak, 1e-12)), 20 * std::log10(std::max(rms, 1e-12)),
            double(t.size()) / kRate};
}

// Writes 16-bit PCM. When `stereo` is false only `l` is written; `r` is not mixed in.
void writeWav(const Track &t, const QString &path, bool stereo) {
    const unsigned channels = stereo ? 2 : 1;
    const unsigned dataBytes = unsigned(t.size()) * channels * 2;
    QByteArray b;
    // WAV fields are little-endian, so bytes are written lowest first regardless of the host's own
    // order.
    auto u32 = [&](unsigned v) {
        for (int k = 0; k < 4; ++k)
            b.append(char((v >> (8 * k)) & 0xff));
    };
    auto u16 = [&](unsigned v) {
        b.append(char(v & 0xff));
        b.append(char((v >> 8) & 0xff));
    };
    b.append("RIFF");
    // The RIFF size leaves out its own 8 bytes: the 44-byte header minus 8 is 36, plus the
    // samples.
    u32(36 + dataBytes);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(kRate);
    u32(kRate * channels * 2);
    u16(channels * 2);
    u16(16);
    b.append("data");
    u32(dataBytes);
    b.reserve(b.size() + int(dataBytes));
    auto s16 = [&](double x) {
        // Clamping first stops overloads from wrapping round to the opposite sign. Scaling by
        // 32767 keeps both polarities equal, so -1.0 becomes -32767.
        const long v = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
        u16(unsigned(v) & 0xffff);
    };
    for (size_t i = 0; i < t.size(); ++i) {
        s16(t.l[i]);
        if (stereo)
            s16(t.r[i]);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as failure too, for instance on a full disk, so that a truncated file
    // is not passed on as finished.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

} // namespace synth

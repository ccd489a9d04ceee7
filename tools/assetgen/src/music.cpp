// Rillmint's music: three short pieces written out note by note.
#include "music.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <string>

using namespace synth;

namespace music {
namespace {

// Builds each piece in the same order: chords are laid out on a beat timeline, a loop over that
// timeline writes the accompaniment, then drums and melody lines are added at absolute beats. Each
// sound goes into shared dry, reverb and echo buses of a Song, and nothing is processed until
// mix() combines them. Title and game pass the exact loop length to fold() after mixing, while the
// credits are trimmed and faded instead. Bar counts, section start beats and melody lengths are
// separate literals that have to agree with the progression.
struct Chord {
    int root = 0;           // bass note, MIDI
    std::vector<int> voice; // upper voicing, MIDI
};

// The bass root stays apart from the voicing, so the bass parts can shift it by octaves without
// disturbing the upper notes.
Chord ch(const char *root, std::initializer_list<const char *> voice) {
    Chord c;
    c.root = noteNumber(root);
    for (const char *v : voice)
        c.voice.push_back(noteNumber(v));
    return c;
}

// Both values are in beats, and beat counts from the start of the piece, so a segment can be
// scheduled without its neighbours.
struct Seg {
    double beat, len;
    Chord chord;
};

// Bars of chords: each entry is one bar (4 beats) or, with `half`, two chords of 2 beats.
struct Progression {
    // Kept gapless and in playing order, because a new segment starts where the last one ends.
    std::vector<Seg> segs;
    void bar(const Chord &c) { segs.push_back({next(), 4, c}); }
    // The second next() already sees the first chord. After two full bars, a lands on beat 8 and b
    // on beat 10.
    void half(const Chord &a, const Chord &b) {
        segs.push_back({next(), 2, a});
        segs.push_back({next(), 2, b});
    }
    // Gives the end of the timeline, which is also the start of whatever is appended next; an
    // empty progression starts at 0.
    double next() const { return segs.empty() ? 0 : segs.back().beat + segs.back().len; }
};

// Instrument ids, mixed into the seed of every note.
enum Id { EPiano = 1, Vibes, Bell, Pad, Strings, Bass, PluckBass, Pluck, Stab, Lead, Flute, Chip, Drum };

// One Song serves one piece: the tempo is fixed at construction and every put() adds to the buses,
// so the order in which parts are written doesn't matter as long as mix() comes last.
class Song {
public:
    explicit Song(double bpm) : bpm(bpm) {}

    // Rounds from the absolute beat rather than adding up rounded steps, so timing errors can't
    // build up over a piece. At 100 BPM, beat 4 is 2.4 s, or 2.4 * kRate samples. The beat must
    // not be negative, since the result is unsigned.
    size_t at(double beat) const { return size_t(std::llround(beat * 60.0 / bpm * kRate)); }
    double sec(double beats) const { return beats * 60.0 / bpm; }

    // rev and dly are multiplied by gain, so turning a part down lowers its reverb and echo with
    // it. For example, gain 0.2 with dly 0.25 sends 0.05 to the echo bus.
    void put(const Mono &x, double beat, double gain, double pan, double rev, double dly = 0) {
        const size_t a = at(beat);
        dry.add(x, a, gain, pan);
        if (rev > 0)
            verb.add(x, a, gain * rev, pan);
        // Skipping zero sends matters beyond speed: a piece with no echo leaves this bus empty,
        // and mix() tests for that.
        if (dly > 0)
            echo.add(x, a, gain * dly, pan);
    }

    // Renders one note and places it. Length arrives in beats and is turned into seconds for the
    // instrument, so parts follow a tempo change.
    void note(const Instrument &ins, int id, double beat, double len, int midi, double vel, double gain, double pan,
              double rev, double dly = 0) {
        // A negative number means there is no pitch to play, so nothing is rendered.
        if (midi < 0)
            return;
        // The seed combines instrument, start in 1/960 beat and pitch. Repeats of a note at other
        // beats therefore get other seeds, yet a second run gives the same ones. Moving a note by
        // less than a tick may keep its seed.
        const Mono x = ins(midiToHz(midi), sec(len), vel, hash(id, std::uint64_t(std::llround(beat * 960)), midi));
        put(x, beat, gain, pan, rev, dly);
    }

    // Plays a line written as "E5:1 D5:.5 r:.5 C5+E5:2@0.9" (note:beats, r = rest, + = together,
    // @ = velocity). Returns the beat after the last note.
    double line(const Instrument &ins, int id, const char *text, double start, int transpose, double vel, double gain,
                double pan, double rev, double dly = 0, double legato = 0.95) {
        double b = start;
        // simplified() folds runs of spaces into one, so the split yields no empty tokens between
        // notes.
        const QList<QByteArray> tokens = QByteArray(text).simplified().split(' ');
        for (const QByteArray &tok : tokens) {
            const int colon = tok.indexOf(':');
            QByteArray lenText = tok.mid(colon + 1);
            // Reset for every token, so an @ velocity affects that token alone and the next one
            // returns to vel.
            double v = vel;
            const int atSign = lenText.indexOf('@');
            if (atSign >= 0) {
                v = lenText.mid(atSign + 1).toDouble();
                lenText = lenText.left(atSign);
            }
            const double len = lenText.toDouble();
            for (const QByteArray &name : tok.left(colon).split('+')) {
                // A rest comes back negative and has to be caught before transposing, because
                // adding an octave could turn it into a playable number.
                const int m = noteNumber(name.constData());
                if (m >= 0)
                    note(ins, id, b, len * legato, m + transpose, v, gain, pan, rev, dly);
            }
            // Advances by the written length, not the legato-shortened one. A 2-beat note at
            // legato 0.9 sounds for 1.8 beats, but the next one still starts 2 beats later. Rests
            // advance time too.
            b += len;
        }
        return b;
    }

    // Works on a copy of the dry bus and leaves the Song unchanged. The same tail goes to each
    // effect, to give reverb and echoes room to ring beyond the last note.
    Track mix(double room, double damp, double echoBeats, double echoFeedback, double tail) const {
        Track out = dry;
        out.mixIn(reverb(verb, room, damp, tail));
        if (!echo.l.empty()) {
            // The delay is given in beats so that repeats stay in rhythm: 0.75 beat is about 0.51
            // s at 88 BPM and 0.45 s at 100 BPM.
            Track e = pingPong(echo, sec(echoBeats), echoFeedback, tail);
            out.mixIn(e);
            // The echoes also pass through the reverb at half level, which sets them in the same
            // room as the direct notes.
            out.mixIn(reverb(e, room, damp, tail), 0.5);
        }
        return out;
    }

    double bpm;
    // verb and echo hold sends already scaled by part gain; dry holds the direct sound.
    Track dry, verb, echo;
};

// Moves by whole octaves, so the pitch class survives while the bass stays in one register. With
// low = 33, 45 becomes 33 and 44 is left alone.
int bassNote(int midi, int low) { // into [low, low + 11]
    int m = midi;
    while (m < low)
        m += 12;
    while (m >= low + 12)
        m -= 12;
    return m;
}

// Light swing: off-beat eighths come a little late.
double swing(double beat, double amount) {
    const double f = beat - std::floor(beat);
    // Matches the half beat within a tiny tolerance, because positions are floating-point sums.
    // With amount 0.07, 1.5 becomes 1.57, while 1.0 and 1.25 stay put.
    return std::fabs(f - 0.5) < 1e-9 ? beat + amount : beat;
}

} // namespace

// ================================================================ title: 88 BPM, D major, night lounge

Track title() {
    // Three sections of 8 bars, 96 beats in all, last about 65.5 s at this tempo.
    Song s(88);
    const Chord Dmaj9 = ch("D2", {"F#3", "A3", "C#4", "E4"});
    const Chord Bm9 = ch("B1", {"A3", "C#4", "D4", "F#4"});
    const Chord Gmaj9 = ch("G2", {"F#3", "A3", "B3", "D4"});
    const Chord A9sus = ch("A1", {"G3", "B3", "D4", "E4"});
    const Chord Fsm7 = ch("F#2", {"E3", "A3", "C#4", "F#4"});
    const Chord Em9 = ch("E2", {"G3", "B3", "D4", "F#4"});
    const Chord A13 = ch("A1", {"G3", "B3", "C#4", "F#4"});
    const Chord Gmaj7 = ch("G2", {"F#3", "G3", "B3", "D4"});
    const Chord Em7 = ch("E2", {"G3", "B3", "D4", "E4"});
    const Chord Dmaj7F = ch("F#2", {"A3", "C#4", "D4", "F#4"});
    const Chord AoverG = ch("G2", {"A3", "C#4", "E4", "G4"});
    const Chord B7 = ch("B1", {"A3", "B3", "D#4", "F#4"});
    const Chord A7 = ch("A1", {"G3", "B3", "C#4", "E4"});

    Progression prog;
    // Seven whole bars and one split bar make 8 bars, so each use fills 32 beats. The melody start
    // beats 0, 32 and 64 rely on this.
    auto sectionA = [&] {
        prog.bar(Dmaj9);
        prog.bar(Bm9);
        prog.bar(Gmaj9);
        prog.bar(A9sus);
        prog.bar(Dmaj9);
        prog.bar(Fsm7);
        prog.bar(Em9);
        prog.half(A9sus, A13);
    };
    sectionA();
    prog.bar(Gmaj7);
    prog.bar(Fsm7);
    prog.bar(Em7);
    prog.bar(Dmaj7F);
    prog.bar(Gmaj7);
    prog.bar(AoverG);
    prog.half(Fsm7, B7);
    prog.half(Em7, A7);
    sectionA();
    // Must equal the bars laid out above (8 + 8 + 8), as it sets both the drum loop and the loop
    // point.
    const int bars = 24;
    const double total = bars * 4;

    // In beats: 0.07 is about 48 ms at 88 BPM. Bass, piano, hats and the second kick share it, so
    // their off-beats land together.
    const double sw = 0.07;
    for (size_t i = 0; i < prog.segs.size(); ++i) {
        const Seg &g = prog.segs[i];
        // The index wraps, so the last chord leads its bass towards the first one and the loop
        // joins musically.
        const Seg &nx = prog.segs[(i + 1) % prog.segs.size()];
        const int root = bassNote(g.chord.root, 36), nextRoot = bassNote(nx.chord.root, 36);
        // Bass.
        if (g.len == 4) {
            s.note(softBass, Bass, g.beat, 1.4, root, 0.95, 0.3, 0, 0.05);
            // The fifth above the root, followed on the next line by the octave.
            s.note(softBass, Bass, swing(g.beat + 1.5, sw), 0.8, root + 7, 0.7, 0.3, 0, 0.05);
            s.note(softBass, Bass, g.beat + 2.5 + sw, 0.8, root + 12, 0.75, 0.3, 0, 0.05);
            // A semitone below the coming root, leading into it by step. It starts at 3.57 and
            // lasts 0.42, ending at 3.99, just before the new chord.
            s.note(softBass, Bass, g.beat + 3.5 + sw, 0.42, nextRoot - 1, 0.7, 0.3, 0, 0.05);
        } else {
            s.note(softBass, Bass, g.beat, 1.4, root, 0.9, 0.3, 0, 0.05);
            s.note(softBass, Bass, g.beat + 1.5 + sw, 0.42, nextRoot - 1, 0.7, 0.3, 0, 0.05);
        }
        // Electric piano comping, slightly strummed.
        const double hits4[][2] = {{0, 1.3}, {1.5 + sw, 0.45}, {2.5 + sw, 1.35}};
        // Two-beat chords leave out the third hit, which would fall at 2.57, inside the following
        // chord.
        const double hits2[][2] = {{0, 1.3}, {1.5 + sw, 0.45}};
        const int nHits = g.len == 4 ? 3 : 2;
        for (int h = 0; h < nHits; ++h) {
            const double *hit = g.len == 4 ? hits4[h] : hits2[h];
            for (size_t k = 0; k < g.chord.voice.size(); ++k) {
                // The middle hit is softer, and higher voices are slightly louder: a four-note
                // chord runs from 0.55 to 0.67 on its first hit.
                const double vel = (h == 1 ? 0.42 : 0.55) + 0.04 * k;
                // Each voice enters 0.012 beat, about 8 ms, after the one below it, and sits
                // further to the right.
                s.note(ePiano, EPiano, g.beat + hit[0] + 0.012 * k, hit[1], g.chord.voice[k], vel, 0.16,
                       -0.35 + 0.2 * k, 0.3);
            }
        }
        // Pad an octave above, very soft.
        for (size_t k = 0; k < g.chord.voice.size(); ++k)
            s.note(pad, Pad, g.beat, g.len, g.chord.voice[k] + 12, 0.5, 0.05, k % 2 ? 0.5 : -0.5, 0.6);
    }

    // Drums: soft kick, rim on 2 and 4, swung hats; shaker through the middle section.
    for (int bar = 0; bar < bars; ++bar) {
        const double b = bar * 4;
        const bool middle = bar >= 8 && bar < 16;
        // The last hash argument separates the strokes within a bar, so the two kicks don't share
        // a seed.
        s.put(kick(0.9, hash(Drum, bar, 1)), b, 0.5, 0, 0.02);
        s.put(kick(0.6, hash(Drum, bar, 2)), b + 2.5 + sw, 0.5, 0, 0.02);
        s.put(rim(0.8, hash(Drum, bar, 3)), b + 1, 0.13, 0.2, 0.25);
        s.put(rim(0.8, hash(Drum, bar, 4)), b + 3, 0.13, 0.2, 0.25);
        for (int e = 0; e < 8; ++e) {
            const double pos = swing(b + e * 0.5, sw);
            // Opens on the final eighth of every fourth bar (3, 7, 11 and so on) to mark the
            // phrase end.
            const bool open = (e == 7) && (bar % 4 == 3);
            s.put(hat(e % 2 ? 0.55 : 0.9, open, hash(Drum, bar * 16 + e, 5)), pos, open ? 0.1 : 0.14, 0.3, 0.1);
        }
        // Off-beat eighths are accented, and odd sixteenths come 0.03 beat late for a looser feel.
        if (middle)
            for (int e = 0; e < 16; ++e)
                s.put(shaker(e % 4 == 2 ? 1.0 : 0.6, hash(Drum, bar * 16 + e, 6)), b + e * 0.25 + (e % 2 ? 0.03 : 0),
                      0.09, -0.4, 0.1);
    }

    // Melody.
    const char *melA =
        "r:.5 A4:.5 D5:.5 E5:.5 F#5:1.5 E5:.5 "
        "D5:.5 C#5:.5 D5:1 B4:2 "
        "r:.5 B4:.5 D5:.5 F#5:.5 A5:1.5 G5:.5 "
        "F#5:1 E5:1 D5:.5 E5:1.5 "
        "r:.5 A4:.5 D5:.5 E5:.5 F#5:1 A5:1 "
        "C#6:1.5 B5:.5 A5:1 E5:1 "
        "G5:1 F#5:.5 E5:.5 D5:1 B4:1 "
        "E5:2 C#5:1 r:1";
    // Every row of a melody adds up to 4 beats, one bar. A wrong length would shift the rest of
    // the line against the chords, since nothing here checks the total.
    const char *melB =
        "B5:1.5 A5:.5 G5:1 F#5:1 "
        "A5:1.5 E5:.5 C#5:2 "
        "r:.5 E5:.5 G5:.5 B5:.5 D6:1.5 B5:.5 "
        "A5:1 F#5:1 D5:2 "
        "r:.5 D5:.5 G5:.5 A5:.5 B5:1 D6:1 "
        "C#6:1.5 B5:.5 A5:2 "
        "C#5:1 E5:1 D#5:1 F#5:1 "
        "G5:1.5 F#5:.5 E5:1 C#5:1";
    // Follows the first melody until its sixth bar, then takes another ending with a long rest,
    // which leaves space for the bells before the loop restarts.
    const char *melA2 =
        "r:.5 A4:.5 D5:.5 E5:.5 F#5:1.5 E5:.5 "
        "D5:.5 C#5:.5 D5:1 B4:2 "
        "r:.5 B4:.5 D5:.5 F#5:.5 A5:1.5 G5:.5 "
        "F#5:1 E5:1 D5:.5 E5:1.5 "
        "r:.5 A4:.5 D5:.5 E5:.5 F#5:1 A5:1 "
        "C#6:1.5 B5:.5 A5:1 F#5:1 "
        "G5:1 B5:1 A5:.5 G5:.5 F#5:.5 E5:.5 "
        "E5:1.5 r:2.5";
    s.line(vibes, Vibes, melA, 0, 0, 0.8, 0.34, -0.1, 0.4, 0.0, 0.9);
    // Starts at bar 8 with the middle chords. The flute lines are the title's only senders to the
    // echo bus.
    s.line(flute, Flute, melB, 32, 0, 0.75, 0.2, 0.1, 0.45, 0.12, 0.97);
    s.line(vibes, Vibes, melA2, 64, 0, 0.8, 0.3, -0.15, 0.4, 0.0, 0.9);
    // Doubles the vibes an octave higher at a much lower gain, as a colour rather than a second
    // tune.
    s.line(flute, Flute, melA2, 64, 12, 0.55, 0.09, 0.25, 0.5, 0.1, 0.97);
    // A little bell flourish at the ends of the sections.
    for (double at : {28.0 + 2.0, 92.0 + 2.0}) {
        // Six notes a quarter beat apart start on beats 30 and 94, so the run ends within the last
        // bar of its section while panning from left to right.
        const char *notes[] = {"A5", "D6", "E6", "F#6", "A6", "C#7"};
        for (int k = 0; k < 6; ++k)
            s.note(bell, Bell, at + 0.25 * k, 0.25, noteNumber(notes[k]), 0.5, 0.07, -0.6 + 0.24 * k, 0.6);
    }

    Track out = s.mix(0.86, 0.35, 0.75, 0.35, 4.0);
    // Has to follow mix(), because the reverb and echo tails past beat 96 don't exist before it.
    fold(out, s.at(total));
    return out;
}

// ================================================================ game: 100 BPM, C major, upbeat

Track game() {
    // 28 bars, or 112 beats, last 67.2 s at this tempo.
    Song s(100);
    const Chord C = ch("C2", {"E4", "G4", "C5"});
    const Chord GB = ch("B1", {"D4", "G4", "B4"});
    const Chord G = ch("G1", {"D4", "G4", "B4"});
    const Chord Am = ch("A1", {"E4", "A4", "C5"});
    const Chord Em = ch("E2", {"E4", "G4", "B4"});
    const Chord F = ch("F1", {"F4", "A4", "C5"});
    const Chord CE = ch("E2", {"E4", "G4", "C5"});
    const Chord Dm7 = ch("D2", {"F4", "A4", "C5"});
    const Chord G7 = ch("G1", {"D4", "F4", "B4"});
    const Chord Em7 = ch("E2", {"D4", "G4", "B4"});
    const Chord Am7 = ch("A1", {"E4", "G4", "C5"});

    Progression prog;
    auto sectionA = [&] {
        prog.bar(C);
        prog.bar(GB);
        prog.bar(Am);
        prog.bar(Em);
        prog.bar(F);
        prog.bar(CE);
        prog.bar(F);
        prog.bar(G);
    };
    sectionA();
    prog.bar(Am);
    prog.bar(F);
    prog.bar(C);
    prog.bar(G);
    prog.bar(Am);
    prog.bar(F);
    prog.bar(Dm7);
    prog.bar(G7);
    // Returns at bar 16. The four bars after it start with a two-bar break, then chords change
    // twice per bar on the way back to the opening C.
    sectionA();
    prog.bar(F);
    prog.bar(G);
    prog.half(Em7, Am7);
    prog.half(Dm7, G7);
    // Must match the progression: 8 + 8 + 8 + 4.
    const int bars = 28;
    const double total = bars * 4;

    for (size_t i = 0; i < prog.segs.size(); ++i) {
        const Seg &g = prog.segs[i];
        const Seg &nx = prog.segs[(i + 1) % prog.segs.size()];
        const int root = bassNote(g.chord.root, 33), nextRoot = bassNote(nx.chord.root, 33);
        // Taken from the beat, not from i, because split bars hold two segments: beats 104 and 106
        // both give bar 26.
        const int bar = int(g.beat / 4);
        const bool breakBars = bar == 24 || bar == 25;
        // Octave-bouncing eighth-note bass, leading into the next chord on the last eighth.
        const int eighths = int(g.len * 2);
        for (int e = 0; e < eighths; ++e) {
            int m = (e % 2) ? root + 12 : root;
            if (e == eighths - 1)
                m = nextRoot == root ? root + 7 : root + 12;
            // In the break bars the off-beat notes drop out, leaving one bass note per beat.
            if (breakBars && e % 2)
                continue;
            s.note(pluckBass, PluckBass, g.beat + e * 0.5, 0.42, m, e % 2 ? 0.75 : 0.95, 0.34, 0, 0.0);
        }
        // Off-beat chord stabs.
        for (int beat = 0; beat < int(g.len); ++beat)
            for (size_t k = 0; k < g.chord.voice.size(); ++k)
                s.note(stab, Stab, g.beat + beat + 0.5, 0.28, g.chord.voice[k], 0.8, breakBars ? 0.08 : 0.12,
                       k == 0 ? -0.4 : (k == 1 ? 0.4 : 0), 0.25);
        // Pad.
        for (size_t k = 0; k < g.chord.voice.size(); ++k)
            s.note(pad, Pad, g.beat, g.len, g.chord.voice[k], 0.5, breakBars ? 0.11 : 0.07, k % 2 ? 0.6 : -0.6, 0.5);
        // Sparkling sixteenth-note arpeggio in the second half of the loop.
        if (bar >= 8 && bar < 24) {
            std::vector<int> tones = g.chord.voice;
            // Adds the lowest voice an octave up, giving four tones for the three-note chords used
            // here. The pattern below reaches index 3, so a chord needs at least three voices.
            tones.push_back(g.chord.voice[0] + 12);
            // Eight sixteenths fill 2 beats, so a whole bar plays the pattern twice and a split
            // chord once.
            const int order[] = {0, 1, 2, 3, 2, 1, 2, 3};
            for (int e = 0; e < int(g.len * 4); ++e)
                s.note(bell, Bell, g.beat + e * 0.25, 0.2, tones[order[e % 8]] + 12, e % 4 == 0 ? 0.7 : 0.45, 0.06,
                       (e % 2) ? 0.55 : -0.55, 0.3);
        }
    }

    // Drums.
    for (int bar = 0; bar < bars; ++bar) {
        const double b = bar * 4;
        const bool breakBars = bar == 24 || bar == 25;
        for (int beat = 0; beat < 4; ++beat) {
            // The kick falls on every beat, but the break bars keep just the first one.
            if (!breakBars || beat == 0)
                s.put(kick(1.0, hash(Drum, bar * 4 + beat, 1)), b + beat, 0.45, 0, 0.0);
            if (beat % 2 == 1) {
                // Clap and snare are layered on the same beat with separate seeds and pans to make
                // one thicker backbeat.
                s.put(clap(0.9, hash(Drum, bar * 4 + beat, 2)), b + beat, 0.26, 0.05, 0.25);
                s.put(snare(0.7, hash(Drum, bar * 4 + beat, 3)), b + beat, 0.14, 0, 0.15);
            }
        }
        for (int e = 0; e < 16; ++e) {
            const double vel[] = {0.8, 0.35, 0.55, 0.35};
            // Every third sixteenth of a beat is an open hat, halfway through the beat, where the
            // chord stabs also fall.
            if (e % 4 == 2)
                s.put(hat(0.6, true, hash(Drum, bar * 16 + e, 4)), b + e * 0.25, breakBars ? 0.07 : 0.11, 0.35, 0.1);
            else
                s.put(hat(vel[e % 4], false, hash(Drum, bar * 16 + e, 5)), b + e * 0.25, 0.16, -0.3, 0.05);
        }
    }
    // Crashes on section starts, a rising swell and a snare fill into them.
    for (int bar : {0, 8, 16, 24})
        s.put(cymbal(0.8, 2.4, hash(Drum, bar, 7)), bar * 4, 0.12, -0.2, 0.3);
    // Lasts exactly 4 beats, 2.4 s, so it peaks into the break at beat 96.
    s.put(swell(s.sec(4), hash(Drum, 99, 8)), 23 * 4, 0.08, 0.2, 0.2);
    for (int e = 0; e < 8; ++e) {
        // Eight sixteenths from beat 110 to 111.75 grow from 0.4 to 0.96 and lead back to the loop
        // start.
        s.put(snare(0.4 + 0.08 * e, hash(Drum, 500 + e, 9)), 27 * 4 + 2 + e * 0.25, 0.16, 0, 0.15);
        // The first four passes also write a shorter fill from beat 31 to 31.75, into bar 8.
        if (e < 4)
            s.put(snare(0.3 + 0.08 * e, hash(Drum, 600 + e, 9)), 7 * 4 + 3 + e * 0.25, 0.13, 0, 0.15);
    }

    // Lead melody.
    const char *melA =
        "E5:.5 G5:.5 C6:.5 G5:.5 E5:1 D5:.5 E5:.5 "
        "D5:1 B4:.5 D5:.5 G5:1.5 r:.5 "
        "C5:.5 E5:.5 A5:.5 E5:.5 C6:1 B5:.5 A5:.5 "
        "G5:1.5 E5:.5 B4:2 "
        "A5:.5 C6:.5 A5:.5 F5:.5 C5:1 F5:.5 A5:.5 "
        "G5:1 E5:.5 G5:.5 C6:1 r:1 "
        "A5:.5 G5:.5 F5:.5 E5:.5 F5:.5 E5:.5 D5:.5 C5:.5 "
        "D5:1 G4:.5 B4:.5 D5:1 r:1";
    const char *melB =
        "r:.5 A5:.5 A5:.5 G5:.5 A5:1 C6:1 "
        "A5:.5 G5:.5 F5:1 C5:1 F5:1 "
        "G5:.5 G5:.5 E5:.5 G5:.5 C6:1.5 D6:.5 "
        "B5:1 G5:1 D5:1 B4:1 "
        "r:.5 E5:.5 A5:.5 B5:.5 C6:1 B5:.5 A5:.5 "
        "C6:1 A5:.5 F5:.5 A5:1 C6:1 "
        "D6:1.5 C6:.5 A5:1 F5:1 "
        "G5:1 F5:.5 E5:.5 D5:1 B4:1";
    // Matches the first melody for six bars and then climbs, so that it leads on into the break
    // instead of closing.
    const char *melA2 =
        "E5:.5 G5:.5 C6:.5 G5:.5 E5:1 D5:.5 E5:.5 "
        "D5:1 B4:.5 D5:.5 G5:1.5 r:.5 "
        "C5:.5 E5:.5 A5:.5 E5:.5 C6:1 B5:.5 A5:.5 "
        "G5:1.5 E5:.5 B4:2 "
        "A5:.5 C6:.5 A5:.5 F5:.5 C5:1 F5:.5 A5:.5 "
        "G5:1 E5:.5 G5:.5 C6:1 r:1 "
        "A5:.5 G5:.5 F5:.5 E5:.5 F5:.5 A5:.5 C6:.5 D6:.5 "
        "B5:1 G5:.5 A5:.5 B5:1 r:1";
    const char *melD =
        "C6:2 A5:2 "
        "B5:2 D6:2 "
        "B5:2 C6:2 "
        "D6:1 C6:.5 B5:.5 G5:2";
    s.line(squareLead, Lead, melA, 0, 0, 0.9, 0.2, 0.0, 0.2, 0.25, 0.85);
    s.line(squareLead, Lead, melB, 32, 0, 0.9, 0.2, 0.0, 0.2, 0.25, 0.85);
    s.line(squareLead, Lead, melA2, 64, 0, 0.9, 0.2, 0.0, 0.2, 0.25, 0.85);
    // A quiet octave doubling makes the returning tune brighter than its first statement.
    s.line(chip, Chip, melA2, 64, 12, 0.6, 0.05, 0.3, 0.2, 0.2, 0.8);
    // The slow melody fills bars 24 to 27, with strings doubling it an octave lower.
    s.line(flute, Flute, melD, 96, 0, 0.8, 0.2, 0.0, 0.5, 0.2, 0.97);
    s.line(strings, Strings, melD, 96, -12, 0.7, 0.08, -0.3, 0.5, 0.0, 0.98);

    Track out = s.mix(0.8, 0.4, 0.75, 0.3, 4.0);
    fold(out, s.at(total));
    return out;
}

// ================================================================ staff roll: 128 BPM, F major, warm ending

Track credits() {
    // At 128 BPM the 96 beats before the final chord take exactly 45 s.
    Song s(128);
    const Chord Fmaj7 = ch("F1", {"E4", "F4", "A4", "C5"});
    const Chord F = ch("F1", {"F4", "A4", "C5"});
    const Chord CE = ch("E2", {"E4", "G4", "C5"});
    const Chord Dm7 = ch("D2", {"D4", "F4", "A4", "C5"});
    const Chord Bbmaj7 = ch("Bb1", {"D4", "F4", "A4", "Bb4"});
    const Chord FA = ch("A1", {"F4", "A4", "C5"});
    const Chord Gm7 = ch("G1", {"D4", "F4", "G4", "Bb4"});
    const Chord C7sus = ch("C2", {"F4", "G4", "Bb4", "C5"});
    const Chord C7 = ch("C2", {"E4", "G4", "Bb4", "C5"});
    const Chord CBb = ch("Bb1", {"E4", "G4", "C5"});
    const Chord Am7 = ch("A1", {"E4", "G4", "A4", "C5"});

    Progression prog;
    prog.bar(Fmaj7);
    prog.bar(CE);
    prog.bar(Dm7);
    prog.bar(Bbmaj7);
    // The flag picks the last two bars: an open ending on C7 that calls for more, or a cadence
    // that resolves to F.
    auto sectionA = [&](bool last) {
        prog.bar(F);
        prog.bar(CE);
        prog.bar(Dm7);
        prog.bar(Bbmaj7);
        prog.bar(FA);
        prog.bar(Bbmaj7);
        if (last) {
            prog.half(Gm7, C7);
            prog.bar(F);
        } else {
            prog.bar(Gm7);
            prog.half(C7sus, C7);
        }
    };
    sectionA(false);
    sectionA(true);
    prog.bar(Bbmaj7);
    prog.bar(CBb);
    prog.half(Am7, Dm7);
    prog.half(Gm7, C7sus);
    // Four intro bars, two sections of 8 and four closing bars put this at beat 96, just past the
    // last segment, so the chord loop adds nothing on it.
    const double finalBeat = prog.next(); // bar 24: the last chord
    const int bars = 24;

    for (size_t i = 0; i < prog.segs.size(); ++i) {
        const Seg &g = prog.segs[i];
        const int bar = int(g.beat / 4);
        const int root = bassNote(g.chord.root, 29);
        const bool intro = bar < 4;
        // Bass: half notes, warm.
        for (double h = 0; h < g.len; h += 2)
            s.note(softBass, Bass, g.beat + h, h == 0 ? 1.8 : 1.4, h == 0 ? root : root + (bar % 2 ? 7 : 12),
                   intro ? 0.6 : 0.85, 0.28, 0, 0.08);
        // Harp-like arpeggio in eighths.
        std::vector<int> tones = {root + 12};
        for (int v : g.chord.voice)
            tones.push_back(v);
        // With three voices, index 4 of the pattern reaches this extra note; with four voices,
        // index 4 is the top chord voice.
        tones.push_back(g.chord.voice[1] + 12);
        // Climbs and falls across a whole bar. A split chord has just four eighths, so it plays
        // the rising half.
        const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int e = 0; e < int(g.len * 2); ++e)
            s.note(pluck, Pluck, g.beat + e * 0.5, 0.9, tones[order[e % 8] % tones.size()], e % 2 ? 0.5 : 0.7, 0.22,
                   (e % 2) ? 0.35 : -0.35, 0.35);
        // Strings pad.
        for (size_t k = 0; k < g.chord.voice.size(); ++k)
            s.note(strings, Strings, g.beat, g.len, g.chord.voice[k], 0.6, intro ? 0.065 : 0.08,
                   k % 2 ? 0.55 : -0.55, 0.55);
    }

    // Drums from bar 4, fuller from bar 12; they rest on the final chord.
    for (int bar = 4; bar < bars; ++bar) {
        const double b = bar * 4;
        // Bar 12 is where the second section begins; the extra kick and higher levels start with
        // it.
        const bool full = bar >= 12;
        s.put(kick(0.95, hash(Drum, bar, 1)), b, 0.5, 0, 0.02);
        s.put(kick(0.8, hash(Drum, bar, 2)), b + 2, 0.45, 0, 0.02);
        if (full)
            s.put(kick(0.6, hash(Drum, bar, 3)), b + 2.5, 0.35, 0, 0.02);
        for (int beat : {1, 3}) {
            s.put(snare(0.8, hash(Drum, bar * 4 + beat, 4)), b + beat, full ? 0.16 : 0.12, 0.05, 0.35);
            s.put(clap(0.7, hash(Drum, bar * 4 + beat, 5)), b + beat, full ? 0.08 : 0.05, -0.05, 0.35);
        }
        for (int e = 0; e < 8; ++e)
            s.put(hat(e % 2 ? 0.5 : 0.85, false, hash(Drum, bar * 8 + e, 6)), b + e * 0.5, full ? 0.11 : 0.08, 0.3,
                  0.1);
    }
    // Beat 16 is bar 4, where the drums enter; the crash at beat 48 marks bar 12.
    s.put(cymbal(0.7, 2.0, hash(Drum, 4, 7)), 16, 0.1, -0.2, 0.3);
    s.put(cymbal(0.8, 2.0, hash(Drum, 12, 7)), 48, 0.11, 0.2, 0.3);
    // Four beats long, so it ends as the final chord strikes. The snare fill below covers the last
    // 2 of those beats.
    s.put(swell(s.sec(4), hash(Drum, 23, 8)), finalBeat - 4, 0.1, 0, 0.3);
    for (int e = 0; e < 8; ++e)
        s.put(snare(0.35 + 0.08 * e, hash(Drum, 700 + e, 9)), finalBeat - 2 + e * 0.25, 0.13, 0, 0.3);

    // Melody.
    const char *melA =
        "C5:1 F5:1 G5:1 A5:1 "
        "G5:2.5 E5:.5 C5:1 "
        "F5:1.5 E5:.5 D5:1 C5:1 "
        "D5:3 r:1 "
        "C5:1 F5:1 A5:1 C6:1 "
        "D6:2 C6:1 A5:1 "
        "Bb5:1.5 A5:.5 G5:1 F5:1 "
        "G5:3 r:1";
    // Its last bars come to rest on F, matching the chords of sectionA(true), where the first
    // version stops on G over C7.
    const char *melA2 =
        "C5:1 F5:1 G5:1 A5:1 "
        "G5:2.5 E5:.5 C5:1 "
        "F5:1.5 E5:.5 D5:1 C5:1 "
        "D5:3 r:1 "
        "C5:1 F5:1 A5:1 C6:1 "
        "D6:2 C6:1 A5:1 "
        "Bb5:1 A5:1 G5:1 E5:1 "
        "F5:3 r:1";
    const char *melEnd =
        "D6:1.5 C6:.5 A5:1 F5:1 "
        "G5:1.5 A5:.5 Bb5:1 C6:1 "
        "C6:1.5 A5:.5 D6:2 "
        "Bb5:1 A5:1 G5:2";
    s.line(flute, Flute, melA, 16, 0, 0.8, 0.26, -0.05, 0.45, 0.08, 0.96);
    // The flute moves up an octave so that the vibes can carry the melody at its written pitch.
    s.line(flute, Flute, melA2, 48, 12, 0.75, 0.16, -0.05, 0.5, 0.08, 0.96);
    s.line(vibes, Vibes, melA2, 48, 0, 0.7, 0.18, 0.15, 0.45, 0.0, 0.9);
    s.line(flute, Flute, melEnd, 80, 0, 0.85, 0.26, 0, 0.5, 0.08, 0.97);
    s.line(strings, Strings, melEnd, 80, -12, 0.7, 0.1, 0.2, 0.5, 0.0, 0.98);
    // Intro motif on the bells.
    s.line(bell, Bell, "r:2 A5:.5 C6:.5 F6:1 r:2 G5:.5 C6:.5 E6:1 r:2 F5:.5 A5:.5 D6:1 r:2 D6:.5 F6:.5 A6:1", 0, 0,
           0.55, 0.08, 0.3, 0.6);

    // The final chord: everything on F, held and left to ring.
    const double hold = 7.0;
    for (const char *n : {"F1", "F2"})
        s.note(softBass, Bass, finalBeat, hold, noteNumber(n), 0.9, 0.26, 0, 0.1);
    // The second character is the octave digit only for names without an accidental, as here.
    // Octave 4 goes left and the other notes right.
    for (const char *n : {"F3", "C4", "F4", "A4", "C5", "E5", "F5"})
        s.note(strings, Strings, finalBeat, hold, noteNumber(n), 0.7, 0.07, n[1] == '4' ? -0.4 : 0.4, 0.6);
    const char *strum[] = {"F3", "C4", "F4", "A4", "C5", "F5", "A5", "C6"};
    // Starts are 0.08 beat, 37.5 ms, apart, so the strum takes about a quarter of a second to
    // spread from left to right.
    for (int k = 0; k < 8; ++k)
        s.note(pluck, Pluck, finalBeat + 0.08 * k, hold, noteNumber(strum[k]), 0.7, 0.16, -0.5 + 0.14 * k, 0.4);
    // Legato 1.0 holds the note for its full 7 beats, as long as the strings beneath it.
    s.line(flute, Flute, "F5:7", finalBeat, 0, 0.8, 0.22, 0, 0.5, 0.0, 1.0);
    s.line(bell, Bell, "F6:1 C6:1 A5:1 F5:2", finalBeat, 0, 0.5, 0.08, 0.2, 0.6);
    s.put(kick(1.0, hash(Drum, 900, 1)), finalBeat, 0.55, 0, 0.05);
    s.put(cymbal(0.9, 3.5, hash(Drum, 900, 7)), finalBeat, 0.13, 0, 0.4);

    Track out = s.mix(0.86, 0.3, 0.75, 0.3, 4.5);
    // End a little after the reverb has died away.
    const size_t end = std::min(out.size(), s.at(finalBeat) + size_t(std::lround(4.8 * kRate)));
    // The end lies 4.8 s after the final chord, at 49.8 s, while the chord is held for about 3.3
    // s. Taking the smaller size keeps resize() from padding a shorter mix with silence, and both
    // channels must get the same length.
    out.l.resize(end);
    out.r.resize(end);
    // Comes after the trim, since a fade on the longer track would be cut away with the tail and
    // leave an abrupt stop.
    fadeEdges(out, 0.0, 1.5);
    return out;
}

} // namespace music

// The three pieces of music, as unmastered stereo tracks.
#pragma once

#include "synth.h"

namespace music {

// Title screen, 88 BPM, 24 bars; loops seamlessly (its length is exactly the 24 bars).
synth::Track title();
// Game screen, 100 BPM, 28 bars; loops seamlessly.
synth::Track game();
// Staff roll, 128 BPM; ends on a held final chord.
synth::Track credits();

} // namespace music

#pragma once

#include "game/active_effects.h"
#include "game/random_source.h"
#include "game/symbols.h"

namespace rillmint {

// The number of forcing passes that the held effects grant: none, one with the transistor, two with
// corruption (which takes precedence; the two do not add up).
int forcing_passes(const ActiveEffects &effects);

// Fifteen uniform choices from the symbols, row by row from the top, each row from the left.
Grid random_grid(RandomSource &random);

// Draws one spin's outcome: a uniform fill row by row, the forcing passes, then the capacitor's chance
// to fill both outer columns with the highest symbol, spending one of its charges.
void draw_outcome(Grid &grid, ActiveEffects &effects, RandomSource &random);

} // namespace rillmint

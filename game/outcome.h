#pragma once

#include "game/active_effects.h"
#include "game/random_source.h"
#include "game/shop_table.h"
#include "game/symbols.h"

namespace rillmint {

// The number of forcing passes that the held effects grant: the most that any held item of forcing passes
// grants (they do not add up), or none. Only the presence of an effect counts, not the spins it has left.
int forcing_passes(const ActiveEffects &effects, const ShopItems &items);

// Fifteen uniform choices from the symbols, row by row from the top, each row from the left.
Grid random_grid(RandomSource &random);

// Draws one spin's outcome: a uniform fill row by row, the forcing passes, then, for each held item of
// outer-column fills in map order, its chance to fill both outer columns with the highest symbol, spending
// one of its charges.
void draw_outcome(Grid &grid, ActiveEffects &effects, const ShopItems &items, RandomSource &random);

} // namespace rillmint

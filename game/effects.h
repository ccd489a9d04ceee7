#pragma once

#include "game/game_state.h"
#include "game/random_source.h"
#include "game/shop_table.h"

#include <QString>

namespace rillmint {

// Ages the effects at the start of a spin: durations go down in map order and run-out entries are
// removed; sprouting-life records mature in list order, each paying what its item in `items` pays.
// Returns the ZOL that matured (not yet paid).
int tick_effects(ActiveEffects &effects, const ShopItems &items);

// True when buying this effect again would replace one still in force (sprouting life never counts).
bool is_repeat_purchase(const ActiveEffects &effects, const QString &effect_id);

// Applies a bought item to the game. Returns the number of sprouting-life records now running, or 0
// for any other item.
int apply_item(const ShopItem &item, GameState &state, RandomSource &random);

// One line per running effect, joined with "<br>"; empty when nothing runs.
QString effects_summary(const ActiveEffects &effects, const ShopItems &items);

} // namespace rillmint

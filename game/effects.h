#pragma once

#include "game/game_state.h"
#include "game/random_source.h"
#include "game/shop_table.h"

#include <QString>

#include <vector>

namespace rillmint {

// What one item of delayed payouts paid at the start of a spin.
struct ItemPayout {
    const ShopItem *item = nullptr;
    int amount = 0;
};
using ItemPayouts = std::vector<ItemPayout>;

// Ages the effects at the start of a spin: every record of spins left goes down in map order and the entries
// that ran out are removed; then the records of each item of delayed payouts mature in list order, each
// paying its item's payout. Returns what matured, per item in map order (not yet paid).
ItemPayouts tick_effects(ActiveEffects &effects, const ShopItems &items);

// True when buying `item` again would replace an effect of it still in force; delayed payouts stack and
// never count.
bool is_repeat_purchase(const ActiveEffects &effects, const ShopItem &item);

// Applies a bought item to the game. Returns the number of the item's records now running for delayed
// payouts, or 0 for any other kind.
int apply_item(const ShopItem &item, GameState &state, RandomSource &random);

// One line of the effects summary: the held effect's item, the form its state takes and its numbers.
struct EffectLine {
    enum class Form {
        Records, // a list of records of spins left: how many run, and the fewest spins left
        Spins,   // a record of spins left
        Charges, // a record of uses left
        NextWin, // a flag that waits for the next win
    };
    const ShopItem *item = nullptr; // null for an effect id that no item has
    Form form = Form::Spins;
    int count = 0; // Records only
    int left = 0;  // spins or uses left; for Records the fewest spins left
};
using EffectLines = std::vector<EffectLine>;

// A line per held effect that has one to show, in map order; an empty list of records and a flag that is
// not set show none.
EffectLines effect_lines(const ActiveEffects &effects, const ShopItems &items);

} // namespace rillmint

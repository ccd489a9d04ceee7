#pragma once

#include "game/ordered_map.h"

#include <QString>

namespace rillmint {

// What an item does, by kind. Each kind reads only its own numbers in the item's record, so a new item of a
// known kind is one record. Two kinds act at once when the item is bought; the others leave an entry in the
// active effects under the item's effect id, which the rules read by its kind and numbers.
enum class ItemEffect {
    // At once: `payout` ZOL with the chance `chance` (a fraction drawn; 1 pays without a draw), otherwise
    // `penalty` ZOL taken, with no floor.
    MoneyGamble,
    // At once: `extra_spins` spins added to the deadline.
    ExtraSpins,
    // One record more per purchase, each paying `payout` ZOL at the start of a spin once its `duration` has
    // run out; any number run at once.
    DelayedPayout,
    // A flag until the next spin that wins, whose total win it multiplies by `multiplier`; then it is used
    // up.
    NextWinMultiplier,
    // `duration` spins with every symbol's value multiplied by `multiplier` for the evaluation.
    ValueMultiplier,
    // `duration` spins with `passes` forcing passes in each draw (the most that any held item grants counts),
    // and, when `line_bonus_percent` is above 0, a bonus of that share of the initial quota per winning line.
    ForcingPasses,
    // `charges` firings: on each draw, with the chance `chance`, both outer columns take the highest symbol,
    // and one charge is spent.
    OuterColumnFill,
};

// One shop item: everything about it, in one record. The name and the description are the game's own
// Japanese, the source texts that the screens translate.
struct ShopItem {
    QString name; // the tile's display name, and the stem of its picture
    int cost = 0; // in tickets
    QString desc;
    QString id; // the effect id: the item's key in the active effects, unique in the table
    ItemEffect effect = ItemEffect::NextWinMultiplier;
    // The kind's numbers; a kind reads only its own.
    int duration = 0;
    int charges = 0;
    int payout = 0;
    int penalty = 0;
    int extra_spins = 0;
    int multiplier = 1;
    int passes = 0;
    int line_bonus_percent = 0;
    double chance = 0;

    // The tile's picture, relative to the working directory.
    QString picture() const { return QStringLiteral("images/%1.png").arg(name); }
};

// Display name → item, in the order of the shop's tiles.
using ShopItems = OrderedMap<QString, ShopItem>;

// The shop: every item the game sells, in the order of its tiles.
const ShopItems &shop_table();

// The context in which the item names and descriptions are marked for translation.
inline constexpr char kShopItemContext[] = "ShopItem";

// The first item with this effect id, or null.
const ShopItem *shop_item_for_effect(const ShopItems &items, const QString &effect_id);

} // namespace rillmint

#pragma once

#include "game/ordered_map.h"

#include <QString>

namespace rillmint {

// What an item does when it is bought. Two items act at once; the others leave an entry in the active
// effects under their effect id.
enum class ItemEffect {
    SproutingLife,        // one more record that pays `payout` when its `duration` runs out
    PathOfDawn,           // a flag: the next winning spin pays double
    DiceGamble,           // `payout` with the chance `chance`, otherwise `penalty` taken
    EmergencyKit,         // `extra_spins` added to the deadline
    ThinkingTransistor,   // `duration` spins with one forcing pass
    GlitteringMorningSun, // `duration` spins with every symbol's value doubled
    DancingCapacitor,     // `charges` firings that fill the outer columns with the highest symbol
    Corruption,           // `duration` spins with two forcing passes and a bonus per winning line
};

// One shop item: everything about it, in one record.
struct ShopItem {
    QString name; // the tile's display name, and the stem of its picture
    int cost = 0; // in tickets
    QString desc;
    QString id; // the effect id: the item's key in the active effects
    ItemEffect effect = ItemEffect::PathOfDawn;
    // The effect's numbers; an effect reads only its own.
    int duration = 0;
    int charges = 0;
    int payout = 0;
    int penalty = 0;
    int extra_spins = 0;
    double chance = 0;

    // The tile's picture, relative to the working directory.
    QString picture() const { return QStringLiteral("images/%1.png").arg(name); }
};

// Display name → item, in the order of the shop's tiles.
using ShopItems = OrderedMap<QString, ShopItem>;

const ShopItems &shop_table();

// The item with this effect id, or null.
const ShopItem *shop_item_for_effect(const ShopItems &items, const QString &effect_id);

// The display name of the first item with this effect id, or "不明".
QString item_name_for_effect(const ShopItems &items, const QString &effect_id);

} // namespace rillmint

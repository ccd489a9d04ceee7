#pragma once

#include "game/ordered_map.h"

#include <QString>

namespace rillmint {

struct ShopItem {
    int cost = 0;
    QString desc;
    QString id;
};

// Display name → item, in the order of the shop's tiles.
using ShopItems = OrderedMap<QString, ShopItem>;

const ShopItems &shop_table();

// The display name of the first item with this effect id, or "不明".
QString item_name_for_effect(const ShopItems &items, const QString &effect_id);

} // namespace rillmint

#pragma once

#include "game/shop_table.h"

#include <QString>

namespace rillmint {

// An item's name and description as the player reads them: the shop table's source texts, translated.
QString shown_item_name(const ShopItem &item);
QString shown_item_description(const ShopItem &item);

} // namespace rillmint

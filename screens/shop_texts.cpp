/*
 * Translates the shop table's texts by using them as lookup keys; a text without a translation
 * comes back unchanged.
 */
#include "screens/shop_texts.h"

#include <QCoreApplication>

namespace rillmint {

QString shown_item_name(const ShopItem &item) {
    return QCoreApplication::translate(kShopItemContext, item.name.toUtf8().constData());
}

QString shown_item_description(const ShopItem &item) {
    return QCoreApplication::translate(kShopItemContext, item.desc.toUtf8().constData());
}

} // namespace rillmint

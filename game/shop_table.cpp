#include "game/shop_table.h"

#include "game/active_effects.h"

namespace rillmint {

const ShopItems &shop_table() {
    static const ShopItems table = [] {
        ShopItems items;
        const auto add = [&items](const ShopItem &item) { items.insert_or_assign(item.name, item); };

        ShopItem sprouting{QStringLiteral("始まった生命"), 1, QStringLiteral("5スピン後に20 ZOL獲得。"),
                           effect_id::sprouting_life, ItemEffect::SproutingLife};
        sprouting.duration = 5;
        sprouting.payout = 20;
        add(sprouting);

        add({QStringLiteral("暁の途"), 2, QStringLiteral("次の当たりでの獲得ZOLが2倍になる。"),
             effect_id::path_of_dawn, ItemEffect::PathOfDawn});

        ShopItem dice{QStringLiteral("白黒サイコロ"), 2,
                      QStringLiteral("50%の確率で所持金が10減少、50%の確率で50増加する。"),
                      effect_id::dice_gamble, ItemEffect::DiceGamble};
        dice.chance = 0.5;
        dice.payout = 50;
        dice.penalty = 10;
        add(dice);

        ShopItem kit{QStringLiteral("救急安定キット"), 3, QStringLiteral("期限を2スピン分追加する。"),
                     effect_id::emergency_kit, ItemEffect::EmergencyKit};
        kit.extra_spins = 2;
        add(kit);

        ShopItem transistor{QStringLiteral("シンキングトランジスタ"), 3,
                            QStringLiteral("3スピンの間、当たりやすさが2倍になる。"),
                            effect_id::thinking_transistor, ItemEffect::ThinkingTransistor};
        transistor.duration = 3;
        add(transistor);

        ShopItem sun{QStringLiteral("煌めく朝の日"), 5,
                     QStringLiteral("10スピンの間、各シンボルの基礎値が2倍になる。"),
                     effect_id::glittering_morning_sun, ItemEffect::GlitteringMorningSun};
        sun.duration = 10;
        add(sun);

        ShopItem capacitor{QStringLiteral("ダンシングコンデンサ"), 5,
                           QStringLiteral("30%の確率で左右の列が最強シンボルで揃う(3回発動で消滅)。"),
                           effect_id::dancing_capacitor, ItemEffect::DancingCapacitor};
        capacitor.charges = 3;
        add(capacitor);

        ShopItem corruption{
            QStringLiteral("堕落の途"), 15,
            QStringLiteral(
                "10スピンの間、当たりやすさが3倍になり、当たりライン数×ノルマの1%を追加で獲得する。"),
            effect_id::corruption, ItemEffect::Corruption};
        corruption.duration = 10;
        add(corruption);
        return items;
    }();
    return table;
}

const ShopItem *shop_item_for_effect(const ShopItems &items, const QString &effect_id) {
    for (const auto &[name, item] : items) {
        if (item.id == effect_id) {
            return &item;
        }
    }
    return nullptr;
}

QString item_name_for_effect(const ShopItems &items, const QString &effect_id) {
    const ShopItem *item = shop_item_for_effect(items, effect_id);
    return item != nullptr ? item->name : QStringLiteral("不明");
}

} // namespace rillmint

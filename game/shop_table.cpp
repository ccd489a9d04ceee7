/*
 * Builds the shop's catalogue once and hands out references to it. Each record combines source
 * texts, a ticket cost, an effect id and a kind with the numbers that kind reads; numbers left
 * unset keep the defaults of ShopItem. The descriptions repeat those numbers in words, so a
 * changed number needs its text changed too. Items are stored by display name, and a lookup by
 * effect id has to search.
 */
#include "game/shop_table.h"

#include "game/active_effects.h"

#include <QtGlobal>

namespace rillmint {

namespace {
// A name or description of the table: marked for translation under kShopItemContext, shown translated by
// the screens.
QString text(const char *source) {
    return QString::fromUtf8(source);
}
} // namespace

const ShopItems &shop_table() {
    static const ShopItems table = [] {
        ShopItems items;
        // Keyed by display name, so a second item with the same name would replace the first
        // instead of adding a tile.
        const auto add = [&items](const ShopItem &item) { items.insert_or_assign(item.name, item); };

        ShopItem sprouting{text(QT_TRANSLATE_NOOP("ShopItem", "始まった生命")), 1,
                           text(QT_TRANSLATE_NOOP("ShopItem", "5スピン後に20 ZOL獲得。")),
                           effect_id::sprouting_life, ItemEffect::DelayedPayout};
        sprouting.duration = 5;
        sprouting.payout = 20;
        add(sprouting);

        ShopItem dawn{text(QT_TRANSLATE_NOOP("ShopItem", "暁の途")), 2,
                      text(QT_TRANSLATE_NOOP("ShopItem", "次の当たりでの獲得ZOLが2倍になる。")),
                      effect_id::path_of_dawn, ItemEffect::NextWinMultiplier};
        dawn.multiplier = 2;
        add(dawn);

        ShopItem dice{
            text(QT_TRANSLATE_NOOP("ShopItem", "白黒サイコロ")), 2,
            text(QT_TRANSLATE_NOOP("ShopItem", "50%の確率で所持金が10減少、50%の確率で50増加する。")),
            effect_id::dice_gamble, ItemEffect::MoneyGamble};
        // Half the purchases gain 50 ZOL and half lose 10, an average gain of 0.5 × 50 − 0.5 × 10
        // = 20 ZOL for 2 tickets.
        dice.chance = 0.5;
        dice.payout = 50;
        dice.penalty = 10;
        add(dice);

        ShopItem kit{text(QT_TRANSLATE_NOOP("ShopItem", "救急安定キット")), 3,
                     text(QT_TRANSLATE_NOOP("ShopItem", "期限を2スピン分追加する。")),
                     effect_id::emergency_kit, ItemEffect::ExtraSpins};
        kit.extra_spins = 2;
        add(kit);

        ShopItem transistor{text(QT_TRANSLATE_NOOP("ShopItem", "シンキングトランジスタ")), 3,
                            text(QT_TRANSLATE_NOOP("ShopItem", "3スピンの間、当たりやすさが2倍になる。")),
                            effect_id::thinking_transistor, ItemEffect::ForcingPasses};
        transistor.duration = 3;
        // One forcing pass against the two of the corruption item below; since the highest grant
        // counts, holding both gives 2 passes, not 3.
        transistor.passes = 1;
        add(transistor);

        ShopItem sun{text(QT_TRANSLATE_NOOP("ShopItem", "煌めく朝の日")), 5,
                     text(QT_TRANSLATE_NOOP("ShopItem", "10スピンの間、各シンボルの基礎値が2倍になる。")),
                     effect_id::glittering_morning_sun, ItemEffect::ValueMultiplier};
        sun.duration = 10;
        sun.multiplier = 2;
        add(sun);

        ShopItem capacitor{
            text(QT_TRANSLATE_NOOP("ShopItem", "ダンシングコンデンサ")), 5,
            text(QT_TRANSLATE_NOOP("ShopItem", "30%の確率で左右の列が最強シンボルで揃う(3回発動で消滅)。")),
            effect_id::dancing_capacitor, ItemEffect::OuterColumnFill};
        // Limited by firings instead of spins: at a chance of 0.3, three charges last 10 draws on
        // average.
        capacitor.charges = 3;
        capacitor.chance = 0.3;
        add(capacitor);

        ShopItem corruption{
            text(QT_TRANSLATE_NOOP("ShopItem", "堕落の途")), 15,
            text(QT_TRANSLATE_NOOP("ShopItem", "10スピンの間、当たりやすさが3倍になり、"
                                               "当たりライン数×ノルマの1%を追加で獲得する。")),
            effect_id::corruption, ItemEffect::ForcingPasses};
        corruption.duration = 10;
        corruption.passes = 2;
        // A share of the initial quota for each winning line: with a quota of 1000 and 3 lines,
        // the bonus is 30 ZOL.
        corruption.line_bonus_percent = 1;
        add(corruption);
        return items;
    }();
    return table;
}

// The result points into the given items, so it must not outlive them; from shop_table() it stays
// valid until the program ends.
const ShopItem *shop_item_for_effect(const ShopItems &items, const QString &effect_id) {
    for (const auto &[name, item] : items) {
        if (item.id == effect_id) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace rillmint

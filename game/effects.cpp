/*
 * Keeps the running effects of bought shop items: apply_item puts a purchase into the game state,
 * tick_effects ages what is there by one spin, and effect_lines turns it into lines to show. The
 * link between them is the active effects map, keyed by item id, where the kind of value held
 * decides how an entry ages and is shown. Payouts that fall due are returned to the caller, not
 * added to the money here.
 */
#include "game/effects.h"

#include <algorithm>

namespace rillmint {

namespace {
// Accepts null, so an effect key without a shop item counts as an ordinary effect.
bool is_delayed_payout(const ShopItem *item) {
    return item != nullptr && item->effect == ItemEffect::DelayedPayout;
}
} // namespace

ItemPayouts tick_effects(ActiveEffects &effects, const ShopItems &items) {
    // Durations go down in map order; the entries that ran out leave the map only after the walk. Delayed
    // payouts keep their records apart, aged below.
    std::vector<QString> run_out;
    for (auto &[key, state] : effects) {
        if (auto *record = std::get_if<DurationRecord>(&state);
            record != nullptr && !is_delayed_payout(shop_item_for_effect(items, key))) {
            record->duration -= 1;
            // A duration of 1 drops to 0 and leaves in this same tick, so a duration of 3 lasts
            // for three ticks.
            if (record->duration <= 0) {
                run_out.push_back(key);
            }
        }
    }
    for (const QString &key : run_out) {
        effects.erase(key);
    }

    ItemPayouts payouts;
    std::vector<QString> paid_out;
    for (auto &[key, state] : effects) {
        const ShopItem *item = shop_item_for_effect(items, key);
        auto *records = std::get_if<DurationRecords>(&state);
        if (!is_delayed_payout(item) || records == nullptr) {
            continue;
        }
        // Sums all records of one item that end in this tick: durations {1, 1, 4} with a payout of
        // 50 give one entry of 100 and leave {3}.
        int payout = 0;
        DurationRecords surviving;
        for (DurationRecord record : *records) {
            record.duration -= 1;
            if (record.duration <= 0) {
                payout += item->payout;
            } else {
                surviving.push_back(record);
            }
        }
        // The key is only noted here, because erasing it now would change the map under the
        // running loop.
        if (surviving.empty()) {
            paid_out.push_back(key);
        } else {
            *records = std::move(surviving);
        }
        if (payout > 0) {
            payouts.push_back({item, payout});
        }
    }
    for (const QString &key : paid_out) {
        effects.erase(key);
    }
    return payouts;
}

// Delayed payouts may be bought again while running, since each purchase adds its own record.
bool is_repeat_purchase(const ActiveEffects &effects, const ShopItem &item) {
    return effects.contains(item.id) && item.effect != ItemEffect::DelayedPayout;
}

// Returns how many records of a delayed payout now run, the new one included, and 0 for every
// other kind of item.
int apply_item(const ShopItem &item, GameState &state, RandomSource &random) {
    ActiveEffects &effects = state.active_effects;
    switch (item.effect) {
    case ItemEffect::DelayedPayout: {
        EffectState *present = effects.find(item.id);
        if (present == nullptr || !std::holds_alternative<DurationRecords>(*present)) {
            present = &effects.insert_or_assign(item.id, DurationRecords{});
        }
        auto &records = std::get<DurationRecords>(*present);
        records.push_back(DurationRecord{item.duration});
        return static_cast<int>(records.size());
    }
    case ItemEffect::NextWinMultiplier:
        effects.insert_or_assign(item.id, true);
        break;
    // With a chance of 0.6, a fraction of 0.59 wins the payout and 0.6 costs the penalty.
    case ItemEffect::MoneyGamble:
        // A sure payment draws nothing.
        if (item.chance >= 1 || random.fraction() < item.chance) {
            state.money += item.payout;
        } else {
            state.money -= item.penalty;
        }
        break;
    case ItemEffect::ExtraSpins:
        state.deadline += item.extra_spins;
        break;
    case ItemEffect::ValueMultiplier:
    case ItemEffect::ForcingPasses:
        // Assigning replaces the spins left, so applying the item again restarts the duration
        // instead of extending it.
        effects.insert_or_assign(item.id, DurationRecord{item.duration});
        break;
    case ItemEffect::OuterColumnFill:
        effects.insert_or_assign(item.id, ChargesRecord{item.charges});
        break;
    }
    return 0;
}

EffectLines effect_lines(const ActiveEffects &effects, const ShopItems &items) {
    EffectLines lines;
    for (const auto &[key, state] : effects) {
        EffectLine line;
        line.item = shop_item_for_effect(items, key);
        if (const auto *records = std::get_if<DurationRecords>(&state)) {
            // Without this check, an empty list would make min_element return the end, which must
            // not be dereferenced.
            if (records->empty()) {
                continue;
            }
            const auto shortest = std::min_element(
                records->begin(), records->end(),
                [](const DurationRecord &a, const DurationRecord &b) { return a.duration < b.duration; });
            line.form = EffectLine::Form::Records;
            line.count = static_cast<int>(records->size());
            // The record nearest to its payout sets the number shown: {4, 2, 7} gives a count of 3
            // with 2 left.
            line.left = shortest->duration;
        } else if (const auto *record = std::get_if<DurationRecord>(&state)) {
            line.form = EffectLine::Form::Spins;
            line.left = record->duration;
        } else if (const auto *charges = std::get_if<ChargesRecord>(&state)) {
            line.form = EffectLine::Form::Charges;
            line.left = charges->charges;
        } else if (const auto *flag = std::get_if<bool>(&state); flag != nullptr && *flag) {
            line.form = EffectLine::Form::NextWin;
        } else {
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace rillmint

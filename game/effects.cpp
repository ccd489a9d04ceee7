#include "game/effects.h"

#include <QStringList>

#include <algorithm>

namespace rillmint {

int tick_effects(ActiveEffects &effects, const ShopItems &items) {
    // Durations go down in map order; the entries that ran out leave the map only after the walk.
    std::vector<QString> run_out;
    for (auto &[key, state] : effects) {
        if (key == effect_id::sprouting_life) {
            continue;
        }
        if (auto *record = std::get_if<DurationRecord>(&state)) {
            record->duration -= 1;
            if (record->duration <= 0) {
                run_out.push_back(key);
            }
        }
    }
    for (const QString &key : run_out) {
        effects.erase(key);
    }

    int payout = 0;
    if (EffectState *state = effects.find(effect_id::sprouting_life)) {
        const ShopItem *sprouting = shop_item_for_effect(items, effect_id::sprouting_life);
        const int matured_payout = sprouting != nullptr ? sprouting->payout : 0;
        if (auto *records = std::get_if<DurationRecords>(state)) {
            DurationRecords surviving;
            for (DurationRecord record : *records) {
                record.duration -= 1;
                if (record.duration <= 0) {
                    payout += matured_payout;
                } else {
                    surviving.push_back(record);
                }
            }
            if (surviving.empty()) {
                effects.erase(effect_id::sprouting_life);
            } else {
                *records = std::move(surviving);
            }
        }
    }
    return payout;
}

bool is_repeat_purchase(const ActiveEffects &effects, const QString &effect_id) {
    return effects.contains(effect_id) && effect_id != effect_id::sprouting_life;
}

int apply_item(const ShopItem &item, GameState &state, RandomSource &random) {
    ActiveEffects &effects = state.active_effects;
    switch (item.effect) {
    case ItemEffect::SproutingLife: {
        EffectState *present = effects.find(item.id);
        if (present == nullptr || !std::holds_alternative<DurationRecords>(*present)) {
            present = &effects.insert_or_assign(item.id, DurationRecords{});
        }
        auto &records = std::get<DurationRecords>(*present);
        records.push_back(DurationRecord{item.duration});
        return static_cast<int>(records.size());
    }
    case ItemEffect::PathOfDawn:
        effects.insert_or_assign(item.id, true);
        break;
    case ItemEffect::DiceGamble:
        if (random.fraction() < item.chance) {
            state.money += item.payout;
        } else {
            state.money -= item.penalty;
        }
        break;
    case ItemEffect::EmergencyKit:
        state.deadline += item.extra_spins;
        break;
    case ItemEffect::ThinkingTransistor:
    case ItemEffect::GlitteringMorningSun:
    case ItemEffect::Corruption:
        effects.insert_or_assign(item.id, DurationRecord{item.duration});
        break;
    case ItemEffect::DancingCapacitor:
        effects.insert_or_assign(item.id, ChargesRecord{item.charges});
        break;
    }
    return 0;
}

namespace {

QString summary_line(const QString &name, const EffectState &state) {
    if (const auto *records = std::get_if<DurationRecords>(&state)) {
        if (records->empty()) {
            return QString();
        }
        const auto shortest = std::min_element(
            records->begin(), records->end(),
            [](const DurationRecord &a, const DurationRecord &b) { return a.duration < b.duration; });
        return QStringLiteral("<b>%1</b> x%2 (最短あと%3スピン)")
            .arg(name)
            .arg(records->size())
            .arg(shortest->duration);
    }
    if (const auto *record = std::get_if<DurationRecord>(&state)) {
        return QStringLiteral("<b>%1</b> (あと%2スピン)").arg(name).arg(record->duration);
    }
    if (const auto *record = std::get_if<ChargesRecord>(&state)) {
        return QStringLiteral("<b>%1</b> (あと%2回)").arg(name).arg(record->charges);
    }
    if (const auto *flag = std::get_if<bool>(&state); flag != nullptr && *flag) {
        return QStringLiteral("<b>%1</b> (次の当たりで発動)").arg(name);
    }
    return QString();
}

} // namespace

QString effects_summary(const ActiveEffects &effects, const ShopItems &items) {
    QStringList lines;
    for (const auto &[key, state] : effects) {
        const QString line = summary_line(item_name_for_effect(items, key), state);
        if (!line.isEmpty()) {
            lines.append(line);
        }
    }
    return lines.join(QStringLiteral("<br>"));
}

} // namespace rillmint

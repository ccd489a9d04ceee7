#include "game/effects.h"

#include <QStringList>

#include <algorithm>

namespace rillmint {

int tick_effects(ActiveEffects &effects) {
    // Walk a snapshot of the keys, since run-out entries leave the map afterwards.
    std::vector<QString> run_out;
    for (const QString &key : effects.keys()) {
        if (key == effect_id::sprouting_life) {
            continue;
        }
        if (auto *record = std::get_if<DurationRecord>(effects.find(key))) {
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
        if (auto *records = std::get_if<DurationRecords>(state)) {
            DurationRecords surviving;
            for (DurationRecord record : *records) {
                record.duration -= 1;
                if (record.duration <= 0) {
                    payout += rules::kSproutingLifePayout;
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

int apply_item(const QString &effect_id, GameState &state, RandomSource &random) {
    ActiveEffects &effects = state.active_effects;
    if (effect_id == effect_id::sprouting_life) {
        EffectState *present = effects.find(effect_id);
        if (present == nullptr || !std::holds_alternative<DurationRecords>(*present)) {
            present = &effects.insert_or_assign(effect_id, DurationRecords{});
        }
        auto &records = std::get<DurationRecords>(*present);
        records.push_back(DurationRecord{rules::kSproutingLifeSpins});
        return static_cast<int>(records.size());
    }
    if (effect_id == effect_id::path_of_dawn) {
        effects.insert_or_assign(effect_id, true);
    } else if (effect_id == effect_id::dice_gamble) {
        if (random.fraction() < rules::kDiceWinChance) {
            state.money += rules::kDiceWin;
        } else {
            state.money -= rules::kDiceLoss;
        }
    } else if (effect_id == effect_id::emergency_kit) {
        state.deadline += rules::kEmergencyKitSpins;
    } else if (effect_id == effect_id::thinking_transistor) {
        effects.insert_or_assign(effect_id, DurationRecord{rules::kThinkingTransistorSpins});
    } else if (effect_id == effect_id::glittering_morning_sun) {
        effects.insert_or_assign(effect_id, DurationRecord{rules::kGlitteringSunSpins});
    } else if (effect_id == effect_id::dancing_capacitor) {
        effects.insert_or_assign(effect_id, ChargesRecord{rules::kCapacitorCharges});
    } else if (effect_id == effect_id::corruption) {
        effects.insert_or_assign(effect_id, DurationRecord{rules::kCorruptionSpins});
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

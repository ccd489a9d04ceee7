#pragma once

#include "game/ordered_map.h"

#include <QString>

#include <variant>
#include <vector>

namespace rillmint {

namespace effect_id {
inline const QString sprouting_life = QStringLiteral("sprouting_life");
inline const QString path_of_dawn = QStringLiteral("path_of_dawn");
inline const QString dice_gamble = QStringLiteral("dice_gamble");
inline const QString emergency_kit = QStringLiteral("emergency_kit");
inline const QString thinking_transistor = QStringLiteral("thinking_transistor");
inline const QString glittering_morning_sun = QStringLiteral("glittering_morning_sun");
inline const QString dancing_capacitor = QStringLiteral("dancing_capacitor");
inline const QString corruption = QStringLiteral("corruption");
} // namespace effect_id

struct DurationRecord {
    int duration = 0;
    bool operator==(const DurationRecord &other) const { return duration == other.duration; }
};

struct ChargesRecord {
    int charges = 0;
    bool operator==(const ChargesRecord &other) const { return charges == other.charges; }
};

using DurationRecords = std::vector<DurationRecord>;

// The state of one effect: a flag, a record with the spins left, a record with the uses left, or one
// record per purchase.
using EffectState = std::variant<bool, DurationRecord, ChargesRecord, DurationRecords>;

using ActiveEffects = OrderedMap<QString, EffectState>;

} // namespace rillmint

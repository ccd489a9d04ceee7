#pragma once

#include "game/active_effects.h"
#include "game/symbols.h"
#include "tests/support/scripted_random_source.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <set>
#include <utility>

// Small readings and checks that the tests of the rules and of the game screen share.
namespace rillmint::testing {

// The grid's rows as texts, top to bottom: {"７♥★", …}.
inline QStringList rows_of(const Grid &grid) {
    QStringList rows;
    for (const GridRow &row : grid) {
        QString text;
        for (Symbol cell : row) {
            text += symbol_text(cell);
        }
        rows.append(text);
    }
    return rows;
}

// Active effects holding each of `ids`: the dawn's flag, the capacitor's three charges, five spins for the
// others.
inline ActiveEffects effects_with(const QStringList &ids) {
    ActiveEffects effects;
    for (const QString &id : ids) {
        if (id == effect_id::path_of_dawn) {
            effects.insert_or_assign(id, true);
        } else if (id == effect_id::dancing_capacitor) {
            effects.insert_or_assign(id, ChargesRecord{3});
        } else {
            effects.insert_or_assign(id, DurationRecord{5});
        }
    }
    return effects;
}

// Every scripted draw was made, each of the kind and range the script expected.
inline void verify_script_used_up(const ScriptedRandomSource &script) {
    QCOMPARE(script.remaining(), 0);
    QVERIFY2(script.mismatches().isEmpty(), qPrintable(script.mismatches().join('\n')));
}

// The names that an AchievementManager's achievementUnlocked signals carried, in order.
inline QStringList unlocked_names(const QSignalSpy &spy) {
    QStringList names;
    for (const QList<QVariant> &call : spy) {
        names.append(call.at(0).toString());
    }
    return names;
}

// Every (row, column) of the grid but those in `left_out`.
inline std::set<std::pair<int, int>> all_cells_but(const std::set<std::pair<int, int>> &left_out) {
    std::set<std::pair<int, int>> cells;
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            if (left_out.count({row, column}) == 0) {
                cells.insert({row, column});
            }
        }
    }
    return cells;
}

} // namespace rillmint::testing

#pragma once

#include "game/active_effects.h"
#include "game/effects.h"
#include "game/game.h"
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

// The lines of the effects summary as values, in order: "煌めく朝の日 10 spins | ダンシングコンデンサ 3 uses
// | 暁の途 next win | 始まった生命 x2 fewest 4 spins"; an effect id that no item has is "(no item)".
inline QString lines_of(const EffectLines &lines) {
    QStringList described;
    for (const EffectLine &line : lines) {
        const QString name = line.item != nullptr ? line.item->name : QStringLiteral("(no item)");
        switch (line.form) {
        case EffectLine::Form::Records:
            described.append(
                QStringLiteral("%1 x%2 fewest %3 spins").arg(name).arg(line.count).arg(line.left));
            break;
        case EffectLine::Form::Spins:
            described.append(QStringLiteral("%1 %2 spins").arg(name).arg(line.left));
            break;
        case EffectLine::Form::Charges:
            described.append(QStringLiteral("%1 %2 uses").arg(name).arg(line.left));
            break;
        case EffectLine::Form::NextWin:
            described.append(QStringLiteral("%1 next win").arg(name));
            break;
        }
    }
    return described.join(QStringLiteral(" | "));
}

// The status line's values: "money 164 | tickets 5 | quota 5000 | deadline 49", or in endless mode
// "endless | score 150 | tickets 3". Money is shown as it is held, so that 150.5 would not pass for 150.
inline QString status_of(const Status &status) {
    if (status.is_endless_mode) {
        return QStringLiteral("endless | score %1 | tickets %2").arg(status.money).arg(status.tickets);
    }
    return QStringLiteral("money %1 | tickets %2 | quota %3 | deadline %4")
        .arg(status.money)
        .arg(status.tickets)
        .arg(status.quota)
        .arg(status.deadline);
}

// What the items of delayed payouts paid, in order: "始まった生命 40".
inline QString payouts_of(const ItemPayouts &payouts) {
    QStringList described;
    for (const ItemPayout &payout : payouts) {
        described.append(QStringLiteral("%1 %2")
                             .arg(payout.item != nullptr ? payout.item->name : QString())
                             .arg(payout.amount));
    }
    return described.join(QStringLiteral(" | "));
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

/*
 * Plays back a queue of expected random draws and checks what the caller asks for against it. The
 * then_ methods append to the queue; fraction(), integer() and choice_index() go through take(),
 * which removes the front entry and compares its kind and range. Whenever take() returns false,
 * the value comes from free_draws_ instead, so the code under test carries on after a mismatch.
 * Expected draws must be queued in the order in which they will be asked for.
 */
#include "tests/support/scripted_random_source.h"

#include <QTest>

namespace rillmint::testing {

namespace {
// Indexed by the value of Kind, so the names must keep the order of its enumerators.
const char *kind_name(int kind) {
    static const char *const names[] = {"fraction", "integer", "choice"};
    return names[kind];
}
} // namespace

ScriptedRandomSource::ScriptedRandomSource(WhenExhausted when_exhausted) : when_exhausted_(when_exhausted) {}

ScriptedRandomSource &ScriptedRandomSource::then_fraction(double value) {
    script_.push_back({Kind::Fraction, 0, 0, value, 0});
    return *this;
}

ScriptedRandomSource &ScriptedRandomSource::then_integer(int low, int high, int value) {
    script_.push_back({Kind::Integer, low, high, 0, value});
    return *this;
}

ScriptedRandomSource &ScriptedRandomSource::then_choice(int count, int index) {
    // Stored as the range 0..count - 1, the same form choice_index() passes to take(): a choice
    // among 5 is matched as 0..4.
    script_.push_back({Kind::Choice, 0, count - 1, 0, index});
    return *this;
}

ScriptedRandomSource &ScriptedRandomSource::then_symbol(const QString &symbol) {
    const Symbol index = symbol_from_text(symbol);
    if (index == kNoSymbol) {
        mismatch(QStringLiteral("scripted an unknown symbol '%1'").arg(symbol));
        // Nothing is queued for an unknown symbol, so the next scripted draw takes its place.
        return *this;
    }
    return then_choice(kSymbolCount, index);
}

ScriptedRandomSource &ScriptedRandomSource::then_grid(const QStringList &rows) {
    const Grid grid = grid_from_rows(rows);
    for (const GridRow &row : grid) {
        for (Symbol cell : row) {
            then_choice(kSymbolCount, cell);
        }
    }
    return *this;
}

void ScriptedRandomSource::mismatch(const QString &message) {
    mismatches_.append(message);
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

bool ScriptedRandomSource::take(Kind kind, int low, int high, Draw &draw) {
    draws_made_ += 1;
    if (script_.empty()) {
        if (when_exhausted_ == WhenExhausted::DrawFreely) {
            return false;
        }
        mismatch(QStringLiteral("draw %1 (%2 %3..%4) is past the end of the script")
                     .arg(draws_made_)
                     .arg(QLatin1String(kind_name(static_cast<int>(kind))))
                     .arg(low)
                     .arg(high));
        return false;
    }
    draw = script_.front();
    // The entry is used up even when it does not match, so one wrong draw does not by itself shift
    // the ones after it.
    script_.pop_front();
    if (draw.kind != kind || draw.low != low || draw.high != high) {
        mismatch(QStringLiteral("draw %1 asked for a %2 in %3..%4, the script has a %5 in %6..%7")
                     .arg(draws_made_)
                     .arg(QLatin1String(kind_name(static_cast<int>(kind))))
                     .arg(low)
                     .arg(high)
                     .arg(QLatin1String(kind_name(static_cast<int>(draw.kind))))
                     .arg(draw.low)
                     .arg(draw.high));
        return false;
    }
    return true;
}

double ScriptedRandomSource::fraction() {
    Draw draw{};
    return take(Kind::Fraction, 0, 0, draw) ? draw.fraction : free_draws_.fraction();
}

int ScriptedRandomSource::integer(int low, int high) {
    Draw draw{};
    return take(Kind::Integer, low, high, draw) ? draw.value : free_draws_.integer(low, high);
}

int ScriptedRandomSource::choice_index(int count) {
    Draw draw{};
    return take(Kind::Choice, 0, count - 1, draw) ? draw.value : free_draws_.choice_index(count);
}

Grid grid_from_rows(const QStringList &rows) {
    Grid grid = empty_grid();
    // Missing rows or cells keep what empty_grid() put there, and surplus ones are ignored.
    for (int row = 0; row < rules::kRows && row < rows.size(); ++row) {
        for (int column = 0; column < rules::kColumns && column < rows[row].size(); ++column) {
            grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                symbol_from_text(rows[row].mid(column, 1));
        }
    }
    return grid;
}

} // namespace rillmint::testing

#pragma once

#include "game/active_effects.h"
#include "game/constants.h"
#include "game/symbols.h"

#include <array>

namespace rillmint {

struct Cell {
    int row = 0;
    int column = 0;
};

struct WinningLine {
    Symbol symbol = kNoSymbol;
    int win = 0; // the symbol's current value × 3
    std::array<Cell, rules::kLineLength> cells{};
};

// Every winning line of a grid, in the order of examination: rows top to bottom, then each column
// from the left with its runs from the top.
struct LineEvaluation {
    std::array<WinningLine, rules::kLineCount> lines{};
    int count = 0;
    int line_total = 0;
    std::array<std::array<bool, rules::kColumns>, rules::kRows> winning_cells{};

    const WinningLine *begin() const { return lines.data(); }
    const WinningLine *end() const { return lines.data() + count; }
};

// `doubled_values` is true while "glittering_morning_sun" is held.
LineEvaluation evaluate_lines(const Grid &grid, bool doubled_values);

// The spin's total win after "path_of_dawn" (doubles a win and is used up) and the corruption bonus
// (a share of the initial quota per winning line, added after the doubling).
double settle_total_win(const LineEvaluation &lines, ActiveEffects &effects, int initial_quota);

// The exact expected payout of one spin without effects: 14 lines over five equally likely symbols.
double expected_plain_spin_payout();

} // namespace rillmint

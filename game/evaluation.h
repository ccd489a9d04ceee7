#pragma once

#include "game/active_effects.h"
#include "game/constants.h"
#include "game/shop_table.h"
#include "game/symbols.h"

#include <array>

namespace rillmint {

struct Cell {
    int row = 0;
    int column = 0;
};

struct WinningLine {
    Symbol symbol = kNoSymbol;
    int win = 0; // the symbol's value, times the value multiplier, × 3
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

// What every symbol's value is multiplied by while the held effects last: the product of the multipliers of
// the held items of value multipliers, or 1.
int value_multiplier(const ActiveEffects &effects, const ShopItems &items);

// Each line pays its symbol's value times `value_multiplier`, times 3.
LineEvaluation evaluate_lines(const Grid &grid, int value_multiplier);

// The spin's total win after the held effects that act on a win: the next-win multipliers (each multiplies a
// win and is used up), then the line bonuses of the forcing passes (a share of the initial quota per winning
// line, added after the multiplying). A spin without a win leaves them all in place.
double settle_total_win(const LineEvaluation &lines, ActiveEffects &effects, const ShopItems &items,
                        int initial_quota);

// The exact expected payout of one spin without effects: 14 lines over five equally likely symbols.
double expected_plain_spin_payout();

} // namespace rillmint

/*
 * Turns a drawn grid into what the spin pays. evaluate_lines tests the rows and then the vertical
 * runs, gathering the winners in a LineEvaluation whose total and count settle_total_win then
 * takes through the held effects. The value multiplier has to be worked out beforehand, because it
 * goes into each line's own win, while the next-win multipliers act on the sum. Settling uses
 * those up, so it belongs once to each spin.
 */
#include "game/evaluation.h"

#include <vector>

namespace rillmint {

namespace {

// Appends a line to `result` only when its three cells match. The lines array has a fixed size, so
// one evaluation must not examine more than kLineCount lines.
void check_line(const Grid &grid, const std::array<Cell, rules::kLineLength> &cells, int value_multiplier,
                LineEvaluation &result) {
    const Symbol symbol =
        grid[static_cast<std::size_t>(cells[0].row)][static_cast<std::size_t>(cells[0].column)];
    // Three cells without a symbol equal one another and would otherwise pass as a line.
    if (symbol == kNoSymbol) {
        return;
    }
    for (const Cell &cell : cells) {
        if (grid[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] != symbol) {
            return;
        }
    }
    // A symbol of value 4 under a multiplier of 2 gives 8, and the line wins 8 × 3 = 24.
    const int value = symbol_value(symbol) * value_multiplier;
    WinningLine &line = result.lines[static_cast<std::size_t>(result.count)];
    line.symbol = symbol;
    line.win = value * rules::kLinePayoutFactor;
    line.cells = cells;
    result.count += 1;
    result.line_total += line.win;
    for (const Cell &cell : cells) {
        result.winning_cells[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] =
            true;
    }
}

} // namespace

LineEvaluation evaluate_lines(const Grid &grid, int value_multiplier) {
    LineEvaluation result;
    for (int row = 0; row < rules::kRows; ++row) {
        check_line(grid, {Cell{row, 0}, Cell{row, 1}, Cell{row, 2}}, value_multiplier, result);
    }
    // Runs in one column overlap and each counts: the same symbol in rows 0 to 3 wins from start 0
    // and again from start 1.
    for (int column = 0; column < rules::kColumns; ++column) {
        for (int start = 0; start < rules::kRunStarts; ++start) {
            check_line(grid, {Cell{start, column}, Cell{start + 1, column}, Cell{start + 2, column}},
                       value_multiplier, result);
        }
    }
    return result;
}

int value_multiplier(const ActiveEffects &effects, const ShopItems &items) {
    int multiplier = 1;
    for (const auto &[key, state] : effects) {
        const ShopItem *item = shop_item_for_effect(items, key);
        if (item != nullptr && item->effect == ItemEffect::ValueMultiplier) {
            multiplier *= item->multiplier;
        }
    }
    return multiplier;
}

double settle_total_win(const LineEvaluation &lines, ActiveEffects &effects, const ShopItems &items,
                        int initial_quota) {
    double total_win = lines.line_total;
    if (total_win <= 0) {
        return total_win;
    }
    // The keys are set aside and erased after the loop, since removing entries from the map being
    // walked would upset the iteration.
    std::vector<QString> used_up;
    for (const auto &[key, state] : effects) {
        const ShopItem *item = shop_item_for_effect(items, key);
        if (item != nullptr && item->effect == ItemEffect::NextWinMultiplier) {
            total_win *= item->multiplier;
            used_up.push_back(key);
        }
    }
    for (const QString &key : used_up) {
        effects.erase(key);
    }
    for (const auto &[key, state] : effects) {
        const ShopItem *item = shop_item_for_effect(items, key);
        if (item != nullptr && item->effect == ItemEffect::ForcingPasses && item->line_bonus_percent > 0) {
            // With an initial quota of 1000, a bonus of 5 percent and two lines, this adds 2 × 50
            // = 100.
            total_win += lines.count * (initial_quota * item->line_bonus_percent / 100.0);
        }
    }
    return total_win;
}

double expected_plain_spin_payout() {
    // A given line shows one symbol three times with probability (1/5)^3 for each symbol.
    double per_line = 0;
    for (const SymbolEntry &entry : symbol_table()) {
        per_line += (1.0 / 125.0) * entry.value * rules::kLinePayoutFactor;
    }
    // Lines share cells and so are not independent, but the expectation of a sum is still the sum
    // of the expectations.
    return per_line * rules::kLineCount;
}

} // namespace rillmint

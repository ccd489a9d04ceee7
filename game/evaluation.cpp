#include "game/evaluation.h"

namespace rillmint {

namespace {

void check_line(const Grid &grid, const std::array<Cell, rules::kLineLength> &cells, bool doubled_values,
                LineEvaluation &result) {
    const Symbol symbol =
        grid[static_cast<std::size_t>(cells[0].row)][static_cast<std::size_t>(cells[0].column)];
    if (symbol == kNoSymbol) {
        return;
    }
    for (const Cell &cell : cells) {
        if (grid[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] != symbol) {
            return;
        }
    }
    const int value = symbol_value(symbol) * (doubled_values ? 2 : 1);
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

LineEvaluation evaluate_lines(const Grid &grid, bool doubled_values) {
    LineEvaluation result;
    for (int row = 0; row < rules::kRows; ++row) {
        check_line(grid, {Cell{row, 0}, Cell{row, 1}, Cell{row, 2}}, doubled_values, result);
    }
    for (int column = 0; column < rules::kColumns; ++column) {
        for (int start = 0; start < rules::kRunStarts; ++start) {
            check_line(grid, {Cell{start, column}, Cell{start + 1, column}, Cell{start + 2, column}},
                       doubled_values, result);
        }
    }
    return result;
}

double settle_total_win(const LineEvaluation &lines, ActiveEffects &effects, int initial_quota) {
    double total_win = lines.line_total;
    if (effects.contains(effect_id::path_of_dawn) && total_win > 0) {
        total_win *= 2;
        effects.erase(effect_id::path_of_dawn);
    }
    if (effects.contains(effect_id::corruption) && total_win > 0) {
        total_win += lines.count * (initial_quota / static_cast<double>(rules::kCorruptionBonusDivisor));
    }
    return total_win;
}

double expected_plain_spin_payout() {
    // A given line shows one symbol three times with probability (1/5)^3 for each symbol.
    double per_line = 0;
    for (const SymbolEntry &entry : symbol_table()) {
        per_line += (1.0 / 125.0) * entry.value * rules::kLinePayoutFactor;
    }
    return per_line * rules::kLineCount;
}

} // namespace rillmint

/*
 * Draws the symbols of one spin. draw_outcome fills a fresh grid at random, lets the forcing
 * passes copy symbols into whole lines, and finally gives the outer-column items their chance.
 * Each step works on what the one before left, and all draw from the same source, so changing the
 * order or number of draws changes what a seeded source produces.
 */
#include "game/outcome.h"

#include "game/constants.h"

#include <algorithm>
#include <vector>

namespace rillmint {

namespace {

Symbol random_symbol(RandomSource &random) {
    return static_cast<Symbol>(random.choice_index(kSymbolCount));
}

void run_forcing_pass(Grid &grid, RandomSource &random) {
    // fraction() stays below 1, so a chance of 1 would let every pass through and a chance of 0
    // none.
    if (random.fraction() >= rules::kForceLineChance) {
        return;
    }
    if (random.fraction() < rules::kForceRowChance) {
        const int target_row = random.integer(0, rules::kRows - 1);
        // Source and target may be the same row, which then takes on the symbol of its own first
        // cell.
        const int source_row = random.integer(0, rules::kRows - 1);
        // The source cell is read now, so a second pass can copy the line the first one forced.
        const Symbol symbol = grid[static_cast<std::size_t>(source_row)][0];
        grid[static_cast<std::size_t>(target_row)].fill(symbol);
        return;
    }
    const int target_column = random.integer(0, rules::kColumns - 1);
    // The limit keeps the run inside the grid: with five rows and runs of three, the starts are 0
    // to 2 and the last run covers rows 2 to 4.
    const int start_row = random.integer(0, rules::kRunStarts - 1);
    const int source_column = random.integer(0, rules::kColumns - 1);
    // The symbol always comes from the top row, wherever the run starts.
    const Symbol symbol = grid[0][static_cast<std::size_t>(source_column)];
    for (int row = start_row; row < start_row + rules::kLineLength; ++row) {
        grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(target_column)] = symbol;
    }
}

void fill_outer_columns(Grid &grid, ActiveEffects &effects, const ShopItems &items, RandomSource &random) {
    std::vector<QString> used_up;
    for (auto &[key, state] : effects) {
        const ShopItem *item = shop_item_for_effect(items, key);
        if (item == nullptr || item->effect != ItemEffect::OuterColumnFill) {
            continue;
        }
        // The item does nothing this spin, and no charge is spent.
        if (random.fraction() >= item->chance) {
            continue;
        }
        const Symbol best = highest_symbol();
        for (GridRow &row : grid) {
            row.front() = best;
            row.back() = best;
        }
        // Only an effect that holds a record of charges is used up: 2 becomes 1 and stays, 1
        // becomes 0 and is removed after the loop. Any other state fires without being spent.
        if (auto *record = std::get_if<ChargesRecord>(&state)) {
            record->charges -= 1;
            if (record->charges <= 0) {
                used_up.push_back(key);
            }
        }
    }
    for (const QString &key : used_up) {
        effects.erase(key);
    }
}

} // namespace

int forcing_passes(const ActiveEffects &effects, const ShopItems &items) {
    int passes = 0;
    for (const auto &[key, state] : effects) {
        const ShopItem *item = shop_item_for_effect(items, key);
        if (item != nullptr && item->effect == ItemEffect::ForcingPasses) {
            // Held items granting 1 and 2 passes give 2, not 3.
            passes = std::max(passes, item->passes);
        }
    }
    return passes;
}

Grid random_grid(RandomSource &random) {
    Grid grid;
    for (GridRow &row : grid) {
        for (Symbol &cell : row) {
            cell = random_symbol(random);
        }
    }
    return grid;
}

void draw_outcome(Grid &grid, ActiveEffects &effects, const ShopItems &items, RandomSource &random) {
    Grid fresh = random_grid(random);
    const int passes = forcing_passes(effects, items);
    for (int pass = 0; pass < passes; ++pass) {
        run_forcing_pass(fresh, random);
    }
    // Comes after the passes, so a fill overwrites whatever they forced into the outer columns,
    // and no pass can copy the symbols it places.
    fill_outer_columns(fresh, effects, items, random);
    grid = fresh;
}

} // namespace rillmint

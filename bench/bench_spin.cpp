// Spins per second through the headless rules: effect tick, outcome draw, line evaluation and payout.
#include "game/effects.h"
#include "game/evaluation.h"
#include "game/game_state.h"
#include "game/outcome.h"

#include <benchmark/benchmark.h>

using namespace rillmint;

namespace {

void run_spins(benchmark::State &bench, GameState &state) {
    SystemRandomSource random(1);
    Grid grid = empty_grid();
    const StartingValues start;
    for (auto _ : bench) {
        charge_spin(state);
        state.money += tick_effects(state.active_effects);
        draw_outcome(grid, state.active_effects, random);
        const LineEvaluation lines =
            evaluate_lines(grid, state.active_effects.contains(effect_id::glittering_morning_sun));
        pay_win(state, settle_total_win(lines, state.active_effects, start.initial_quota), lines.count);
        benchmark::DoNotOptimize(state.money);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void plain_spin(benchmark::State &bench) {
    GameState state;
    run_spins(bench, state);
}

// With two forcing passes and both payout effects held, long enough never to run out.
void spin_with_effects(benchmark::State &bench) {
    GameState state;
    state.is_endless_mode = true; // keeps the deadline out of the way
    SystemRandomSource random(2);
    Grid grid = empty_grid();
    state.active_effects.insert_or_assign(effect_id::corruption, DurationRecord{1 << 30});
    state.active_effects.insert_or_assign(effect_id::glittering_morning_sun, DurationRecord{1 << 30});
    for (auto _ : bench) {
        charge_spin(state);
        state.money += tick_effects(state.active_effects);
        draw_outcome(grid, state.active_effects, random);
        const LineEvaluation lines = evaluate_lines(grid, true);
        pay_win(state, settle_total_win(lines, state.active_effects, rules::kInitialQuota), lines.count);
        benchmark::DoNotOptimize(state.money);
    }
    bench.SetItemsProcessed(bench.iterations());
}

} // namespace

BENCHMARK(plain_spin);
BENCHMARK(spin_with_effects);
BENCHMARK_MAIN();

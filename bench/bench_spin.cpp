// Spins per second through the headless rules: the game's own spin, from the charge and the effects' tick
// through the outcome's draw to the settling and the payout.
#include "game/game.h"

#include <benchmark/benchmark.h>

using namespace rillmint;

namespace {

void run_spins(benchmark::State &bench, Game &game) {
    for (auto _ : bench) {
        game.begin_spin();
        benchmark::DoNotOptimize(game.settle_spin());
    }
    bench.SetItemsProcessed(bench.iterations());
}

void plain_spin(benchmark::State &bench) {
    Game game(std::make_unique<SystemRandomSource>(1));
    // Endless mode keeps the deadline out of the way; the money never runs out of a spin's cost.
    game.state().is_endless_mode = true;
    game.state().money = 1e15;
    run_spins(bench, game);
}

// With two forcing passes and both payout effects held, long enough never to run out.
void spin_with_effects(benchmark::State &bench) {
    Game game(std::make_unique<SystemRandomSource>(2));
    game.state().is_endless_mode = true;
    game.state().money = 1e15;
    game.state().active_effects.insert_or_assign(effect_id::corruption, DurationRecord{1 << 30});
    game.state().active_effects.insert_or_assign(effect_id::glittering_morning_sun, DurationRecord{1 << 30});
    run_spins(bench, game);
}

} // namespace

BENCHMARK(plain_spin);
BENCHMARK(spin_with_effects);
BENCHMARK_MAIN();

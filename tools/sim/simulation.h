#pragma once

#include "game/game.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace rillmint::simulation {

// How a simulated player spends tickets between spins, among the items it names (strategy_items).
enum class Strategy {
    NoPurchases, // never buys
    Greedy,      // buys the dearest affordable item of its list whose effect is not running
    Planned, // the capacitor first for tickets, then "堕落の途" with the sun and the dawn road beside it
};

const std::vector<Strategy> &all_strategies();
QString strategy_name(Strategy strategy);
// The display names of the items a strategy buys. It never buys another, so an item new to the shop is in
// no simulation, and leaves the odds report as it was, until a strategy names it here.
const QStringList &strategy_items(Strategy strategy);

// One normal-mode game, from the first spin to the quota or the deadline.
struct GameRecord {
    bool reached_quota = false;
    double final_money = 0;
    int spins = 0;
    int winning_lines = 0;
    int plain_spins = 0;          // spins drawn and evaluated with no effect held
    double plain_spin_payout = 0; // what those spins paid, in all
};

// Plays one game of `game` from its start: shopping between spins as the strategy wants, then a spin, as a
// player would with the game's own sequences.
GameRecord play_game(Strategy strategy, Game &game);

struct StrategyReport {
    Strategy strategy = Strategy::NoPurchases;
    int games = 0;
    int successes = 0;
    double success_low = 0; // 95 % Wilson interval of the share that reached the quota
    double success_high = 0;
    double median_money = 0;
    double p90_money = 0;
    long long spins = 0;
    long long winning_lines = 0;
    long long plain_spins = 0;
    double plain_spin_payout = 0;
    std::vector<double> final_money;

    double success_share() const { return games > 0 ? static_cast<double>(successes) / games : 0; }
    double lines_per_spin() const { return spins > 0 ? static_cast<double>(winning_lines) / spins : 0; }
    double payout_per_plain_spin() const { return plain_spins > 0 ? plain_spin_payout / plain_spins : 0; }
};

StrategyReport run_strategy(Strategy strategy, int games, std::uint64_t seed);

// The payout of `spins` plain spins, spun and settled by the game's own rules: mean and standard error.
struct PlainSpinSample {
    double mean = 0;
    double standard_error = 0;
};
PlainSpinSample sample_plain_spins(long long spins, std::uint64_t seed);

} // namespace rillmint::simulation

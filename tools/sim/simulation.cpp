#include "tools/sim/simulation.h"

#include "game/effects.h"
#include "game/evaluation.h"
#include "game/game_state.h"
#include "game/outcome.h"
#include "game/shop_table.h"

#include <algorithm>
#include <cmath>

namespace rillmint::simulation {

namespace {

const ShopItem &item(const QString &name) {
    return *shop_table().find(name);
}

bool affordable(const GameState &state, const QString &name) {
    return state.tickets >= item(name).cost;
}

bool running(const GameState &state, const QString &name) {
    return state.active_effects.contains(item(name).id);
}

// Buys one item as the shop does: pay, then apply. Returns true when the purchase reached the quota.
bool buy(GameState &state, const QString &name, RandomSource &random) {
    const ShopItem &bought = item(name);
    state.tickets -= bought.cost;
    apply_item(bought.id, state, random);
    return quota_reached(state);
}

// The next item this strategy wants now, or an empty name.
QString next_purchase(Strategy strategy, const GameState &state) {
    static const QString corruption = QStringLiteral("堕落の途");
    static const QString capacitor = QStringLiteral("ダンシングコンデンサ");
    static const QString sun = QStringLiteral("煌めく朝の日");
    static const QString dawn = QStringLiteral("暁の途");
    static const QString kit = QStringLiteral("救急安定キット");
    switch (strategy) {
    case Strategy::NoPurchases:
        return QString();
    case Strategy::Greedy: {
        QString best;
        for (const auto &[name, candidate] : shop_table()) {
            if (state.tickets >= candidate.cost && !state.active_effects.contains(candidate.id) &&
                (best.isEmpty() || candidate.cost > item(best).cost)) {
                best = name;
            }
        }
        return best;
    }
    case Strategy::Planned: {
        // The capacitor is the ticket engine: each firing wins at least six lines for 5 tickets.
        if (!running(state, capacitor) && affordable(state, capacitor)) {
            return capacitor;
        }
        if (!running(state, corruption)) {
            return affordable(state, corruption) ? corruption : QString();
        }
        if (!running(state, sun) && affordable(state, sun)) {
            return sun;
        }
        if (!running(state, dawn) && affordable(state, dawn)) {
            return dawn;
        }
        // Buy time while the effects still pay.
        if (state.deadline <= 1 && affordable(state, kit)) {
            return kit;
        }
        return QString();
    }
    }
    return QString();
}

} // namespace

const std::vector<Strategy> &all_strategies() {
    static const std::vector<Strategy> strategies{Strategy::NoPurchases, Strategy::Greedy, Strategy::Planned};
    return strategies;
}

QString strategy_name(Strategy strategy) {
    switch (strategy) {
    case Strategy::NoPurchases:
        return QStringLiteral("no purchases");
    case Strategy::Greedy:
        return QStringLiteral("greedy");
    case Strategy::Planned:
        return QStringLiteral("planned");
    }
    return QString();
}

GameRecord play_game(Strategy strategy, RandomSource &random) {
    GameState state;
    reset_game_state(state, StartingValues{});
    const StartingValues start;
    Grid grid = empty_grid();
    GameRecord record;

    while (true) {
        // Shopping between spins, one item at a time, each followed by the quota test.
        for (QString name = next_purchase(strategy, state); !name.isEmpty();
             name = next_purchase(strategy, state)) {
            if (buy(state, name, random)) {
                record.reached_quota = true;
                record.final_money = state.money;
                return record;
            }
        }

        charge_spin(state);
        state.money += tick_effects(state.active_effects);
        const bool plain = state.active_effects.empty();
        draw_outcome(grid, state.active_effects, random);
        const bool doubled = state.active_effects.contains(effect_id::glittering_morning_sun);
        const LineEvaluation lines = evaluate_lines(grid, doubled);
        const double total_win = settle_total_win(lines, state.active_effects, start.initial_quota);
        pay_win(state, total_win, lines.count);

        record.spins += 1;
        record.winning_lines += lines.count;
        if (plain) {
            record.plain_spins += 1;
            record.plain_spin_payout += total_win;
        }
        if (quota_reached(state)) {
            record.reached_quota = true;
            break;
        }
        if (deadline_passed(state)) {
            break;
        }
    }
    record.final_money = state.money;
    return record;
}

StrategyReport run_strategy(Strategy strategy, int games, std::uint64_t seed) {
    SystemRandomSource random(seed);
    StrategyReport report;
    report.strategy = strategy;
    report.games = games;
    for (int game = 0; game < games; ++game) {
        const GameRecord record = play_game(strategy, random);
        report.successes += record.reached_quota ? 1 : 0;
        report.spins += record.spins;
        report.winning_lines += record.winning_lines;
        report.plain_spins += record.plain_spins;
        report.plain_spin_payout += record.plain_spin_payout;
        report.final_money.push_back(record.final_money);
    }

    std::vector<double> sorted = report.final_money;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        const auto at = [&sorted](double share) {
            const auto index = static_cast<std::size_t>(std::clamp(
                std::ceil(share * static_cast<double>(sorted.size())) - 1, 0.0,
                static_cast<double>(sorted.size() - 1)));
            return sorted[index];
        };
        report.median_money = at(0.5);
        report.p90_money = at(0.9);
    }

    // Wilson score interval, z = 1.96.
    if (games > 0) {
        const double z = 1.959963984540054;
        const double n = games;
        const double p = report.success_share();
        const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
        const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
        report.success_low = std::max(0.0, centre - half);
        report.success_high = std::min(1.0, centre + half);
    }
    return report;
}

PlainSpinSample sample_plain_spins(long long spins, RandomSource &random) {
    ActiveEffects none;
    Grid grid = empty_grid();
    double sum = 0;
    double square_sum = 0;
    for (long long spin = 0; spin < spins; ++spin) {
        draw_outcome(grid, none, random);
        const LineEvaluation lines = evaluate_lines(grid, false);
        const double payout = settle_total_win(lines, none, rules::kInitialQuota);
        sum += payout;
        square_sum += payout * payout;
    }
    PlainSpinSample sample;
    if (spins > 0) {
        const double n = static_cast<double>(spins);
        sample.mean = sum / n;
        const double variance = std::max(0.0, square_sum / n - sample.mean * sample.mean);
        sample.standard_error = std::sqrt(variance / n);
    }
    return sample;
}

} // namespace rillmint::simulation

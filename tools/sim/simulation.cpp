/*
 * Plays seeded games under a fixed buying strategy and condenses them into success, money and
 * payout figures. run_strategy puts one Game through play_game again and again; play_game asks
 * next_purchase for one item at a time, then runs a begin_spin and settle_spin pair, until a
 * purchase or a spin ends the game. sample_plain_spins skips the shop and measures the payout of
 * spins alone. Items are known here by display name, so the name constants must match the keys of
 * shop_table.
 */
#include "tools/sim/simulation.h"

#include "game/shop_table.h"

#include <algorithm>
#include <cmath>

namespace rillmint::simulation {

namespace {

// Dereferences the lookup without testing for a miss, so the name must be a key of the table;
// callers rule out an empty name first.
const ShopItem &item(const QString &name) {
    return *shop_table().find(name);
}

bool affordable(const GameState &state, const QString &name) {
    return state.tickets >= item(name).cost;
}

bool running(const GameState &state, const QString &name) {
    return state.active_effects.contains(item(name).id);
}

const QString kSprouting = QStringLiteral("始まった生命");
const QString kDawn = QStringLiteral("暁の途");
const QString kDice = QStringLiteral("白黒サイコロ");
const QString kKit = QStringLiteral("救急安定キット");
const QString kTransistor = QStringLiteral("シンキングトランジスタ");
const QString kSun = QStringLiteral("煌めく朝の日");
const QString kCapacitor = QStringLiteral("ダンシングコンデンサ");
const QString kCorruption = QStringLiteral("堕落の途");

// The next item this strategy wants now, or an empty name.
QString next_purchase(Strategy strategy, const GameState &state) {
    switch (strategy) {
    case Strategy::NoPurchases:
        return QString();
    case Strategy::Greedy: {
        // In the shop's order, so that the first of two equally dear items wins.
        const QStringList &wanted = strategy_items(strategy);
        // The isEmpty test must stay ahead of the cost comparison, because item() cannot take the
        // empty starting name. With 10 tickets and items costing 4, 7 and 12, best moves from the
        // 4 to the 7 and the 12 is skipped.
        QString best;
        for (const auto &[name, candidate] : shop_table()) {
            if (wanted.contains(name) && state.tickets >= candidate.cost &&
                !state.active_effects.contains(candidate.id) &&
                (best.isEmpty() || candidate.cost > item(best).cost)) {
                best = name;
            }
        }
        return best;
    }
    case Strategy::Planned: {
        // The capacitor is the ticket engine: each firing wins at least six lines for 5 tickets.
        if (!running(state, kCapacitor) && affordable(state, kCapacitor)) {
            return kCapacitor;
        }
        // Until this effect runs, nothing below is reached: tickets are saved for it instead of
        // going to the sun, the dawn or the kit. A capacitor that is too dear does not block it,
        // since that test simply falls through.
        if (!running(state, kCorruption)) {
            return affordable(state, kCorruption) ? kCorruption : QString();
        }
        if (!running(state, kSun) && affordable(state, kSun)) {
            return kSun;
        }
        if (!running(state, kDawn) && affordable(state, kDawn)) {
            return kDawn;
        }
        // Buy time while the effects still pay.
        if (state.deadline <= 1 && affordable(state, kKit)) {
            // With no running test, the kit can be chosen again in the same round until the
            // deadline rises above 1 or the tickets run short.
            return kKit;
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

// Greedy picks from its list at run time, but the Planned branches in next_purchase name their
// items directly, so a change there must be repeated in the planned list.
const QStringList &strategy_items(Strategy strategy) {
    static const QStringList none;
    static const QStringList greedy = {kSprouting,  kDawn, kDice,      kKit,
                                       kTransistor, kSun,  kCapacitor, kCorruption};
    static const QStringList planned = {kCapacitor, kCorruption, kSun, kDawn, kKit};
    switch (strategy) {
    case Strategy::NoPurchases:
        return none;
    case Strategy::Greedy:
        return greedy;
    case Strategy::Planned:
        return planned;
    }
    return none;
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

GameRecord play_game(Strategy strategy, Game &game) {
    game.setup_game_variables();
    GameRecord record;
    while (true) {
        // Shopping between spins, one item at a time, each followed by the quota test.
        for (QString name = next_purchase(strategy, game.state()); !name.isEmpty();
             name = next_purchase(strategy, game.state())) {
            // A purchase can end the game by itself, so a record may reach the quota with no spin
            // counted for this round.
            if (game.purchase(name).quota_reached) {
                record.reached_quota = true;
                record.final_money = game.state().money;
                return record;
            }
        }

        // Effects come only from purchases, made here between spins: a spin begun with none held is drawn and
        // settled with none.
        const bool plain = game.state().active_effects.empty();
        game.begin_spin();
        const SpinSettlement settled = game.settle_spin();
        record.spins += 1;
        record.winning_lines += settled.win_lines_count;
        if (plain) {
            record.plain_spins += 1;
            record.plain_spin_payout += settled.total_win;
        }
        if (settled.ending != Ending::None) {
            record.reached_quota = settled.ending == Ending::QuotaReached;
            break;
        }
    }
    record.final_money = game.state().money;
    return record;
}

StrategyReport run_strategy(Strategy strategy, int games, std::uint64_t seed) {
    // Seeded once, outside the loop: a fresh source with the same seed for each game would repeat
    // the same draws.
    Game game(std::make_unique<SystemRandomSource>(seed));
    StrategyReport report;
    report.strategy = strategy;
    report.games = games;
    for (int played = 0; played < games; ++played) {
        const GameRecord record = play_game(strategy, game);
        report.successes += record.reached_quota ? 1 : 0;
        report.spins += record.spins;
        report.winning_lines += record.winning_lines;
        report.plain_spins += record.plain_spins;
        report.plain_spin_payout += record.plain_spin_payout;
        report.final_money.push_back(record.final_money);
    }

    // Sorting a copy leaves final_money in the order the games were played.
    std::vector<double> sorted = report.final_money;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        // Nearest-rank percentile, with no averaging of neighbours. For 4 games, 0.5 gives ceil(2)
        // - 1 = 1, the second smallest, and 0.9 gives ceil(3.6) - 1 = 3, the largest. The empty
        // case is excluded above because size() - 1 would wrap around.
        const auto at = [&sorted](double share) {
            const auto index =
                static_cast<std::size_t>(std::clamp(std::ceil(share * static_cast<double>(sorted.size())) - 1,
                                                    0.0, static_cast<double>(sorted.size() - 1)));
            return sorted[index];
        };
        report.median_money = at(0.5);
        report.p90_money = at(0.9);
    }

    // Wilson score interval, z = 1.96.
    if (games > 0) {
        // Unlike the plain normal interval, this one keeps a width when every game fails or
        // succeeds: 0 successes in 10 games give a centre and a half-width of about 0.139, so the
        // range is 0 to about 0.28. The success share needs games and successes filled in already.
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

PlainSpinSample sample_plain_spins(long long spins, std::uint64_t seed) {
    // Endless mode: the spins go on whatever the money, and the deadline stands still.
    Game game(std::make_unique<SystemRandomSource>(seed));
    double sum = 0;
    double square_sum = 0;
    for (long long spin = 0; spin < spins; ++spin) {
        game.state().is_endless_mode = true;
        // Set again before each spin, so that every one starts from the same balance whatever the
        // last one paid.
        game.state().money = game.state().spin_cost;
        game.begin_spin();
        const double payout = game.settle_spin().total_win;
        sum += payout;
        square_sum += payout * payout;
    }
    PlainSpinSample sample;
    if (spins > 0) {
        const double n = static_cast<double>(spins);
        sample.mean = sum / n;
        // Mean of the squares less the square of the mean, so two running sums suffice and no
        // payouts are stored. Payouts of 0, 0, 0 and 8 give a mean of 2, a variance of 16 - 4 = 12
        // and a standard error of sqrt(12 / 4), about 1.73. Rounding can push the difference just
        // below zero when payouts are nearly equal, and the square root would then be NaN without
        // the max.
        const double variance = std::max(0.0, square_sum / n - sample.mean * sample.mean);
        sample.standard_error = std::sqrt(variance / n);
    }
    return sample;
}

} // namespace rillmint::simulation

// The headless simulator runs the game's own rules: its numbers must agree with the rules' exact odds.
#include "game/evaluation.h"
#include "game/shop_table.h"
#include "tools/sim/simulation.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace rillmint;
using namespace rillmint::simulation;

class SimulationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_exact_plain_spin_payout_follows_from_fourteen_lines_of_five_symbols() {
        // Each line wins with one symbol in 1/125 of draws and pays value × 3: (7+3+3+2+1)·3/125 per line.
        QCOMPARE(expected_plain_spin_payout(), 14 * 48.0 / 125.0);
    }

    void sampled_plain_spins_pay_what_the_rules_say() {
        // A double payout or a missed line would move the mean by far more than this interval.
        const PlainSpinSample sample = sample_plain_spins(400000, 20261215);
        const double exact = expected_plain_spin_payout();
        QVERIFY2(std::abs(sample.mean - exact) <= 3.29 * sample.standard_error,
                 qPrintable(QStringLiteral("sampled %1 ± %2, exact %3")
                                .arg(sample.mean)
                                .arg(sample.standard_error)
                                .arg(exact)));
    }

    void plain_spins_inside_whole_games_pay_what_the_rules_say() {
        const StrategyReport report = run_strategy(Strategy::NoPurchases, 4000, 77);
        QCOMPARE(report.plain_spins, report.spins);
        // Lines per spin: 14 lines, each winning with probability 1/25.
        QVERIFY(std::abs(report.lines_per_spin() - 14.0 / 25.0) < 0.03);
        QVERIFY(std::abs(report.payout_per_plain_spin() - expected_plain_spin_payout()) < 0.25);
        QCOMPARE(report.successes, 0);
    }

    void a_seeded_simulation_repeats_exactly_data() {
        QTest::addColumn<int>("strategy");
        QTest::newRow("no purchases") << static_cast<int>(Strategy::NoPurchases);
        QTest::newRow("greedy") << static_cast<int>(Strategy::Greedy);
        QTest::newRow("planned") << static_cast<int>(Strategy::Planned);
    }

    void a_seeded_simulation_repeats_exactly() {
        QFETCH(int, strategy);
        const StrategyReport first = run_strategy(static_cast<Strategy>(strategy), 300, 42);
        const StrategyReport second = run_strategy(static_cast<Strategy>(strategy), 300, 42);
        QCOMPARE(first.final_money, second.final_money);
        QCOMPARE(first.successes, second.successes);
        QCOMPARE(first.winning_lines, second.winning_lines);
        const StrategyReport other_seed = run_strategy(static_cast<Strategy>(strategy), 300, 43);
        QVERIFY(first.final_money != other_seed.final_money);
    }

    void a_game_ends_at_the_quota_or_after_the_deadline() {
        Game game(std::make_unique<SystemRandomSource>(5));
        for (int played = 0; played < 300; ++played) {
            const GameRecord record = play_game(Strategy::Planned, game);
            if (record.reached_quota) {
                QVERIFY(record.final_money >= 5000);
            } else {
                QVERIFY(record.final_money < 5000);
                // Fifty spins, plus two for every emergency kit bought.
                QVERIFY(record.spins >= 50);
                QCOMPARE(record.spins % 2, 0);
            }
        }
    }

    // A misspelt name would leave the item out of every simulated game without a word.
    void every_item_a_strategy_buys_is_in_the_shop_data() {
        QTest::addColumn<int>("strategy");
        QTest::newRow("greedy") << static_cast<int>(Strategy::Greedy);
        QTest::newRow("planned") << static_cast<int>(Strategy::Planned);
    }

    void every_item_a_strategy_buys_is_in_the_shop() {
        QFETCH(int, strategy);
        const QStringList &items = strategy_items(static_cast<Strategy>(strategy));
        QVERIFY(!items.isEmpty());
        for (const QString &name : items) {
            QVERIFY2(shop_table().contains(name), qPrintable(name));
        }
        QVERIFY(strategy_items(Strategy::NoPurchases).isEmpty());
    }

    void the_planned_strategy_beats_spending_tickets_as_they_come() {
        const StrategyReport greedy = run_strategy(Strategy::Greedy, 2000, 9);
        const StrategyReport planned = run_strategy(Strategy::Planned, 2000, 9);
        QVERIFY(planned.success_low > greedy.success_high);
        QVERIFY(planned.success_low <= planned.success_share());
        QVERIFY(planned.success_share() <= planned.success_high);
    }
};

QTEST_GUILESS_MAIN(SimulationTest)
#include "test_simulation.moc"

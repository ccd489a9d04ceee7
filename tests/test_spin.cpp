// The spin by the rules: what a press charges and counts, when the game refuses it, and that the outcome
// drawn is the one settled. The columns and their timers are the window's (test_spin_screen).
#include "achievements/achievement_manager.h"
#include "game/game.h"
#include "tests/support/rules_checks.h"
#include "tests/support/scripted_random_source.h"
#include "tests/support/tracked_game.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Five rows of three cells. Five lines match: the top row, the first three cells of the left
// column, two overlapping runs of ♥ in the middle column, and the last three ★ of the right
// column. Two of them pay 21 and three pay 9, so the win is 42 + 27 = 69.
const QStringList kWorkedExample = {"７７７", "７♥●", "７♥★", "♪♥★", "●♥★"};

// A tracked game with what these tests read of its achievements.
struct SpinGame : TrackedGame {
    // Yields -1 when the statistic is missing, so a missing entry also fails a test that expects 0
    // spins.
    double total_spins() const {
        const auto &stats = manager.stats;
        return stats.contains("total_spins") ? stats.at("total_spins").get<double>() : -1;
    }
};

} // namespace

// Every test builds its own SpinGame, so money, scripted draws and statistics never carry over
// from one test to the next.
class SpinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_press_charges_at_once_even_below_the_cost_data() {
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("after");
        // Outside endless mode the 5 ZOL are taken without looking at the balance: 3 - 5 = -2, and
        // the spin still goes ahead.
        QTest::newRow("3 ZOL goes to -2") << 3.0 << -2.0;
        QTest::newRow("exactly 5 ZOL goes to 0") << 5.0 << 0.0;
        QTest::newRow("100 ZOL") << 100.0 << 95.0;
    }

    void a_press_charges_at_once_even_below_the_cost() {
        QFETCH(double, money);
        QFETCH(double, after);
        SpinGame tracked;
        Game &game = tracked.game;
        game.state().money = money;
        tracked.script().then_grid(kWorkedExample);
        // Drops whatever was reported during the setup, so the count of accepted spins below
        // covers this press alone.
        tracked.reports.lines.clear();

        const SpinStart spin = game.begin_spin();

        QVERIFY(!spin.refused());
        QCOMPARE(tracked.reports.count(QStringLiteral("spin accepted")), 1);
        QCOMPARE(game.state().money, after);
        QCOMPARE(game.state().deadline, 49);
        QVERIFY(spin.payouts.empty());
        QCOMPARE(tracked.total_spins(), 1.0);
        // The whole outcome is drawn at the press: fifteen cells, no effect held.
        verify_script_used_up(tracked.script());
        QCOMPARE(rows_of(game.grid_results()), kWorkedExample);
    }

    void a_spin_is_charged_counted_and_aged_before_its_outcome_is_drawn() {
        SpinGame tracked;
        Game &game = tracked.game;
        // A transistor with one spin left runs out at this spin's start, so the draw has no forcing pass.
        game.state().active_effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{1});
        tracked.script().then_grid(kWorkedExample);
        // Notes the state as each report comes.
        struct StateAtEachReport : GameReports {
            StateAtEachReport(const Game &game, ScriptedRandomSource &script) : game(game), script(script) {}
            void spin_accepted() override {
                order.append(QStringLiteral("accepted money %1 deadline %2")
                                 .arg(game.state().money)
                                 .arg(game.state().deadline));
            }
            void spin_counted() override {
                order.append(QStringLiteral("counted money %1 deadline %2 draws %3")
                                 .arg(game.state().money)
                                 .arg(game.state().deadline)
                                 .arg(script.draws_made()));
            }
            const Game &game;
            ScriptedRandomSource &script;
            QStringList order;
        } notes(game, tracked.script());
        game.add_reports(notes);

        game.begin_spin();

        // The observer is a local of this test, so it is taken off the game before it goes out of
        // scope.
        game.remove_reports(notes);
        // Acceptance is reported before the charge (100 and 50), the count after it (95 and 49).
        // Zero draws at the count shows that the outcome is drawn later still.
        QCOMPARE(notes.order, (QStringList{QStringLiteral("accepted money 100 deadline 50"),
                                           QStringLiteral("counted money 95 deadline 49 draws 0")}));
        // The effect's last spin was used up and its entry removed, not left behind with nothing
        // remaining.
        QVERIFY(game.state().active_effects.empty());
        verify_script_used_up(tracked.script());
    }

    void an_endless_spin_keeps_the_deadline() {
        SpinGame tracked;
        Game &game = tracked.game;
        game.state().is_endless_mode = true;
        game.state().quota = 0;
        game.state().money = 40;
        game.state().deadline = 12;
        tracked.script().then_grid(kWorkedExample);

        const SpinStart spin = game.begin_spin();

        QVERIFY(!spin.refused());
        QCOMPARE(game.state().money, 35.0);
        // The charge still applies in endless mode (40 - 5 = 35), but the 12 spins of the deadline
        // are left as they were.
        QCOMPARE(game.state().deadline, 12);
        QCOMPARE(tracked.total_spins(), 1.0);
    }

    void an_endless_game_short_of_the_cost_ends_without_a_spin() {
        SpinGame tracked;
        Game &game = tracked.game;
        game.state().is_endless_mode = true;
        game.state().quota = 0;
        // The same 3 ZOL that buy a spin in a normal game are refused here, because endless mode
        // requires the full cost.
        game.state().money = 3;
        tracked.reports.lines.clear();

        const SpinStart spin = game.begin_spin();

        QVERIFY(spin.refused());
        QCOMPARE(spin.ending, Ending::ScoreRanOut);
        QVERIFY(spin.payouts.empty());
        QCOMPARE(tracked.reports.count(QStringLiteral("spin accepted")), 0);
        // A refusal leaves no trace: no charge, no spin off the deadline, nothing added to the
        // statistics.
        QCOMPARE(game.state().money, 3.0);
        QCOMPARE(game.state().deadline, 50);
        QCOMPARE(tracked.total_spins(), 0.0);
        // Nothing is drawn: the strict script holds no draw.
        QCOMPARE(tracked.script().draws_made(), 0);
    }

    void a_settled_spin_shows_its_charge_and_win_in_the_status_line() {
        SpinGame tracked;
        Game &game = tracked.game;
        tracked.script().then_grid(kWorkedExample);
        game.begin_spin();

        // Settling pays for the grid that begin_spin stored, so it has to come after that call.
        // The script holds one grid only, with nothing left for a second draw.
        const SpinSettlement settled = game.settle_spin();

        QCOMPARE(settled.total_win, 69.0);
        QCOMPARE(settled.win_lines_count, 5);
        QCOMPARE(settled.ending, Ending::None);
        // 100 at the start, less 5 at the press, plus the win of 69.
        QCOMPARE(game.state().money, 164.0);
        QCOMPARE(game.state().tickets, 5);
        QCOMPARE(status_of(game.update_status()),
                 QStringLiteral("money 164 | tickets 5 | quota 5000 | deadline 49"));
    }

    void a_new_game_started_mid_spin_leaves_the_earlier_outcome_to_be_settled() {
        SpinGame tracked;
        Game &game = tracked.game;
        tracked.script().then_grid(kWorkedExample);
        game.begin_spin();
        // No row and no run of three down a column matches here, so a win of 69 at settling can
        // come only from the earlier grid.
        const QStringList shown_by_reset = {"♪●★", "★♪●", "●★♪", "♪●★", "★♪●"};
        // Scripted after begin_spin has used up the first grid, so these fifteen cells go to
        // new_game.
        tracked.script().then_grid(shown_by_reset);

        const Grid shown = game.new_game();

        QCOMPARE(rows_of(shown), shown_by_reset);
        QCOMPARE(game.state().money, 100.0);
        QCOMPARE(game.state().deadline, 50);
        // The grid shown is not the outcome: the spin still turning keeps its own.
        QCOMPARE(rows_of(game.grid_results()), kWorkedExample);

        const SpinSettlement settled = game.settle_spin();

        // The earlier outcome is settled against the new game: its payout goes to the new game.
        QCOMPARE(game.state().money, 169.0);
        QCOMPARE(game.state().tickets, 5);
        QCOMPARE(game.state().deadline, 50);
        QCOMPARE(settled.total_win, 69.0);
        QCOMPARE(settled.win_lines_count, 5);
        QCOMPARE(settled.ending, Ending::None);
        // The spin was counted at its press. Neither the new game nor the settling resets that
        // count or adds to it.
        QCOMPARE(tracked.total_spins(), 1.0);
        verify_script_used_up(tracked.script());
    }
};

QTEST_GUILESS_MAIN(SpinTest)
#include "test_spin.moc"

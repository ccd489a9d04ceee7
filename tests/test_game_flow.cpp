// How a game reads and ends, by the rules: the status line, the money achievements, the quota and the
// deadline, endless mode, a game over and a new game. What the window shows of it and how its dialogs
// answer is in test_game_flow_screen.cpp.
#include "achievements/achievement_manager.h"
#include "game/game.h"
#include "tests/support/rules_checks.h"
#include "tests/support/scripted_random_source.h"
#include "tests/support/tracked_game.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Only the top row holds three equal symbols. The ● that run diagonally through the three middle
// rows add nothing to the 21 ZOL that the tests expect.
const QStringList kSevenRow = {"７７７", "♥★●", "★●♥", "●♥★", "♪★♥"};
// No row holds three equal symbols, so settling this grid leaves the money as it was.
const QStringList kLosing = {"７♥★", "●♪７", "♥★●", "♪７♥", "★●♪"};

// Expected both from a newly constructed game and after new_game(), so a changed starting value
// has to be changed here too.
const QString kFreshStatus = QStringLiteral("money 100 | tickets 0 | quota 5000 | deadline 50");

// A missing key or a missing flag reads as locked, and contains() comes first because at() throws
// on an unknown key. A mistyped key therefore also reads as locked.
bool is_unlocked(const AchievementManager &manager, const char *key) {
    return manager.achievements.contains(key) && manager.achievements.at(key).value("unlocked", false);
}

// A game whose next settlement evaluates `grid`: one row of "７" pays 21 ZOL and one ticket.
void prepare_evaluation(TrackedGame &tracked, double money, int deadline, const QStringList &grid) {
    // Written straight into the state. No spin is begun, so nothing is charged and the settlement
    // sees exactly this money and deadline.
    tracked.state().money = money;
    tracked.state().deadline = deadline;
    tracked.script().then_grid(grid);
    tracked.game.generate_results();
    // The draw must have used up the whole grid, or the settlement would judge something else. A
    // failing QCOMPARE leaves only this helper, not the calling test.
    QCOMPARE(tracked.script().remaining(), 0);
}

// Settles the drawn outcome as the window does once the last column stops: the settlement, the status
// line, then the ending it calls for.
SpinSettlement settle(TrackedGame &tracked) {
    // The status update sits between settlement and ending because it also unlocks the money
    // achievements, which have to see the settled amount.
    const SpinSettlement settled = tracked.game.settle_spin();
    tracked.game.update_status();
    if (settled.ending == Ending::QuotaReached) {
        tracked.game.achieve_quota();
    } else if (settled.ending == Ending::DeadlinePassed) {
        // Ending::ScoreRanOut has no branch here: it comes from begin_spin(), and the test for it
        // calls game_over() itself.
        tracked.game.game_over();
    }
    return settled;
}

} // namespace

// Each test builds its own game, so no state passes between them. A slot ending in _data supplies
// rows, and Qt Test runs the slot of the same name once per row.
class GameFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_status_line_shows_the_game_or_the_endless_score() {
        // Construction alone gives the fresh values; new_game() is not called first.
        Game game(std::make_unique<ScriptedRandomSource>());
        QCOMPARE(status_of(game.update_status()), kFreshStatus);

        game.state().money = -2;
        game.state().deadline = 12;
        game.state().tickets = 3;
        QCOMPARE(status_of(game.update_status()),
                 QStringLiteral("money -2 | tickets 3 | quota 5000 | deadline 12"));

        // The deadline of 12 is still in the state, but the endless line leaves out quota and
        // deadline and shows the money as the score.
        game.state().is_endless_mode = true;
        game.state().quota = 0;
        game.state().money = 150.0;
        QCOMPARE(status_of(game.update_status()), QStringLiteral("endless | score 150 | tickets 3"));
    }

    void the_money_achievements_unlock_at_their_thresholds_data() {
        QTest::addColumn<double>("money");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<QStringList>("unlocked");
        // This row and the next pin the limit as inclusive: 9999 unlocks nothing, 10000 does.
        QTest::newRow("one short of 10000") << 9999.0 << false << QStringList{};
        QTest::newRow("exactly 10000") << 10000.0 << false << QStringList{"小金持ち"};
        // The lists are compared in order, so the sequence of the two signals matters, not just
        // their presence.
        QTest::newRow("100000 unlocks both, the small one first")
            << 100000.0 << false << QStringList{"小金持ち", "大金持ち"};
        QTest::newRow("an endless score of 10000") << 10000.0 << true << QStringList{"小金持ち"};
    }

    void the_money_achievements_unlock_at_their_thresholds() {
        QFETCH(double, money);
        QFETCH(bool, endless);
        QFETCH(QStringList, unlocked);
        TrackedGame tracked;
        // Without this check a missing key would pass unnoticed in the 9999 row, since
        // is_unlocked() reports it as locked.
        QVERIFY(tracked.manager.achievements.contains("money_small"));
        tracked.state().is_endless_mode = endless;
        tracked.state().quota = endless ? 0 : 5000;
        tracked.state().money = money;
        // Attached just before the status update, so it records only what that one call unlocks.
        // The flags checked further down are the stored side of the same event.
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);
        tracked.game.update_status();
        QCOMPARE(unlocked_names(spy), unlocked);
        QCOMPARE(is_unlocked(tracked.manager, "money_small"), money >= 10000);
        QCOMPARE(is_unlocked(tracked.manager, "money_big"), money >= 100000);
    }

    void a_new_game_starts_fresh_and_draws_the_grid_it_shows() {
        Game game(std::make_unique<ScriptedRandomSource>(ScriptedRandomSource::WhenExhausted::Fail));
        // The game owns the source, so the test reaches its script through the game. The cast
        // holds because a ScriptedRandomSource was passed in one line earlier.
        auto &script = static_cast<ScriptedRandomSource &>(game.random());
        script.then_grid(kSevenRow);
        game.generate_results();
        // Taken before new_game() and read after it, so the reset has to happen in this same
        // object.
        GameState &state = game.state();
        // Every field checked below first gets a value other than its fresh one, so a field that
        // new_game() skipped would show up.
        state.money = -40;
        state.tickets = 7;
        state.quota = 0;
        state.deadline = 3;
        state.spin_cost = 9;
        state.is_endless_mode = true;
        state.active_effects.insert_or_assign(effect_id::corruption, DurationRecord{4});
        // Differs from kSevenRow, so the returned grid and the kept outcome can't be mistaken for
        // each other.
        const QStringList shown = {"♪●★", "★♪●", "●★♪", "♥７♥", "７♥７"};
        script.then_grid(shown);

        const Grid fresh = game.new_game();

        QCOMPARE(script.remaining(), 0);
        QCOMPARE(fresh, grid_from_rows(shown));
        QCOMPARE(state.money, 100.0);
        QCOMPARE(state.tickets, 0);
        QCOMPARE(state.quota, 5000);
        QCOMPARE(state.deadline, 50);
        QCOMPARE(state.spin_cost, 5);
        QVERIFY(!state.is_endless_mode);
        QVERIFY(state.active_effects.empty());
        // The shown grid is not the outcome: the last one stays until the next spin draws one.
        QCOMPARE(game.grid_results(), grid_from_rows(kSevenRow));
        const Status status = game.update_status();
        QCOMPARE(status_of(status), kFreshStatus);
        QVERIFY(status.effects.empty());
    }

    // Both rows share the same settlement and differ only in what follows it.
    void reaching_the_quota_on_the_last_permitted_spin_is_a_success_data() {
        QTest::addColumn<bool>("play_on");
        QTest::newRow("then the staff roll") << false;
        QTest::newRow("then endless mode") << true;
    }

    void reaching_the_quota_on_the_last_permitted_spin_is_a_success() {
        QFETCH(bool, play_on);
        TrackedGame tracked;
        // The quota test comes before the deadline test.
        prepare_evaluation(tracked, 4979, 0, kSevenRow);
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        const SpinSettlement settled = settle(tracked);

        QCOMPARE(settled.ending, Ending::QuotaReached);
        // Tests for membership rather than the whole list, so other achievements unlocked by the
        // same spin don't matter.
        QVERIFY(unlocked_names(spy).contains(QStringLiteral("初めての成功")));
        QVERIFY(!unlocked_names(spy).contains(QStringLiteral("初めての失敗")));
        if (!play_on) {
            // The game stays as it ended until the next start.
            QVERIFY(!tracked.state().is_endless_mode);
            // Reaching the quota doesn't deduct it; enter_endless_mode() does that.
            QCOMPARE(tracked.state().money, 5000.0);
        } else {
            // 5000 - 5000 leaves a score of 0, and the one ticket is the one the row of "７" paid.
            tracked.game.enter_endless_mode();
            QVERIFY(tracked.state().is_endless_mode);
            QCOMPARE(tracked.state().quota, 0);
            QCOMPARE(tracked.state().money, 0.0);
            QCOMPARE(status_of(tracked.game.update_status()),
                     QStringLiteral("endless | score 0 | tickets 1"));
        }
    }

    void entering_endless_mode_keeps_what_exceeds_the_quota_as_the_score() {
        TrackedGame tracked;
        prepare_evaluation(tracked, 5209, 30, kSevenRow);
        // Set after the preparation but before settling, so that this spin adds to the 4 tickets
        // and the effect applies to it.
        tracked.state().tickets = 4;
        tracked.state().active_effects.insert_or_assign(effect_id::glittering_morning_sun, DurationRecord{6});
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        const SpinSettlement settled = settle(tracked); // the sun doubles the row to 42
        QCOMPARE(settled.ending, Ending::QuotaReached);
        QCOMPARE(settled.total_win, 42.0);
        tracked.game.enter_endless_mode(); // 5209 + 42 - 5000

        QCOMPARE(tracked.state().money, 251.0);
        // 4 + 1 tickets: the sun doubles the ZOL, not the ticket.
        QCOMPARE(status_of(tracked.game.update_status()), QStringLiteral("endless | score 251 | tickets 5"));
        // Effects carry over into endless mode.
        QVERIFY(tracked.state().active_effects.contains(effect_id::glittering_morning_sun));
        // The money peaked at 5251, well below 10000.
        QVERIFY(!unlocked_names(spy).contains(QStringLiteral("小金持ち")));
        QCOMPARE(tracked.state().deadline, 30);
    }

    void enter_endless_mode_takes_the_quota_off_once() {
        Game game(std::make_unique<ScriptedRandomSource>());
        game.state().money = 5230;
        // 5230 - 5000 leaves 230, and the quota then becomes 0, which is what makes a repeated
        // call harmless to the score.
        game.enter_endless_mode();
        QCOMPARE(game.state().money, 230.0);
        QCOMPARE(status_of(game.update_status()), QStringLiteral("endless | score 230 | tickets 0"));
        // A second entry, as from a quota dialog opened over another, finds a quota of 0.
        game.enter_endless_mode();
        QCOMPARE(game.state().money, 230.0);
    }

    void endless_mode_applies_neither_the_quota_nor_the_deadline() {
        TrackedGame tracked;
        prepare_evaluation(tracked, 7000, -4, kLosing);
        // In normal mode 7000 would meet the quota of 0 and a deadline of -4 would have passed, so
        // this flag alone keeps the game going.
        tracked.state().is_endless_mode = true;
        tracked.state().quota = 0;
        QCOMPARE(settle(tracked).ending, Ending::None);
        // The money is carried over and the helper leaves mode and quota alone, so the second spin
        // gives 7000 + 21.
        prepare_evaluation(tracked, tracked.state().money, -4, kSevenRow);
        QCOMPARE(settle(tracked).ending, Ending::None);
        QCOMPARE(tracked.state().money, 7021.0);
    }

    void the_game_goes_on_below_zero_while_the_deadline_lasts() {
        TrackedGame tracked;
        // A deadline of 1 still allows a spin, and a negative amount is no ending in itself.
        prepare_evaluation(tracked, -7, 1, kLosing);
        QCOMPARE(settle(tracked).ending, Ending::None);
        QCOMPARE(tracked.game.update_status().money, -7.0);
    }

    void missing_the_deadline_is_a_failure_data() {
        QTest::addColumn<bool>("play_again");
        QTest::newRow("then a new game") << true;
        QTest::newRow("then the staff roll") << false;
    }

    void missing_the_deadline_is_a_failure() {
        QFETCH(bool, play_again);
        // new_game() below draws a grid that is never scripted, so the source has to supply one by
        // itself.
        TrackedGame tracked(ScriptedRandomSource::WhenExhausted::DrawFreely);
        // One ZOL short of the quota with no spins left.
        prepare_evaluation(tracked, 4999, 0, kLosing);
        tracked.state().tickets = 9;
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        const SpinSettlement settled = settle(tracked);

        QCOMPARE(settled.ending, Ending::DeadlinePassed);
        QCOMPARE(unlocked_names(spy), QStringList{"初めての失敗"});
        if (play_again) {
            tracked.game.new_game();
            QCOMPARE(tracked.state().money, 100.0);
            QCOMPARE(tracked.state().tickets, 0);
            QCOMPARE(tracked.state().deadline, 50);
        } else {
            // The game stays as it ended until the next start.
            QCOMPARE(tracked.state().tickets, 9);
        }
    }

    void an_endless_game_that_runs_dry_also_counts_as_a_failure() {
        TrackedGame tracked;
        tracked.state().is_endless_mode = true;
        tracked.state().quota = 0;
        // One short of the spin cost of 5.
        tracked.state().money = 4;
        // Drops the lines gathered so far, so the counts below cover begin_spin() alone.
        tracked.reports.lines.clear();
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        const SpinStart spin = tracked.game.begin_spin();

        // Refused before anything is charged, counted or drawn (the script holds no draw).
        QVERIFY(spin.refused());
        QCOMPARE(spin.ending, Ending::ScoreRanOut);
        QCOMPARE(tracked.state().money, 4.0);
        QCOMPARE(tracked.reports.count(QStringLiteral("spin accepted")), 0);
        QCOMPARE(tracked.reports.count(QStringLiteral("spin counted")), 0);
        // begin_spin() only names the ending; the caller has to carry it out.
        tracked.game.game_over();
        QCOMPARE(unlocked_names(spy), QStringList{"初めての失敗"});
        // Playing again: a fresh game in normal mode.
        tracked.script().then_grid(kLosing);
        tracked.game.new_game();
        QVERIFY(!tracked.state().is_endless_mode);
        QCOMPARE(tracked.state().money, 100.0);
    }
};

// Runs on a QCoreApplication, without a GUI. The moc file is included after it because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(GameFlowTest)
#include "test_game_flow.moc"

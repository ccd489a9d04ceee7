// A spin as the player sees it in the window: what a press shows, how the three columns stop on real
// timers, how a settled spin colours the reels and writes the result and status lines, and the dialogs a
// spin leads to. The rules behind it are tested in test_spin, test_evaluation, test_outcome and
// test_effects. The few tests that let a spin run its full two seconds observe it with a 1 ms probe.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "screens/credits_screen.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/rules_checks.h"
#include "tests/support/test_main.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <set>
#include <utility>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Each string is a row from the top, each character a column. Five lines of three pay: 21 for the
// top row of ７, 21 for ７ down column 0 in rows 0 to 2, 9 for each ♥ run in column 1 (rows 1 to 3
// and 2 to 4), and 9 for ★ in column 2 (rows 2 to 4). That makes 69 ZOL and, at one ticket a line,
// 5 tickets.
const QStringList kWorkedExample = {"７７７", "７♥●", "７♥★", "♪♥★", "●♥★"};
const QString kWorkedExampleWin = QStringLiteral("当たり！ 69 ZOLと引換券5枚獲得！");
// Five rows plus three overlapping vertical runs in each of the three columns make 14 lines; at 21
// ZOL a line they pay 294, so diagonals do not count.
const QStringList kAllSevens = {"７７７", "７７７", "７７７", "７７７", "７７７"};
// No row holds three equal symbols and no column repeats one, so the grid itself pays nothing and
// a change in money must come from somewhere else.
const QStringList kLosing = {"７♥★", "●♪７", "♥★●", "♪７♥", "★●♪"};
// Also without a line of three: column 0 has ♪ twice, but not in neighbouring rows. The ７ in the
// middle of row 1 is what a copied ♥ visibly replaces in the transistor test.
const QStringList kFill = {"♥★●", "♪７♥", "★●♪", "●♥★", "♪♪７"};

GameState &state_of(GameFixture &game) {
    return game->state();
}

// Reads the labels in the window from top to bottom, not the drawn results, so it can be compared
// with column_of to tell whether a column has revealed its outcome.
QString column_text(GameFixture &game, int column) {
    QString text;
    for (int row = 0; row < 5; ++row) {
        text += game.cell_text(row, column);
    }
    return text;
}

// Takes one UTF-16 unit per row, which is a whole symbol as long as the grids keep to characters
// such as ７ and ♥ that need no surrogate pair.
QString column_of(const QStringList &rows, int column) {
    QString text;
    for (const QString &row : rows) {
        text += row.mid(column, 1);
    }
    return text;
}

// A missing statistic gives -1, a value no test expects, so it cannot pass for a game with zero
// spins.
double total_spins(GameFixture &game) {
    const auto &stats = game->achievement_manager()->stats;
    return stats.contains("total_spins") ? stats.at("total_spins").get<double>() : -1;
}

// ZOL the statistics hold for a symbol; -1 when the manager keeps no such statistic.
double earned_zol(GameFixture &game, const QString &symbol) {
    // Both levels are tested before at(), which throws on a missing key. A symbol that has won
    // nothing reads as 0 and thus stays distinct from an absent one.
    const auto &stats = game->achievement_manager()->stats;
    const std::string key = symbol.toStdString();
    if (!stats.contains("earned_zol_by_symbol") || !stats.at("earned_zol_by_symbol").contains(key)) {
        return -1;
    }
    return stats.at("earned_zol_by_symbol").at(key).get<double>();
}

// The outcome of the next spin as the columns will reveal it: drawn by the game from the script, with as
// many missed forcing passes as the held effects grant, and not yet shown.
void draw_outcome(GameFixture &game, const QStringList &rows, int forcing_passes = 0) {
    // The queue order must match the order of the draws: the grid first, then one 0.9 for each
    // forcing pass, a fraction at which the pass misses and leaves the grid as given.
    game.script().then_grid(rows);
    for (int pass = 0; pass < forcing_passes; ++pass) {
        game.script().then_fraction(0.9);
    }
    game->rules().generate_results();
    // Anything left in the script means that fewer passes ran than the caller counted. QCOMPARE
    // leaves the enclosing function on a mismatch, which is why this helper returns void.
    QCOMPARE(game.script().remaining(), 0);
}

// Takes the winning cells as (row, column) pairs and checks the other cells for the base style
// too, so a cell coloured by mistake fails just like one left plain. An empty set demands fifteen
// plain cells.
void verify_cell_styles(GameFixture &game, const std::set<std::pair<int, int>> &winning) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QString expected =
                winning.count({row, column}) ? SlotPanel::win_reel_style() : SlotPanel::base_reel_style();
            QCOMPARE(game.cell_style(row, column), expected);
        }
    }
}

// Samples the game every millisecond from the press on and notes when each column's flag clears and
// when the result line first shows the evaluation. A time is noted at the first sample after the
// change, so a change before a threshold can never be noted at or after it.
struct SpinProbe {
    // Construct the probe after the press: before it the columns stand still, and the first sample
    // would note them as stopped. The status line is also remembered here, so it must already be
    // the one shown during the spin. The timer callback captures this object, which has to stay
    // where it was built.
    SpinProbe(GameFixture &game, const QElapsedTimer &clock) : game(game), clock(clock) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { sample(); });
        status_before = game.status_text();
        timer.start();
    }

    void sample() {
        const qint64 now = clock.elapsed();
        for (int column = 0; column < 3; ++column) {
            // The negative start value lets each column be noted once. Its text is copied in the
            // same sample, because later events such as a new game may rewrite the cells.
            if (column_stop[column] < 0 && !game->column_turning(column)) {
                column_stop[column] = now;
                column_shown[column] = column_text(game, column);
            }
        }
        const QString result = game.result_text();
        // Accepts the two texts an evaluation can leave, a win by its opening and a loss in full.
        // "Spinning...", a greeting or an effect's payout text does not count.
        const bool evaluation_text =
            result.startsWith(QStringLiteral("当たり！")) || result == QStringLiteral("残念！また挑戦してね");
        if (evaluated < 0 && evaluation_text) {
            evaluated = now;
        }
        // Comes after the evaluation check on purpose: a status line rewritten together with the
        // result is first seen in the same sample, where evaluated is already set, and so is not
        // taken for an early change.
        if (evaluated < 0 && game.status_text() != status_before) {
            status_changed_while_turning = true;
        }
    }

    GameFixture &game;
    const QElapsedTimer &clock;
    QTimer timer;
    QString status_before;
    qint64 column_stop[3] = {-1, -1, -1};
    QString column_shown[3];
    qint64 evaluated = -1;
    bool status_changed_while_turning = false;
};

// Starts `clock` at a moment whose millisecond within the monotonic clock's half second is 40. Timers
// of two seconds and more are coalesced by default and may then fire up to 5 % early, which a stop
// armed at this phase would do; a stop that keeps its exact time is unaffected.
void start_at_coalescing_phase(QElapsedTimer &clock) {
    // Restarts the clock until its own start time fits, for example at 12540 ms, since 12540 % 500
    // is 40. This busy wait takes up to about half a second and leaves the clock running from the
    // matching moment, so the press should follow directly.
    do {
        clock.start();
    } while (clock.msecsSinceReference() % 500 != 40);
}

} // namespace

// The tests reach an evaluation in two ways. Those about timing press the button or call
// start_spin and let the event loop run the columns to their stops; those about payouts call
// draw_outcome and then check_win, which skips the wait as well as the charge of 5 ZOL. The same
// worked example therefore leaves 164 ZOL after a real spin and 169 after a direct evaluation.
// Grids are queued after start_game, since starting a game draws a grid of its own.
class SpinScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_press_charges_at_once_even_below_the_cost_data() {
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("after");
        QTest::newRow("3 ZOL goes to -2") << 3.0 << -2.0;
        QTest::newRow("exactly 5 ZOL goes to 0") << 5.0 << 0.0;
        QTest::newRow("100 ZOL") << 100.0 << 95.0;
    }

    void a_press_charges_at_once_even_below_the_cost() {
        QFETCH(double, money);
        QFETCH(double, after);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        state_of(game).money = money;
        // Writing to the state does not refresh the window, so the status line is brought up to
        // date before its text is kept for comparison.
        game->update_status();
        const QString status = game.status_text();
        game.script().then_grid(kWorkedExample);

        game->spin_button()->click();

        QCOMPARE(state_of(game).money, after);
        QCOMPARE(state_of(game).deadline, 49);
        QCOMPARE(game.result_text(), QStringLiteral("Spinning..."));
        QVERIFY(!game->spin_button()->isEnabled());
        QCOMPARE(total_spins(game), 1.0);
        // The script is already used up here, which shows that the outcome is drawn at the press
        // and not when the columns stop.
        QCOMPARE(game.script().remaining(), 0);
        // The status line shows the charge only once the spin is evaluated.
        QCOMPARE(game.status_text(), status);
        QVERIFY(game->column_turning(0) && game->column_turning(1) && game->column_turning(2));
        for (int column = 0; column < 3; ++column) {
            QVERIFY(game->flicker_running(column));
        }
        verify_cell_styles(game, {});
    }

    void a_press_while_the_columns_turn_changes_nothing() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        game.script().then_grid(kWorkedExample);
        game->start_spin();
        // A marker that no spin writes reveals a second start: had it gone through, the text would
        // be replaced, and money would stand at 90 instead of 95.
        game->result_label()->setText(QStringLiteral("marker"));

        // Calls start_spin directly because the button is disabled by now and a click on it would
        // not arrive.
        game->start_spin();

        QCOMPARE(state_of(game).money, 95.0);
        QCOMPARE(state_of(game).deadline, 49);
        QCOMPARE(total_spins(game), 1.0);
        QCOMPARE(game.result_text(), QStringLiteral("marker"));
    }

    void an_endless_game_short_of_the_cost_ends_without_a_spin() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        state_of(game).is_endless_mode = true;
        state_of(game).quota = 0;
        state_of(game).money = 3;
        const int draws = game.script().draws_made();
        DialogAnswerer answers;
        // The answers are queued before the click because both dialogs open and close within it.
        // The question is closed without a choice, which leads to the credits just as the test
        // expects, and the second dialog gets its Ok.
        answers.close_without_choice().click(QMessageBox::Ok);

        game->spin_button()->click();

        QCOMPARE(answers.seen().size(), std::size_t(2));
        QCOMPARE(answers.seen()[0].title, QStringLiteral("ゲームオーバー"));
        QCOMPARE(answers.seen()[0].text, QStringLiteral("スコアが尽きました。\nもう一度挑戦しますか？"));
        QCOMPARE(state_of(game).money, 3.0);
        QCOMPARE(state_of(game).deadline, 50);
        QCOMPARE(total_spins(game), 0.0);
        // Comparing with the count taken after start_game shows that the refused press drew
        // nothing at all.
        QCOMPARE(game.script().draws_made(), draws);
        QVERIFY(!game->column_turning(0) && !game->column_turning(1) && !game->column_turning(2));
        // The shortage text stays behind the dialogs.
        QCOMPARE(game.result_text(), QStringLiteral("ZOLが足りません！"));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(game->credits_screen()));
    }

    void the_columns_stop_left_to_right_and_the_evaluation_waits_for_the_last() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        game.script().then_grid(kWorkedExample);
        QElapsedTimer clock;
        start_at_coalescing_phase(clock);
        game->spin_button()->click();
        SpinProbe probe(game, clock);

        QTRY_VERIFY_WITH_TIMEOUT(probe.evaluated >= 0, 5000);

        // The bounds on time are lower ones, so a stop delayed by a busy machine still passes
        // them. The strict order below needs the columns to stop in different samples.
        QVERIFY2(probe.column_stop[0] >= 1000, qPrintable(QString::number(probe.column_stop[0])));
        QVERIFY2(probe.column_stop[1] >= 1500, qPrintable(QString::number(probe.column_stop[1])));
        QVERIFY2(probe.column_stop[2] >= 2000, qPrintable(QString::number(probe.column_stop[2])));
        QVERIFY2(probe.evaluated >= 2000, qPrintable(QString::number(probe.evaluated)));
        QVERIFY(probe.column_stop[0] < probe.column_stop[1]);
        QVERIFY(probe.column_stop[1] < probe.column_stop[2]);
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(probe.column_shown[column], column_of(kWorkedExample, column));
            QVERIFY(!game->flicker_running(column));
        }
        QVERIFY(!probe.status_changed_while_turning);
        QCOMPARE(game.result_text(), kWorkedExampleWin);
        // 100 - 5 + 69 gives 164 ZOL, and the charge and the payout appear together.
        QCOMPARE(game.status_text(), QStringLiteral("<b>所持金:</b> 164 ZOL | <b>引換券:</b> 5枚 | "
                                                    "<b>ノルマ:</b> 5000 | <b>期限:</b> 49"));
        QVERIFY(game->spin_button()->isEnabled());
    }

    void a_spin_left_running_on_the_title_screen_is_still_evaluated() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        game->start_game();
        game.script().then_grid(kWorkedExample);
        DialogAnswerer answers;
        answers.click(QMessageBox::Yes);
        QElapsedTimer clock;
        clock.start();
        game->spin_button()->click();
        SpinProbe probe(game, clock);
        // Half a second is before the first column stops, so the whole reveal takes place behind
        // the title screen.
        QTimer::singleShot(500, &window, [&game] { game->confirm_return_to_title(); });

        QTRY_VERIFY_WITH_TIMEOUT(probe.evaluated >= 0, 5000);

        QCOMPARE(answers.seen().size(), std::size_t(1));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(game->title_screen()));
        QVERIFY2(probe.evaluated >= 2000, qPrintable(QString::number(probe.evaluated)));
        QCOMPARE(state_of(game).money, 164.0);
        QCOMPARE(state_of(game).tickets, 5);
        QCOMPARE(game.result_text(), kWorkedExampleWin);
    }

    // The press at 0 s takes 100 ZOL to 95, and column 0 stops at about 1 s. The new game at 1.2 s
    // puts money back to 100 and the deadline to 50, and its press is refused because columns 1
    // and 2 still turn. The evaluation at about 2 s then adds 69 to the new game's 100.
    void a_new_game_started_mid_spin_waits_for_the_earlier_spin_to_stop() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        game->start_game();
        game.script().then_grid(kWorkedExample);
        const QStringList shown_by_reset = {"♪●★", "★♪●", "●★♪", "♪●★", "★♪●"};
        DialogAnswerer answers;
        answers.click(QMessageBox::Yes);
        QElapsedTimer clock;
        clock.start();
        game->spin_button()->click();
        SpinProbe probe(game, clock);

        // Back to the title at 0.3 s; a new game at 1.2 s, after column 0 has stopped.
        QTimer::singleShot(300, &window, [&game] { game->confirm_return_to_title(); });
        // The callback stores its findings here and the test compares them later, since a failed
        // check inside the lambda would leave just the lambda. The locals outlive it because the
        // wait below goes on past 1.2 s.
        bool pressed_in_new_game = false;
        std::array<bool, 3> turning_at_new_game{};
        bool spin_enabled_in_new_game = false;
        double money_after_press = 0;
        int deadline_after_press = 0;
        QTimer::singleShot(1200, &window, [&] {
            turning_at_new_game = {game->column_turning(0), game->column_turning(1), game->column_turning(2)};
            game.script().then_grid(shown_by_reset);
            game->start_game();
            spin_enabled_in_new_game = game->spin_button()->isEnabled();
            game->spin_button()->click();
            pressed_in_new_game = true;
            money_after_press = state_of(game).money;
            deadline_after_press = state_of(game).deadline;
        });

        QTRY_VERIFY_WITH_TIMEOUT(probe.evaluated >= 0, 5000);

        QVERIFY(pressed_in_new_game);
        QVERIFY(spin_enabled_in_new_game);
        // The extra parentheses keep the preprocessor from splitting the braced list into several
        // macro arguments.
        QCOMPARE(turning_at_new_game, (std::array<bool, 3>{false, true, true}));
        QCOMPARE(money_after_press, 100.0);
        QCOMPARE(deadline_after_press, 50);
        QCOMPARE(total_spins(game), 1.0);
        QCOMPARE(game.current_screen(), game->game_screen());
        QVERIFY2(probe.evaluated >= 2000, qPrintable(QString::number(probe.evaluated)));
        // The earlier outcome is evaluated against the new game: its payout and text replace the greeting.
        QCOMPARE(state_of(game).money, 169.0);
        QCOMPARE(state_of(game).tickets, 5);
        QCOMPARE(state_of(game).deadline, 50);
        QCOMPARE(game.result_text(), kWorkedExampleWin);
        // Column 0 had stopped before the reset and keeps the reset's symbols; the others show the outcome.
        QCOMPARE(column_text(game, 0), column_of(shown_by_reset, 0));
        QCOMPARE(column_text(game, 1), column_of(kWorkedExample, 1));
        QCOMPARE(column_text(game, 2), column_of(kWorkedExample, 2));
        QVERIFY(game->spin_button()->isEnabled());
    }

    void drawing_the_outcome_shows_nothing_until_the_columns_stop() {
        // With Fail, a draw beyond the script counts as an error, so the queue below has to list
        // the draws of this effect completely. No game is started, as that would draw too.
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::Fail);
        state_of(game).active_effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{2});
        game.script().then_grid(kFill).then_fraction(0.1).then_fraction(0.3);
        game.script().then_integer(0, 4, 1).then_integer(0, 4, 0); // row 1 takes row 0's leftmost "♥"

        game->rules().generate_results();

        QCOMPARE(game.script().remaining(), 0);
        QCOMPARE(symbol_text(game->rules().grid_results()[1][1]), QStringLiteral("♥"));
        // The columns reveal the outcome as they stop.
        QCOMPARE(game.cell_text(1, 1), QStringLiteral("?"));
    }

    void check_win_pays_the_worked_example_and_colours_its_twelve_cells() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        // Disabled by hand, as a real spin would have left it, so that the check at the end proves
        // check_win enables it again.
        game->spin_button()->setEnabled(false);
        draw_outcome(game, kWorkedExample);

        game->check_win();

        QCOMPARE(state_of(game).money, 169.0);
        QCOMPARE(state_of(game).tickets, 5);
        QCOMPARE(game.result_text(), kWorkedExampleWin);
        QVERIFY(game.status_text().contains(QStringLiteral("<b>所持金:</b> 169 ZOL | <b>引換券:</b> 5枚")));
        // Twelve cells rather than fifteen, because the five lines share cells: the 7 in the
        // corner belongs to a row and a column, and the two ♥ runs overlap.
        verify_cell_styles(game, all_cells_but({{1, 2}, {3, 0}, {4, 0}}));
        QVERIFY(game->spin_button()->isEnabled());

        // Each line's own win reached the window's achievements: (７,21) twice, (♥,9) twice, (★,9).
        QCOMPARE(earned_zol(game, "７"), 42.0);
        QCOMPARE(earned_zol(game, "♥"), 18.0);
        QCOMPARE(earned_zol(game, "★"), 9.0);
        QCOMPARE(earned_zol(game, "●"), 0.0);
        QCOMPARE(earned_zol(game, "♪"), 0.0);
    }

    void fifteen_sevens_colour_every_cell_and_pay_fourteen_tickets() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        draw_outcome(game, kAllSevens);

        game->check_win();

        QCOMPARE(state_of(game).money, 100.0 + 294);
        QCOMPARE(state_of(game).tickets, 14);
        QCOMPARE(game.result_text(), QStringLiteral("当たり！ 294 ZOLと引換券14枚獲得！"));
        verify_cell_styles(game, all_cells_but({}));
    }

    void a_losing_spin_keeps_the_dawn_and_pays_nothing() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        state_of(game).active_effects = effects_with({effect_id::path_of_dawn, effect_id::corruption});
        // Corruption accounts for both passes; the second draw below, with the dawn alone, needs
        // none.
        draw_outcome(game, kLosing, 2);

        game->check_win();

        QCOMPARE(state_of(game).money, 100.0);
        QCOMPARE(state_of(game).tickets, 0);
        QCOMPARE(game.result_text(), QStringLiteral("残念！また挑戦してね"));
        QVERIFY(state_of(game).active_effects.contains(effect_id::path_of_dawn));
        QVERIFY(game.effects_text().contains(QStringLiteral("<b>暁の途</b> (次の当たりで発動)")));
        verify_cell_styles(game, {});
        QVERIFY(game->spin_button()->isEnabled());

        // The next winning spin doubles and uses it up.
        state_of(game).active_effects.erase(effect_id::corruption);
        draw_outcome(game, kWorkedExample);
        game->check_win();
        // The loss left 100 ZOL, and the doubled example adds 2 x 69 = 138.
        QCOMPARE(state_of(game).money, 100.0 + 138);
        QVERIFY(!state_of(game).active_effects.contains(effect_id::path_of_dawn));
        QCOMPARE(game.effects_text(), QStringLiteral("なし"));
    }

    void the_corruption_bonus_stays_fifty_a_line_in_endless_mode() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        state_of(game).is_endless_mode = true;
        state_of(game).quota = 0;
        state_of(game).money = 20;
        state_of(game).active_effects = effects_with({effect_id::corruption});
        draw_outcome(game, {"●●●", "７♥★", "★７♥", "７♥★", "♪★♥"}, 2);

        game->check_win();

        // The single line of ● pays 6 and the corruption adds 50 for it, which takes 20 to 76.
        QCOMPARE(state_of(game).money, 20.0 + 6 + 50);
        QVERIFY(game->spin_button()->isEnabled());
    }

    void two_sprouting_lives_maturing_together_pay_forty_in_one_text() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        // Records with one spin left mature at this press, so two of the three pay 20 each and the
        // one with three spins remains.
        state_of(game).active_effects.insert_or_assign(effect_id::sprouting_life,
                                                       DurationRecords{{1}, {3}, {1}});
        game->update_status();
        const QString status = game.status_text();
        game.script().then_grid(kFill);

        game->start_spin();

        QCOMPARE(state_of(game).money, 100.0 - 5 + 40);
        QCOMPARE(game.result_text(), QStringLiteral("『始まった生命』の効果で40 ZOL獲得！"));
        // The payout shows in the status line, and the aged effects in the summary, only once the spin is
        // evaluated.
        QCOMPARE(game.status_text(), status);
        QCOMPARE(game.effects_text(), QStringLiteral("<b>始まった生命</b> x3 (最短あと1スピン)"));
    }

    void a_payout_at_the_spin_start_counts_toward_that_spins_quota_test() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        // After the charge 4980 would miss the quota of 5000; the two payouts of 20 lift it to
        // 5020. The losing grid adds nothing, so the quota is met through the effect alone.
        state_of(game).money = 4985;
        state_of(game).active_effects.insert_or_assign(effect_id::sprouting_life, DurationRecords{{1}, {1}});
        game.script().then_grid(kLosing);
        DialogAnswerer answers;
        answers.click(QStringLiteral("まだ続ける"));

        game->start_spin();
        QCOMPARE(game.result_text(), QStringLiteral("『始まった生命』の効果で40 ZOL獲得！"));
        QCOMPARE(state_of(game).money, 5020.0);

        QTRY_COMPARE_WITH_TIMEOUT(answers.seen().size(), std::size_t(1), 5000);
        QCOMPARE(answers.seen().front().title, QStringLiteral("ノルマ達成！"));
        QVERIFY(state_of(game).is_endless_mode);
        // Playing on takes the quota out of the money: 5020 - 5000 leaves 20.
        QCOMPARE(state_of(game).money, 20.0);
        QVERIFY(!state_of(game).active_effects.contains(effect_id::sprouting_life));
    }
};

RILLMINT_TEST_MAIN(SpinScreenTest)
#include "test_spin_screen.moc"

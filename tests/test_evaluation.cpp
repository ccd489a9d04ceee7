// Settling a spin: which lines win, what they pay with the payout effects, and what the game reports of it
// to the achievements. How the window shows it is in test_spin_screen.
#include "achievements/achievement_manager.h"
#include "game/evaluation.h"
#include "game/game.h"
#include "tests/support/rules_checks.h"
#include "tests/support/scripted_random_source.h"
#include "tests/support/tracked_game.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>
#include <utility>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Expected line counts follow from these rows. In kTenLines three rows, three runs in each outer
// column and one in the middle make 10. In kNineLines the hearts break up the middle column,
// leaving 3 + 3 + 3 = 9.
const QStringList kWorkedExample = {"７７７", "７♥●", "７♥★", "♪♥★", "●♥★"};
const QStringList kAllSevens = {"７７７", "７７７", "７７７", "７７７", "７７７"};
const QStringList kTenLines = {"７７７", "７７７", "７７７", "７♥７", "７★７"};
const QStringList kNineLines = {"７７７", "７７７", "７♥７", "７７７", "７♥７"};
const QStringList kLosing = {"７♥★", "●♪７", "♥★●", "♪７♥", "★●♪"};

// Each reported line as "symbol win".
// The winning lines reported, as "{symbol} {win}".
QStringList line_reports(const RecordedReports &reports) {
    QStringList lines;
    for (const QString &line : reports.lines) {
        if (line.startsWith(QStringLiteral("line won "))) {
            // The prefix "line won " is nine characters long, so what remains is the symbol and
            // the amount.
            lines.append(line.mid(9));
        }
    }
    return lines;
}

// Turns the marks into (row, column) pairs, so that a test can compare them as a set, whatever
// order the cells are listed in.
std::set<std::pair<int, int>> marked_cells(const CellMarks &marks) {
    std::set<std::pair<int, int>> cells;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (marks[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) {
                cells.insert({row, column});
            }
        }
    }
    return cells;
}

// A tracked game with what these tests read of its achievements.
struct SettledGame : TrackedGame {
    // ZOL the statistics hold for a symbol; -1 when the manager keeps no such statistic.
    double earned_zol(const QString &symbol) const {
        const auto &stats = manager.stats;
        const std::string key = symbol.toStdString();
        // Both levels are tested before at(), which fails on a missing key. The -1 keeps a missing
        // statistic apart from a symbol that has earned nothing, for which the tests expect 0.
        if (!stats.contains("earned_zol_by_symbol") || !stats.at("earned_zol_by_symbol").contains(key)) {
            return -1;
        }
        return stats.at("earned_zol_by_symbol").at(key).get<double>();
    }

    // A missing "unlocked" flag counts as unlocked, so this is true only for an entry that is
    // present and explicitly locked.
    bool knows_locked(const char *key) const {
        const auto &entries = manager.achievements;
        return entries.contains(key) && !entries.at(key).value("unlocked", true);
    }

    void set_progress(const char *key, int progress) {
        auto &entries = manager.achievements;
        // Keeps a misspelt key from being written as a new entry. On failure the macro returns
        // from this helper alone; the calling test goes on but is already marked as failed.
        QVERIFY2(entries.contains(key), key);
        entries[key]["progress"] = progress;
    }
};

} // namespace

// Works from the inside out. The first tests call evaluate_lines and settle_total_win on fixed
// grids; the later ones script the same grids into a tracked game, call begin_spin and then
// settle_spin, and read the money, tickets, marks and achievement reports. A grid has to be
// scripted before begin_spin, which draws it.
class EvaluationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_worked_example_finds_five_lines_in_examination_order() {
        const LineEvaluation lines = evaluate_lines(grid_from_rows(kWorkedExample), 1);
        // Checked before the loop, which indexes an array of five expected lines; a mismatch here
        // ends the test first.
        QCOMPARE(lines.count, 5);
        QCOMPARE(lines.line_total, 69);
        const std::pair<QString, int> expected[] = {{"７", 21}, {"７", 21}, {"♥", 9}, {"♥", 9}, {"★", 9}};
        int index = 0;
        for (const WinningLine &line : lines) {
            QCOMPARE(symbol_text(line.symbol), expected[index].first);
            QCOMPARE(line.win, expected[index].second);
            index += 1;
        }
        // Row 0, then column 0 from row 0, column 1 from rows 1 and 2, column 2 from row 2.
        QCOMPARE(lines.lines[0].cells[0].row, 0);
        QCOMPARE(lines.lines[1].cells[2].row, 2);
        QCOMPARE(lines.lines[1].cells[2].column, 0);
        QCOMPARE(lines.lines[2].cells[0].row, 1);
        QCOMPARE(lines.lines[3].cells[0].row, 2);
        QCOMPARE(lines.lines[4].cells[0].column, 2);

        std::set<std::pair<int, int>> cells;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (lines.winning_cells[row][column]) {
                    cells.insert({row, column});
                }
            }
        }
        // Five lines of three cells would be 15. The corner (0, 0) belongs to two lines, and the
        // two heart runs share rows 2 and 3, which leaves 12 different cells.
        const std::set<std::pair<int, int>> expected_cells = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {1, 1},
                                                              {2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}};
        QVERIFY(cells == expected_cells);
    }

    void lines_are_counted_wherever_runs_overlap_data() {
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("line_total");
        // Five rows, and three runs of three in each of the three columns, make 5 + 9 = 14 lines;
        // at 21 a line that is 294.
        QTest::newRow("fifteen sevens win all 14 lines") << kAllSevens << 14 << 294;
        QTest::newRow("fifteen notes") << QStringList{"♪♪♪", "♪♪♪", "♪♪♪", "♪♪♪", "♪♪♪"} << 14 << 42;
        // A line is three cells long, so a column of five holds the runs starting at rows 0, 1 and
        // 2: three lines of 9, or 27.
        QTest::newRow("a column of five equal symbols is three lines")
            << QStringList{"♥★●", "♥●★", "♥★●", "♥●★", "♥★●"} << 3 << 27;
        QTest::newRow("four equal symbols in rows 0-3 are two lines")
            << QStringList{"♥★●", "♥●★", "♥★●", "♥●★", "●★●"} << 2 << 18;
        QTest::newRow("ten lines") << kTenLines << 10 << 210;
        QTest::newRow("nine lines") << kNineLines << 9 << 189;
        // The ● runs diagonally from the top left corner and the ♪ diagonally through rows 1 to 3;
        // neither may count.
        QTest::newRow("no diagonal lines") << QStringList{"●♥★", "♥●♪", "★♪●", "♪★♥", "★♥♪"} << 0 << 0;
        QTest::newRow("a losing grid") << kLosing << 0 << 0;
    }

    void lines_are_counted_wherever_runs_overlap() {
        QFETCH(QStringList, grid);
        QFETCH(int, count);
        QFETCH(int, line_total);
        const LineEvaluation lines = evaluate_lines(grid_from_rows(grid), 1);
        QCOMPARE(lines.count, count);
        QCOMPARE(lines.line_total, line_total);
    }

    void the_payout_effects_settle_the_total_win_data() {
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<double>("total_win");
        const QString sun = effect_id::glittering_morning_sun;
        const QString dawn = effect_id::path_of_dawn;
        const QString corruption = effect_id::corruption;
        QTest::newRow("worked example, no effect") << kWorkedExample << QStringList{} << 69.0;
        // The morning sun doubles the value of each line, so 69 becomes 138. The dawn doubles the
        // sum of the lines once more, giving 276.
        QTest::newRow("worked example, morning sun") << kWorkedExample << QStringList{sun} << 138.0;
        QTest::newRow("worked example, sun and dawn") << kWorkedExample << QStringList{sun, dawn} << 276.0;
        // Corruption adds 50 for each of the five lines after the doubling: 276 + 250 = 526.
        QTest::newRow("worked example, sun, dawn and corruption")
            << kWorkedExample << QStringList{sun, dawn, corruption} << 526.0;
        // Doubling the bonus as well would give (69 + 250) * 2 = 638 instead of the expected 388.
        QTest::newRow("worked example, corruption is not doubled by dawn")
            << kWorkedExample << QStringList{corruption, dawn} << 69.0 * 2 + 250;
        QTest::newRow("fifteen sevens with every payout effect")
            << kAllSevens << QStringList{sun, dawn, corruption} << 14.0 * 42 * 2 + 14 * 50;
        QTest::newRow("a losing spin pays no corruption bonus")
            << kLosing << QStringList{dawn, corruption} << 0.0;
    }

    void the_payout_effects_settle_the_total_win() {
        QFETCH(QStringList, grid);
        QFETCH(QStringList, held);
        QFETCH(double, total_win);
        ActiveEffects effects = effects_with(held);
        // The effects act in two stages. The multiplier for the line values goes into the
        // evaluation, while the dawn and the corruption bonus are applied in settle_total_win,
        // which may also remove the dawn from the effects; the set is therefore not const.
        const LineEvaluation lines =
            evaluate_lines(grid_from_rows(grid), value_multiplier(effects, shop_table()));
        QCOMPARE(settle_total_win(lines, effects, shop_table(), 5000), total_win);
        // "path_of_dawn" is used up by a win and only by a win.
        if (held.contains(effect_id::path_of_dawn)) {
            QCOMPARE(effects.contains(effect_id::path_of_dawn), total_win == 0);
        }
    }

    void settling_pays_the_worked_example_and_marks_its_twelve_cells() {
        SettledGame tracked;
        Game &game = tracked.game;
        tracked.script().then_grid(kWorkedExample);
        game.begin_spin();
        // Drops what begin_spin reported, so that the count below covers the settlement alone.
        tracked.reports.lines.clear();

        const SpinSettlement settled = game.settle_spin();

        QCOMPARE(game.state().money, 100.0 - 5 + 69);
        // One ticket for each winning line, whatever the line is worth.
        QCOMPARE(game.state().tickets, 5);
        QCOMPARE(settled.total_win, 69.0);
        QCOMPARE(settled.win_lines_count, 5);
        QCOMPARE(tracked.reports.count(QStringLiteral("win about to be paid")), 1);
        QCOMPARE(game.update_status().money, 164.0);
        QCOMPARE(game.update_status().tickets, 5);
        // The three cells left over when twelve of the fifteen are marked.
        const std::set<std::pair<int, int>> plain = {{1, 2}, {3, 0}, {4, 0}};
        QCOMPARE(marked_cells(settled.winning_cells), all_cells_but(plain));
        // The game goes on: Spin comes back.
        QCOMPARE(settled.ending, Ending::None);

        // Each line's own win reached the statistics: (７,21) twice, (♥,9) twice, (★,9).
        QCOMPARE(tracked.earned_zol("７"), 42.0);
        QCOMPARE(tracked.earned_zol("♥"), 18.0);
        QCOMPARE(tracked.earned_zol("★"), 9.0);
        // A symbol without a winning line has a statistic of 0, not a missing one.
        QCOMPARE(tracked.earned_zol("●"), 0.0);
        QCOMPARE(tracked.earned_zol("♪"), 0.0);
    }

    // Contrasts two amounts for one spin: the player is paid 526, while the lines reported to the
    // achievements add up to 138. The dawn and the corruption bonus belong to the total and to no
    // single line.
    void settling_reports_line_wins_before_the_payout_effects_act() {
        SettledGame tracked;
        Game &game = tracked.game;
        game.state().active_effects =
            effects_with({effect_id::glittering_morning_sun, effect_id::path_of_dawn, effect_id::corruption});
        tracked.script().then_grid(kWorkedExample);
        // Corruption grants two forcing passes; both miss.
        tracked.script().then_fraction(0.9).then_fraction(0.9);
        game.begin_spin();
        tracked.reports.lines.clear();

        const SpinSettlement settled = game.settle_spin();

        QCOMPARE(game.state().money, 100.0 - 5 + 526);
        QCOMPARE(settled.total_win, 526.0);
        QCOMPARE(settled.win_lines_count, 5);
        QVERIFY(!game.state().active_effects.contains(effect_id::path_of_dawn));
        // The reported amounts are doubled by the morning sun only, line by line in examination order.
        QCOMPARE(line_reports(tracked.reports), (QStringList{"７ 42", "７ 42", "♥ 18", "♥ 18", "★ 18"}));
        QCOMPARE(tracked.earned_zol("７"), 84.0);
        QCOMPARE(tracked.earned_zol("♥"), 36.0);
        QCOMPARE(tracked.earned_zol("★"), 18.0);
    }

    void settling_reports_the_lines_in_examination_order_data() {
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("unlocked");
        // Rows come before the runs of the columns, whatever the symbols.
        QTest::newRow("note row before a seven run")
            << QStringList{"♪♪♪", "７♥★", "７★♥", "７♥★", "●★♥"} << QStringList{"音符使い", "7使い"};
        QTest::newRow("seven row before a note run")
            << QStringList{"７７７", "●★♥", "♥●♪", "★♥♪", "●★♪"} << QStringList{"7使い", "音符使い"};
        // The first of the ten seven lines reaches the goal. The other nine must not announce the
        // achievement again, so its name is expected once.
        QTest::newRow("ten lines: the jackpot after the line reports")
            << kTenLines << QStringList{"7使い", "ジャックポット"};
    }

    void settling_reports_the_lines_in_examination_order() {
        QFETCH(QStringList, grid);
        QFETCH(QStringList, unlocked);
        SettledGame tracked;
        Game &game = tracked.game;
        // One line of each symbol reaches the goal: ♪ pays 3 towards 50, ７ pays 21 towards 10000.
        tracked.set_progress("music_user", 47);
        tracked.set_progress("seven_user", 9979);
        tracked.script().then_grid(grid);
        game.begin_spin();
        // Attached after begin_spin, so the list holds just the unlocks made by the settlement.
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        game.settle_spin();

        QCOMPARE(unlocked_names(spy), unlocked);
    }

    void ten_lines_unlock_the_jackpot_and_nine_do_not_data() {
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<bool>("jackpot");
        QTest::newRow("fourteen lines") << kAllSevens << true;
        QTest::newRow("ten lines") << kTenLines << true;
        QTest::newRow("nine lines") << kNineLines << false;
    }

    // The row with nine lines fixes the boundary from below, the row with ten from above.
    void ten_lines_unlock_the_jackpot_and_nine_do_not() {
        QFETCH(QStringList, grid);
        QFETCH(bool, jackpot);
        SettledGame tracked;
        Game &game = tracked.game;
        // Confirms the starting state, so that the jackpot found unlocked later can only have come
        // from this spin.
        QVERIFY(tracked.knows_locked("jackpot"));
        tracked.script().then_grid(grid);
        game.begin_spin();
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        game.settle_spin();

        QCOMPARE(unlocked_names(spy).contains(QStringLiteral("ジャックポット")), jackpot);
        QCOMPARE(tracked.knows_locked("jackpot"), !jackpot);
        // Counted separately from the same grid; the multiplier affects the value of the lines but
        // not their number.
        const int lines = evaluate_lines(grid_from_rows(grid), 1).count;
        QCOMPARE(game.state().tickets, lines);
    }

    void fifteen_sevens_mark_every_cell_and_pay_fourteen_tickets() {
        SettledGame tracked;
        Game &game = tracked.game;
        tracked.script().then_grid(kAllSevens);
        game.begin_spin();

        const SpinSettlement settled = game.settle_spin();

        QCOMPARE(game.state().money, 100.0 - 5 + 294);
        QCOMPARE(game.state().tickets, 14);
        QCOMPARE(settled.total_win, 294.0);
        QCOMPARE(settled.win_lines_count, 14);
        QCOMPARE(marked_cells(settled.winning_cells), all_cells_but({}));
    }

    // Settles a losing spin and then a winning one in the same game, to show that the dawn waits
    // for a win however many spins that takes.
    void a_losing_spin_keeps_the_dawn_and_pays_nothing() {
        SettledGame tracked;
        Game &game = tracked.game;
        game.state().active_effects = effects_with({effect_id::path_of_dawn, effect_id::corruption});
        // The two fractions answer the forcing passes that corruption grants; both miss, so the
        // grid stays the losing one.
        tracked.script().then_grid(kLosing).then_fraction(0.9).then_fraction(0.9);
        game.begin_spin();
        tracked.reports.lines.clear();

        const SpinSettlement settled = game.settle_spin();

        QCOMPARE(game.state().money, 100.0 - 5);
        QCOMPARE(game.state().tickets, 0);
        QCOMPARE(settled.total_win, 0.0);
        QCOMPARE(settled.win_lines_count, 0);
        // Without a win, the report that precedes a payment must not be sent either.
        QCOMPARE(tracked.reports.count(QStringLiteral("win about to be paid")), 0);
        QVERIFY(game.state().active_effects.contains(effect_id::path_of_dawn));
        // begin_spin has already aged corruption by one spin; the dawn has no count to age.
        QCOMPARE(lines_of(game.update_status().effects),
                 QStringLiteral("暁の途 next win | 堕落の途 4 spins"));
        QVERIFY(marked_cells(settled.winning_cells).empty());
        QCOMPARE(settled.ending, Ending::None);

        // The next winning spin doubles and uses it up.
        game.state().active_effects.erase(effect_id::corruption);
        tracked.script().then_grid(kWorkedExample);
        game.begin_spin();
        game.settle_spin();
        QCOMPARE(game.state().money, 100.0 - 5 - 5 + 138);
        QVERIFY(!game.state().active_effects.contains(effect_id::path_of_dawn));
        QVERIFY(game.update_status().effects.empty());
    }

    void the_corruption_bonus_stays_fifty_a_line_in_endless_mode() {
        SettledGame tracked;
        Game &game = tracked.game;
        game.state().is_endless_mode = true;
        // Any amount of money would meet a quota of 0, so the ending of None below also shows that
        // endless mode does not report the quota as reached again.
        game.state().quota = 0;
        game.state().money = 20;
        game.state().active_effects = effects_with({effect_id::corruption});
        tracked.script()
            .then_grid({"●●●", "７♥★", "★７♥", "７♥★", "♪★♥"})
            .then_fraction(0.9)
            .then_fraction(0.9);
        game.begin_spin();

        const SpinSettlement settled = game.settle_spin();

        // The single ● row pays 6 and the bonus 50, so the money goes from 20 to 71.
        QCOMPARE(game.state().money, 20.0 - 5 + 6 + 50);
        QCOMPARE(settled.ending, Ending::None);
    }
};

QTEST_GUILESS_MAIN(EvaluationTest)
#include "test_evaluation.moc"

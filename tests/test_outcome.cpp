// Drawing a spin's outcome: the uniform fill, the forcing passes and the dancing capacitor, each draw
// checked for its kind, range and order against a strict script.
#include "game/game.h"
#include "game/outcome.h"
#include "tests/support/rules_checks.h"
#include "tests/support/scripted_random_source.h"

#include <QTest>

#include <memory>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// No row, and no run of three in a column, is uniform here, so a line in an expected grid comes
// from a forcing pass or the capacitor. The column tops "♥", "★" and "●" differ, so a forced run
// shows which source column was read.
const QStringList kFill = {"♥★●", "♪７♥", "★●♪", "●♥★", "♪♪７"};

// A pass that forces a row: fraction, fraction below 0.6, target row, source row.
void script_row_pass(ScriptedRandomSource &script, int target_row, int source_row) {
    // 0.1 is below 0.7, so the pass forces a line, and 0.3 is below 0.6, so the line is a row.
    // Target and source share the range 0 to 4, so a swapped order would still fit the script;
    // only the resulting grid tells the two apart.
    script.then_fraction(0.1)
        .then_fraction(0.3)
        .then_integer(0, 4, target_row)
        .then_integer(0, 4, source_row);
}

// A pass that forces a vertical run: fraction, fraction of 0.6 or more, target column, start row,
// source column.
void script_run_pass(ScriptedRandomSource &script, int target_column, int start_row, int source_column) {
    // 0.8 is not below 0.6, which selects the vertical run. Its start row stops at 2 because the
    // run covers three of the five rows: start 2 fills rows 2, 3 and 4. The three integers share
    // one range, so their order shows only in the grid.
    script.then_fraction(0.1)
        .then_fraction(0.8)
        .then_integer(0, 2, target_column)
        .then_integer(0, 2, start_row)
        .then_integer(0, 2, source_column);
}

} // namespace

// The tests here script the draws they expect, run the outcome, check that the script is used up
// and compare the whole grid. The order is fixed: fifteen draws for the fill, then the forcing
// passes, then the capacitor's fraction if one is held. A scripted draw that is never made fails
// the test even when the grid happens to match.
class OutcomeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fifteen is one draw for each cell of five rows by three columns. With no effects held,
    // neither a forcing fraction nor a capacitor fraction may follow.
    void without_effects_the_outcome_is_the_uniform_fill_in_fifteen_draws() {
        ScriptedRandomSource script;
        script.then_grid(kFill);
        ActiveEffects effects;
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        QCOMPARE(script.draws_made(), 15);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), kFill);
    }

    void the_held_effects_set_the_number_of_forcing_passes_data() {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<int>("passes");
        QTest::newRow("thinking transistor") << QStringList{effect_id::thinking_transistor} << 1;
        QTest::newRow("corruption") << QStringList{effect_id::corruption} << 2;
        // The counts do not add up: one and two give 2, not 3, because the larger count holds.
        QTest::newRow("transistor and corruption")
            << QStringList{effect_id::thinking_transistor, effect_id::corruption} << 2;
        // The reverse order guards against a count that merely takes the last effect found, which
        // would give 1 here; the row before guards against taking the first.
        QTest::newRow("corruption before transistor")
            << QStringList{effect_id::corruption, effect_id::thinking_transistor} << 2;
        // Effects without forcing passes must cost no draw either, so the spin stays at fifteen.
        QTest::newRow("payout effects only")
            << QStringList{effect_id::glittering_morning_sun, effect_id::path_of_dawn} << 0;
    }

    void the_held_effects_set_the_number_of_forcing_passes() {
        QFETCH(QStringList, held);
        QFETCH(int, passes);
        ActiveEffects effects = effects_with(held);
        QCOMPARE(forcing_passes(effects, shop_table()), passes);

        // Each pass that misses draws its one fraction and nothing more.
        ScriptedRandomSource script;
        script.then_grid(kFill);
        for (int pass = 0; pass < passes; ++pass) {
            // 0.7 is the smallest fraction that misses, since the threshold itself does not force
            // a line.
            script.then_fraction(0.7);
        }
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        // With corruption held this is 15 + 2 = 17, which ties the count returned above to the
        // draws really made.
        QCOMPARE(script.draws_made(), 15 + passes);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), kFill);
    }

    // The first pass misses on 0.95 and draws nothing further, so the next fraction already
    // belongs to the second pass. That one gives row 2 the leftmost "♪" of row 4. Had the miss
    // ended the forcing or drawn its integers anyway, the script would not match.
    void a_missed_first_pass_leaves_the_second_its_own_draws() {
        ActiveEffects effects = effects_with({effect_id::corruption});
        ScriptedRandomSource script;
        script.then_grid(kFill).then_fraction(0.95);
        script_row_pass(script, 2, 4);
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), (QStringList{"♥★●", "♪７♥", "♪♪♪", "●♥★", "♪♪７"}));
    }

    void the_thresholds_are_met_only_strictly_below_data() {
        QTest::addColumn<double>("line_fraction");
        // A negative value means that no second fraction is scripted.
        QTest::addColumn<double>("kind_fraction");
        QTest::addColumn<QStringList>("expected");
        // Without a line only the first fraction is drawn.
        QTest::newRow("0.7 forces nothing") << 0.7 << -1.0 << kFill;
        QTest::newRow("just below 0.7 forces, just below 0.6 is a row")
            << 0.6999 << 0.5999 << QStringList{"♥★●", "♪７♥", "★●♪", "♥♥♥", "♪♪７"};
        // Row 2 already holds "●" in the middle column, so the run over rows 2 to 4 visibly
        // changes only rows 3 and 4.
        QTest::newRow("0.6 is a vertical run")
            << 0.0 << 0.6 << QStringList{"♥★●", "♪７♥", "★●♪", "●●★", "♪●７"};
    }

    void the_thresholds_are_met_only_strictly_below() {
        QFETCH(double, line_fraction);
        QFETCH(double, kind_fraction);
        QFETCH(QStringList, expected);
        ActiveEffects effects = effects_with({effect_id::thinking_transistor});
        ScriptedRandomSource script;
        script.then_grid(kFill).then_fraction(line_fraction);
        if (kind_fraction >= 0) {
            script.then_fraction(kind_fraction);
            // The test picks the draws by the same threshold as the code under test: two integers
            // from 0 to 4 for a row, three from 0 to 2 for a run. If the code chose the other
            // kind, its first range would already disagree with the script.
            if (kind_fraction < 0.6) {
                script.then_integer(0, 4, 3).then_integer(0, 4, 0); // row 3 takes row 0's leftmost "♥"
            } else {
                // Column 1, rows 2-4, from the top of column 2 ("●").
                script.then_integer(0, 2, 1).then_integer(0, 2, 2).then_integer(0, 2, 2);
            }
        }
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), expected);
    }

    void a_forced_row_takes_the_leftmost_symbol_of_the_source_row_data() {
        QTest::addColumn<int>("target_row");
        QTest::addColumn<int>("source_row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("row 0 from row 4") << 0 << 4 << QStringList{"♪♪♪", "♪７♥", "★●♪", "●♥★", "♪♪７"};
        QTest::newRow("row 4 from row 1") << 4 << 1 << QStringList{"♥★●", "♪７♥", "★●♪", "●♥★", "♪♪♪"};
        // Source and target may be the same row: "★●♪" becomes "★★★", its leftmost cell keeping
        // its symbol.
        QTest::newRow("row 2 from itself") << 2 << 2 << QStringList{"♥★●", "♪７♥", "★★★", "●♥★", "♪♪７"};
    }

    void a_forced_row_takes_the_leftmost_symbol_of_the_source_row() {
        QFETCH(int, target_row);
        QFETCH(int, source_row);
        QFETCH(QStringList, expected);
        ActiveEffects effects = effects_with({effect_id::thinking_transistor});
        ScriptedRandomSource script;
        script.then_grid(kFill);
        script_row_pass(script, target_row, source_row);
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), expected);
    }

    void a_forced_run_takes_the_top_symbol_of_the_source_column_data() {
        QTest::addColumn<int>("target_column");
        QTest::addColumn<int>("start_row");
        QTest::addColumn<int>("source_column");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("column 0 rows 0-2 from column 1")
            << 0 << 0 << 1 << QStringList{"★★●", "★７♥", "★●♪", "●♥★", "♪♪７"};
        QTest::newRow("column 2 rows 2-4 from column 0")
            << 2 << 2 << 0 << QStringList{"♥★●", "♪７♥", "★●♥", "●♥♥", "♪♪♥"};
        // The symbol comes from row 0, not from where the run starts: column 1 holds "７" in row 1,
        // yet the run is filled with the "★" above it.
        QTest::newRow("column 1 rows 1-3 from itself")
            << 1 << 1 << 1 << QStringList{"♥★●", "♪★♥", "★★♪", "●★★", "♪♪７"};
    }

    void a_forced_run_takes_the_top_symbol_of_the_source_column() {
        QFETCH(int, target_column);
        QFETCH(int, start_row);
        QFETCH(int, source_column);
        QFETCH(QStringList, expected);
        ActiveEffects effects = effects_with({effect_id::thinking_transistor});
        ScriptedRandomSource script;
        script.then_grid(kFill);
        script_run_pass(script, target_column, start_row, source_column);
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), expected);
    }

    // Passes work on the grid as it stands, one after the other. If the second read the original
    // fill, column 2 would receive "★", the fill's top of column 1, instead of "♪".
    void a_second_pass_reads_the_line_the_first_one_forced() {
        ActiveEffects effects = effects_with({effect_id::corruption});
        ScriptedRandomSource script;
        script.then_grid(kFill);
        script_row_pass(script, 0, 4);    // row 0 becomes "♪♪♪"
        script_run_pass(script, 2, 1, 1); // column 2 rows 1-3 take row 0's middle, now "♪"
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), (QStringList{"♪♪♪", "♪７♪", "★●♪", "●♥♪", "♪♪７"}));
    }

    // The later pass overwrites without regard for the earlier line. The run leaves "●" in the
    // middle of rows 0 to 2, then row 1 is filled whole; rows 0 and 2 keep the run's cells.
    void a_second_pass_may_cross_the_first_line() {
        ActiveEffects effects = effects_with({effect_id::corruption});
        ScriptedRandomSource script;
        script.then_grid(kFill);
        script_run_pass(script, 1, 0, 2); // column 1 rows 0-2 become "●"
        script_row_pass(script, 1, 3);    // row 1 becomes "●" from row 3's leftmost, over the run
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), (QStringList{"♥●●", "●●●", "★●♪", "●♥★", "♪♪７"}));
    }

    void the_capacitor_draws_last_and_fills_both_outer_columns_with_sevens() {
        ActiveEffects effects;
        // The capacitor is inserted before corruption, yet its fraction is expected after both
        // passes, so the draw order does not follow the order in which effects were gained.
        effects.insert_or_assign(effect_id::dancing_capacitor, ChargesRecord{3});
        effects.insert_or_assign(effect_id::corruption, DurationRecord{4});
        ScriptedRandomSource script;
        script.then_grid(kFill);
        script_run_pass(script, 0, 2, 2); // column 0 rows 2-4 forced to "●"...
        script_row_pass(script, 3, 1);    // ...and row 3 to "♪"
        script.then_fraction(0.2999);     // the capacitor's fraction comes last
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        // Row 1 reads "７７７" only because the fill already has "７" in its middle. Row 3's middle
        // "♪" comes from the second pass and shows that the capacitor leaves that column alone.
        verify_script_used_up(script);
        // The outer columns end as "７" whatever the passes forced there; the middle column keeps its cells.
        QCOMPARE(rows_of(grid), (QStringList{"７★７", "７７７", "７●７", "７♪７", "７♪７"}));
        QCOMPARE(std::get<ChargesRecord>(*effects.find(effect_id::dancing_capacitor)).charges, 2);
        // Spending a charge must update the entry in place; removing and adding it again would put
        // it behind corruption.
        QCOMPARE(effects.keys(), (std::vector<QString>{effect_id::dancing_capacitor, effect_id::corruption}));
    }

    void a_failed_capacitor_draw_keeps_its_charges() {
        ActiveEffects effects;
        effects.insert_or_assign(effect_id::dancing_capacitor, ChargesRecord{2});
        ScriptedRandomSource script;
        // 0.3 itself fails, as the capacitor fires only strictly below it. The fraction is drawn
        // all the same, and no charge is spent.
        script.then_grid(kFill).then_fraction(0.3);
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
        QCOMPARE(rows_of(grid), kFill);
        QCOMPARE(std::get<ChargesRecord>(*effects.find(effect_id::dancing_capacitor)).charges, 2);
    }

    void the_capacitor_is_gone_after_its_third_firing_whatever_the_failures_between() {
        ActiveEffects effects;
        effects.insert_or_assign(effect_id::dancing_capacitor, ChargesRecord{3});
        // The fractions below 0.3 are 0.0, 0.1 and 0.29, so spins 0, 2 and 5 fire and the charges
        // go 3, 2, 1, 0. The failures between them cost nothing.
        const double fractions[] = {0.0, 0.5, 0.1, 0.9, 0.99, 0.29};
        const int charges_after[] = {2, 2, 1, 1, 1, 0};
        for (int spin = 0; spin < 6; ++spin) {
            // Script and grid are new for each spin, while the effects carry over, so the charges
            // are the only state that links the spins.
            ScriptedRandomSource script;
            script.then_grid(kFill).then_fraction(fractions[spin]);
            Grid grid = empty_grid();
            draw_outcome(grid, effects, shop_table(), script);
            verify_script_used_up(script);
            // The last charge removes the entry instead of leaving it at zero, so there is no
            // record to read a count from.
            if (charges_after[spin] == 0) {
                QVERIFY(!effects.contains(effect_id::dancing_capacitor));
            } else {
                QCOMPARE(std::get<ChargesRecord>(*effects.find(effect_id::dancing_capacitor)).charges,
                         charges_after[spin]);
            }
        }
        // Without the entry, a spin draws no capacitor fraction at all.
        ScriptedRandomSource script;
        script.then_grid(kFill);
        Grid grid = empty_grid();
        draw_outcome(grid, effects, shop_table(), script);
        verify_script_used_up(script);
    }

    void generate_results_replaces_the_games_grid_from_its_random_source() {
        auto scripted = std::make_unique<ScriptedRandomSource>();
        // The reference is taken before ownership moves into the game. Moving the pointer leaves
        // the object where it is, so the test can go on scripting it for as long as the game keeps
        // it.
        ScriptedRandomSource &script = *scripted;
        Game game(std::move(scripted));
        game.state().active_effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{2});
        script.then_grid(kFill);
        script_row_pass(script, 1, 0);
        game.generate_results();
        verify_script_used_up(script);
        // Row 1 takes the leftmost "♥" of row 0, and the other rows are the fill, so the game's
        // own effects and random source both reached the draw.
        QCOMPARE(rows_of(game.grid_results()), (QStringList{"♥★●", "♥♥♥", "★●♪", "●♥★", "♪♪７"}));
    }
};

// These tests open no window, so they run on a core application without a display.
QTEST_GUILESS_MAIN(OutcomeTest)
#include "test_outcome.moc"

// How the bought effects age at the start of each spin, what they pay, and how the summary lists them.
// How the window shows it is in test_spin_screen.
#include "game/effects.h"
#include "game/game.h"
#include "game/outcome.h"
#include "tests/support/rules_checks.h"
#include "tests/support/scripted_random_source.h"

#include <QTest>

#include <memory>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Five rows of three symbols, without three equal ones together in a row or column. kFill serves
// where the result does not matter, kLosing where the spin has to lose.
const QStringList kFill = {"♥★●", "♪７♥", "★●♪", "●♥★", "♪♪７"};
const QStringList kLosing = {"７♥★", "●♪７", "♥★●", "♪７♥", "★●♪"};

// Gives -1 both for an effect that is not held and for one stored in another shape. A held
// duration is at least 1 after a tick, since the tick removes what reaches zero.
int duration_of(const ActiveEffects &effects, const QString &id) {
    const EffectState *state = effects.find(id);
    if (state == nullptr || !std::holds_alternative<DurationRecord>(*state)) {
        return -1;
    }
    return std::get<DurationRecord>(*state).duration;
}

// The shop's item for this effect id.
const ShopItem &item_for(const QString &id) {
    const ShopItem *item = shop_item_for_effect(shop_table(), id);
    // An unknown id ends the whole run here, because the function returns a reference and has
    // nothing to refer to.
    if (item == nullptr) {
        qFatal("no shop item for %s", qPrintable(id));
    }
    return *item;
}

// Lists the remaining spins in stored order. An effect that is not held and an empty list both
// give an empty vector.
std::vector<int> sprouting_durations(const ActiveEffects &effects) {
    std::vector<int> durations;
    if (const EffectState *state = effects.find(effect_id::sprouting_life)) {
        for (const DurationRecord &record : std::get<DurationRecords>(*state)) {
            durations.push_back(record.duration);
        }
    }
    return durations;
}

} // namespace

// Covers the four shapes an effect can take: a flag, a single duration, a list of durations and a
// number of charges. Some tests call the tick, the purchase and the summary directly; the last two
// go through Game, where the tick is part of begin_spin.
class EffectsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sprouting lives go from {3, 1, 2} to {2, 1}, then {1}, then nothing, and one matures at
    // each of the three ticks, paying 20. The flag and the charges come through unchanged, and a
    // fourth tick finds nothing to age.
    void the_tick_ages_durations_only_and_removes_what_runs_out() {
        ActiveEffects effects;
        effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{1});
        effects.insert_or_assign(effect_id::path_of_dawn, true);
        effects.insert_or_assign(effect_id::sprouting_life, DurationRecords{{3}, {1}, {2}});
        effects.insert_or_assign(effect_id::dancing_capacitor, ChargesRecord{2});
        effects.insert_or_assign(effect_id::corruption, DurationRecord{2});

        QCOMPARE(payouts_of(tick_effects(effects, shop_table())), QStringLiteral("始まった生命 20"));

        // The keys come back in the order of insertion, and removing the first one does not
        // disturb the rest.
        QCOMPARE(effects.keys(), (std::vector<QString>{effect_id::path_of_dawn, effect_id::sprouting_life,
                                                       effect_id::dancing_capacitor, effect_id::corruption}));
        QCOMPARE(sprouting_durations(effects), (std::vector<int>{2, 1}));
        QCOMPARE(std::get<ChargesRecord>(*effects.find(effect_id::dancing_capacitor)).charges, 2);
        QCOMPARE(duration_of(effects, effect_id::corruption), 1);

        QCOMPARE(payouts_of(tick_effects(effects, shop_table())), QStringLiteral("始まった生命 20"));
        QCOMPARE(sprouting_durations(effects), (std::vector<int>{1}));
        QVERIFY(!effects.contains(effect_id::corruption));
        QCOMPARE(payouts_of(tick_effects(effects, shop_table())), QStringLiteral("始まった生命 20"));
        QVERIFY(!effects.contains(effect_id::sprouting_life));
        QCOMPARE(effects.keys(),
                 (std::vector<QString>{effect_id::path_of_dawn, effect_id::dancing_capacitor}));
        QVERIFY(tick_effects(effects, shop_table()).empty());
    }

    void a_sprouting_life_pays_at_the_fifth_spin_start_after_its_purchase() {
        GameState state;
        SystemRandomSource random(1);
        // A new sprouting life lasts five ticks: four pass without a payout, and the fifth pays 20
        // and removes the entry.
        QCOMPARE(apply_item(item_for(effect_id::sprouting_life), state, random), 1);
        for (int spin = 1; spin <= 4; ++spin) {
            QVERIFY(tick_effects(state.active_effects, shop_table()).empty());
        }
        QCOMPARE(payouts_of(tick_effects(state.active_effects, shop_table())),
                 QStringLiteral("始まった生命 20"));
        QVERIFY(state.active_effects.empty());
    }

    void a_three_spin_item_helps_the_draws_of_the_next_two_spins() {
        GameState state;
        SystemRandomSource unused(1);
        apply_item(item_for(effect_id::thinking_transistor), state, unused);
        // The tick comes before the draw, so a duration of 3 is down to 2 and then 1 at the first
        // two draws, and the item is gone by the third. Three spins bought therefore help two
        // draws.
        const int passes_per_spin[] = {1, 1, 0};
        const int summary_duration_before[] = {3, 2, 1};
        for (int spin = 0; spin < 3; ++spin) {
            // The summary, rebuilt after the previous evaluation, shows what is left before the tick.
            QCOMPARE(lines_of(effect_lines(state.active_effects, shop_table())),
                     QStringLiteral("シンキングトランジスタ %1 spins").arg(summary_duration_before[spin]));
            tick_effects(state.active_effects, shop_table());
            ScriptedRandomSource script;
            script.then_grid(kFill);
            for (int pass = 0; pass < passes_per_spin[spin]; ++pass) {
                script.then_fraction(0.8);
            }
            Grid grid = empty_grid();
            draw_outcome(grid, state.active_effects, shop_table(), script);
            // Nothing left over means the draw asked for as many fractions as there were passes,
            // including none on the third spin.
            QCOMPARE(script.remaining(), 0);
            QVERIFY(script.mismatches().isEmpty());
        }
        QVERIFY(state.active_effects.empty());
    }

    void buying_keeps_places_and_restarts_counts_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("line");
        QTest::newRow("path of dawn stays a flag") << effect_id::path_of_dawn << "暁の途 next win";
        QTest::newRow("transistor restarts at 3")
            << effect_id::thinking_transistor << "シンキングトランジスタ 3 spins";
        QTest::newRow("morning sun restarts at 10")
            << effect_id::glittering_morning_sun << "煌めく朝の日 10 spins";
        QTest::newRow("capacitor restarts at 3 charges")
            << effect_id::dancing_capacitor << "ダンシングコンデンサ 3 uses";
        QTest::newRow("corruption restarts at 10") << effect_id::corruption << "堕落の途 10 spins";
    }

    // The first purchase and one tick leave the item below its full count, so a restart can be
    // seen: the transistor is at 2 and returns to 3. The item was bought before the sprouting life
    // and must still come first in the summary.
    void buying_keeps_places_and_restarts_counts() {
        QFETCH(QString, id);
        QFETCH(QString, line);
        GameState state;
        SystemRandomSource unused(1);
        apply_item(item_for(id), state, unused);
        apply_item(item_for(effect_id::sprouting_life), state, unused);
        tick_effects(state.active_effects, shop_table());
        if (id == effect_id::dancing_capacitor) {
            // The tick does not touch charges, so they are lowered by hand to make the restart
            // visible.
            std::get<ChargesRecord>(*state.active_effects.find(id)).charges = 1;
        }
        QVERIFY(is_repeat_purchase(state.active_effects, item_for(id)));

        QCOMPARE(apply_item(item_for(id), state, unused), 0);
        // A sprouting life adds a record instead of restarting. After one tick the first stands at
        // 4 and the new one at 5, hence "x2 fewest 4 spins", and buying one is not a repeat
        // purchase.
        QCOMPARE(apply_item(item_for(effect_id::sprouting_life), state, unused), 2);

        QCOMPARE(lines_of(effect_lines(state.active_effects, shop_table())),
                 line + QStringLiteral(" | 始まった生命 x2 fewest 4 spins"));
        QVERIFY(!is_repeat_purchase(state.active_effects, item_for(effect_id::sprouting_life)));
    }

    // No shop item matches "lucky_clover", yet it keeps its line. A flag set to false and an empty
    // list have nothing to show and are left out.
    void the_summary_names_unknown_effects_and_skips_shapes_it_cannot_show() {
        ActiveEffects effects;
        effects.insert_or_assign(QStringLiteral("lucky_clover"), DurationRecord{4});
        effects.insert_or_assign(effect_id::path_of_dawn, false);
        effects.insert_or_assign(effect_id::sprouting_life, DurationRecords{});
        QCOMPARE(lines_of(effect_lines(effects, shop_table())), QStringLiteral("(no item) 4 spins"));
        QVERIFY(effect_lines(ActiveEffects(), shop_table()).empty());
    }

    void two_sprouting_lives_maturing_together_pay_forty_as_one_payout() {
        auto scripted = std::make_unique<ScriptedRandomSource>();
        // The reference is taken before the pointer moves into the game. The object itself stays
        // where it is, so the test can go on scripting it for as long as the game lives.
        ScriptedRandomSource &script = *scripted;
        Game game(std::move(scripted));
        game.state().active_effects.insert_or_assign(effect_id::sprouting_life,
                                                     DurationRecords{{1}, {3}, {1}});
        script.then_grid(kFill);

        const SpinStart spin = game.begin_spin();

        QCOMPARE(payouts_of(spin.payouts), QStringLiteral("始まった生命 40"));
        // The two records at 1 mature together for 2 * 20 = 40, after the stake of 5, and the
        // record at 3 is left at 2.
        QCOMPARE(game.state().money, 100.0 - 5 + 40);
        QCOMPARE(sprouting_durations(game.state().active_effects), (std::vector<int>{2}));
        QCOMPARE(script.remaining(), 0);
    }

    void a_payout_at_the_spin_start_counts_toward_that_spins_quota_test() {
        auto scripted = std::make_unique<ScriptedRandomSource>();
        ScriptedRandomSource &script = *scripted;
        Game game(std::move(scripted));
        // 4985 - 5 + 40 = 5020. Without the payout the spin would stand at 4980, and the losing
        // grid adds nothing, so the payout alone decides the ending.
        game.state().money = 4985;
        game.state().active_effects.insert_or_assign(effect_id::sprouting_life, DurationRecords{{1}, {1}});
        script.then_grid(kLosing);

        const SpinStart spin = game.begin_spin();
        QCOMPARE(payouts_of(spin.payouts), QStringLiteral("始まった生命 40"));
        QCOMPARE(game.state().money, 5020.0);

        const SpinSettlement settled = game.settle_spin();
        QCOMPARE(settled.total_win, 0.0);
        QCOMPARE(settled.ending, Ending::QuotaReached);
        // "まだ続ける" in the quota dialog.
        game.enter_endless_mode();
        QVERIFY(game.state().is_endless_mode);
        // Entering endless mode takes the quota of 5000 out of the 5020.
        QCOMPARE(game.state().money, 20.0);
        QVERIFY(!game.state().active_effects.contains(effect_id::sprouting_life));
    }
};

QTEST_GUILESS_MAIN(EffectsTest)
#include "test_effects.moc"

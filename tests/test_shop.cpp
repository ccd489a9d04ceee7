// The shop by the rules: buying with tickets, what each purchase changes and reports, and the quota test
// after a purchase. The shop's tiles, its selection and what the window shows of a purchase are in
// test_shop_screen.cpp.
#include "achievements/achievement_manager.h"
#include "game/game.h"
#include "game/shop_table.h"
#include "tests/support/rules_checks.h"
#include "tests/support/scripted_random_source.h"
#include "tests/support/tracked_game.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>
#include <memory>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Plays the shop's rules without a window. The purchase tests set tickets and money straight in a
// tracked game's state, queue the random draws that chance will ask for, buy by item name, and
// then compare the returned purchase, the state, the status values and the unlocked achievements.
// Order matters throughout: draws are queued before the call that takes them, and a spy is made
// just before the purchases whose unlocks it should hold. A script with nothing remaining shows
// that the queued draws were taken. A purchase merely reports that the quota is reached; the test
// itself then calls what follows.
const QStringList kLosing = {"７♥★", "●♪７", "♥★●", "♪７♥", "★●♪"};
// Five strings of three symbols, so a grid takes 15 draws. With no effect running this one wins 69
// ZOL on five lines, the base of the 319 expected further down.
const QStringList kWorkedExample = {"７７７", "７♥●", "７♥★", "♪♥★", "●♥★"};

// An unknown key gives false, and so does an entry without an "unlocked" field, because the
// default is true. A misspelt key therefore fails the check instead of passing as locked. The
// contains() test has to come first, since at() throws on a missing key.
bool knows_locked(const AchievementManager &manager, const char *key) {
    return manager.achievements.contains(key) && !manager.achievements.at(key).value("unlocked", true);
}

// A tracked game that buys as the window does: the purchase, then the status line and the effects summary.
struct ShopGame : TrackedGame {
    using TrackedGame::TrackedGame;

    // Returns the purchase as the rules gave it, so callers can still read its outcome, item and
    // quota flag after the status was refreshed. A refused purchase skips the refresh.
    Purchase buy(const QString &name) {
        const Purchase bought = game.purchase(name);
        if (bought.bought()) {
            game.update_status();
        }
        return bought;
    }
    // Goes through update_status() on each call, so the text reflects the effects at that moment.
    // With no effect running it is an empty string.
    QString effects() { return lines_of(game.update_status().effects); }
};

} // namespace

// Each test slot makes its own game, so no tickets, effects or unlocks carry over from one test or
// data row to the next.
class ShopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The one test that holds the shop's own items: a new item changes this table and no other test.
    void the_shop_sells_its_eight_items_in_order() {
        // The rows below fill these fields by position, and eight of them in a row are ints: a
        // field moved here without moving the values in every row would still compile and compare
        // the wrong numbers.
        struct Row {
            const char *name;
            int cost;
            const char *desc;
            QString id;
            ItemEffect effect;
            int duration, charges, payout, penalty, extra_spins, multiplier, passes, line_bonus_percent;
            double chance;
        };
        // In the order in which the shop table is walked. A number that an item doesn't use is 0,
        // except the multiplier, which is then 1. The odds in the descriptions count the ordinary
        // draw too: twice as likely is 1 forcing pass, three times is 2.
        const Row rows[] = {
            {"始まった生命", 1, "5スピン後に20 ZOL獲得。", effect_id::sprouting_life,
             ItemEffect::DelayedPayout, 5, 0, 20, 0, 0, 1, 0, 0, 0.0},
            {"暁の途", 2, "次の当たりでの獲得ZOLが2倍になる。", effect_id::path_of_dawn,
             ItemEffect::NextWinMultiplier, 0, 0, 0, 0, 0, 2, 0, 0, 0.0},
            {"白黒サイコロ", 2, "50%の確率で所持金が10減少、50%の確率で50増加する。", effect_id::dice_gamble,
             ItemEffect::MoneyGamble, 0, 0, 50, 10, 0, 1, 0, 0, 0.5},
            {"救急安定キット", 3, "期限を2スピン分追加する。", effect_id::emergency_kit,
             ItemEffect::ExtraSpins, 0, 0, 0, 0, 2, 1, 0, 0, 0.0},
            {"シンキングトランジスタ", 3, "3スピンの間、当たりやすさが2倍になる。",
             effect_id::thinking_transistor, ItemEffect::ForcingPasses, 3, 0, 0, 0, 0, 1, 1, 0, 0.0},
            {"煌めく朝の日", 5, "10スピンの間、各シンボルの基礎値が2倍になる。",
             effect_id::glittering_morning_sun, ItemEffect::ValueMultiplier, 10, 0, 0, 0, 0, 2, 0, 0, 0.0},
            {"ダンシングコンデンサ", 5, "30%の確率で左右の列が最強シンボルで揃う(3回発動で消滅)。",
             effect_id::dancing_capacitor, ItemEffect::OuterColumnFill, 0, 3, 0, 0, 0, 1, 0, 0, 0.3},
            {"堕落の途", 15,
             "10スピンの間、当たりやすさが3倍になり、当たりライン数×ノルマの1%を追加で獲得する。",
             effect_id::corruption, ItemEffect::ForcingPasses, 10, 0, 0, 0, 0, 1, 2, 1, 0.0},
        };
        // Must stand before the loop: a failed comparison leaves the test, so a table with more
        // items than rows never reads past the end of the array.
        QCOMPARE(shop_table().size(), int(std::size(rows)));
        int index = 0;
        // Bound by reference, because the last check in the loop compares the address of the
        // table's own entry; a copy would have another address.
        for (const auto &[key, item] : shop_table()) {
            const Row &row = rows[index];
            const QString name = QString::fromUtf8(row.name);
            QCOMPARE(key, name);
            QCOMPARE(item.name, name);
            QCOMPARE(item.cost, row.cost);
            QCOMPARE(item.desc, QString::fromUtf8(row.desc));
            QCOMPARE(item.id, row.id);
            QCOMPARE(item.effect, row.effect);
            QCOMPARE(item.duration, row.duration);
            QCOMPARE(item.charges, row.charges);
            QCOMPARE(item.payout, row.payout);
            QCOMPARE(item.penalty, row.penalty);
            QCOMPARE(item.extra_spins, row.extra_spins);
            QCOMPARE(item.multiplier, row.multiplier);
            QCOMPARE(item.passes, row.passes);
            QCOMPARE(item.line_bonus_percent, row.line_bonus_percent);
            QCOMPARE(item.chance, row.chance);
            QCOMPARE(item.picture(), QStringLiteral("images/%1.png").arg(name));
            // Compares pointers, so the lookup by effect id must lead back to this very entry. Two
            // items sharing an id could not both pass.
            QCOMPARE(shop_item_for_effect(shop_table(), row.id), &item);
            index += 1;
        }
    }

    void tickets_equal_to_the_cost_buy_the_item_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cost");
        // The cheapest item, one in the middle and the dearest, each bought with exactly its cost.
        QTest::newRow("始まった生命") << "始まった生命" << 1;
        QTest::newRow("救急安定キット") << "救急安定キット" << 3;
        QTest::newRow("堕落の途") << "堕落の途" << 15;
    }

    void tickets_equal_to_the_cost_buy_the_item() {
        QFETCH(QString, name);
        QFETCH(int, cost);
        ShopGame tracked;
        tracked.state().tickets = cost;
        // Drops what was reported while the game was set up, so the count below belongs to this
        // purchase alone.
        tracked.reports.lines.clear();
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        const Purchase bought = tracked.buy(name);

        QVERIFY(bought.bought());
        QCOMPARE(bought.item->name, name);
        QCOMPARE(tracked.reports.count(QStringLiteral("purchase accepted")), 1);
        QCOMPARE(tracked.state().tickets, 0);
        QVERIFY(unlocked_names(spy).contains(QStringLiteral("初めてのおつかい")));
        QCOMPARE(tracked.game.update_status().tickets, 0);
    }

    void one_ticket_short_changes_nothing_but_the_result_line() {
        // The item costs 15, so 14 tickets is the nearest amount that must be refused.
        ShopGame tracked;
        tracked.state().tickets = 14;
        // Taken before the reports are cleared and the purchase is tried, to be compared as a
        // whole with the status afterwards.
        const QString status = status_of(tracked.game.update_status());
        tracked.reports.lines.clear();
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        const Purchase refused = tracked.game.purchase(QStringLiteral("堕落の途"));

        QCOMPARE(refused.outcome, Purchase::Outcome::TooFewTickets);
        // A refusal still names the item that was asked for.
        QCOMPARE(refused.item->name, QStringLiteral("堕落の途"));
        QVERIFY(!refused.quota_reached);
        QCOMPARE(tracked.state().tickets, 14);
        QVERIFY(tracked.state().active_effects.empty());
        // No buy sound, no achievement.
        QCOMPARE(tracked.reports.count(QStringLiteral("purchase accepted")), 0);
        QCOMPARE(tracked.reports.count(QStringLiteral("achievement earned")), 0);
        QCOMPARE(spy.count(), 0);
        QVERIFY(knows_locked(tracked.manager, "first_purchase"));
        QCOMPARE(status_of(tracked.game.update_status()), status);
    }

    void buying_a_running_effect_again_restarts_it_in_place() {
        ShopGame tracked;
        tracked.state().tickets = 20;
        tracked.buy(QStringLiteral("シンキングトランジスタ"));
        tracked.buy(QStringLiteral("煌めく朝の日"));
        // One spin passes: the first effect goes from 3 spins to 2 and the second from 10 to 9.
        // Without this step a restart to 3 could not be told from an effect left alone.
        tracked.game.process_effects_before_spin();
        // Made after the first two purchases, so the first purchase's achievement is not in the
        // list and the repeat's stands alone.
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        tracked.buy(QStringLiteral("シンキングトランジスタ"));

        QCOMPARE(unlocked_names(spy), QStringList{"無駄遣い"});
        // The bought effect is back at 3 and still first; the other keeps its 9, so the restart
        // touched nothing else.
        QCOMPARE(tracked.effects(), QStringLiteral("シンキングトランジスタ 3 spins | 煌めく朝の日 9 spins"));
        QCOMPARE(tracked.state().tickets, 20 - 3 - 5 - 3);
    }

    void an_effect_that_ran_out_and_is_bought_again_goes_last() {
        ShopGame tracked;
        tracked.state().tickets = 20;
        tracked.buy(QStringLiteral("シンキングトランジスタ"));
        tracked.buy(QStringLiteral("煌めく朝の日"));
        // Three spins use up the 3-spin effect and leave the 10-spin one at 7.
        for (int spin = 0; spin < 3; ++spin) {
            tracked.game.process_effects_before_spin();
        }
        // The case rests on this: were the effect still running, the purchase would be a restart
        // in place and earn the achievement.
        QVERIFY(!tracked.state().active_effects.contains(effect_id::thinking_transistor));
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        tracked.buy(QStringLiteral("シンキングトランジスタ"));

        QVERIFY(!unlocked_names(spy).contains(QStringLiteral("無駄遣い")));
        QVERIFY(knows_locked(tracked.manager, "shopaholic"));
        QCOMPARE(tracked.effects(), QStringLiteral("煌めく朝の日 7 spins | シンキングトランジスタ 3 spins"));
    }

    void items_without_a_lasting_effect_never_count_as_bought_again_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("白黒サイコロ") << "白黒サイコロ";
        QTest::newRow("救急安定キット") << "救急安定キット";
    }

    void items_without_a_lasting_effect_never_count_as_bought_again() {
        QFETCH(QString, name);
        ShopGame tracked;
        // Enough for two of either item: the kits cost 6 together, the dice 4.
        tracked.state().tickets = 6;
        if (name == QStringLiteral("白黒サイコロ")) {
            // One draw for each of the two dice. The kit draws nothing, so its script stays empty
            // and the same check on what remains holds for both rows.
            tracked.script().then_fraction(0.9).then_fraction(0.9);
        }
        QVERIFY(tracked.buy(name).bought());
        QVERIFY(tracked.buy(name).bought());
        QCOMPARE(tracked.script().remaining(), 0);
        QVERIFY(knows_locked(tracked.manager, "shopaholic"));
        QVERIFY(tracked.state().active_effects.empty());
        QCOMPARE(tracked.effects(), QString());
    }

    void five_sprouting_lives_make_a_future_investment_and_never_a_shopaholic() {
        ShopGame tracked;
        tracked.state().tickets = 5;
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        for (int purchase = 1; purchase <= 4; ++purchase) {
            tracked.buy(QStringLiteral("始まった生命"));
        }
        // Four purchases are one short of the achievement, and buying an item whose effect still
        // runs has not counted as a repeat here.
        QCOMPARE(unlocked_names(spy), QStringList{"初めてのおつかい"});
        tracked.buy(QStringLiteral("始まった生命"));

        QCOMPARE(unlocked_names(spy), (QStringList{"初めてのおつかい", "未来への投資"}));
        // Repeats of this item stack instead of restarting. No spin has passed, so all five still
        // wait their full 5 spins and the fewest is 5.
        QCOMPARE(tracked.effects(), QStringLiteral("始まった生命 x5 fewest 5 spins"));
        QCOMPARE(tracked.manager.stats.at("sprouting_life_purchases").get<int>(), 5);
        QCOMPARE(tracked.manager.achievements.at("investment_fund").at("progress").get<int>(), 5);
        QVERIFY(knows_locked(tracked.manager, "shopaholic"));
    }

    void the_dice_wins_fifty_or_loses_ten_without_a_floor_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("after");
        // The dice wins when the draw is below 0.5, so 0.5 itself loses: 5 + 50 = 55 against 5 -
        // 10 = -5. The second row also shows that money may go below zero.
        QTest::newRow("just below one half wins") << 0.4999 << 5.0 << 55.0;
        QTest::newRow("one half loses") << 0.5 << 5.0 << -5.0;
    }

    void the_dice_wins_fifty_or_loses_ten_without_a_floor() {
        QFETCH(double, fraction);
        QFETCH(double, money);
        QFETCH(double, after);
        ShopGame tracked;
        tracked.state().money = money;
        tracked.state().tickets = 2;
        tracked.script().then_fraction(fraction);

        tracked.buy(QStringLiteral("白黒サイコロ"));

        QCOMPARE(tracked.script().remaining(), 0);
        QCOMPARE(tracked.state().money, after);
        QCOMPARE(tracked.game.update_status().money, after);
    }

    void the_quota_test_follows_every_purchase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("money");
        QTest::addColumn<bool>("dice_wins");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("reached");
        // The quota is 5000 and reaching it exactly is enough: 4950 + 50 meets it, 4949 + 50 =
        // 4999 does not.
        QTest::newRow("a dice win to the quota") << "白黒サイコロ" << 4950.0 << true << 5000.0 << true;
        QTest::newRow("a dice win one short of it") << "白黒サイコロ" << 4949.0 << true << 4999.0 << false;
        // As after a sprouting-life payout at the start of a spin whose columns still turn.
        QTest::newRow("an item that leaves money already at the quota")
            << "暁の途" << 5000.0 << false << 5000.0 << true;
    }

    void the_quota_test_follows_every_purchase() {
        QFETCH(QString, name);
        QFETCH(double, money);
        QFETCH(bool, dice_wins);
        QFETCH(double, after);
        QFETCH(bool, reached);
        ShopGame tracked;
        tracked.state().money = money;
        tracked.state().tickets = 2;
        // Only the dice rows queue a draw; the other item takes none, and a draw left over would
        // fail the check on the script.
        if (dice_wins) {
            tracked.script().then_fraction(0.1);
        }

        const Purchase bought = tracked.buy(name);

        QCOMPARE(tracked.script().remaining(), 0);
        QVERIFY(bought.bought());
        QCOMPARE(tracked.state().money, after);
        QCOMPARE(bought.quota_reached, reached);
    }

    void a_dice_win_to_the_quota_leads_to_the_staff_roll_or_endless_mode_data() {
        QTest::addColumn<bool>("play_on");
        QTest::newRow("まだ続ける") << true;
        QTest::newRow("スタッフロールへ") << false;
    }

    void a_dice_win_to_the_quota_leads_to_the_staff_roll_or_endless_mode() {
        QFETCH(bool, play_on);
        ShopGame tracked;
        tracked.state().money = 4950;
        tracked.state().tickets = 2;
        tracked.script().then_fraction(0.1);
        QSignalSpy spy(&tracked.manager, &AchievementManager::achievementUnlocked);

        // The purchase only reports the quota; achieve_quota() is what earns the second
        // achievement, so it has to follow as a separate call.
        QVERIFY(tracked.buy(QStringLiteral("白黒サイコロ")).quota_reached);
        tracked.game.achieve_quota();

        QCOMPARE(unlocked_names(spy), (QStringList{"初めてのおつかい", "初めての成功"}));
        if (play_on) {
            tracked.game.enter_endless_mode();
            QVERIFY(tracked.state().is_endless_mode);
            // Entering endless mode takes the money that met the quota: 5000 becomes 0. On the way
            // to the staff roll it stays.
            QCOMPARE(tracked.state().money, 0.0);
        } else {
            QVERIFY(!tracked.state().is_endless_mode);
            QCOMPARE(tracked.state().money, 5000.0);
        }
    }

    void the_emergency_kit_adds_two_spins_in_either_mode() {
        ShopGame tracked;
        tracked.state().tickets = 6;
        tracked.buy(QStringLiteral("救急安定キット"));
        // The game starts with a deadline of 50, so each kit shows as two more: 52, then 54.
        QCOMPARE(tracked.state().deadline, 52);
        QCOMPARE(tracked.game.update_status().deadline, 52);
        // Set by hand instead of playing up to the quota, since the kit is all that is tested
        // here.
        tracked.state().is_endless_mode = true;
        tracked.state().quota = 0;
        tracked.buy(QStringLiteral("救急安定キット"));
        QCOMPARE(tracked.state().deadline, 54);
    }

    void dawn_and_corruption_pay_sixty_two_for_one_circle_row() {
        ShopGame tracked;
        tracked.state().tickets = 17;
        tracked.buy(QStringLiteral("暁の途"));
        tracked.buy(QStringLiteral("堕落の途"));
        QCOMPARE(tracked.effects(), QStringLiteral("暁の途 next win | 堕落の途 10 spins"));
        // Corruption's two forcing passes both miss.
        tracked.script()
            .then_grid({"●●●", "７♥★", "★７♥", "７♥★", "♪★♥"})
            .then_fraction(0.9)
            .then_fraction(0.9);
        // Draws without the step that counts effects down before a spin, which is why corruption
        // still has its 10 spins at the end.
        tracked.game.generate_results();
        QCOMPARE(tracked.script().remaining(), 0);

        const SpinSettlement settled = tracked.game.settle_spin();

        QCOMPARE(tracked.state().money, 162.0);
        // Corruption adds 1% of the 5000 quota for the one line, 50, and dawn doubles the row's
        // own 6 to 12: 12 + 50 = 62. The bonus is not doubled, or the total would be 112.
        QCOMPARE(settled.total_win, 62.0);
        QCOMPARE(settled.win_lines_count, 1);
        // Dawn is used up by the win it doubled and leaves the summary.
        QCOMPARE(tracked.effects(), QStringLiteral("堕落の途 10 spins"));
    }

    void the_summary_lists_effects_in_purchase_order() {
        ShopGame tracked;
        QCOMPARE(tracked.effects(), QString());
        // Exactly the three costs, 5 + 5 + 2.
        tracked.state().tickets = 12;

        tracked.buy(QStringLiteral("煌めく朝の日"));
        tracked.buy(QStringLiteral("ダンシングコンデンサ"));
        tracked.buy(QStringLiteral("暁の途"));

        QCOMPARE(tracked.effects(),
                 QStringLiteral("煌めく朝の日 10 spins | ダンシングコンデンサ 3 uses | 暁の途 next win"));
    }

    void an_item_bought_while_the_columns_turn_acts_on_the_evaluation_not_the_draw() {
        ShopGame tracked;
        tracked.state().tickets = 15;
        // No fractions are queued: before the purchase no effect asks for a forcing pass, so the
        // spin takes the 15 symbols and nothing else.
        tracked.script().then_grid(kWorkedExample);
        const SpinStart spin = tracked.game.begin_spin();
        QVERIFY(!spin.refused());
        QVERIFY(spin.payouts.empty());
        QCOMPARE(tracked.script().remaining(), 0);

        const Purchase bought = tracked.buy(QStringLiteral("堕落の途"));
        QVERIFY(bought.bought());

        // The outcome drawn before the purchase, with the bonus of 50 per line on its evaluation.
        const SpinSettlement settled = tracked.game.settle_spin();
        // The five lines' 69 plus 5 × 50 from the item bought in between.
        QCOMPARE(settled.total_win, 319.0);
        QCOMPARE(settled.win_lines_count, 5);
        // From the starting 100: 5 paid for the spin, then the win and the bonus, which makes 414.
        QCOMPARE(tracked.state().money, 100.0 - 5 + 69 + 250);

        // The next draw makes the two forcing passes.
        tracked.script().then_grid(kLosing).then_fraction(0.9).then_fraction(0.9);
        // The count runs on from the first spin, so the second draw is measured as a difference:
        // 15 symbols and 2 passes make 17.
        const int draws = tracked.script().draws_made();
        tracked.game.generate_results();
        QCOMPARE(tracked.script().draws_made() - draws, 17);
        QCOMPARE(tracked.script().remaining(), 0);
        QVERIFY(tracked.script().mismatches().isEmpty());
    }
};

// Runs with a core application and no GUI, which is enough because no test here makes a widget.
QTEST_GUILESS_MAIN(ShopTest)
#include "test_shop.moc"

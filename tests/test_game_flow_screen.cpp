// How a game reads and ends in the window: the status and result lines, the quota and game-over dialogs
// answered every way, the buttons they leave, endless mode, a new game and the way back to the title.
// What the rules decide of it is in test_game_flow.cpp.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "screens/credits_screen.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/rules_checks.h"
#include "tests/support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// One winning row, at the top. As the grid pays 21 ZOL in all, the diagonal of ● below it counts
// for nothing.
const QStringList kSevenRow = {"７７７", "♥★●", "★●♥", "●♥★", "♪★♥"};
// Equal symbols never fill a row, so the settlement pays nothing.
const QStringList kLosing = {"７♥★", "●♪７", "♥★●", "♪７♥", "★●♪"};

// Dialog texts are compared in full, line breaks included, so a change of wording in the window
// has to be repeated here.
const QString kQuotaText = QStringLiteral(
    "ノルマ達成おめでとうございます！\nスタッフロールに移りますか？\nそれともまだ遊び足りない？");
const QString kEndlessText = QStringLiteral("エンドレスモードに突入！所持金が尽きるまでハイスコアを目指せ！");
// The labels hold rich text, and the comparison covers the markup as well as the figures.
const QString kFreshStatus =
    QStringLiteral("<b>所持金:</b> 100 ZOL | <b>引換券:</b> 0枚 | <b>ノルマ:</b> 5000 | <b>期限:</b> 50");

// Notes the buttons and roles of every message box the moment it is shown, before anyone answers it.
class BoxRecorder : public QObject {
public:
    // A filter on the application object sees the events of all widgets, so boxes that the window
    // creates by itself are caught without the test holding a pointer to them.
    BoxRecorder() { qApp->installEventFilter(this); }
    // Ends the recording with the test's scope, so boxes of later tests don't reach this object.
    ~BoxRecorder() override { qApp->removeEventFilter(this); }

    // One entry per show event, in the order shown. The tests read boxes[1] alongside
    // answers.seen()[1] as the same second dialog.
    std::vector<std::vector<std::pair<QString, QMessageBox::ButtonRole>>> boxes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The filter is called for every object and event, and the cast gives null for anything
        // but a message box.
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            std::vector<std::pair<QString, QMessageBox::ButtonRole>> buttons;
            // A const copy keeps the range-for from detaching Qt's shared list.
            const auto all = box->buttons();
            for (QAbstractButton *button : all) {
                // Text and role are copied out, because the box may be gone by the time the test
                // looks at them.
                buttons.emplace_back(button->text(), box->buttonRole(button));
            }
            boxes.push_back(buttons);
        }
        // False passes the event on, so the box still appears and can be answered.
        return false;
    }
};

// A game in the window whose next evaluation pays 21 ZOL and one ticket (one row of "７") or nothing,
// as the last column of a spin stops: Spin is greyed out, the outcome drawn.
void prepare_evaluation(GameFixture &fixture, double money, int deadline, const QStringList &grid) {
    // Has to come first: it resets the state and enables Spin, which would undo the lines below.
    // It also draws a grid of its own, so a grid queued earlier would be used up for display.
    fixture->start_game();
    fixture->state().money = money;
    fixture->state().deadline = deadline;
    // Puts the button as it is during a spin, so a test that finds it enabled afterwards knows
    // that the code under test did it.
    fixture->spin_button()->setEnabled(false);
    fixture.script().then_grid(grid);
    // Draws the outcome without start_spin(), so no cost is charged and the given deadline stays
    // as it is until check_win() settles.
    fixture->rules().generate_results();
    // A failure here returns from the helper only; the calling test runs on and is still reported
    // as failed.
    QCOMPARE(fixture.script().remaining(), 0);
}

// Covers what SeenDialog records. The button roles are not compared here but through BoxRecorder,
// in the test that answers the dialog every way.
void verify_quota_dialog(const SeenDialog &seen) {
    QCOMPARE(seen.title, QStringLiteral("ノルマ達成！"));
    QCOMPARE(seen.text, kQuotaText);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, (QStringList{"スタッフロールへ", "まだ続ける"}));
    QCOMPARE(seen.default_button, QString());
}

// The reason is the one part that differs between a passed deadline and an exhausted score; the
// question after it and the buttons are the same.
void verify_game_over_dialog(const SeenDialog &seen, const QString &reason) {
    QCOMPARE(seen.title, QStringLiteral("ゲームオーバー"));
    QCOMPARE(seen.text, reason + QStringLiteral("\nもう一度挑戦しますか？"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, (QStringList{"もう一度遊ぶ", "スタッフロールへ"}));
    QCOMPARE(seen.default_button, QString());
}

} // namespace

// Dialogs block the call that opens them, so each test queues its answers first and checks the
// results once the call has returned. Every test has its own window and game.
class GameFlowScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amounts_show_rounded_without_decimals_or_separators_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a real 150.0") << 150.0 << "150";
        QTest::newRow("zero") << 0.0 << "0";
        // The minus sign is kept, as the money may fall below zero during a game.
        QTest::newRow("below zero") << -5.0 << "-5";
        // Seven digits catch a default number format: with six significant digits this would read
        // 1.23457e+06.
        QTest::newRow("a large score") << 1234567.0 << "1234567";
    }

    void amounts_show_rounded_without_decimals_or_separators() {
        QFETCH(double, amount);
        QFETCH(QString, shown);
        // The unit is not part of the result; the status line adds "ZOL" itself.
        QCOMPARE(format_zol(amount), shown);
    }

    void the_summary_names_unknown_effects_and_skips_shapes_it_cannot_show() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        ActiveEffects &effects = game->state().active_effects;
        // An id the game doesn't know is still listed, under the name "不明" and with its remaining
        // spins.
        effects.insert_or_assign(QStringLiteral("lucky_clover"), DurationRecord{4});
        // This flag is false and the record list after it is empty, so neither adds any text to
        // the summary.
        effects.insert_or_assign(effect_id::path_of_dawn, false);
        effects.insert_or_assign(effect_id::sprouting_life, DurationRecords{});
        game->update_status();
        QCOMPARE(game.effects_text(), QStringLiteral("<b>不明</b> (あと4スピン)"));
        // One entry is shown, so the label must have its highlighted look; the style string is
        // compared in full.
        QCOMPARE(
            game->active_effects_label()->styleSheet(),
            QStringLiteral("color: #2ecc71; border: 1px solid #27ae60; padding: 5px; border-radius: 5px;"));
    }

    void the_status_line_shows_the_game_or_the_endless_score() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        GameState &state = fixture->state();
        fixture->start_game();
        QCOMPARE(fixture.status_text(), kFreshStatus);

        // Changing the state alone leaves the label as it was; the new figures appear with the
        // update_status() call.
        state.money = -2;
        state.deadline = 12;
        state.tickets = 3;
        fixture->update_status();
        QCOMPARE(fixture.status_text(), QStringLiteral("<b>所持金:</b> -2 ZOL | <b>引換券:</b> 3枚 | "
                                                       "<b>ノルマ:</b> 5000 | <b>期限:</b> 12"));

        // Quota and deadline vanish from the text, and the money appears as the score on a second
        // line.
        state.is_endless_mode = true;
        state.quota = 0;
        state.money = 150.0;
        fixture->update_status();
        QCOMPARE(fixture.status_text(),
                 QStringLiteral("<b><font color='#f1c40f'>エンドレスモード</font></b><br>"
                                "<b>スコア:</b> 150 ZOL | <b>引換券:</b> 3枚"));
    }

    void a_new_game_starts_fresh_and_draws_the_grid_it_shows() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::Fail);
        GameState &state = fixture->state();
        state.money = -40;
        state.tickets = 7;
        state.quota = 0;
        state.deadline = 3;
        state.is_endless_mode = true;
        state.active_effects.insert_or_assign(effect_id::corruption, DurationRecord{4});
        // These four lines leave the traces of an earlier game in the window: a visible credits
        // button, an enabled purchase button, a disabled Spin and one highlighted cell.
        // start_game() has to clear them all.
        fixture->credits_button()->show();
        fixture->purchase_button()->setEnabled(true);
        fixture->spin_button()->setEnabled(false);
        fixture->grid_label(2, 1)->setStyleSheet(SlotPanel::win_reel_style());
        const QStringList shown = {"♪●★", "★♪●", "●★♪", "♥７♥", "７♥７"};
        // start_game() uses exactly one grid, the one it displays, as the check of remaining()
        // shows.
        fixture.script().then_grid(shown);

        fixture->start_game();

        QCOMPARE(fixture.script().remaining(), 0);
        QCOMPARE(fixture.current_screen(), fixture->game_screen());
        QCOMPARE(state.money, 100.0);
        QCOMPARE(state.tickets, 0);
        QCOMPARE(state.quota, 5000);
        QCOMPARE(state.deadline, 50);
        QCOMPARE(state.spin_cost, 5);
        QVERIFY(!state.is_endless_mode);
        QVERIFY(state.active_effects.empty());
        // Goes through all 15 cells, so the highlight set on row 2, column 1 must be gone as well.
        // mid() counts UTF-16 units, which works because each of these symbols takes one.
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                QCOMPARE(fixture.cell_text(row, column), shown[row].mid(column, 1));
                QCOMPARE(fixture.cell_style(row, column), SlotPanel::base_reel_style());
            }
        }
        // The shown grid is not the outcome: that stays until the next spin draws one.
        QCOMPARE(fixture->rules().grid_results(), empty_grid());
        QCOMPARE(fixture.status_text(), kFreshStatus);
        QCOMPARE(fixture.effects_text(), QStringLiteral("なし"));
        QVERIFY(fixture->spin_button()->isEnabled());
        QVERIFY(!fixture->purchase_button()->isEnabled());
        QVERIFY(fixture->credits_button()->isHidden());
        QCOMPARE(fixture.result_text(), QStringLiteral("今度こそノルマ達成を目指そう！"));
    }

    // Closing the box must lead to the same place as the second button, so answers 1 and 2 share
    // one branch of the checks.
    void the_quota_dialog_leads_where_the_player_chooses_data() {
        QTest::addColumn<int>("answer"); // 0 the staff roll, 1 keep playing, 2 closed without a choice
        QTest::newRow("スタッフロールへ") << 0;
        QTest::newRow("まだ続ける") << 1;
        QTest::newRow("closed without a choice") << 2;
    }

    void the_quota_dialog_leads_where_the_player_chooses() {
        QFETCH(int, answer);
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = fixture.window();
        const GameState &state = fixture->state();
        // The quota is reached on the last permitted spin: the quota test comes before the deadline test.
        prepare_evaluation(fixture, 4979, 0, kSevenRow);
        // start_game() left this button disabled. Enabling it by hand makes the check inside the
        // dialog show that check_win() disables it.
        fixture->purchase_button()->setEnabled(true);
        QSignalSpy spy(fixture->achievement_manager(), &AchievementManager::achievementUnlocked);
        BoxRecorder recorder;
        DialogAnswerer answers;
        bool buttons_disabled_in_dialog = false;
        // The zero timer fires in the dialog's own event loop, while check_win() is still waiting,
        // which is the only time this state can be seen. If no loop ran, the flag would stay false
        // and the test would fail. The captured locals outlive the wait, since check_win() returns
        // after the last answer.
        QTimer::singleShot(0, &window, [&] {
            buttons_disabled_in_dialog =
                !fixture->spin_button()->isEnabled() && !fixture->purchase_button()->isEnabled();
        });
        if (answer == 0) {
            // The staff roll is preceded by a second box, so this path needs two answers, used in
            // order.
            answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
        } else if (answer == 1) {
            answers.click(QStringLiteral("まだ続ける"));
        } else {
            answers.close_without_choice();
        }

        // Settles the drawn outcome, opens the dialog and acts on the answer before it returns, so
        // the checks can follow at once.
        fixture->check_win();

        // First no dialog without a planned answer, then no answer left over. Had no dialog
        // appeared, the second check would stop the test before front() reads an empty list.
        QVERIFY(answers.unexpected().empty());
        QCOMPARE(answers.pending(), 0);
        verify_quota_dialog(answers.seen().front());
        // The roles decide what closing means: QMessageBox treats a lone RejectRole button as its
        // escape button, here the one that keeps playing.
        QCOMPARE(recorder.boxes.front(), (std::vector<std::pair<QString, QMessageBox::ButtonRole>>{
                                             {"スタッフロールへ", QMessageBox::AcceptRole},
                                             {"まだ続ける", QMessageBox::RejectRole}}));
        QVERIFY(buttons_disabled_in_dialog);
        QVERIFY(unlocked_names(spy).contains(QStringLiteral("初めての成功")));
        QVERIFY(!unlocked_names(spy).contains(QStringLiteral("初めての失敗")));

        if (answer == 0) {
            QCOMPARE(answers.seen().size(), std::size_t(2));
            const SeenDialog &congratulation = answers.seen()[1];
            QCOMPARE(congratulation.title, QStringLiteral("Congratulation!"));
            QCOMPARE(congratulation.text, QStringLiteral("ノルマ達成！\nおめでとうございます！"));
            QCOMPARE(congratulation.icon, QMessageBox::Information);
            QCOMPARE(recorder.boxes[1].size(), std::size_t(1));
            QCOMPARE(recorder.boxes[1][0].second, QMessageBox::AcceptRole);
            QCOMPARE(fixture.current_screen(), static_cast<QWidget *>(fixture->credits_screen()));
            // The game stays as it ended until the next start.
            QVERIFY(!state.is_endless_mode);
            // The quota is not deducted on this path, because endless mode was never entered.
            QCOMPARE(state.money, 5000.0);
            QVERIFY(!fixture->spin_button()->isEnabled());
            QVERIFY(!fixture->purchase_button()->isEnabled());
        } else {
            // Covers both the second button and the closed box.
            QCOMPARE(answers.seen().size(), std::size_t(1));
            QVERIFY(state.is_endless_mode);
            QCOMPARE(state.quota, 0);
            // 5000 - 5000: nothing exceeded the quota, so the score starts at 0.
            QCOMPARE(state.money, 0.0);
            QCOMPARE(fixture.result_text(), kEndlessText);
            QVERIFY(fixture->spin_button()->isEnabled());
            QVERIFY(!fixture->purchase_button()->isEnabled());
            // Endless mode is where the credits button shows; a new game hides it again.
            QVERIFY(!fixture->credits_button()->isHidden());
            QCOMPARE(fixture.current_screen(), fixture->game_screen());
            // Compares the beginning only, as the ticket count follows.
            QVERIFY(fixture.status_text().startsWith(QStringLiteral(
                "<b><font color='#f1c40f'>エンドレスモード</font></b><br><b>スコア:</b> 0 ZOL")));
        }
    }

    void entering_endless_mode_keeps_what_exceeds_the_quota_as_the_score() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        prepare_evaluation(fixture, 5209, 30, kSevenRow);
        // Tickets and effect are set after the helper, whose start_game() would have cleared them.
        fixture->state().tickets = 4;
        fixture->state().active_effects.insert_or_assign(effect_id::glittering_morning_sun,
                                                         DurationRecord{6});
        DialogAnswerer answers;
        answers.click(QStringLiteral("まだ続ける"));

        fixture->check_win(); // the sun doubles the row to 42: 5209 + 42 - 5000

        QCOMPARE(answers.pending(), 0);
        QCOMPARE(fixture->state().money, 251.0);
        // 4 + 1 tickets: the effect doubles the ZOL but not the ticket.
        QCOMPARE(fixture.status_text(),
                 QStringLiteral("<b><font color='#f1c40f'>エンドレスモード</font></b><br>"
                                "<b>スコア:</b> 251 ZOL | <b>引換券:</b> 5枚"));
    }

    void enter_endless_mode_takes_the_quota_off_once() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        fixture->start_game();
        fixture->state().money = 5230;
        // Unlike a direct change of the state, this call also refreshes the status line.
        fixture->enter_endless_mode();
        QVERIFY(fixture.status_text().contains(QStringLiteral("<b>スコア:</b> 230 ZOL")));
        // A second entry, as from a quota dialog opened over another, finds a quota of 0.
        fixture->enter_endless_mode();
        // The first call left the quota at 0, so 230 - 0 stays 230.
        QCOMPARE(fixture->state().money, 230.0);
        QVERIFY(fixture.status_text().contains(QStringLiteral("<b>スコア:</b> 230 ZOL")));
    }

    void endless_mode_applies_neither_the_quota_nor_the_deadline() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        prepare_evaluation(fixture, 7000, -4, kLosing);
        // Set after the helper, since its start_game() returns the game to normal mode.
        fixture->state().is_endless_mode = true;
        fixture->state().quota = 0;
        // Given no answers, it serves as a witness: a dialog would turn up in seen() or
        // unexpected().
        DialogAnswerer answers;
        fixture->check_win();
        // The second outcome is queued and drawn by hand, because prepare_evaluation() would start
        // a new game and lose the endless mode and the score.
        fixture.script().then_grid(kSevenRow);
        fixture->rules().generate_results();
        fixture->check_win();
        QVERIFY(answers.seen().empty());
        QVERIFY(answers.unexpected().empty());
        // 7000 from the losing grid, then 21 more from the row of "７".
        QCOMPARE(fixture->state().money, 7021.0);
        QVERIFY(fixture->spin_button()->isEnabled());
    }

    void the_game_goes_on_below_zero_while_the_deadline_lasts() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        // One spin is left, so the negative amount has no consequence yet.
        prepare_evaluation(fixture, -7, 1, kLosing);
        DialogAnswerer answers;
        fixture->check_win();
        QVERIFY(answers.seen().empty());
        QVERIFY(answers.unexpected().empty());
        // The helper had disabled it, so check_win() has made the next spin possible.
        QVERIFY(fixture->spin_button()->isEnabled());
        QVERIFY(fixture.status_text().startsWith(QStringLiteral("<b>所持金:</b> -7 ZOL")));
    }

    // Here closing the box goes with the staff roll, not with playing on as in the quota dialog.
    void the_game_over_dialog_leads_where_the_player_chooses_data() {
        QTest::addColumn<int>("answer"); // 0 play again, 1 the staff roll, 2 closed without a choice
        QTest::newRow("もう一度遊ぶ") << 0;
        QTest::newRow("スタッフロールへ") << 1;
        QTest::newRow("closed without a choice") << 2;
    }

    void the_game_over_dialog_leads_where_the_player_chooses() {
        QFETCH(int, answer);
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = fixture.window();
        const GameState &state = fixture->state();
        // 4999 plus nothing stays one short of 5000, and the deadline of 0 allows no further spin.
        prepare_evaluation(fixture, 4999, 0, kLosing);
        // A count other than the fresh 0 tells a game left as it ended from a new one.
        fixture->state().tickets = 9;
        fixture->purchase_button()->setEnabled(true);
        QSignalSpy spy(fixture->achievement_manager(), &AchievementManager::achievementUnlocked);
        BoxRecorder recorder;
        DialogAnswerer answers;
        bool buttons_disabled_in_dialog = false;
        // Runs while the dialog is open, when both buttons must be disabled; after the call,
        // playing again has already enabled Spin.
        QTimer::singleShot(0, &window, [&] {
            buttons_disabled_in_dialog =
                !fixture->spin_button()->isEnabled() && !fixture->purchase_button()->isEnabled();
        });
        if (answer == 0) {
            answers.click(QStringLiteral("もう一度遊ぶ"));
        } else if (answer == 1) {
            answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
        } else {
            // Closing leads to the farewell box too, so an OK has to be queued for it.
            answers.close_without_choice().click(QMessageBox::Ok);
        }

        fixture->check_win();

        QVERIFY(answers.unexpected().empty());
        QCOMPARE(answers.pending(), 0);
        verify_game_over_dialog(answers.seen().front(),
                                QStringLiteral("期限までにノルマを達成できませんでした。"));
        // The staff roll has the RejectRole here, which makes it the result of closing the box.
        QCOMPARE(recorder.boxes.front(), (std::vector<std::pair<QString, QMessageBox::ButtonRole>>{
                                             {"もう一度遊ぶ", QMessageBox::AcceptRole},
                                             {"スタッフロールへ", QMessageBox::RejectRole}}));
        QVERIFY(buttons_disabled_in_dialog);
        // Compared as a whole list: the failure is the one achievement this settlement unlocks.
        QCOMPARE(unlocked_names(spy), QStringList{"初めての失敗"});

        if (answer == 0) {
            QCOMPARE(answers.seen().size(), std::size_t(1));
            QCOMPARE(fixture.current_screen(), fixture->game_screen());
            QCOMPARE(state.money, 100.0);
            QCOMPARE(state.tickets, 0);
            QCOMPARE(state.deadline, 50);
            // The same line that start_game() leaves, as playing again goes through a fresh start.
            QCOMPARE(fixture.result_text(), QStringLiteral("今度こそノルマ達成を目指そう！"));
            QVERIFY(fixture->spin_button()->isEnabled());
        } else {
            // Both the staff roll button and the closed box end here, each after the farewell box.
            QCOMPARE(answers.seen().size(), std::size_t(2));
            const SeenDialog &farewell = answers.seen()[1];
            QCOMPARE(farewell.title, QStringLiteral("Game Over"));
            QCOMPARE(farewell.text, QStringLiteral("お疲れさまでした。"));
            QCOMPARE(farewell.icon, QMessageBox::Information);
            QCOMPARE(recorder.boxes[1].size(), std::size_t(1));
            QCOMPARE(fixture.current_screen(), static_cast<QWidget *>(fixture->credits_screen()));
            QCOMPARE(state.tickets, 9);
            // Spin stays disabled, so the ended game can't be played on until a new start.
            QVERIFY(!fixture->spin_button()->isEnabled());
        }
    }

    void an_endless_game_that_runs_dry_also_counts_as_a_failure() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        const GameState &state = fixture->state();
        fixture->start_game();
        // Mode, quota and score are set after start_game(), which would reset them.
        fixture->state().is_endless_mode = true;
        fixture->state().quota = 0;
        // One less than the spin cost of 5, so the next spin is refused.
        fixture->state().money = 4;
        // Shown by hand, as the mode was set without enter_endless_mode(); the last check then
        // proves that the new game hides it.
        fixture->credits_button()->show();
        QSignalSpy spy(fixture->achievement_manager(), &AchievementManager::achievementUnlocked);
        DialogAnswerer answers;
        answers.click(QStringLiteral("もう一度遊ぶ"));

        // The refused spin opens the game-over dialog and, after the answer, starts the new game,
        // all before this call returns.
        fixture->start_spin();

        QCOMPARE(answers.pending(), 0);
        verify_game_over_dialog(answers.seen().front(), QStringLiteral("スコアが尽きました。"));
        QCOMPARE(unlocked_names(spy), QStringList{"初めての失敗"});
        // A fresh game in normal mode, with the credits button hidden again.
        QVERIFY(!state.is_endless_mode);
        QCOMPARE(state.money, 100.0);
        QVERIFY(fixture->credits_button()->isHidden());
    }

    void the_back_to_title_button_asks_before_leaving() {
        GameFixture fixture(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        fixture->start_game();
        // Any amount other than the starting 100 would do: it shows at the end that leaving for
        // the title doesn't reset the game.
        fixture->state().money = 77;
        DialogAnswerer answers;
        // Used in order: the first click on the button is declined and stays in the game, the
        // second is confirmed.
        answers.click(QMessageBox::No).click(QMessageBox::Yes);
        // click() runs the handler directly, so the question has been answered when it returns.
        fixture->back_to_title_button()->click();
        QCOMPARE(fixture.current_screen(), fixture->game_screen());
        fixture->back_to_title_button()->click();
        QCOMPARE(answers.seen().size(), std::size_t(2));
        QCOMPARE(answers.seen()[1].title, QStringLiteral("確認"));
        QCOMPARE(fixture.current_screen(), static_cast<QWidget *>(fixture->title_screen()));
        QCOMPARE(fixture->state().money, 77.0);
    }
};

// The moc file has to be included below because the Q_OBJECT class is declared in this .cpp and
// not in a header.
RILLMINT_TEST_MAIN(GameFlowScreenTest)
#include "test_game_flow_screen.moc"

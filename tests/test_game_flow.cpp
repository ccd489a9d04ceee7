// How a game reads and ends: the status line, the money achievements, the quota and game-over dialogs
// answered every way, endless mode and a new game.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "game/status_text.h"
#include "screens/credits_screen.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

const QStringList kSevenRow = {"７７７", "♥★●", "★●♥", "●♥★", "♪★♥"};
const QStringList kLosing = {"７♥★", "●♪７", "♥★●", "♪７♥", "★●♪"};

const QString kQuotaText = QStringLiteral(
    "ノルマ達成おめでとうございます！\nスタッフロールに移りますか？\nそれともまだ遊び足りない？");
const QString kEndlessText = QStringLiteral("エンドレスモードに突入！所持金が尽きるまでハイスコアを目指せ！");

// Notes the buttons and roles of every message box the moment it is shown, before anyone answers it.
class BoxRecorder : public QObject {
public:
    BoxRecorder() { qApp->installEventFilter(this); }
    ~BoxRecorder() override { qApp->removeEventFilter(this); }

    std::vector<std::vector<std::pair<QString, QMessageBox::ButtonRole>>> boxes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            std::vector<std::pair<QString, QMessageBox::ButtonRole>> buttons;
            const auto all = box->buttons();
            for (QAbstractButton *button : all) {
                buttons.emplace_back(button->text(), box->buttonRole(button));
            }
            boxes.push_back(buttons);
        }
        return false;
    }
};

QStringList unlocked_names(const QSignalSpy &spy) {
    QStringList names;
    for (const QList<QVariant> &call : spy) {
        names.append(call.at(0).toString());
    }
    return names;
}

bool is_unlocked(const Rillmint &window, const char *key) {
    const auto &achievements = window.achievement_manager->achievements;
    return achievements.contains(key) && achievements.at(key).value("unlocked", false);
}

// A game whose next evaluation pays 21 ZOL and one ticket (one row of "７") or nothing.
void prepare_evaluation(Rillmint &window, double money, int deadline, const QStringList &grid) {
    window.start_game();
    window.money = money;
    window.deadline = deadline;
    window.spin_button->setEnabled(false);
    window.grid_results = grid_from_rows(grid);
}

void verify_quota_dialog(const SeenDialog &seen) {
    QCOMPARE(seen.title, QStringLiteral("ノルマ達成！"));
    QCOMPARE(seen.text, kQuotaText);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, (QStringList{"スタッフロールへ", "まだ続ける"}));
    QCOMPARE(seen.default_button, QString());
}

void verify_game_over_dialog(const SeenDialog &seen, const QString &reason) {
    QCOMPARE(seen.title, QStringLiteral("ゲームオーバー"));
    QCOMPARE(seen.text, reason + QStringLiteral("\nもう一度挑戦しますか？"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, (QStringList{"もう一度遊ぶ", "スタッフロールへ"}));
    QCOMPARE(seen.default_button, QString());
}

} // namespace

class GameFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amounts_show_rounded_without_decimals_or_separators_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a real 150.0") << 150.0 << "150";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("below zero") << -5.0 << "-5";
        QTest::newRow("a large score") << 1234567.0 << "1234567";
    }

    void amounts_show_rounded_without_decimals_or_separators() {
        QFETCH(double, amount);
        QFETCH(QString, shown);
        QCOMPARE(format_zol(amount), shown);
    }

    void the_status_line_shows_the_game_or_the_endless_score() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        QCOMPARE(game.status_text(), QStringLiteral("<b>所持金:</b> 100 ZOL | <b>引換券:</b> 0枚 | "
                                                    "<b>ノルマ:</b> 5000 | <b>期限:</b> 50"));

        window.money = -2;
        window.deadline = 12;
        window.tickets = 3;
        window.update_status();
        QCOMPARE(game.status_text(), QStringLiteral("<b>所持金:</b> -2 ZOL | <b>引換券:</b> 3枚 | "
                                                    "<b>ノルマ:</b> 5000 | <b>期限:</b> 12"));

        window.is_endless_mode = true;
        window.quota = 0;
        window.money = 150.0;
        window.update_status();
        QCOMPARE(game.status_text(), QStringLiteral("<b><font color='#f1c40f'>エンドレスモード</font></b><br>"
                                                    "<b>スコア:</b> 150 ZOL | <b>引換券:</b> 3枚"));
    }

    void the_money_achievements_unlock_at_their_thresholds_data() {
        QTest::addColumn<double>("money");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<QStringList>("unlocked");
        QTest::newRow("one short of 10000") << 9999.0 << false << QStringList{};
        QTest::newRow("exactly 10000") << 10000.0 << false << QStringList{"小金持ち"};
        QTest::newRow("100000 unlocks both, the small one first")
            << 100000.0 << false << QStringList{"小金持ち", "大金持ち"};
        QTest::newRow("an endless score of 10000") << 10000.0 << true << QStringList{"小金持ち"};
    }

    void the_money_achievements_unlock_at_their_thresholds() {
        QFETCH(double, money);
        QFETCH(bool, endless);
        QFETCH(QStringList, unlocked);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        QVERIFY(window.achievement_manager->achievements.contains("money_small"));
        window.is_endless_mode = endless;
        window.quota = endless ? 0 : 5000;
        window.money = money;
        QSignalSpy spy(window.achievement_manager, &AchievementManager::achievementUnlocked);
        window.update_status();
        QCOMPARE(unlocked_names(spy), unlocked);
        QCOMPARE(is_unlocked(window, "money_small"), money >= 10000);
        QCOMPARE(is_unlocked(window, "money_big"), money >= 100000);
    }

    void a_new_game_starts_fresh_and_draws_the_grid_it_shows() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::Fail);
        Rillmint &window = game.window();
        window.money = -40;
        window.tickets = 7;
        window.quota = 0;
        window.deadline = 3;
        window.is_endless_mode = true;
        window.active_effects.insert_or_assign(effect_id::corruption, DurationRecord{4});
        window.credits_button->show();
        window.purchase_button->setEnabled(true);
        window.spin_button->setEnabled(false);
        window.grid_labels[2][1]->setStyleSheet(window.win_reel_style);
        const QStringList shown = {"♪●★", "★♪●", "●★♪", "♥７♥", "７♥７"};
        game.script().then_grid(shown);

        window.start_game();

        QCOMPARE(game.script().remaining(), 0);
        QCOMPARE(game.current_screen(), window.game_screen);
        QCOMPARE(window.money, 100.0);
        QCOMPARE(window.tickets, 0);
        QCOMPARE(window.quota, 5000);
        QCOMPARE(window.deadline, 50);
        QCOMPARE(window.spin_cost, 5);
        QVERIFY(!window.is_endless_mode);
        QVERIFY(window.active_effects.empty());
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                QCOMPARE(game.cell_text(row, column), shown[row].mid(column, 1));
                QCOMPARE(game.cell_style(row, column), window.base_reel_style);
            }
        }
        // The shown grid is not the outcome: that stays until the next spin draws one.
        QCOMPARE(window.grid_results, empty_grid());
        QCOMPARE(game.status_text(), QStringLiteral("<b>所持金:</b> 100 ZOL | <b>引換券:</b> 0枚 | "
                                                    "<b>ノルマ:</b> 5000 | <b>期限:</b> 50"));
        QCOMPARE(game.effects_text(), QStringLiteral("なし"));
        QVERIFY(window.spin_button->isEnabled());
        QVERIFY(!window.purchase_button->isEnabled());
        QVERIFY(window.credits_button->isHidden());
        QCOMPARE(game.result_text(), QStringLiteral("今度こそノルマ達成を目指そう！"));
    }

    void the_quota_dialog_leads_where_the_player_chooses_data() {
        QTest::addColumn<int>("answer"); // 0 the staff roll, 1 keep playing, 2 closed without a choice
        QTest::newRow("スタッフロールへ") << 0;
        QTest::newRow("まだ続ける") << 1;
        QTest::newRow("closed without a choice") << 2;
    }

    void the_quota_dialog_leads_where_the_player_chooses() {
        QFETCH(int, answer);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        // The quota is reached on the last permitted spin: the quota test comes before the deadline test.
        prepare_evaluation(window, 4979, 0, kSevenRow);
        window.purchase_button->setEnabled(true);
        QSignalSpy spy(window.achievement_manager, &AchievementManager::achievementUnlocked);
        BoxRecorder recorder;
        DialogAnswerer answers;
        bool buttons_disabled_in_dialog = false;
        QTimer::singleShot(0, &window, [&] {
            buttons_disabled_in_dialog =
                !window.spin_button->isEnabled() && !window.purchase_button->isEnabled();
        });
        if (answer == 0) {
            answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
        } else if (answer == 1) {
            answers.click(QStringLiteral("まだ続ける"));
        } else {
            answers.close_without_choice();
        }

        window.check_win();

        QVERIFY(answers.unexpected().empty());
        QCOMPARE(answers.pending(), 0);
        verify_quota_dialog(answers.seen().front());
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
            QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.credits_screen));
            // The game stays as it ended until the next start.
            QVERIFY(!window.is_endless_mode);
            QCOMPARE(window.money, 5000.0);
            QVERIFY(!window.spin_button->isEnabled());
            QVERIFY(!window.purchase_button->isEnabled());
        } else {
            QCOMPARE(answers.seen().size(), std::size_t(1));
            QVERIFY(window.is_endless_mode);
            QCOMPARE(window.quota, 0);
            QCOMPARE(window.money, 0.0);
            QCOMPARE(game.result_text(), kEndlessText);
            QVERIFY(window.spin_button->isEnabled());
            QVERIFY(!window.purchase_button->isEnabled());
            QVERIFY(!window.credits_button->isHidden());
            QCOMPARE(game.current_screen(), window.game_screen);
            QVERIFY(game.status_text().startsWith(QStringLiteral(
                "<b><font color='#f1c40f'>エンドレスモード</font></b><br><b>スコア:</b> 0 ZOL")));
        }
    }

    void entering_endless_mode_keeps_what_exceeds_the_quota_as_the_score() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        prepare_evaluation(window, 5209, 30, kSevenRow);
        window.tickets = 4;
        window.active_effects.insert_or_assign(effect_id::glittering_morning_sun, DurationRecord{6});
        QSignalSpy spy(window.achievement_manager, &AchievementManager::achievementUnlocked);
        DialogAnswerer answers;
        answers.click(QStringLiteral("まだ続ける"));

        window.check_win(); // the sun doubles the row to 42: 5209 + 42 - 5000

        QCOMPARE(window.money, 251.0);
        QCOMPARE(game.status_text(), QStringLiteral("<b><font color='#f1c40f'>エンドレスモード</font></b><br>"
                                                    "<b>スコア:</b> 251 ZOL | <b>引換券:</b> 5枚"));
        // Effects carry over into endless mode.
        QVERIFY(window.active_effects.contains(effect_id::glittering_morning_sun));
        QVERIFY(!unlocked_names(spy).contains(QStringLiteral("小金持ち")));
        QCOMPARE(window.deadline, 30);
    }

    void enter_endless_mode_takes_the_quota_off_once() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.money = 5230;
        window.enter_endless_mode();
        QCOMPARE(window.money, 230.0);
        QVERIFY(game.status_text().contains(QStringLiteral("<b>スコア:</b> 230 ZOL")));
        // A second entry, as from a quota dialog opened over another, finds a quota of 0.
        window.enter_endless_mode();
        QCOMPARE(window.money, 230.0);
    }

    void endless_mode_applies_neither_the_quota_nor_the_deadline() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        prepare_evaluation(window, 7000, -4, kLosing);
        window.is_endless_mode = true;
        window.quota = 0;
        DialogAnswerer answers;
        window.check_win();
        window.grid_results = grid_from_rows(kSevenRow);
        window.check_win();
        QVERIFY(answers.seen().empty());
        QVERIFY(answers.unexpected().empty());
        QCOMPARE(window.money, 7021.0);
        QVERIFY(window.spin_button->isEnabled());
    }

    void the_game_goes_on_below_zero_while_the_deadline_lasts() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        prepare_evaluation(window, -7, 1, kLosing);
        DialogAnswerer answers;
        window.check_win();
        QVERIFY(answers.seen().empty());
        QVERIFY(window.spin_button->isEnabled());
        QVERIFY(game.status_text().startsWith(QStringLiteral("<b>所持金:</b> -7 ZOL")));
    }

    void the_game_over_dialog_leads_where_the_player_chooses_data() {
        QTest::addColumn<int>("answer"); // 0 play again, 1 the staff roll, 2 closed without a choice
        QTest::newRow("もう一度遊ぶ") << 0;
        QTest::newRow("スタッフロールへ") << 1;
        QTest::newRow("closed without a choice") << 2;
    }

    void the_game_over_dialog_leads_where_the_player_chooses() {
        QFETCH(int, answer);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        prepare_evaluation(window, 4999, 0, kLosing);
        window.tickets = 9;
        window.purchase_button->setEnabled(true);
        QSignalSpy spy(window.achievement_manager, &AchievementManager::achievementUnlocked);
        BoxRecorder recorder;
        DialogAnswerer answers;
        bool buttons_disabled_in_dialog = false;
        QTimer::singleShot(0, &window, [&] {
            buttons_disabled_in_dialog =
                !window.spin_button->isEnabled() && !window.purchase_button->isEnabled();
        });
        if (answer == 0) {
            answers.click(QStringLiteral("もう一度遊ぶ"));
        } else if (answer == 1) {
            answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
        } else {
            answers.close_without_choice().click(QMessageBox::Ok);
        }

        window.check_win();

        QVERIFY(answers.unexpected().empty());
        QCOMPARE(answers.pending(), 0);
        verify_game_over_dialog(answers.seen().front(),
                                QStringLiteral("期限までにノルマを達成できませんでした。"));
        QCOMPARE(recorder.boxes.front(), (std::vector<std::pair<QString, QMessageBox::ButtonRole>>{
                                             {"もう一度遊ぶ", QMessageBox::AcceptRole},
                                             {"スタッフロールへ", QMessageBox::RejectRole}}));
        QVERIFY(buttons_disabled_in_dialog);
        QCOMPARE(unlocked_names(spy), QStringList{"初めての失敗"});

        if (answer == 0) {
            QCOMPARE(answers.seen().size(), std::size_t(1));
            QCOMPARE(game.current_screen(), window.game_screen);
            QCOMPARE(window.money, 100.0);
            QCOMPARE(window.tickets, 0);
            QCOMPARE(window.deadline, 50);
            QCOMPARE(game.result_text(), QStringLiteral("今度こそノルマ達成を目指そう！"));
            QVERIFY(window.spin_button->isEnabled());
        } else {
            QCOMPARE(answers.seen().size(), std::size_t(2));
            const SeenDialog &farewell = answers.seen()[1];
            QCOMPARE(farewell.title, QStringLiteral("Game Over"));
            QCOMPARE(farewell.text, QStringLiteral("お疲れさまでした。"));
            QCOMPARE(farewell.icon, QMessageBox::Information);
            QCOMPARE(recorder.boxes[1].size(), std::size_t(1));
            QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.credits_screen));
            QCOMPARE(window.tickets, 9);
            QVERIFY(!window.spin_button->isEnabled());
        }
    }

    void an_endless_game_that_runs_dry_also_counts_as_a_failure() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.is_endless_mode = true;
        window.quota = 0;
        window.money = 4;
        window.credits_button->show();
        QSignalSpy spy(window.achievement_manager, &AchievementManager::achievementUnlocked);
        DialogAnswerer answers;
        answers.click(QStringLiteral("もう一度遊ぶ"));

        window.start_spin();

        verify_game_over_dialog(answers.seen().front(), QStringLiteral("スコアが尽きました。"));
        QCOMPARE(unlocked_names(spy), QStringList{"初めての失敗"});
        // A fresh game in normal mode, with the credits button hidden again.
        QVERIFY(!window.is_endless_mode);
        QCOMPARE(window.money, 100.0);
        QVERIFY(window.credits_button->isHidden());
    }

    void the_back_to_title_button_asks_before_leaving() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.money = 77;
        DialogAnswerer answers;
        answers.click(QMessageBox::No).click(QMessageBox::Yes);
        window.back_to_title_button->click();
        QCOMPARE(game.current_screen(), window.game_screen);
        window.back_to_title_button->click();
        QCOMPARE(answers.seen().size(), std::size_t(2));
        QCOMPARE(answers.seen()[1].title, QStringLiteral("確認"));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.title_screen));
        QCOMPARE(window.money, 77.0);
    }
};

RILLMINT_TEST_MAIN(GameFlowTest)
#include "test_game_flow.moc"

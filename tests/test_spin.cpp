// The spin as the player sees it: what a press charges, and how the three columns stop on real timers.
// The few tests that let a spin run its full two seconds observe it with a 1 ms probe.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "screens/credits_screen.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <array>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

const QStringList kWorkedExample = {"７７７", "７♥●", "７♥★", "♪♥★", "●♥★"};
const QString kWorkedExampleWin = QStringLiteral("当たり！ 69 ZOLと引換券5枚獲得！");

QString column_text(GameFixture &game, int column) {
    QString text;
    for (int row = 0; row < 5; ++row) {
        text += game.cell_text(row, column);
    }
    return text;
}

QString column_of(const QStringList &rows, int column) {
    QString text;
    for (const QString &row : rows) {
        text += row.mid(column, 1);
    }
    return text;
}

double total_spins(const Rillmint &window) {
    const auto &stats = window.achievement_manager->stats;
    return stats.contains("total_spins") ? stats.at("total_spins").get<double>() : -1;
}

// Samples the game every millisecond from the press on and notes when each column's flag clears and
// when the result line first shows the evaluation. A time is noted at the first sample after the
// change, so a change before a threshold can never be noted at or after it.
struct SpinProbe {
    SpinProbe(GameFixture &game, const QElapsedTimer &clock) : game(game), clock(clock) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { sample(); });
        status_before = game.status_text();
        timer.start();
    }

    void sample() {
        const qint64 now = clock.elapsed();
        Rillmint &window = game.window();
        for (int column = 0; column < 3; ++column) {
            if (column_stop[column] < 0 && !window.is_spinning[column]) {
                column_stop[column] = now;
                column_shown[column] = column_text(game, column);
            }
        }
        const QString result = game.result_text();
        const bool evaluation_text =
            result.startsWith(QStringLiteral("当たり！")) || result == QStringLiteral("残念！また挑戦してね");
        if (evaluated < 0 && evaluation_text) {
            evaluated = now;
        }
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
    do {
        clock.start();
    } while (clock.msecsSinceReference() % 500 != 40);
}

} // namespace

class SpinTest : public QObject {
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
        Rillmint &window = game.window();
        window.start_game();
        window.money = money;
        window.update_status();
        const QString status = game.status_text();
        game.script().then_grid(kWorkedExample);

        window.spin_button->click();

        QCOMPARE(window.money, after);
        QCOMPARE(window.deadline, 49);
        QCOMPARE(game.result_text(), QStringLiteral("Spinning..."));
        QVERIFY(!window.spin_button->isEnabled());
        QCOMPARE(total_spins(window), 1.0);
        QCOMPARE(game.script().remaining(), 0);
        // The status line shows the charge only once the spin is evaluated.
        QCOMPARE(game.status_text(), status);
        QVERIFY(window.is_spinning[0] && window.is_spinning[1] && window.is_spinning[2]);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                QCOMPARE(game.cell_style(row, column), window.base_reel_style);
            }
        }
    }

    void a_press_while_the_columns_turn_changes_nothing() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        game.script().then_grid(kWorkedExample);
        window.start_spin();
        window.result_label->setText(QStringLiteral("marker"));

        window.start_spin();

        QCOMPARE(window.money, 95.0);
        QCOMPARE(window.deadline, 49);
        QCOMPARE(total_spins(window), 1.0);
        QCOMPARE(game.result_text(), QStringLiteral("marker"));
    }

    void an_endless_spin_keeps_the_deadline() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.is_endless_mode = true;
        window.quota = 0;
        window.money = 40;
        window.deadline = 12;
        game.script().then_grid(kWorkedExample);
        window.start_spin();
        QCOMPARE(window.money, 35.0);
        QCOMPARE(window.deadline, 12);
        QCOMPARE(total_spins(window), 1.0);
    }

    void an_endless_game_short_of_the_cost_ends_without_a_spin() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.is_endless_mode = true;
        window.quota = 0;
        window.money = 3;
        const int draws = game.script().draws_made();
        DialogAnswerer answers;
        answers.close_without_choice().click(QMessageBox::Ok);

        window.spin_button->click();

        QCOMPARE(answers.seen().size(), std::size_t(2));
        QCOMPARE(answers.seen()[0].title, QStringLiteral("ゲームオーバー"));
        QCOMPARE(answers.seen()[0].text, QStringLiteral("スコアが尽きました。\nもう一度挑戦しますか？"));
        QCOMPARE(window.money, 3.0);
        QCOMPARE(window.deadline, 50);
        QCOMPARE(total_spins(window), 0.0);
        QCOMPARE(game.script().draws_made(), draws);
        QVERIFY(!window.is_spinning[0] && !window.is_spinning[1] && !window.is_spinning[2]);
        // The shortage text stays behind the dialogs.
        QCOMPARE(game.result_text(), QStringLiteral("ZOLが足りません！"));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.credits_screen));
    }

    void the_columns_stop_left_to_right_and_the_evaluation_waits_for_the_last() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        game.script().then_grid(kWorkedExample);
        QElapsedTimer clock;
        start_at_coalescing_phase(clock);
        window.spin_button->click();
        SpinProbe probe(game, clock);

        QTRY_VERIFY_WITH_TIMEOUT(probe.evaluated >= 0, 5000);

        QVERIFY2(probe.column_stop[0] >= 1000, qPrintable(QString::number(probe.column_stop[0])));
        QVERIFY2(probe.column_stop[1] >= 1500, qPrintable(QString::number(probe.column_stop[1])));
        QVERIFY2(probe.column_stop[2] >= 2000, qPrintable(QString::number(probe.column_stop[2])));
        QVERIFY2(probe.evaluated >= 2000, qPrintable(QString::number(probe.evaluated)));
        QVERIFY(probe.column_stop[0] < probe.column_stop[1]);
        QVERIFY(probe.column_stop[1] < probe.column_stop[2]);
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(probe.column_shown[column], column_of(kWorkedExample, column));
        }
        QVERIFY(!probe.status_changed_while_turning);
        QCOMPARE(game.result_text(), kWorkedExampleWin);
        QCOMPARE(game.status_text(), QStringLiteral("<b>所持金:</b> 164 ZOL | <b>引換券:</b> 5枚 | "
                                                    "<b>ノルマ:</b> 5000 | <b>期限:</b> 49"));
        QVERIFY(window.spin_button->isEnabled());
    }

    void a_spin_left_running_on_the_title_screen_is_still_evaluated() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        game.script().then_grid(kWorkedExample);
        DialogAnswerer answers;
        answers.click(QMessageBox::Yes);
        QElapsedTimer clock;
        clock.start();
        window.spin_button->click();
        SpinProbe probe(game, clock);
        QTimer::singleShot(500, &window, [&window] { window.confirm_return_to_title(); });

        QTRY_VERIFY_WITH_TIMEOUT(probe.evaluated >= 0, 5000);

        QCOMPARE(answers.seen().size(), std::size_t(1));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.title_screen));
        QVERIFY2(probe.evaluated >= 2000, qPrintable(QString::number(probe.evaluated)));
        QCOMPARE(window.money, 164.0);
        QCOMPARE(window.tickets, 5);
        QCOMPARE(game.result_text(), kWorkedExampleWin);
    }

    void a_new_game_started_mid_spin_waits_for_the_earlier_spin_to_stop() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        game.script().then_grid(kWorkedExample);
        const QStringList shown_by_reset = {"♪●★", "★♪●", "●★♪", "♪●★", "★♪●"};
        DialogAnswerer answers;
        answers.click(QMessageBox::Yes);
        QElapsedTimer clock;
        clock.start();
        window.spin_button->click();
        SpinProbe probe(game, clock);

        // Back to the title at 0.3 s; a new game at 1.2 s, after column 0 has stopped.
        QTimer::singleShot(300, &window, [&window] { window.confirm_return_to_title(); });
        bool pressed_in_new_game = false;
        std::array<bool, 3> turning_at_new_game{};
        bool spin_enabled_in_new_game = false;
        double money_after_press = 0;
        int deadline_after_press = 0;
        QTimer::singleShot(1200, &window, [&] {
            turning_at_new_game = {window.is_spinning[0], window.is_spinning[1], window.is_spinning[2]};
            game.script().then_grid(shown_by_reset);
            window.start_game();
            spin_enabled_in_new_game = window.spin_button->isEnabled();
            window.spin_button->click();
            pressed_in_new_game = true;
            money_after_press = window.money;
            deadline_after_press = window.deadline;
        });

        QTRY_VERIFY_WITH_TIMEOUT(probe.evaluated >= 0, 5000);

        QVERIFY(pressed_in_new_game);
        QVERIFY(spin_enabled_in_new_game);
        QCOMPARE(turning_at_new_game, (std::array<bool, 3>{false, true, true}));
        QCOMPARE(money_after_press, 100.0);
        QCOMPARE(deadline_after_press, 50);
        QCOMPARE(total_spins(window), 1.0);
        QCOMPARE(game.current_screen(), window.game_screen);
        QVERIFY2(probe.evaluated >= 2000, qPrintable(QString::number(probe.evaluated)));
        // The earlier outcome is evaluated against the new game: its payout and text replace the greeting.
        QCOMPARE(window.money, 169.0);
        QCOMPARE(window.tickets, 5);
        QCOMPARE(window.deadline, 50);
        QCOMPARE(game.result_text(), kWorkedExampleWin);
        // Column 0 had stopped before the reset and keeps the reset's symbols; the others show the outcome.
        QCOMPARE(column_text(game, 0), column_of(shown_by_reset, 0));
        QCOMPARE(column_text(game, 1), column_of(kWorkedExample, 1));
        QCOMPARE(column_text(game, 2), column_of(kWorkedExample, 2));
        QVERIFY(window.spin_button->isEnabled());
    }
};

RILLMINT_TEST_MAIN(SpinTest)
#include "test_spin.moc"

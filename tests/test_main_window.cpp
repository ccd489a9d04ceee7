// The main window: construction, the screen stack, keys, the game screen's slot panel and the game state.
#include "achievements/achievement_screen.h"
#include "game/active_effects.h"
#include "game/effects.h"
#include "screens/credits_screen.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace rillmint;
using namespace rillmint::testing;

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void construction_shows_the_title_screen_over_four_stacked_screens() {
        GameFixture game;
        Rillmint &window = game.window();
        QCOMPARE(window.windowTitle(), QStringLiteral("Rillmint(リルミント)"));
        QCOMPARE(window.geometry(), QRect(100, 100, 1100, 700));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.title_screen));
        QCOMPARE(window.centralWidget(), static_cast<QWidget *>(window.stacked_widget));
        // The game screen, the staff roll and the achievement list join the stack once the title screen has
        // been drawn.
        window.show();
        QTRY_COMPARE(window.stacked_widget->count(), 4);
        QCOMPARE(window.stacked_widget->widget(0), static_cast<QWidget *>(window.title_screen));
        QCOMPARE(window.stacked_widget->widget(1), window.game_screen);
        QCOMPARE(window.stacked_widget->widget(2), static_cast<QWidget *>(window.credits_screen));
        QCOMPARE(window.stacked_widget->widget(3), static_cast<QWidget *>(window.achievement_screen));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.title_screen));
        QVERIFY(!window.credits_screen->isVisible());
        QVERIFY(!window.achievement_screen->isVisible());
    }

    void a_screen_shown_before_the_first_paint_joins_the_stack_in_its_place_data() {
        QTest::addColumn<int>("place");
        QTest::newRow("the game screen") << 1;
        QTest::newRow("the staff roll") << 2;
        QTest::newRow("the achievement list") << 3;
    }

    void a_screen_shown_before_the_first_paint_joins_the_stack_in_its_place() {
        QFETCH(int, place);
        GameFixture game;
        Rillmint &window = game.window();
        QWidget *const screens[] = {window.title_screen, window.game_screen, window.credits_screen,
                                    window.achievement_screen};
        if (place == 1) {
            window.start_game();
        } else if (place == 2) {
            window.show_credits_screen();
        } else {
            window.show_achievement_screen();
        }
        QCOMPARE(game.current_screen(), screens[place]);
        QCOMPARE(window.stacked_widget->indexOf(screens[place]), place);
        QCOMPARE(screens[place]->window(), static_cast<QWidget *>(&window));
        // The rest follow, each in its place.
        QTRY_COMPARE(window.stacked_widget->count(), 4);
        for (int index = 0; index < 4; ++index) {
            QCOMPARE(window.stacked_widget->widget(index), screens[index]);
        }
    }

    void construction_fixes_the_starting_constants_and_tables() {
        GameFixture game;
        Rillmint &window = game.window();
        QCOMPARE(window.initial_money, 100);
        QCOMPARE(window.initial_tickets, 0);
        QCOMPARE(window.initial_quota, 5000);
        QCOMPARE(window.initial_deadline, 50);
        QCOMPARE(window.symbol_keys, (QStringList{"７", "♥", "★", "●", "♪"}));
        QCOMPARE(window.symbols.size(), std::size_t(5));
        QCOMPARE(window.symbols[0].value, 7);
        QCOMPARE(window.symbols[4].value, 1);
        QCOMPARE(window.shop_items.size(), 8);
        QCOMPARE(window.spin_button->text(), QStringLiteral("スピン！ (5 ZOL)"));
        for (const auto &row : window.grid_results) {
            for (Symbol cell : row) {
                QCOMPARE(cell, kNoSymbol);
            }
        }
        QVERIFY(std::none_of(window.is_spinning.begin(), window.is_spinning.end(), [](bool b) { return b; }));
    }

    void escape_on_the_game_screen_asks_and_no_keeps_the_game() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.money = 321;
        window.deadline = 7;
        const QString status = game.status_text();

        DialogAnswerer answers;
        answers.click(QMessageBox::No);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(answers.seen().size(), std::size_t(1));
        const SeenDialog &asked = answers.seen().front();
        QCOMPARE(asked.title, QStringLiteral("確認"));
        QCOMPARE(asked.text,
                 QStringLiteral("タイトル画面に戻りますか？\n（現在のゲームの進捗は失われます）"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.default_button, QStringLiteral("No"));
        QCOMPARE(game.current_screen(), window.game_screen);
        QCOMPARE(window.money, 321.0);
        QCOMPARE(window.deadline, 7);
        QCOMPARE(game.status_text(), status);
    }

    void escape_answered_yes_returns_to_the_title_and_keeps_the_state_until_the_next_game() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.money = 321;

        DialogAnswerer answers;
        answers.click(QMessageBox::Yes);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(window.title_screen));
        QCOMPARE(window.money, 321.0);

        window.start_game();
        QCOMPARE(window.money, 100.0);
        QCOMPARE(window.tickets, 0);
        QCOMPARE(window.quota, 5000);
        QCOMPARE(window.deadline, 50);
        QVERIFY(window.active_effects.empty());
        QVERIFY(!window.is_endless_mode);
    }

    void escape_away_from_the_game_screen_asks_nothing_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("title screen") << 0;
        QTest::newRow("credits screen") << 2;
        QTest::newRow("achievement list") << 3;
    }

    void escape_away_from_the_game_screen_asks_nothing() {
        QFETCH(int, screen);
        GameFixture game;
        Rillmint &window = game.window();
        if (screen == 2) {
            window.show_credits_screen();
        } else if (screen == 3) {
            window.show_achievement_screen();
        }
        DialogAnswerer answers;
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(answers.seen().empty());
        QVERIFY(answers.unexpected().empty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(window.stacked_widget->currentIndex(), screen);
    }

    void the_reel_grid_is_fifteen_cells_of_100px_ten_apart_row_zero_on_top() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        window.start_game();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *grid = qobject_cast<QGridLayout *>(
            window.grid_labels[0][0]->parentWidget()->layout()->itemAt(1)->layout());
        QVERIFY(grid != nullptr);
        QCOMPARE(grid->spacing(), 10);
        QCOMPARE(grid->count(), 15);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                QCOMPARE(grid->itemAtPosition(row, column)->widget(), window.grid_labels[row][column]);
                QLabel *cell = window.grid_labels[row][column];
                QCOMPARE(cell->size(), QSize(100, 100));
                QCOMPARE(cell->alignment(), Qt::AlignCenter);
                if (row > 0) {
                    // The 700 px window squeezes the rows a little below the 10 px spacing; they never
                    // overlap.
                    QVERIFY(cell->y() - window.grid_labels[row - 1][column]->y() >= 100);
                }
                if (column > 0) {
                    // Columns share the panel's width; cells never come closer than the spacing.
                    QVERIFY(cell->x() - window.grid_labels[row][column - 1]->x() >= 110);
                }
            }
        }
    }

    void update_grid_changes_texts_only_and_reset_colors_styles_only() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.start_game();
        window.grid_labels[1][2]->setStyleSheet(window.win_reel_style);
        window.update_grid(grid_from_rows({"７７７", "♥♥♥", "★★★", "●●●", "♪♪♪"}));
        QCOMPARE(game.cell_text(0, 0), QStringLiteral("７"));
        QCOMPARE(game.cell_text(4, 2), QStringLiteral("♪"));
        QCOMPARE(game.cell_style(1, 2), window.win_reel_style);
        QCOMPARE(game.cell_style(0, 0), window.base_reel_style);
        QCOMPARE(window.grid_results, empty_grid());

        window.reset_colors();
        QCOMPARE(game.cell_style(1, 2), window.base_reel_style);
        QCOMPARE(game.cell_text(1, 2), QStringLiteral("♥"));
    }

    void the_win_style_differs_from_the_base_style_only_in_the_symbol_colour() {
        GameFixture game;
        Rillmint &window = game.window();
        QCOMPARE(
            window.base_reel_style,
            QStringLiteral(
                "QLabel { background-color: #ecf0f1; color: #2c3e50; font-family: 'Segoe UI Symbol'; "
                "font-size: 50px; font-weight: bold; border: 2px solid #34495e; border-radius: 10px; }"));
        QString expected = window.base_reel_style;
        expected.replace(QStringLiteral("color: #2c3e50;"), QStringLiteral("color: #e74c3c;"));
        QCOMPARE(window.win_reel_style, expected);
        QVERIFY(window.win_reel_style.contains(QStringLiteral("background-color: #ecf0f1;")));
        QCOMPARE(
            window.styleSheet(),
            QStringLiteral("QMainWindow, QWidget { background-color: #2c3e50; } QLabel { color: #ecf0f1; "
                           "font-size: 14px; } QPushButton { background-color: #e74c3c; color: white; "
                           "font-size: 16px; font-weight: bold; padding: 10px; border-radius: 5px; } "
                           "QPushButton:disabled { background-color: #95a5a6; }"));
    }

    void the_slot_panel_reads_top_to_bottom_with_its_navigation_buttons() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        window.start_game();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.status_label->y() < window.grid_labels[0][0]->y());
        QVERIFY(window.active_effects_label->y() > window.grid_labels[4][0]->y());
        QVERIFY(window.spin_button->y() > window.active_effects_label->y());
        QVERIFY(window.result_label->y() > window.spin_button->y());
        QCOMPARE(window.active_effects_label->minimumHeight(), 80);
        QVERIFY(window.active_effects_label->wordWrap());
        QVERIFY(!window.credits_button->isVisible());
        QCOMPARE(window.back_to_title_button->text(), QStringLiteral("タイトルへ戻る"));
        QCOMPARE(window.back_to_title_button->styleSheet(),
                 QStringLiteral("font-size: 14px; padding: 5px; background-color: #34495e;"));
        QCOMPARE(window.credits_button->styleSheet(), window.back_to_title_button->styleSheet());
    }

    void the_window_keeps_its_size_whatever_script_the_result_line_shows() {
        // A Latin line is lower than a Japanese one; were the result line to follow, each spin would
        // resize the window and repaint all of it while the reels turn.
        GameFixture game;
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.start_game();
        const QStringList texts = {QStringLiteral("Spinning..."), QStringLiteral("残念！また挑戦してね"),
                                   QStringLiteral("Spinning..."),
                                   QStringLiteral("当たり！ 69 ZOLと引換券5枚獲得！")};
        // The first round lays the new game screen out; from then on nothing may move.
        for (const QString &text : texts) {
            window.result_label->setText(text);
            QCoreApplication::processEvents();
        }
        const QSize size = window.size();
        const QSize minimum = window.minimumSize();
        const int line_height = window.result_label->minimumSizeHint().height();
        for (const QString &text : texts) {
            window.result_label->setText(text);
            QCoreApplication::processEvents();
            QCOMPARE(window.result_label->minimumSizeHint().height(), line_height);
            QCOMPARE(window.minimumSize(), minimum);
            QCOMPARE(window.size(), size);
        }
    }

    void setup_game_variables_restores_every_starting_value() {
        GameFixture game;
        Rillmint &window = game.window();
        window.money = -42.0;
        window.tickets = 9;
        window.quota = 0;
        window.deadline = -3;
        window.spin_cost = 99;
        window.is_endless_mode = true;
        window.active_effects.insert_or_assign(effect_id::corruption, DurationRecord{4});
        window.grid_results = grid_from_rows({"７７７", "７７７", "７７７", "７７７", "７７７"});
        window.setup_game_variables();
        QCOMPARE(window.money, 100.0);
        QCOMPARE(window.tickets, 0);
        QCOMPARE(window.quota, 5000);
        QCOMPARE(window.deadline, 50);
        QCOMPARE(window.spin_cost, 5);
        QVERIFY(!window.is_endless_mode);
        QVERIFY(window.active_effects.empty());
        // Only the game state is set afresh; the last outcome stays.
        QCOMPARE(window.grid_results[0][0], symbol_from_text(QStringLiteral("７")));
    }

    void the_effect_map_keeps_places_on_replace_and_moves_a_remade_entry_to_the_end() {
        ActiveEffects effects;
        effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{3});
        effects.insert_or_assign(effect_id::path_of_dawn, true);
        effects.insert_or_assign(effect_id::corruption, DurationRecord{10});
        effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{1});
        QCOMPARE(effects.keys(), (std::vector<QString>{effect_id::thinking_transistor,
                                                       effect_id::path_of_dawn, effect_id::corruption}));
        QCOMPARE(std::get<DurationRecord>(*effects.find(effect_id::thinking_transistor)).duration, 1);

        QVERIFY(effects.erase(effect_id::thinking_transistor));
        effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{3});
        QCOMPARE(effects.keys(), (std::vector<QString>{effect_id::path_of_dawn, effect_id::corruption,
                                                       effect_id::thinking_transistor}));
    }

    void the_scripted_random_source_refuses_an_unexpected_draw_data() {
        QTest::addColumn<int>("scripted");
        QTest::addColumn<int>("asked");
        QTest::newRow("fraction scripted, integer asked") << 0 << 1;
        QTest::newRow("integer 0..4 scripted, integer 0..2 asked") << 1 << 2;
        QTest::newRow("choice scripted, fraction asked") << 3 << 0;
        QTest::newRow("nothing scripted") << -1 << 0;
    }

    void the_scripted_random_source_refuses_an_unexpected_draw() {
        QFETCH(int, scripted);
        QFETCH(int, asked);
        ScriptedRandomSource source;
        switch (scripted) {
        case 0:
            source.then_fraction(0.5);
            break;
        case 1:
            source.then_integer(0, 4, 1);
            break;
        case 3:
            source.then_choice(5, 2);
            break;
        default:
            break;
        }
        QEXPECT_FAIL("", "the draw does not match the script", Continue);
        switch (asked) {
        case 0:
            source.fraction();
            break;
        case 1:
            source.integer(0, 4);
            break;
        case 2:
            source.integer(0, 2);
            break;
        default:
            break;
        }
        QCOMPARE(source.mismatches().size(), 1);
    }

    void the_scripted_random_source_hands_out_its_script_in_order() {
        ScriptedRandomSource source;
        source.then_fraction(0.25).then_integer(0, 4, 3).then_symbol(QStringLiteral("♪"));
        QCOMPARE(source.fraction(), 0.25);
        QCOMPARE(source.integer(0, 4), 3);
        QCOMPARE(source.choice_index(5), 4);
        QCOMPARE(source.remaining(), 0);
        QVERIFY(source.mismatches().isEmpty());
    }

    void the_system_random_source_stays_in_its_bounds() {
        SystemRandomSource source(7);
        for (int i = 0; i < 10000; ++i) {
            const double fraction = source.fraction();
            QVERIFY(fraction >= 0.0 && fraction < 1.0);
            const int whole = source.integer(0, 2);
            QVERIFY(whole >= 0 && whole <= 2);
            const int index = source.choice_index(5);
            QVERIFY(index >= 0 && index < 5);
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"

// The game screen with the keyboard alone and through a screen reader's eyes: Space and Return spin,
// the shop's tiles take the focus and answer keys as clicks, and Qt's accessibility tells the tiles, the
// reel cells and the result line.
#include "achievements/achievement_screen.h"
#include "app/rillmint.h"
#include "screens/reel_grid.h"
#include "screens/shop_item_widget.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace rillmint;
using namespace rillmint::testing;

// Plays the game through key events, mouse clicks and Qt's accessibility interfaces, and checks
// focus, selection and spins. press() sends a key to the widget with the focus, so tests that use
// it first get a shown, active window from start_shown_game(). Columns turn over time, so the
// tests wait with QTRY macros before they compare a settled state. The deadline tells whether a
// spin began: it starts at 50 and drops by one as a spin starts, except in endless mode. The
// function declared here belongs to Qt and offers a key to the shortcuts first, which the held-key
// test needs.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {

// A piece of a selected tile's style sheet; a selected tile is expected to contain it twice.
const QString kSelected = QStringLiteral("border: 2px solid #2ecc71;");
// Five rows from top to bottom with three symbols each. A symbol has to be one QChar, because the
// tests cut the rows up by character position.
const QStringList kWorkedExample = {"７７７", "７♥●", "７♥★", "♪♥★", "●♥★"};

// A new game on a shown, active window, as a player finds it after ゲーム開始.
void start_shown_game(GameFixture &game) {
    // The window has to be active before the game starts, as QApplication::focusWidget() is null
    // while no window of the application is active.
    game.window().show();
    game.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.window()));
    game->start_game();
    // Waits until Spin holds the focus, because the first press() of a test goes to whichever
    // widget has it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->spin_button()));
}

// A key as the player's keyboard sends it: to whatever holds the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Looked up anew at each press, so a sequence of keys follows the focus as it moves.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Counts the paint events that a widget receives.
class PaintCounter : public QObject {
public:
    // The filter sits on this one widget; paint events of its parent or its children are not
    // counted.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // Returning false passes the event on, so the widget still paints as usual.
        return false;
    }
};

bool spinning(GameFixture &game) {
    return game->any_column_turning();
}

// Expects at least five rows of three characters. The grid is indexed by row first: row 1 of the
// worked example, "７♥●", puts ● at [1][2].
Grid grid_of(const QStringList &rows) {
    Grid grid = empty_grid();
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                symbol_from_text(rows[row].mid(column, 1));
        }
    }
    return grid;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_spin_key_spins_and_the_focus_comes_back_to_spin_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    // Two spins by key, with no call in between that sets the focus: the second works only if the
    // focus came back by itself.
    void a_spin_key_spins_and_the_focus_comes_back_to_spin() {
        QFETCH(int, key);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        DialogAnswerer answers;

        // A real keypad Enter carries the keypad modifier, so the simulated one does too.
        press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The deadline has dropped from 50 already, while the columns are still turning: a spin is
        // paid for at its start.
        QCOMPARE(game->state().deadline, 49);
        QVERIFY(spinning(game));
        QVERIFY(!game->spin_button()->isEnabled());
        // Not on タイトルへ戻る, where the next key would ask to leave.
        QVERIFY(QApplication::focusWidget() != game->back_to_title_button());

        QTRY_VERIFY(game->spin_button()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->spin_button()));
        press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(game->state().deadline, 48);
        QVERIFY(answers.unexpected().empty());
    }

    void keys_while_the_columns_turn_start_nothing_and_ask_nothing_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }

    // Three presses in a row: the first starts the spin and the other two arrive while Spin is
    // disabled.
    void keys_while_the_columns_turn_start_nothing_and_ask_nothing() {
        QFETCH(int, key);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        DialogAnswerer answers;
        press(key);
        press(key);
        press(key);
        QCOMPARE(game->state().deadline, 49);
        QVERIFY(answers.seen().empty());
        QVERIFY(answers.unexpected().empty());
        QTRY_VERIFY(game->spin_button()->isEnabled());
        // Compared again after the spin, since a key that was stored up and not dropped would
        // start a second one now.
        QCOMPARE(game->state().deadline, 49);
    }

    void a_held_space_spins_only_once() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        // A full press and release, which starts the one spin that is expected.
        press(Qt::Key_Space);
        QTRY_VERIFY(game->spin_button()->isEnabled());
        // The keyboard's repeats of the same press, after the spin that it started.
        for (int repeat = 0; repeat < 3; ++repeat) {
            QWidget *target = QApplication::focusWidget();
            // Follows the path of a real key: shortcuts are asked first, and only if none of them
            // takes the key is it delivered as a key press. The last two arguments mark it as an
            // automatic repeat with a count of one.
            if (!qt_sendShortcutOverrideEvent(target, 0, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                                              true, 1)) {
                QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                                   true);
                // Sent directly, because QTest::keyClick would make a fresh press and not a
                // repeat.
                QApplication::sendEvent(target, &repeated);
            }
        }
        // One spin was paid for, 50 to 49; the three repeats added none.
        QCOMPARE(game->state().deadline, 49);
        QVERIFY(!spinning(game));
    }

    // The focus waits on the game screen while Spin is greyed out; the screen shows no focus of its own, so
    // moving it there and back must not repaint the whole window at every spin's start and end.
    void parking_the_focus_during_a_spin_repaints_nothing_else() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        DialogAnswerer answers;
        QVERIFY(QTest::qWaitForWindowExposed(&game.window()));
        // タイトルへ戻る stays as it is through a spin; Spin is repainted as it is greyed out and back.
        PaintCounter unchanged(game->back_to_title_button());
        // Counted as a control: Spin has to repaint, so a count of zero on the other button cannot
        // come from painting that did not happen at all.
        PaintCounter spin(game->spin_button());
        // Forces a paint whose arrival can be awaited. Without it, a late first paint could be
        // counted as one caused by the spin.
        game->game_screen()->update();
        QTRY_VERIFY(unchanged.count > 0); // the screen's first paint
        unchanged.count = 0;
        spin.count = 0;

        press(Qt::Key_Space);
        QVERIFY(spinning(game));
        // The focus is parked on the screen itself, which keeps it away from the other buttons
        // until Spin is enabled again.
        QCOMPARE(QApplication::focusWidget(), game->game_screen());
        QTRY_VERIFY(game->spin_button()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->spin_button()));
        // Spin's last repaint comes with whatever else was to be repainted when the spin ended.
        QTRY_VERIFY(spin.count >= 2);
        // Has to come after the wait for Spin's second paint, since an unwanted repaint of this
        // button would arrive together with that one.
        QCOMPARE(unchanged.count, 0);
        QVERIFY(answers.unexpected().empty());
    }

    // Escape opens a modal box and press() does not return until it is closed, so a timer acts as
    // the player from within the box's event loop.
    void space_in_a_dialog_presses_its_focused_button_and_spins_nothing() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        QString pressed;
        int polls = 0;
        bool gave_up = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&pressed, &polls, &gave_up, &poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A player's key reaches the box once it holds the keyboard; before that it goes to the game's
            // window, whose Spin keys take it.
            if (box == nullptr || QApplication::activeWindow() != box) {
                return;
            }
            auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            // Gives up in two cases: after 200 ticks with the box active, about two seconds at 10
            // ms each, or when Space was already pressed and the box is still there.
            if (++polls > 200 || (button != nullptr && !pressed.isEmpty())) {
                poll.stop();
                gave_up = true;
                box->reject(); // the test fails below rather than waiting on the box for ever
                return;
            }
            if (button != nullptr) {
                // The caption is noted before the key, which is expected to close the box.
                pressed = button->text();
                QTest::keyClick(button, Qt::Key_Space);
            }
        });
        poll.start(10);
        press(Qt::Key_Escape);
        poll.stop();
        // The default No was pressed: the game goes on, and the key did not reach Spin.
        QVERIFY2(!gave_up, "the box stayed open after Space on its focused button");
        // text() keeps the ampersand that marks the shortcut letter.
        QCOMPARE(pressed, QStringLiteral("&No"));
        QCOMPARE(game.current_screen(), game->game_screen());
        QCOMPARE(game->state().deadline, 50);
        QVERIFY(!spinning(game));
        // Asks the window and not the application: a window remembers its focus widget even while
        // it has not yet got its activation back from the box.
        QCOMPARE(game.window().focusWidget(), static_cast<QWidget *>(game->spin_button()));
    }

    // The Tab order checked here is Spin, タイトルへ戻る, the tiles in the order of item_widgets(), then
    // 購入, and back over the tiles with Shift+Tab.
    void tab_goes_through_the_tiles_in_reading_order_and_on_to_purchase() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->back_to_title_button()));
        for (ShopItemWidget *tile : game->item_widgets()) {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tile));
        }
        // Needed before the next Tab, because Tab passes over a disabled button.
        press(Qt::Key_Space); // selects the last tile, which enables 購入
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->purchase_button()));
        const QList<ShopItemWidget *> tiles = game->item_widgets();
        for (auto tile = tiles.crbegin(); tile != tiles.crend(); ++tile) {
            // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier. The first one
            // leads from 購入 to the last tile, hence the reversed loop.
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(*tile));
        }
    }

    // A mouse click selects a tile without taking the focus, so a Space after it still goes to
    // Spin.
    void a_click_on_a_tile_leaves_the_focus_on_spin() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        QTest::mouseClick(game->item_widgets()[1], Qt::LeftButton);
        QCOMPARE(game->selected_item_widget(), game->item_widgets()[1]);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->spin_button()));
    }

    // 購入 is greyed out after a purchase. Qt would hand its focus on to the next control in the Tab chain,
    // タイトルへ戻る while Spin is greyed out too (the reels turning, the quota's dialog), where the next
    // Space, meant as a spin, asks to leave the game.
    void after_a_purchase_the_next_space_spins_data() {
        QTest::addColumn<bool>("with_mouse");
        QTest::addColumn<bool>("while_spinning");
        QTest::addColumn<double>("money");
        QTest::addColumn<int>("tickets");
        QTest::addColumn<bool>("bought");
        // Kit costs 3 tickets: the rows with 3 can just pay for it, the one with 2 cannot. Money
        // of 5100 lies above the quota of 5000 and brings up the dialog about going on.
        QTest::newRow("keys") << false << false << 100.0 << 3 << true;
        QTest::newRow("keys while the reels turn") << false << true << 100.0 << 3 << true;
        QTest::newRow("keys, quota reached, まだ続ける") << false << false << 5100.0 << 3 << true;
        QTest::newRow("mouse") << true << false << 100.0 << 3 << true;
        // Refused: 購入 stays enabled and keeps the focus, and Space asks again.
        QTest::newRow("keys, too few tickets") << false << false << 100.0 << 2 << false;
    }

    void after_a_purchase_the_next_space_spins() {
        QFETCH(bool, with_mouse);
        QFETCH(bool, while_spinning);
        QFETCH(double, money);
        QFETCH(int, tickets);
        QFETCH(bool, bought);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        DialogAnswerer answers;
        // Read from the state before the money is changed: with a quota of 5000, 100 gives false
        // and 5100 gives true.
        const bool reaches_quota = money >= game->state().quota;
        if (reaches_quota) {
            // The answer is prepared in advance, because the dialog comes up during the purchase
            // and blocks until it is answered.
            answers.click(QStringLiteral("まだ続ける"));
        }
        // Written straight into the state, after the game has begun and set its own starting
        // values.
        game->state().money = money;
        game->state().tickets = tickets;
        if (while_spinning) {
            press(Qt::Key_Space);
            QVERIFY(spinning(game));
        }

        ShopItemWidget *kit = game->item_widgets()[3]; // 救急安定キット, 3 tickets
        if (with_mouse) {
            QTest::mouseClick(kit, Qt::LeftButton);
            QTest::mouseClick(game->purchase_button(), Qt::LeftButton);
        } else {
            kit->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Space);
            QCOMPARE(game->selected_item_widget(), kit);
            // Stops at タイトルへ戻る as well: if Tab missed 購入, the loop would otherwise go round the
            // chain without end. The comparison after it then tells which of the two was reached.
            while (QApplication::focusWidget() != game->purchase_button() &&
                   QApplication::focusWidget() != game->back_to_title_button()) {
                press(Qt::Key_Tab);
            }
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->purchase_button()));
            press(Qt::Key_Space);
        }
        // A purchase takes 3 tickets to 0; a refused one leaves the 2 as they were.
        QCOMPARE(game->state().tickets, bought ? tickets - 3 : tickets);
        QCOMPARE(game->state().is_endless_mode, reaches_quota);
        if (reaches_quota) {
            // The window manager gives the window back its activation when the dialog closes.
            game.window().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&game.window()));
        }
        // Checked at once, while the reels may still be turning and Spin is disabled, which is
        // when the focus could slip to this button.
        QVERIFY(QApplication::focusWidget() != game->back_to_title_button());

        QTRY_VERIFY(!spinning(game));
        QTRY_VERIFY(game->spin_button()->isEnabled());
        QCOMPARE(QApplication::focusWidget(),
                 bought ? static_cast<QWidget *>(game->spin_button()) : game->purchase_button());
        // Read after any earlier spin has ended. In the row with turning reels it is already 49,
        // so the next spin must bring it to 48.
        const int deadline = game->state().deadline;
        press(Qt::Key_Space);
        QCOMPARE(spinning(game), bought);
        // Endless mode spins without using up the deadline, so the quota row expects the same
        // number as before.
        QCOMPARE(game->state().deadline, bought && !reaches_quota ? deadline - 1 : deadline);
        if (!bought) {
            QCOMPARE(game->result_label()->text(), QStringLiteral("引換券が足りません！"));
        }
        QCOMPARE(answers.seen().size(), std::size_t(reaches_quota ? 1 : 0));
        QVERIFY(answers.unexpected().empty());
        // Lets the last spin run out before the fixture is destroyed.
        QTRY_VERIFY(!spinning(game));
    }

    // The tiles stand two to a row, so an index is row times 2 plus column. Down from 1 gives 3
    // and up from 5 gives 3; at an edge the focus stays put and does not wrap, so Right on 3 stays
    // on 3.
    void arrow_keys_move_within_the_tile_grid_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 2 << int(Qt::Key_Right) << 3;
        QTest::newRow("left") << 3 << int(Qt::Key_Left) << 2;
        QTest::newRow("down") << 1 << int(Qt::Key_Down) << 3;
        QTest::newRow("up") << 5 << int(Qt::Key_Up) << 3;
        QTest::newRow("right at the right edge") << 3 << int(Qt::Key_Right) << 3;
        QTest::newRow("left at the left edge") << 4 << int(Qt::Key_Left) << 4;
        QTest::newRow("up in the top row") << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("down in the bottom row") << 7 << int(Qt::Key_Down) << 7;
    }

    void arrow_keys_move_within_the_tile_grid() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        game->item_widgets()[from]->setFocus(Qt::TabFocusReason);
        press(key);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(game->item_widgets()[to]));
        // Moving the focus selects nothing; that takes Space, Return or a click.
        QVERIFY(game->selected_item_widget() == nullptr);
    }

    void a_key_on_a_focused_tile_selects_it_as_a_click_does_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }

    // Plays the same two choices in two games, one by mouse and one by key, and takes the mouse
    // game as the standard for description and styles.
    void a_key_on_a_focused_tile_selects_it_as_a_click_does() {
        QFETCH(int, key);
        GameFixture clicked(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        clicked->start_game();
        // The event goes straight to the tile, so this game needs neither a shown window nor the
        // focus.
        QTest::mousePress(clicked->item_widgets()[0], Qt::LeftButton);
        QTest::mousePress(clicked->item_widgets()[4], Qt::LeftButton);

        GameFixture keyed(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(keyed);
        // Two tiles one after the other, so that the second choice also has to undo the first.
        for (int index : {0, 4}) {
            keyed->item_widgets()[index]->setFocus(Qt::TabFocusReason);
            press(key);
        }
        QCOMPARE(keyed->selected_item_widget(), keyed->item_widgets()[4]);
        QCOMPARE(keyed->item_desc_label()->text(), clicked->item_desc_label()->text());
        QVERIFY(keyed->purchase_button()->isEnabled());
        // Compares the whole row of tiles and not just the chosen one, which would also show a
        // selection mark left behind on tile 0.
        for (int index = 0; index < keyed->item_widgets().size(); ++index) {
            QCOMPARE(keyed->item_widgets()[index]->styleSheet(),
                     clicked->item_widgets()[index]->styleSheet());
        }
        QCOMPARE(keyed->item_widgets()[4]->styleSheet().count(kSelected), 2);
        // Space on 購入 then buys, and a key on a tile never spins.
        keyed->state().tickets = 3;
        // From the fifth tile over the tiles after it to 購入.
        for (int tile = 4; tile < keyed->item_widgets().size(); ++tile) {
            // The loop starts at tile 4, the focused one: with eight tiles it presses Tab four
            // times, over 5, 6 and 7 to 購入.
            press(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(keyed->purchase_button()));
        press(Qt::Key_Space);
        QCOMPARE(keyed->state().tickets, 0);
        QCOMPARE(keyed->result_label()->text(), QStringLiteral("『シンキングトランジスタ』を購入しました！"));
        // Still 50: none of the keys pressed on the tiles or on 購入 started a spin.
        QCOMPARE(keyed->state().deadline, 50);
    }

    // Counts pixels in a picture of the tile, since the focus mark is painted and does not appear
    // in the style sheet.
    void the_focus_mark_shows_apart_from_the_borders_and_leaves_the_style_sheet() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        start_shown_game(game);
        ShopItemWidget *tile = game->item_widgets()[2];
        const QColor mark(shop_styles::kFocusMarkColour);
        const auto mark_pixels = [&] {
            const QImage image = tile->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // A pixel counts if red, green and blue each differ from the mark's colour by
                    // less than 40, so slightly blended edge pixels count too.
                    count +=
                        (qAbs(pixel.red() - mark.red()) < 40 && qAbs(pixel.green() - mark.green()) < 40 &&
                         qAbs(pixel.blue() - mark.blue()) < 40)
                            ? 1
                            : 0;
                }
            }
            return count;
        };
        QCOMPARE(mark_pixels(), 0);
        game->select(tile->item_name());
        // Still zero with the tile selected, which shows that the selection's green border is not
        // mistaken for the focus mark.
        QCOMPARE(mark_pixels(), 0);
        // Taken after the selection, so a difference later on could come from the focus alone.
        const QString style = tile->styleSheet();
        tile->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tile->hasFocus());
        // Dots all round the tile, on top of the selection's border.
        QVERIFY2(mark_pixels() > 100, qPrintable(QString::number(mark_pixels())));
        QCOMPARE(tile->styleSheet(), style);
        // Right moves the focus from tile 2 to tile 3, and the mark has to leave the old tile.
        press(Qt::Key_Right);
        QCOMPARE(mark_pixels(), 0);
    }

    void each_tile_is_one_pressable_button_named_with_its_item_and_cost() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        for (ShopItemWidget *tile : game->item_widgets()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tile);
            QVERIFY(face != nullptr);
            QCOMPARE(face->role(), QAccessible::Button);
            QCOMPARE(face->text(QAccessible::Name),
                     QStringLiteral("%1、引換券%2枚").arg(tile->item_name()).arg(tile->item_data().cost));
            QCOMPARE(face->text(QAccessible::Description), tile->item_data().desc);
            // No children: a screen reader meets the tile as one button and does not step through
            // the labels inside it.
            QCOMPARE(face->childCount(), 0);
            QVERIFY(face->state().selectable);
            QVERIFY(!face->state().selected);
            QVERIFY(face->actionInterface() != nullptr);
            // The press action has to be offered by name, as assistive programs find it through
            // this list.
            QVERIFY(
                face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        // One name written out in full, so that the wording is also checked without building it
        // from the item's own data.
        QCOMPARE(QAccessible::queryAccessibleInterface(game->item_widgets()[1])->text(QAccessible::Name),
                 QStringLiteral("暁の途、引換券2枚"));
    }

    // Uses the action that a screen reader would trigger, with no mouse or key event and without
    // showing the window.
    void pressing_a_tile_through_accessibility_selects_it() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        ShopItemWidget *first = game->item_widgets()[0];
        ShopItemWidget *second = game->item_widgets()[5];
        QAccessible::queryAccessibleInterface(first)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(game->selected_item_widget(), first);
        QVERIFY(game->purchase_button()->isEnabled());
        QVERIFY(QAccessible::queryAccessibleInterface(first)->state().selected);

        QAccessible::queryAccessibleInterface(second)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        // One tile is selected at a time: pressing the second must clear the state reported for
        // the first.
        QVERIFY(!QAccessible::queryAccessibleInterface(first)->state().selected);
        QVERIFY(QAccessible::queryAccessibleInterface(second)->state().selected);

        // A purchase ends the selection, for the screen reader too.
        game->state().tickets = 5;
        // The 5 tickets have to cover the second tile's cost, because a refused purchase would not
        // end the selection.
        game->purchase_button()->click();
        QVERIFY(!QAccessible::queryAccessibleInterface(second)->state().selected);
    }

    void the_reel_cells_read_in_row_order_and_a_winning_cell_says_so() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        // Replaces the drawn symbols with a known grid; show_grid() then brings the labels into
        // line with it.
        game->rules().grid_results() = grid_of(kWorkedExample);
        game->slot_panel()->show_grid(game->rules().grid_results());
        // The cells are children of the labels' common parent, so that widget is asked for the
        // grid's interface.
        QAccessibleInterface *grid =
            QAccessible::queryAccessibleInterface(game->grid_label(0, 0)->parentWidget());
        QVERIFY(grid != nullptr);
        QCOMPARE(grid->childCount(), 15);
        for (int index = 0; index < 15; ++index) {
            QAccessibleInterface *cell = grid->child(index);
            // Children run row by row: index 7 is row 2, column 1, which holds ♥ and is described,
            // counting from one, as 3行2列.
            QCOMPARE(cell->object(), static_cast<QObject *>(game->grid_label(index / 3, index % 3)));
            QCOMPARE(cell->text(QAccessible::Name), kWorkedExample[index / 3].mid(index % 3, 1));
            QCOMPARE(cell->text(QAccessible::Description),
                     QStringLiteral("%1行%2列").arg(index / 3 + 1).arg(index % 3 + 1));
        }

        game->check_win();
        int winners = 0;
        for (int index = 0; index < 15; ++index) {
            QLabel *label = game->grid_label(index / 3, index % 3);
            // Whether a cell won is read from its style, so this test ties what is spoken to what
            // is seen.
            const bool won = label->styleSheet() == SlotPanel::win_reel_style();
            const QString symbol = kWorkedExample[index / 3].mid(index % 3, 1);
            QCOMPARE(grid->child(index)->text(QAccessible::Name),
                     won ? QStringLiteral("%1、当たり").arg(symbol) : symbol);
            winners += won ? 1 : 0;
        }
        // Needs winners and losers both; with a grid of one kind, half of the comparison above
        // would go untested.
        QVERIFY(winners > 0 && winners < 15);

        // Taking the colours off must also take 当たり out of the names, or the next grid would be
        // read with old wins.
        game->slot_panel()->reset_colors();
        for (int index = 0; index < 15; ++index) {
            QCOMPARE(grid->child(index)->text(QAccessible::Name),
                     kWorkedExample[index / 3].mid(index % 3, 1));
        }
    }

    void the_result_and_status_lines_read_as_plain_text() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        game->start_spin();
        QCOMPARE(QAccessible::queryAccessibleInterface(game->result_label())->text(QAccessible::Name),
                 QStringLiteral("Spinning..."));
        // The line is expected to read 50 still, although the spin has begun: it shows the value
        // from before the spin while the columns turn.
        QCOMPARE(QAccessible::queryAccessibleInterface(game->status_label())->text(QAccessible::Name),
                 QStringLiteral("所持金: 100 ZOL | 引換券: 0枚 | ノルマ: 5000 | 期限: 50"));
        QCOMPARE(QAccessible::queryAccessibleInterface(game->active_effects_label())->text(QAccessible::Name),
                 QStringLiteral("なし"));
        // The spin was started just to get the running text, and is left to finish before the game
        // goes away.
        QTRY_VERIFY(!spinning(game));
    }

    // A screen reader counts a scroll area's children, then asks for each by index; a scroll bar hidden in
    // between (the screen being left) leaves its index past the end, which must answer nothing.
    void a_scroll_area_answers_a_stale_child_index_with_nothing() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        // A size at which the achievement list does not fit in height, so that the vertical scroll
        // bar appears.
        game.window().resize(1100, 700);
        game.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&game.window()));
        game->show_achievement_screen();
        QScrollArea *area = game->achievement_screen()->scroll_area;
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        // The same interface is kept across the change of screen, as a screen reader would hold on
        // to it.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(area);
        QVERIFY(face != nullptr);
        QCOMPARE(face->role(), QAccessible::Client);
        // The list, then the vertical scroll bar's container, as Qt tells them.
        QCOMPARE(face->childCount(), 2);
        QCOMPARE(face->child(0)->object(), static_cast<QObject *>(area->viewport()));
        QCOMPARE(face->child(1)->object(), static_cast<QObject *>(area->verticalScrollBar()->parentWidget()));
        QCOMPARE(face->indexOfChild(face->child(1)), 1);
        // The count from before the change, 2, stands for the number that a reader still has in
        // mind later.
        const int counted = face->childCount();

        // Leaving the screen hides the scroll bar, which drops the count from 2 to 1 and makes
        // index 1 stale.
        game->show_title_screen();
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
        QCOMPARE(face->childCount(), 1);
        // Tries 1, 2 and 3: the index that was valid a moment ago and two that lie past the old
        // end.
        for (int stale = 1; stale < counted + 2; ++stale) {
            QCOMPARE(face->child(stale), nullptr);
        }
        QCOMPARE(face->child(-1), nullptr);
        // The list itself must still answer at index 0, so the guard does not refuse valid
        // indexes.
        QCOMPARE(face->child(0)->object(), static_cast<QObject *>(area->viewport()));
    }
};

RILLMINT_TEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"

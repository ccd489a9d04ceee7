// The main window: construction, the screen stack, keys, the game screen's slot panel and the game state.
#include "achievements/achievement_popup.h"
#include "achievements/achievement_screen.h"
#include "app/window_placement.h"
#include "game/active_effects.h"
#include "game/effects.h"
#include "game/shop_table.h"
#include "screens/credits_screen.h"
#include "screens/reel_grid.h"
#include "screens/shop_item_widget.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// Lets every pending layout and paint happen.
void settle() {
    // One round is not enough: a layout request handled in one round can resize children, which
    // posts further layout requests and paints for the next. The fixed count makes this return
    // even while timers keep running.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Maps the widget's top left corner to the coordinates of its top-level window, so that widgets
// with different parents can be compared with each other and with the window's own rect.
QRect rect_in_window(QWidget *widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Builds the text that names a widget in a failure message: its class, the first 30 characters of
// its text, then its place in the window. A widget that is neither a label nor a button gets an
// empty text.
QString describe(QWidget *widget) {
    const auto *label = qobject_cast<QLabel *>(widget);
    const auto *button = qobject_cast<QAbstractButton *>(widget);
    const QString text = label != nullptr ? label->text() : button != nullptr ? button->text() : QString();
    const QRect place = rect_in_window(widget);
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text.left(30))
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

// The labels and buttons a player sees on `screen`, but not those inside a scroll area, which shows
// its content a part at a time by design.
QList<QWidget *> shown_labels_and_buttons(QWidget *screen) {
    QList<QWidget *> shown;
    // The search goes through all levels below `screen`, so widgets nested in panels are found
    // without walking the panels here.
    const auto widgets = screen->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const bool label_or_button =
            qobject_cast<QLabel *>(widget) != nullptr || qobject_cast<QAbstractButton *>(widget) != nullptr;
        bool scrolled = false;
        // The walk covers the ancestors strictly between the widget and `screen`. One scroll area
        // on the way is enough, however deep the widget lies inside it.
        for (QWidget *up = widget->parentWidget(); up != nullptr && up != screen; up = up->parentWidget()) {
            scrolled = scrolled || qobject_cast<QAbstractScrollArea *>(up) != nullptr;
        }
        // isVisible() is also false when an ancestor is hidden or the window has not been shown,
        // so callers must show the window and switch to `screen` first, or the list comes back
        // empty.
        if (label_or_button && !scrolled && widget->isVisible()) {
            shown.append(widget);
        }
    }
    return shown;
}

// Whether the widget has the room its content needs: a wrapped label the height of its lines, any other
// label or button at least its smallest size.
bool shows_whole(QWidget *widget) {
    const auto *label = qobject_cast<QLabel *>(widget);
    if (label != nullptr && label->wordWrap()) {
        // The height a wrapped label needs depends on the width the layout gave it: the narrower
        // it is, the more lines it takes. A fixed size hint would not tell whether the last line
        // is cut off.
        return label->height() >= label->heightForWidth(label->width());
    }
    if (qobject_cast<ReelCell *>(widget) != nullptr) {
        return true; // its symbol is drawn to its size
    }
    const QSize needed = widget->minimumSizeHint();
    return widget->width() >= needed.width() && widget->height() >= needed.height();
}

// Counts events of the given types at the objects it is installed on.
class EventCounter : public QObject {
public:
    explicit EventCounter(QList<QEvent::Type> types) : types_(std::move(types)) {}
    int count() const { return count_; }

protected:
    // Returning false passes every event on to its object, so counting changes nothing in the
    // behaviour under test. One counter may be installed on several objects; their events then add
    // up in the same count.
    bool eventFilter(QObject *, QEvent *event) override {
        if (types_.contains(event->type())) {
            count_ += 1;
        }
        return false;
    }

private:
    QList<QEvent::Type> types_;
    int count_ = 0;
};

} // namespace

// Tests the main window through GameFixture, and a few helpers (window placement, the effect map,
// the random sources) on their own. Each test that needs a window builds its own fixture, so no
// game state carries over from one test to the next. A slot ending in `_data` supplies rows to the
// slot of the same name, which then runs once per row. A failed QCOMPARE or QVERIFY leaves the
// slot at once, so later lines may rely on the earlier checks.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void construction_shows_the_title_screen_over_four_stacked_screens() {
        // With Screens::Waiting the stack still holds nothing but the title screen, which the
        // checks before show() depend on.
        GameFixture game(GameFixture::Assets::Project, nullptr, GameFixture::Screens::Waiting);
        Rillmint &window = game.window();
        QCOMPARE(window.windowTitle(), QStringLiteral("Rillmint(リルミント)"));
        QCOMPARE(window.geometry(), QRect(100, 100, 1100, 700));
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(game->title_screen()));
        QCOMPARE(window.centralWidget(), static_cast<QWidget *>(game->screens()));
        // The game screen is built, and it, the staff roll and the achievement list join the stack, once the
        // title screen has been drawn; so is the window's icon set.
        QCOMPARE(game->screens()->count(), 1);
        QCOMPARE(game->game_screen(), nullptr);
        QVERIFY(window.windowIcon().isNull());
        window.show();
        // The other screens join from the event loop and not inside show(), so the count is polled
        // while events run. A plain QCOMPARE here would see 1.
        QTRY_COMPARE(game->screens()->count(), 4);
        QCOMPARE(game->screens()->widget(0), static_cast<QWidget *>(game->title_screen()));
        QCOMPARE(game->screens()->widget(1), game->game_screen());
        QCOMPARE(game->screens()->widget(2), static_cast<QWidget *>(game->credits_screen()));
        QCOMPARE(game->screens()->widget(3), static_cast<QWidget *>(game->achievement_screen()));
        // Joining the stack must not switch screens: the player still sees the title after three
        // more widgets have been added.
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(game->title_screen()));
        QVERIFY(!game->credits_screen()->isVisible());
        QVERIFY(!game->achievement_screen()->isVisible());
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(game->notification_label() != nullptr);
        // As a child of the game screen, the notification label is shown and hidden together with
        // it.
        QCOMPARE(game->notification_label()->parentWidget(), game->game_screen());
    }

    // `place` is an index both into the stack and into the array of screens in the test. Place 0
    // has no row, as the title screen is in the stack from the start.
    void a_screen_shown_before_the_first_paint_joins_the_stack_in_its_place_data() {
        QTest::addColumn<int>("place");
        QTest::newRow("the game screen") << 1;
        QTest::newRow("the staff roll") << 2;
        QTest::newRow("the achievement list") << 3;
    }

    void a_screen_shown_before_the_first_paint_joins_the_stack_in_its_place() {
        QFETCH(int, place);
        GameFixture game(GameFixture::Assets::None, nullptr, GameFixture::Screens::Waiting);
        Rillmint &window = game.window();
        // The window has not been shown yet, so the screen asked for cannot have joined after a
        // first paint; the call itself has to see to it.
        if (place == 1) {
            game->start_game();
        } else if (place == 2) {
            game->show_credits_screen();
        } else {
            game->show_achievement_screen();
        }
        // The array must be filled after the call above, because game_screen() is null until the
        // game screen is built. The next check also requires it to exist when only the staff roll
        // or the achievement list was asked for.
        QWidget *const screens[] = {game->title_screen(), game->game_screen(), game->credits_screen(),
                                    game->achievement_screen()};
        QVERIFY(screens[1] != nullptr);
        QCOMPARE(game.current_screen(), screens[place]);
        // An index of 3 is possible only when three widgets already stand in front. Simply
        // appending the achievement list behind the title screen would give 1 and fail here.
        QCOMPARE(game->screens()->indexOf(screens[place]), place);
        // A widget without a parent would be a top-level window of its own; this makes sure the
        // screen opened inside the main window.
        QCOMPARE(screens[place]->window(), static_cast<QWidget *>(&window));
        // The rest follow, each in its place.
        QTRY_COMPARE(game->screens()->count(), 4);
        for (int index = 0; index < 4; ++index) {
            QCOMPARE(game->screens()->widget(index), screens[index]);
        }
    }

    void construction_fixes_the_starting_constants_and_tables() {
        GameFixture game;
        QCOMPARE(game->rules().start().initial_money, 100);
        QCOMPARE(game->rules().start().initial_tickets, 0);
        QCOMPARE(game->rules().start().initial_quota, 5000);
        QCOMPARE(game->rules().start().initial_deadline, 50);
        // The seven is the full-width character, so text holding an ASCII 7 does not match this
        // symbol.
        QCOMPARE(symbol_texts(), (QStringList{"７", "♥", "★", "●", "♪"}));
        QCOMPARE(symbol_table().size(), std::size_t(5));
        QCOMPARE(symbol_table()[0].value, 7);
        QCOMPARE(symbol_table()[4].value, 1);
        // The window's game sells the shop's table.
        QCOMPARE(&game->rules().shop_items(), &shop_table());
        QCOMPARE(game->spin_button()->text(), QStringLiteral("スピン！ (5 ZOL)"));
        // Until a first spin the stored outcome has kNoSymbol in each of its cells.
        for (const auto &row : game->rules().grid_results()) {
            for (Symbol cell : row) {
                QCOMPARE(cell, kNoSymbol);
            }
        }
        QVERIFY(!game->any_column_turning());
    }

    void escape_on_the_game_screen_asks_and_no_keeps_the_game() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        game->start_game();
        // Both values differ from the starting 100 and 50, so a game restarted by mistake would
        // show in the checks at the end.
        game->state().money = 321;
        game->state().deadline = 7;
        // The status line is read as it stands, without being refreshed after the direct changes
        // to the state. What matters is only that it is the same after the dialog.
        const QString status = game.status_text();

        DialogAnswerer answers;
        // The answer is queued before the key press, because a modal box can run its own event
        // loop and keep keyClick() from returning until someone closes it.
        answers.click(QMessageBox::No);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(answers.seen().size(), std::size_t(1));
        const SeenDialog &asked = answers.seen().front();
        QCOMPARE(asked.title, QStringLiteral("確認"));
        QCOMPARE(asked.text,
                 QStringLiteral("タイトル画面に戻りますか？\n（現在のゲームの進捗は失われます）"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        // With No as the default button, pressing Enter without reading the question keeps the
        // game.
        QCOMPARE(asked.default_button, QStringLiteral("No"));
        QCOMPARE(game.current_screen(), game->game_screen());
        QCOMPARE(game->state().money, 321.0);
        QCOMPARE(game->state().deadline, 7);
        QCOMPARE(game.status_text(), status);
    }

    void escape_answered_yes_returns_to_the_title_and_keeps_the_state_until_the_next_game() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        game->start_game();
        game->state().money = 321;

        DialogAnswerer answers;
        answers.click(QMessageBox::Yes);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(game->title_screen()));
        // Going back to the title resets nothing: the old 321 stays readable in the state. It is
        // start_game() that sets 100 again, so code running on the title screen still sees the
        // values of the last game.
        QCOMPARE(game->state().money, 321.0);

        game->start_game();
        QCOMPARE(game->state().money, 100.0);
        QCOMPARE(game->state().tickets, 0);
        QCOMPARE(game->state().quota, 5000);
        QCOMPARE(game->state().deadline, 50);
        QVERIFY(game->state().active_effects.empty());
        QVERIFY(!game->state().is_endless_mode);
    }

    // The numbers are places in the stack. Place 1, the game screen, is missing because Escape
    // does ask there.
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
        // For place 0 nothing is called, as the window starts on the title screen.
        if (screen == 2) {
            game->show_credits_screen();
        } else if (screen == 3) {
            game->show_achievement_screen();
        }
        DialogAnswerer answers;
        QTest::keyClick(&window, Qt::Key_Escape);
        // Gives a dialog opened from a posted event or a short timer the time to appear. Without
        // the wait the checks could pass just before it opens.
        QTest::qWait(50);
        QVERIFY(answers.seen().empty());
        QVERIFY(answers.unexpected().empty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(game->screens()->currentIndex(), screen);
    }

    void the_reel_grid_is_fifteen_square_cells_ten_apart_row_zero_on_top() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        game->start_game();
        // Cell sizes and positions mean nothing until the window has been shown and laid out, so
        // all measuring comes after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *grid = qobject_cast<QGridLayout *>(game->grid_label(0, 0)->parentWidget()->layout());
        QVERIFY(grid != nullptr);
        QCOMPARE(grid->spacing(), 10);
        // Fifteen items are five rows of three cells, with no spacer or other widget among them.
        QCOMPARE(grid->count(), 15);
        const QSize cell_size = game->grid_label(0, 0)->size();
        QCOMPARE(cell_size.width(), cell_size.height());
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                QCOMPARE(grid->itemAtPosition(row, column)->widget(), game->grid_label(row, column));
                QLabel *cell = game->grid_label(row, column);
                QCOMPARE(cell->size(), cell_size);
                QCOMPARE(cell->alignment(), Qt::AlignCenter);
                if (row > 0) {
                    // The distance between the tops of two neighbours is one cell plus the gap:
                    // cells of 100 px would have their tops 110 px apart.
                    QCOMPARE(cell->y() - game->grid_label(row - 1, column)->y(), cell_size.height() + 10);
                    QCOMPARE(cell->x(), game->grid_label(row - 1, column)->x());
                }
                if (column > 0) {
                    QCOMPARE(cell->x() - game->grid_label(row, column - 1)->x(), cell_size.width() + 10);
                    QCOMPARE(cell->y(), game->grid_label(row, column - 1)->y());
                }
            }
        }
    }

    void the_window_keeps_its_size_when_the_screens_join_and_a_game_starts() {
        GameFixture game(GameFixture::Assets::Project, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A stacked widget's minimum size takes in all its pages, hidden ones too. A joining
        // screen that needs more room would therefore push the window larger while the title is
        // still on show.
        QTRY_COMPARE(game->screens()->count(), 4);
        settle();
        QCOMPARE(window.geometry(), QRect(100, 100, 1100, 700));

        game->start_game();
        settle();
        QCOMPARE(window.geometry(), QRect(100, 100, 1100, 700));

        // A spin to its end: new texts in the status and result lines.
        game->start_spin();
        // The enabled spin button is the sign that the spin is over. This relies on start_spin()
        // having disabled it before returning; otherwise the wait would end at once and the texts
        // of the finished spin would not be tested.
        QTRY_VERIFY_WITH_TIMEOUT(game->spin_button()->isEnabled(), 5000);
        settle();
        QCOMPARE(window.geometry(), QRect(100, 100, 1100, 700));
        // Every screen fits the smallest window the game is made for.
        QVERIFY(window.minimumSize().width() <= 1024);
        QVERIFY(window.minimumSize().height() <= 640);
    }

    // The rows with endless mode and all the effects are the crowded case, with the credits button
    // and the longest effects text. They run at the smallest and the largest size.
    void the_game_screen_shows_everything_without_overlap_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<bool>("every_effect");
        QTest::newRow("1024 x 640") << QSize(1024, 640) << false << false;
        QTest::newRow("1024 x 640, endless mode, every lasting effect") << QSize(1024, 640) << true << true;
        QTest::newRow("1100 x 700") << QSize(1100, 700) << false << false;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false << false;
        QTest::newRow("1920 x 1080, endless mode, every lasting effect") << QSize(1920, 1080) << true << true;
    }

    void the_game_screen_shows_everything_without_overlap() {
        QFETCH(QSize, size);
        QFETCH(bool, endless);
        QFETCH(bool, every_effect);
        GameFixture game(GameFixture::Assets::Project, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        window.resize(size);
        if (endless) {
            // 5100 is just above the quota of 5000 that a new game starts with.
            game->state().money = 5100;
            game->enter_endless_mode();
        }
        if (every_effect) {
            // The kinds of record differ by effect: two lists of durations here, a plain flag for
            // path_of_dawn, a charge count for dancing_capacitor and a single duration for the
            // others.
            game->state().active_effects.insert_or_assign(effect_id::sprouting_life,
                                                          DurationRecords{{3}, {1}});
            game->state().active_effects.insert_or_assign(effect_id::path_of_dawn, true);
            game->state().active_effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{2});
            game->state().active_effects.insert_or_assign(effect_id::glittering_morning_sun,
                                                          DurationRecord{9});
            game->state().active_effects.insert_or_assign(effect_id::dancing_capacitor, ChargesRecord{3});
            game->state().active_effects.insert_or_assign(effect_id::corruption, DurationRecord{9});
            // The records above were written straight into the state, which does not touch the
            // labels; this call brings the shown text up to date.
            game->update_status();
        }
        // The selection comes before settle(), so that any change it makes to the item description
        // is laid out before anything is measured.
        game->select(game->item_widgets().last()->item_name());
        settle();
        // Qt does not let a window become smaller than its minimum size, so at 1024 x 640 this
        // fails as soon as the content demands more room.
        QCOMPARE(window.size(), size);

        const QRect inside_window = window.rect();
        const QList<QWidget *> shown = shown_labels_and_buttons(game->game_screen());
        // These two loops must come before the geometry checks. The last loop looks only at
        // widgets that were found, so a cell or button that had vanished from the screen would
        // otherwise go unnoticed.
        for (QLabel *cell : game->grid_labels()) {
            QVERIFY(shown.contains(cell));
        }
        for (QWidget *widget :
             {static_cast<QWidget *>(game->status_label()), static_cast<QWidget *>(game->spin_button()),
              static_cast<QWidget *>(game->active_effects_label()),
              static_cast<QWidget *>(game->result_label()),
              static_cast<QWidget *>(game->back_to_title_button()),
              static_cast<QWidget *>(game->item_desc_label()),
              static_cast<QWidget *>(game->purchase_button())}) {
            QVERIFY2(shown.contains(widget), qPrintable(describe(widget)));
        }
        QCOMPARE(shown.contains(game->credits_button()), endless);
        for (QWidget *widget : shown) {
            const QRect place = rect_in_window(widget);
            QVERIFY2(inside_window.contains(place), qPrintable(describe(widget)));
            QVERIFY2(shows_whole(widget), qPrintable(describe(widget)));
            for (QWidget *other : shown) {
                if (other != widget) {
                    // Widgets may touch but not share a pixel. A rect at y 0 with height 50 ends
                    // at row 49, so it does not intersect one that starts at y 50. Each pair is
                    // met twice, once from either side.
                    QVERIFY2(!place.intersects(rect_in_window(other)),
                             qPrintable(describe(widget) + QStringLiteral(" overlaps ") + describe(other)));
                }
            }
        }
    }

    // "Larger than designed" means a cell side above 100 px, the size the style's 50 px symbol is
    // made for.
    void reel_cells_follow_the_room_with_symbols_scaled_to_them_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("larger_than_designed");
        QTest::newRow("1024 x 640") << QSize(1024, 640) << false;
        QTest::newRow("1100 x 700") << QSize(1100, 700) << false;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << true;
    }

    void reel_cells_follow_the_room_with_symbols_scaled_to_them() {
        QFETCH(QSize, size);
        QFETCH(bool, larger_than_designed);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        window.resize(size);
        settle();
        // grid_label() hands out a QLabel pointer; the cast holds as long as the panel builds its
        // cells as ReelCell.
        auto *cell = static_cast<ReelCell *>(game->grid_label(2, 1));
        const int side = cell->width();
        QCOMPARE(cell->height(), side);
        QCOMPARE(side > 100, larger_than_designed);
        // The grid leaves no room unused that would make every cell larger.
        auto *grid = static_cast<ReelGrid *>(cell->parentWidget());
        // Three columns have two gaps of 10 px and five rows have four. A side of 100 takes 320 x
        // 540, and a side of 101 would take 323 x 545; the check demands that this next size no
        // longer fits in at least one direction.
        QVERIFY(3 * (side + 1) + 20 > grid->width() || 5 * (side + 1) + 40 > grid->height());
        // The style's 50 px symbol is for a 100 px cell; the style itself is the same at every size.
        QCOMPARE(cell->font().pixelSize(), 50);
        // The symbol is half as high as its cell, rounded to whole pixels: a side of 150 gives 75.
        // The font from the style sheet stays at 50, so the scaled size has to be read from
        // symbol_font().
        QCOMPARE(cell->symbol_font().pixelSize(), qRound(50.0 * side / 100.0));
        QCOMPARE(cell->styleSheet(), SlotPanel::base_reel_style());
    }

    void a_cell_shows_its_symbol_in_its_style_with_the_grid_in_its_corners_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1100 x 700") << QSize(1100, 700);
        // Symbols over 64 px are drawn by their outlines.
        QTest::newRow("1920 x 1050") << QSize(1920, 1050);
    }

    // The cells paint every pixel of their own from a look drawn once per symbol, style and size; what the
    // window shows must still be the label's own look, with the grid showing through the rounded corners.
    void a_cell_shows_its_symbol_in_its_style_with_the_grid_in_its_corners() {
        QFETCH(QSize, size);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        settle();
        QLabel *cell = game->grid_label(2, 1);
        // Sets the cell directly, waits for the repaint and takes the cell's area out of a picture
        // of the window. Grabbing the cell alone would not show the grid behind its rounded
        // corners. The common format makes whole images comparable with ==.
        const auto look = [&](const QString &symbol, const QString &style) {
            cell->setText(symbol);
            cell->setStyleSheet(style);
            settle();
            const QRect area(cell->mapTo(&window, QPoint(0, 0)), cell->size());
            return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Counts exact matches only. The blended pixels along smoothed edges have other colours
        // and are left out, so the thresholds below ask for a fair number of pixels and not for a
        // precise one.
        const auto count = [](const QImage &image, const QColor &colour) {
            int found = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    found += image.pixelColor(x, y) == colour ? 1 : 0;
                }
            }
            return found;
        };
        // The same dark colour is the window's background and the symbol colour of the base style.
        // Counting it over a whole cell would therefore mix the corners with the symbol.
        const QColor grid_colour(0x2c, 0x3e, 0x50);
        const QColor cell_colour(0xec, 0xf0, 0xf1);
        const QColor win_colour(0xe7, 0x4c, 0x3c);

        const QImage star = look(QStringLiteral("★"), SlotPanel::base_reel_style());
        QCOMPARE(star.pixelColor(0, 0), grid_colour);
        QCOMPARE(star.pixelColor(star.width() - 1, star.height() - 1), grid_colour);
        // This point lies inside the border and to the left of the star: in a 100 px cell it is at
        // 12,50, where only the cell's background may show.
        QCOMPARE(star.pixelColor(star.width() / 8, star.height() / 2), cell_colour);
        // Cutting 8 px off each side removes the border and the dark corners. With a corner radius
        // of 10 px, a point 8 px in from both edges is already inside the curve, so the dark
        // pixels that remain belong to the star.
        const int dark_in_star = count(star.copy(star.rect().adjusted(8, 8, -8, -8)), grid_colour);
        QVERIFY2(dark_in_star > star.width(), qPrintable(QString::number(dark_in_star)));
        QCOMPARE(count(star, win_colour), 0);

        const QImage note = look(QStringLiteral("♪"), SlotPanel::base_reel_style());
        // Both pictures have the same style and size, so a stored look that was reused without
        // regard to the symbol would be caught here.
        QVERIFY(note != star);
        const QImage winning_star = look(QStringLiteral("★"), SlotPanel::win_reel_style());
        QCOMPARE(winning_star.pixelColor(0, 0), grid_colour);
        QVERIFY(count(winning_star, win_colour) > star.width());
        // No dark pixel may remain inside a winning cell: its symbol is drawn wholly in the win
        // colour, with nothing of the base look showing through.
        QCOMPARE(count(winning_star.copy(winning_star.rect().adjusted(8, 8, -8, -8)), grid_colour), 0);
        // Back to the first look: the same pixels as before.
        QCOMPARE(look(QStringLiteral("★"), SlotPanel::base_reel_style()), star);
    }

    void a_spin_keeps_the_cells_sizes_and_their_symbols_size() {
        // The cells and their symbols are sized when the window's size changes, never by a spin: a resize
        // in the middle of the reels' flicker would lay out and repaint the whole game screen.
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        settle();
        auto *cell = static_cast<ReelCell *>(game->grid_label(4, 2));
        const int symbol_size = cell->symbol_font().pixelSize();
        // The counter is installed after settle(), so the resizes of the first layout are not
        // counted. It watches the grid's widget as well as the cells.
        EventCounter resizes({QEvent::Resize});
        cell->parentWidget()->installEventFilter(&resizes);
        for (QLabel *each : game->grid_labels()) {
            each->installEventFilter(&resizes);
        }
        // The second spin starts from a winning cell, which goes back to the base style.
        for (int spin = 0; spin < 2; ++spin) {
            game->start_spin();
            QTRY_VERIFY_WITH_TIMEOUT(game->spin_button()->isEnabled(), 5000);
            // The win style is set by hand because free draws cannot be relied on to make this
            // cell win. After the second spin it is set once more, so the settle() below would
            // also bring out a resize caused by the style alone.
            cell->setStyleSheet(SlotPanel::win_reel_style());
        }
        settle();
        QCOMPARE(resizes.count(), 0);
        QCOMPARE(cell->symbol_font().pixelSize(), symbol_size);
    }

    // The expected places keep 8 px free at the left, right and bottom and 40 px at the top. On
    // 1366 x 768 the top becomes 768 - 8 - 700 = 60. On 1280 x 720 even a top of 40 is not high
    // enough, so the height shrinks to 720 - 40 - 8 = 672.
    void the_window_is_placed_to_fit_the_screen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("1920 x 1080: where the game asks")
            << QRect(0, 0, 1920, 1080) << QRect(100, 100, 1100, 700);
        QTest::newRow("1920 x 1080 below a 32 px panel: where the game asks")
            << QRect(0, 32, 1920, 1048) << QRect(100, 100, 1100, 700);
        QTest::newRow("1366 x 768: moved up until its bottom shows")
            << QRect(0, 0, 1366, 768) << QRect(100, 60, 1100, 700);
        QTest::newRow("1280 x 720: as high as the screen has room for")
            << QRect(0, 0, 1280, 720) << QRect(100, 40, 1100, 672);
        QTest::newRow("1024 x 600: smaller, in the top left corner")
            << QRect(0, 0, 1024, 600) << QRect(8, 40, 1008, 552);
        QTest::newRow("a screen to the right of another: onto it")
            << QRect(1920, 0, 1366, 768) << QRect(1928, 60, 1100, 700);
    }

    void the_window_is_placed_to_fit_the_screen() {
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        // The placement is worked out from two rects alone, so screens of any size can be tested
        // without having one.
        QCOMPARE(fit_on_screen(QRect(100, 100, 1100, 700), available), placed);
    }

    void update_grid_changes_texts_only_and_reset_colors_styles_only() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        // The win style is set before the new grid is shown, to prove that show_grid() leaves it
        // alone.
        game->grid_label(1, 2)->setStyleSheet(SlotPanel::win_reel_style());
        game->slot_panel()->show_grid(grid_from_rows({"７７７", "♥♥♥", "★★★", "●●●", "♪♪♪"}));
        QCOMPARE(game.cell_text(0, 0), QStringLiteral("７"));
        QCOMPARE(game.cell_text(4, 2), QStringLiteral("♪"));
        QCOMPARE(game.cell_style(1, 2), SlotPanel::win_reel_style());
        QCOMPARE(game.cell_style(0, 0), SlotPanel::base_reel_style());
        // show_grid() only changes what is displayed; the outcome held by the rules is still
        // empty, so the two can differ.
        QCOMPARE(game->rules().grid_results(), empty_grid());

        game->slot_panel()->reset_colors();
        QCOMPARE(game.cell_style(1, 2), SlotPanel::base_reel_style());
        QCOMPARE(game.cell_text(1, 2), QStringLiteral("♥"));
    }

    void the_win_style_differs_from_the_base_style_only_in_the_symbol_colour() {
        GameFixture game;
        Rillmint &window = game.window();
        QCOMPARE(
            SlotPanel::base_reel_style(),
            QStringLiteral(
                "QLabel { background-color: #ecf0f1; color: #2c3e50; font-family: 'Segoe UI Symbol'; "
                "font-size: 50px; font-weight: bold; border: 2px solid #34495e; border-radius: 10px; }"));
        QString expected = SlotPanel::base_reel_style();
        // The search text includes the value, so it matches only the symbol colour. The
        // background's "color: #ecf0f1;" also contains "color:" but is left as it is, which the
        // check further down confirms.
        expected.replace(QStringLiteral("color: #2c3e50;"), QStringLiteral("color: #e74c3c;"));
        QCOMPARE(SlotPanel::win_reel_style(), expected);
        QVERIFY(SlotPanel::win_reel_style().contains(QStringLiteral("background-color: #ecf0f1;")));
        // This sheet reaches all child widgets. A cell's own sheet takes precedence over it, which
        // is how a cell gets 50 px symbols although labels here are set to 14 px.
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
        game->start_game();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Tops are compared in window coordinates, as these widgets need not share a parent.
        const auto top = [](QWidget *widget) { return rect_in_window(widget).top(); };
        QVERIFY(top(game->status_label()) < top(game->grid_label(0, 0)));
        QVERIFY(top(game->active_effects_label()) > top(game->grid_label(4, 0)));
        QVERIFY(top(game->spin_button()) > top(game->active_effects_label()));
        QVERIFY(top(game->result_label()) > top(game->spin_button()));
        // The minimum height holds room for the effects even when the text is empty, so a first
        // short effect does not push the spin button down.
        QCOMPARE(game->active_effects_label()->minimumHeight(), 80);
        QVERIFY(game->active_effects_label()->wordWrap());
        QVERIFY(!game->credits_button()->isVisible());
        QCOMPARE(game->back_to_title_button()->text(), QStringLiteral("タイトルへ戻る"));
        QCOMPARE(game->back_to_title_button()->styleSheet(),
                 QStringLiteral("font-size: 14px; padding: 5px; background-color: #34495e;"));
        QCOMPARE(game->credits_button()->styleSheet(), game->back_to_title_button()->styleSheet());
    }

    void the_window_keeps_its_size_whatever_script_the_result_line_shows() {
        // A Latin line is lower than a Japanese one; were the result line to follow, each spin would
        // resize the window and repaint all of it while the reels turn.
        GameFixture game;
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        // The Latin text stands both before and after Japanese ones, so a line height that grows
        // or shrinks with the script shows up either way.
        const QStringList texts = {QStringLiteral("Spinning..."), QStringLiteral("残念！また挑戦してね"),
                                   QStringLiteral("Spinning..."),
                                   QStringLiteral("当たり！ 69 ZOLと引換券5枚獲得！")};
        // The first round lays the new game screen out; from then on nothing may move.
        for (const QString &text : texts) {
            game->result_label()->setText(text);
            QCoreApplication::processEvents();
        }
        // The reference sizes are taken after the first round, once the layout has come to rest;
        // the second round must reproduce them for each text.
        const QSize size = window.size();
        const QSize minimum = window.minimumSize();
        const int line_height = game->result_label()->minimumSizeHint().height();
        for (const QString &text : texts) {
            game->result_label()->setText(text);
            QCoreApplication::processEvents();
            QCOMPARE(game->result_label()->minimumSizeHint().height(), line_height);
            QCOMPARE(window.minimumSize(), minimum);
            QCOMPARE(window.size(), size);
        }
    }

    void setup_game_variables_restores_every_starting_value() {
        GameFixture game;
        // Each field is first moved away from its starting value, so one that the setup forgets
        // keeps its odd value and fails below.
        game->state().money = -42.0;
        game->state().tickets = 9;
        game->state().quota = 0;
        game->state().deadline = -3;
        game->state().spin_cost = 99;
        game->state().is_endless_mode = true;
        game->state().active_effects.insert_or_assign(effect_id::corruption, DurationRecord{4});
        game->rules().grid_results() = grid_from_rows({"７７７", "７７７", "７７７", "７７７", "７７７"});
        game->rules().setup_game_variables();
        QCOMPARE(game->state().money, 100.0);
        QCOMPARE(game->state().tickets, 0);
        QCOMPARE(game->state().quota, 5000);
        QCOMPARE(game->state().deadline, 50);
        QCOMPARE(game->state().spin_cost, 5);
        QVERIFY(!game->state().is_endless_mode);
        QVERIFY(game->state().active_effects.empty());
        // Only the game state is set afresh; the last outcome stays.
        QCOMPARE(game->rules().grid_results()[0][0], symbol_from_text(QStringLiteral("７")));
    }

    // The keys come back in the order they were inserted. Assigning to an existing key changes its
    // record in place, so thinking_transistor stays first with a duration of 1. Erasing it and
    // inserting it again puts it behind path_of_dawn and corruption.
    void the_effect_map_keeps_places_on_replace_and_moves_a_remade_entry_to_the_end() {
        ActiveEffects effects;
        effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{3});
        effects.insert_or_assign(effect_id::path_of_dawn, true);
        effects.insert_or_assign(effect_id::corruption, DurationRecord{10});
        effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{1});
        QCOMPARE(effects.keys(), (std::vector<QString>{effect_id::thinking_transistor,
                                                       effect_id::path_of_dawn, effect_id::corruption}));
        // Checks the record as well as the order: the assignment must have replaced 3 with 1 and
        // not been ignored because the key was there.
        QCOMPARE(std::get<DurationRecord>(*effects.find(effect_id::thinking_transistor)).duration, 1);

        QVERIFY(effects.erase(effect_id::thinking_transistor));
        effects.insert_or_assign(effect_id::thinking_transistor, DurationRecord{3});
        QCOMPARE(effects.keys(), (std::vector<QString>{effect_id::path_of_dawn, effect_id::corruption,
                                                       effect_id::thinking_transistor}));
    }

    // The numbers select a kind of draw in the two switches: 0 a fraction, 1 an integer from 0 to
    // 4, 2 an integer from 0 to 2, 3 a choice among five. With -1 nothing is scripted.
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
        // The source reports a wrong draw as a test failure of its own, and this marks that next
        // check as expected to fail. It must stand directly before the draw. Were the source to
        // stay silent, the mark would fall on the QCOMPARE below, whose success would then count
        // as unexpected.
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
        // A scripted symbol is handed out as its index in the symbol table: "♪" is the last of
        // five, hence 4.
        QCOMPARE(source.choice_index(5), 4);
        QCOMPARE(source.remaining(), 0);
        QVERIFY(source.mismatches().isEmpty());
    }

    // The bounds differ by method: fraction() excludes 1, integer() includes both ends, and
    // choice_index() excludes its argument, so its result can index a table of that size directly.
    // Ten thousand rounds make a bound that is off by one practically certain to show.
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

// Supplies the entry point that runs the test class. The .moc include after it is needed because a
// class with Q_OBJECT is declared in a .cpp file, where its generated code has to be compiled in
// the same unit.
RILLMINT_TEST_MAIN(MainWindowTest)
#include "test_main_window.moc"

// The shop in the window as the player uses it: the tiles, selecting them, the description box, the
// purchase button and what the window shows and plays of a purchase. What a purchase does by the rules is
// in test_shop.cpp.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "audio/game_audio.h"
#include "audio/sound_effect.h"
#include "game/shop_table.h"
#include "screens/credits_screen.h"
#include "screens/shop_item_widget.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/rules_checks.h"
#include "tests/support/test_main.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// The three looks of a tile are told apart by searching its style sheet for the whole declaration,
// width and semicolon included. The tests expect two occurrences of a mark in one sheet, so a tile
// restyled in only one of its two places fails the count.
const QString kSelected = QStringLiteral("border: 2px solid #2ecc71;");
// The border a tile gets once it loses its selection. It differs from that of a tile never
// selected, which is #2c3e50 at the same width of 1px.
const QString kUnmarked = QStringLiteral("border: 1px solid #3498db;");
const QString kNoSelection = QStringLiteral("アイテムを選択してください");
// Five strings of three symbols, scripted as the outcome of the spin in the last test. That test
// expects the grid to win 69 by itself, and 250 more from an item's bonus of 50 on each of five
// lines.
const QStringList kWorkedExample = {"７７７", "７♥●", "７♥★", "♪♥★", "●♥★"};

// Searches the tiles in order and returns the first whose name matches exactly. The tile still
// belongs to its parent widget, so callers must not delete it. The tests that use the result
// directly rely on the name being in the shop table.
ShopItemWidget *tile(GameFixture &game, const QString &name) {
    for (ShopItemWidget *item : game->item_widgets()) {
        if (item->item_name() == name) {
            return item;
        }
    }
    // Reached when no tile has the name; select() turns this into a failure that prints the name.
    return nullptr;
}

// Selects the way a player does, through a mouse event on the tile. A failed check returns from
// this helper only, so the calling test goes on with the failure already recorded.
void select(GameFixture &game, const QString &name, Qt::MouseButton button = Qt::LeftButton) {
    ShopItemWidget *item = tile(game, name);
    QVERIFY2(item != nullptr, qPrintable(name));
    // Only the press is sent, with no release, so the tests depend on the tile reacting as soon as
    // the button goes down.
    QTest::mousePress(item, button);
}

// Selecting has to come first because it enables the purchase button, and click() on a disabled
// button does nothing. What the purchase changed can be checked as soon as this returns.
void buy(GameFixture &game, const QString &name) {
    select(game, name);
    game->purchase_button()->click();
}

// True only if the achievement exists and is still locked. The contains() check comes first, so a
// misspelt key gives false instead of passing as locked, and an entry without an "unlocked" value
// counts as unlocked for the same reason.
bool knows_locked(GameFixture &game, const char *key) {
    const auto &achievements = game->achievement_manager()->achievements;
    return achievements.contains(key) && !achievements.at(key).value("unlocked", true);
}

// Checks every trace of a selection after a purchase: the window's pointer, the description, the
// button and the tile's own border. The tile must end up with the blue unmarked border, not merely
// without the green one.
void verify_selection_ended(GameFixture &game, ShopItemWidget *bought) {
    QVERIFY(game->selected_item_widget() == nullptr);
    QCOMPARE(game->item_desc_label()->text(), kNoSelection);
    QVERIFY(!game->purchase_button()->isEnabled());
    QCOMPARE(bought->styleSheet().count(kUnmarked), 2);
    QVERIFY(!bought->styleSheet().contains(kSelected));
}

// Lets every pending layout and paint happen.
void settle() {
    // Handling one event can post another, as a layout request leads to resizes and those to
    // paints, so a single round could leave the geometry half updated.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Each test builds its own GameFixture, so none depends on what an
// earlier one selected or bought.
class ShopScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_tiles_show_the_table_two_by_two_with_a_glyph_for_missing_pictures() {
        GameFixture game(GameFixture::Assets::None);
        const QList<ShopItemWidget *> tiles = game->item_widgets();
        // Equal sizes are needed before the loop below, which walks the table and uses its
        // position as an index into the tiles.
        QCOMPARE(tiles.size(), shop_table().size());
        auto *grid = qobject_cast<QGridLayout *>(tiles[0]->parentWidget()->layout());
        QVERIFY(grid != nullptr);
        int index = 0;
        for (const auto &[name, row] : shop_table()) {
            ShopItemWidget *item = tiles[index];
            QCOMPARE(item->item_name(), name);
            // Tiles fill the grid row by row: index 2 sits in row 1, column 0, and index 5 in row
            // 2, column 1. The cast gives both sides the same type, as QCOMPARE requires.
            QCOMPARE(grid->itemAtPosition(index / 2, index % 2)->widget(), static_cast<QWidget *>(item));
            QCOMPARE(name_label_of(item)->text(),
                     QStringLiteral("<b>%1</b><br><small>(券%2枚)</small>").arg(name).arg(row.cost));
            QCOMPARE(picture_label_of(item)->text(), QStringLiteral("❓"));
            QCOMPARE(picture_label_of(item)->styleSheet(),
                     QStringLiteral("font-size: 30px; color: #7f8c8d;"));
            QCOMPARE(item->size(), QSize(120, 120));
            // The tile refers to its row of the game's shop table rather than a copy.
            QCOMPARE(&item->item_data(), &row);
            index += 1;
        }
        // The price of the dearest item, as its tile shows it.
        QCOMPARE(name_label_of(game->tile(QStringLiteral("堕落の途")))->text(),
                 QStringLiteral("<b>堕落の途</b><br><small>(券15枚)</small>"));
        // Nothing is selected before the first press, so the box shows its prompt and there is
        // nothing to buy.
        QVERIFY(game->selected_item_widget() == nullptr);
        QCOMPARE(game->item_desc_label()->text(), kNoSelection);
        QVERIFY(!game->purchase_button()->isEnabled());
    }

    void selecting_another_tile_unmarks_the_first() {
        GameFixture game(GameFixture::Assets::None);
        // Both pointers are taken before any press and used to the end, so the test also relies on
        // tiles being restyled in place, not replaced.
        ShopItemWidget *first = tile(game, "暁の途");
        ShopItemWidget *second = tile(game, "堕落の途");

        select(game, "暁の途");
        QCOMPARE(first->styleSheet().count(kSelected), 2);
        QVERIFY(game->purchase_button()->isEnabled());
        select(game, "堕落の途");

        QCOMPARE(first->styleSheet().count(kUnmarked), 2);
        QVERIFY(!first->styleSheet().contains(kSelected));
        // Losing the selection does not bring back the border of a new tile; unmarked is a third
        // look of its own.
        QVERIFY(!first->styleSheet().contains(QStringLiteral("border: 1px solid #2c3e50;")));
        QCOMPARE(second->styleSheet().count(kSelected), 2);
        QCOMPARE(game->selected_item_widget(), second);
        QCOMPARE(
            game->item_desc_label()->text(),
            QStringLiteral("<b>堕落の途</b><br>10スピンの間、当たりやすさが3倍になり、"
                           "当たりライン数×ノルマの1%を追加で獲得する。<br><small>必要: 券15枚</small>"));
        // The button stays enabled when the selection moves from one tile to another.
        QVERIFY(game->purchase_button()->isEnabled());
    }

    // A second press must not act as a toggle: the tile, its border and the description all stay
    // as the first press left them.
    void clicking_the_selected_tile_again_keeps_it_selected() {
        GameFixture game(GameFixture::Assets::None);
        select(game, "白黒サイコロ");
        const QString description = game->item_desc_label()->text();
        select(game, "白黒サイコロ");
        ShopItemWidget *dice = tile(game, "白黒サイコロ");
        QCOMPARE(game->selected_item_widget(), dice);
        QCOMPARE(dice->styleSheet().count(kSelected), 2);
        QCOMPARE(game->item_desc_label()->text(), description);
        QCOMPARE(description,
                 QStringLiteral("<b>白黒サイコロ</b><br>50%の確率で所持金が10減少、50%の確率で50増加する。"
                                "<br><small>必要: 券2枚</small>"));
    }

    void every_tile_shows_its_name_whole_data() {
        QTest::addColumn<GameFixture::Assets>("assets");
        QTest::addColumn<bool>("selected");
        QTest::newRow("with the pictures") << GameFixture::Assets::Project << false;
        // The selected border is 2px wide instead of 1px, which can leave less room for the text,
        // so this row measures each tile while it is marked.
        QTest::newRow("with the pictures, each tile selected") << GameFixture::Assets::Project << true;
        QTest::newRow("without the pictures") << GameFixture::Assets::None << false;
    }

    void every_tile_shows_its_name_whole() {
        QFETCH(GameFixture::Assets, assets);
        QFETCH(bool, selected);
        GameFixture game(assets, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        // Label geometry can be relied on only once the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        for (ShopItemWidget *item : game->item_widgets()) {
            if (selected) {
                // Selecting a tile unmarks the one before, so each tile is measured with its own
                // thick border in place.
                game->select(item->item_name());
            }
            // The new style reaches the geometry through posted events, so they have to be handled
            // before anything is measured.
            settle();
            QLabel *name = name_label_of(item);
            const QRect room = name->contentsRect();
            // The name's own line, at the font it is drawn with: within the label's width, or wrapped
            // onto lines that the label is tall enough for.
            QFont name_font = name->font();
            // The label's text puts the name in a bold tag, which font() knows nothing of;
            // measured in the plain font, the name would come out too narrow.
            name_font.setBold(true);
            const int name_width = QFontMetrics(name_font).horizontalAdvance(item->item_name());
            QVERIFY2(name_width <= room.width() || name->heightForWidth(room.width()) <= room.height(),
                     qPrintable(QStringLiteral("%1: %2 px in %3 px")
                                    .arg(item->item_name())
                                    .arg(name_width)
                                    .arg(room.width())));
            // This covers the whole text, the price line as well as the name, at the label's
            // actual width.
            QVERIFY2(name->height() >= name->heightForWidth(name->width()), qPrintable(item->item_name()));
            // Both labels lie inside the tile, one above the other.
            QVERIFY(item->rect().contains(name->geometry()));
            QVERIFY(item->rect().contains(picture_label_of(item)->geometry()));
            QVERIFY(picture_label_of(item)->geometry().bottom() < name->geometry().top());
            // Without this the layout could make room for a long name by squeezing the picture and
            // still pass the checks above.
            QVERIFY(picture_label_of(item)->height() >= picture_label_of(item)->minimumSizeHint().height());
        }
    }

    void a_tile_is_one_box_with_its_border_around_it_data() {
        // The number of presses made before the tile is drawn. The second goes to another tile,
        // which is what takes the mark off the first.
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<int>("border_width");
        QTest::newRow("new") << 0 << QColor("#2c3e50") << 1;
        QTest::newRow("selected") << 1 << QColor("#2ecc71") << 2;
        QTest::newRow("unmarked after being selected") << 2 << QColor("#3498db") << 1;
    }

    void a_tile_is_one_box_with_its_border_around_it() {
        QFETCH(int, clicks);
        QFETCH(QColor, border);
        QFETCH(int, border_width);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        ShopItemWidget *item = tile(game, "シンキングトランジスタ");
        if (clicks >= 1) {
            select(game, "シンキングトランジスタ");
        }
        if (clicks >= 2) {
            select(game, "暁の途");
        }
        settle();
        // The label geometries used further down index straight into this picture, so one widget
        // unit must equal one picture pixel, that is, a device pixel ratio of 1.
        const QImage picture = item->grab().toImage();
        const int width = picture.width();
        const int height = picture.height();
        // The border runs along the tile's own edges, midway along each side...
        for (int inset = 0; inset < border_width; ++inset) {
            // On a 120 by 120 tile with a border of 2, the second pass (inset 1) samples (1, 60),
            // (118, 60), (60, 1) and (60, 118).
            for (const QPoint &point : {QPoint(inset, height / 2), QPoint(width - 1 - inset, height / 2),
                                        QPoint(width / 2, inset), QPoint(width / 2, height - 1 - inset)}) {
                QCOMPARE(picture.pixelColor(point), border);
            }
        }
        // ...and nowhere inside it: the labels draw no box of their own, and the tile's background shows
        // around them.
        const QRect inside =
            picture.rect().adjusted(border_width + 2, border_width + 2, -border_width - 2, -border_width - 2);
        // With a border of 2 on a tile 120 wide, x runs from 4 to 115; with a border of 1, from 3
        // to 116. QRect's right() and bottom() are the last pixels inside, hence the <= in both
        // loops.
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                QVERIFY2(picture.pixelColor(x, y) != border,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        const QColor background("#34495e");
        // Three samples: beside the labels at mid-height, just under the name, and in the gap
        // between picture and name. As bottom() is a label's last row, adding 1 gives the first
        // row below it.
        QCOMPARE(picture.pixelColor(inside.left(), height / 2), background);
        QCOMPARE(picture.pixelColor(width / 2, name_label_of(item)->geometry().bottom() + 1), background);
        QCOMPARE(picture.pixelColor(width / 2, picture_label_of(item)->geometry().bottom() + 1), background);
    }

    void a_missing_picture_is_marked_with_a_grey_question_mark() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->start_game();
        settle();
        ShopItemWidget *item = game->item_widgets().first();
        // As the player sees it, over the tile.
        const QImage picture = item->grab(picture_label_of(item)->geometry()).toImage();
        const QColor background("#34495e");
        const QColor grey("#7f8c8d");
        int grey_pixels = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                // Only exact grey counts; the blended pixels at the glyph's edges do not.
                grey_pixels += colour == grey ? 1 : 0;
                // Every pixel lies between the tile's background and the grey: the glyph's edges blend
                // the two, and nothing has a colour of its own (the emoji font's question mark is red).
                for (const auto &[channel, low, high] :
                     {std::tuple{colour.red(), background.red(), grey.red()},
                      std::tuple{colour.green(), background.green(), grey.green()},
                      std::tuple{colour.blue(), background.blue(), grey.blue()}}) {
                    // The grey is higher than the background in all three channels, so low and
                    // high need no sorting; new colours must keep that order or the range is
                    // empty. Red, for example, runs from 52 to 127, and the margin of 1 for
                    // rounding accepts 51 to 128.
                    QVERIFY2(channel >= low - 1 && channel <= high + 1,
                             qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(colour.name())));
                }
            }
        }
        // A label showing nothing but background would pass the range check for every pixel, so
        // this proves that a glyph was really drawn.
        QVERIFY(grey_pixels > 20);
    }

    void any_mouse_button_selects_a_tile_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        // The left button needs no row, since select() uses it by default and the other tests
        // press with it.
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void any_mouse_button_selects_a_tile() {
        QFETCH(Qt::MouseButton, button);
        GameFixture game(GameFixture::Assets::None);
        select(game, "救急安定キット", button);
        QCOMPARE(game->selected_item_widget(), tile(game, "救急安定キット"));
        QVERIFY(game->purchase_button()->isEnabled());
    }

    void a_new_game_keeps_an_earlier_selection_with_the_button_disabled() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        select(game, "煌めく朝の日");
        const QString description = game->item_desc_label()->text();

        // The second start is the one under test; the selection made in the first game has to
        // outlive it.
        game->start_game();

        ShopItemWidget *sun = tile(game, "煌めく朝の日");
        QCOMPARE(game->selected_item_widget(), sun);
        QCOMPARE(sun->styleSheet().count(kSelected), 2);
        QCOMPARE(game->item_desc_label()->text(), description);
        QVERIFY(!game->purchase_button()->isEnabled());
        // Pressing the tile that is already selected has to enable the button again, so such a
        // press cannot simply be ignored.
        select(game, "煌めく朝の日");
        QVERIFY(game->purchase_button()->isEnabled());
    }

    void tickets_equal_to_the_cost_buy_the_item_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cost");
        // Each row gives the player exactly the price, the lowest number of tickets that may
        // succeed, for prices of 1, 3 and 15.
        QTest::newRow("始まった生命") << "始まった生命" << 1;
        QTest::newRow("救急安定キット") << "救急安定キット" << 3;
        QTest::newRow("堕落の途") << "堕落の途" << 15;
    }

    void tickets_equal_to_the_cost_buy_the_item() {
        QFETCH(QString, name);
        QFETCH(int, cost);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        game->state().tickets = cost;
        // The status line shows these tickets first, so that the 0 below is the purchase's own.
        game->update_status();
        // Created after the game has started, so it records only what the purchase unlocks. The
        // check below looks for one name among them and allows for others.
        QSignalSpy spy(game->achievement_manager(), &AchievementManager::achievementUnlocked);

        buy(game, name);

        QCOMPARE(game->state().tickets, 0);
        QCOMPARE(game.result_text(), QStringLiteral("『%1』を購入しました！").arg(name));
        QVERIFY(unlocked_names(spy).contains(QStringLiteral("初めてのおつかい")));
        QVERIFY(game.status_text().contains(QStringLiteral("<b>引換券:</b> 0枚")));
        verify_selection_ended(game, tile(game, name));
    }

    void one_ticket_short_changes_nothing_but_the_result_line() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        // One less than the price of 15.
        game->state().tickets = 14;
        // Read without calling update_status() after the tickets were set, so the line need not
        // show the 14. The comparison at the end therefore also catches a refused purchase that
        // refreshes the line.
        const QString status = game.status_text();
        select(game, "堕落の途");
        const QString description = game->item_desc_label()->text();
        const QString style = tile(game, "堕落の途")->styleSheet();
        QSignalSpy spy(game->achievement_manager(), &AchievementManager::achievementUnlocked);

        game->purchase_button()->click();

        QCOMPARE(game.result_text(), QStringLiteral("引換券が足りません！"));
        QCOMPARE(game->state().tickets, 14);
        QVERIFY(game->state().active_effects.empty());
        QCOMPARE(spy.count(), 0);
        // The silent signal alone would not show that the achievement is still there to be earned,
        // so its stored state is checked too.
        QVERIFY(knows_locked(game, "first_purchase"));
        QCOMPARE(game->selected_item_widget(), tile(game, "堕落の途"));
        QCOMPARE(game->item_desc_label()->text(), description);
        QCOMPARE(tile(game, "堕落の途")->styleSheet(), style);
        // The button does not depend on the tickets held: it stays enabled with 14 of the 15
        // needed, and the result line is what tells the player.
        QVERIFY(game->purchase_button()->isEnabled());
        QCOMPARE(game.status_text(), status);
    }

    void only_a_purchase_that_goes_through_plays_the_buy_sound() {
        GameFixture game(GameFixture::Assets::Project, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        SoundEffect *buy_sound = &audio_of(game.window()).effect(SoundEffectName::Buy);
        game->state().tickets = 1;
        buy(game, "暁の途");
        QVERIFY(!buy_sound->is_playing());
        // The refused purchase did not even load the sound, which is stronger than finding it not
        // playing at this moment.
        QCOMPARE(buy_sound->status(), SoundEffect::Status::NotLoaded);
        game->state().tickets = 2;
        // No new selection is needed, because the refused purchase left the tile selected and the
        // button enabled.
        game->purchase_button()->click();
        // Polls while events are handled, since the sound need not be playing yet when click()
        // returns.
        QTRY_VERIFY(buy_sound->is_playing());
    }

    void a_dice_win_to_the_quota_opens_the_quota_dialog_and_still_ends_the_selection_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("まだ続ける") << "まだ続ける";
        QTest::newRow("スタッフロールへ") << "スタッフロールへ";
    }

    void a_dice_win_to_the_quota_opens_the_quota_dialog_and_still_ends_the_selection() {
        QFETCH(QString, answer);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        // The item wins 50 half of the time, and 4950 + 50 = 5000 just reaches the quota.
        game->state().money = 4950;
        game->state().tickets = 2;
        // A fraction of 0.1 falls in the winning half of the item's even odds, so the outcome is
        // fixed.
        game.script().then_fraction(0.1);
        DialogAnswerer answers;
        // Answers are queued before the purchase because the dialog opens during the click, when
        // the test itself cannot act.
        answers.click(answer);
        if (answer == QStringLiteral("スタッフロールへ")) {
            // Going to the credits brings up a second dialog, which needs an answer of its own,
            // queued after the first.
            answers.click(QMessageBox::Ok);
        }

        buy(game, "白黒サイコロ");

        // No answer left over means that each expected dialog did open; it also comes before
        // front(), which needs at least one dialog seen.
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.seen().front().title, QStringLiteral("ノルマ達成！"));
        QVERIFY(answers.unexpected().empty());
        verify_selection_ended(game, tile(game, "白黒サイコロ"));
        if (answer == QStringLiteral("まだ続ける")) {
            QVERIFY(game->state().is_endless_mode);
            // Playing on uses up the whole 5000, and endless mode starts from nothing.
            QCOMPARE(game->state().money, 0.0);
            QVERIFY(game->spin_button()->isEnabled());
        } else {
            QCOMPARE(game.current_screen(), static_cast<QWidget *>(game->credits_screen()));
            QVERIFY(!game->spin_button()->isEnabled());
        }
    }

    void the_summary_lists_effects_in_purchase_order_in_green() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        QCOMPARE(game.effects_text(), QStringLiteral("なし"));
        QCOMPARE(
            game->active_effects_label()->styleSheet(),
            QStringLiteral("color: #95a5a6; border: 1px dashed #7f8c8d; padding: 5px; border-radius: 5px;"));
        // Enough for all three purchases below, so none is refused and missing from the summary.
        game->state().tickets = 12;

        buy(game, "煌めく朝の日");
        buy(game, "ダンシングコンデンサ");
        buy(game, "暁の途");

        // Each effect words what is left in its own way: a number of spins, a number of uses, or a
        // wait for the next win.
        QCOMPARE(game.effects_text(), QStringLiteral("<b>煌めく朝の日</b> (あと10スピン)<br>"
                                                     "<b>ダンシングコンデンサ</b> (あと3回)<br>"
                                                     "<b>暁の途</b> (次の当たりで発動)"));
        QCOMPARE(
            game->active_effects_label()->styleSheet(),
            QStringLiteral("color: #2ecc71; border: 1px solid #27ae60; padding: 5px; border-radius: 5px;"));
    }

    void an_item_bought_while_the_columns_turn_acts_on_the_evaluation_not_the_draw() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game->start_game();
        game->state().tickets = 15;
        game.script().then_grid(kWorkedExample);
        game->start_spin();
        // Nothing left in the script shows that the whole grid was drawn when the spin started, so
        // a later purchase cannot change the symbols.
        QCOMPARE(game.script().remaining(), 0);

        buy(game, "堕落の途");
        // The third column is still turning, which proves that the purchase fell inside the spin
        // and not after it.
        QVERIFY(game->column_turning(2));
        QCOMPARE(game.result_text(), QStringLiteral("『堕落の途』を購入しました！"));

        // The outcome drawn before the purchase, with the bonus of 50 per line on its evaluation.
        QTRY_COMPARE_WITH_TIMEOUT(game.result_text(), QStringLiteral("当たり！ 319 ZOLと引換券5枚獲得！"),
                                  5000);
        // 100 at the start, less 5 for the spin, plus the grid's 69 and the bonus of 5 lines at 50
        // each, makes 414. The 319 in the result line is 69 + 250.
        QCOMPARE(game->state().money, 100.0 - 5 + 69 + 250);
        QVERIFY(game.script().mismatches().isEmpty());
    }
};

// The Q_OBJECT class lives in a .cpp file, so its generated moc code has to be included here,
// after the class is complete.
RILLMINT_TEST_MAIN(ShopScreenTest)
#include "test_shop_screen.moc"

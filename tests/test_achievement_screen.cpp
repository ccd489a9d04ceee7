// The achievement list: its layout, one row per achievement rebuilt at every showing, and the reset.
#include "achievements/achievement_manager.h"
#include "achievements/achievement_screen.h"
#include "screens/title_screen.h"
#include "tests/support/button_face.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace rillmint;
using namespace rillmint::testing;
using json = nlohmann::ordered_json;

namespace {

// Locked rows with these keys append "(progress / goal)" to the description; other rows show the
// bare text. The list is only searched with contains(), so its order carries no meaning.
const QStringList kCountingKeys{"music_user", "seven_user", "investment_fund",
                                "spins_c",    "spins_b",    "spins_a"};

struct Row {
    QLabel *picture = nullptr;
    QLabel *name = nullptr;
    QLabel *desc = nullptr;
};

// Reads one row back out of the grid: column 0 holds the picture, 1 the name and 2 the
// description. An empty cell, or one holding something other than a label, leaves its pointer
// null, so callers that dereference at once rely on the row existing.
Row row_of(AchievementScreen *screen, int index) {
    Row row;
    auto label_at = [&](int column) -> QLabel * {
        QLayoutItem *item = screen->grid_layout->itemAtPosition(index, column);
        return item != nullptr ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    };
    row.picture = label_at(0);
    row.name = label_at(1);
    row.desc = label_at(2);
    return row;
}

// Keys in the order the manager iterates them. The tests use a key's position in this list as its
// grid row, so the screen has to fill its rows in the same order.
QStringList keys_of(const AchievementManager &manager) {
    QStringList keys;
    for (const auto &entry : manager.achievements.items()) {
        keys.append(QString::fromStdString(entry.key()));
    }
    return keys;
}

// Hands each message box that opens to `handle` while the box is open; `handle` must close it.
class BoxHandler : public QObject {
public:
    // A modal message box blocks the code that opened it but runs its own event loop, in which
    // this timer still fires. Polling every 5 ms therefore lets a test act on a box while the call
    // under test has not yet returned.
    explicit BoxHandler(std::function<void(QMessageBox *)> handle) : handle_(std::move(handle)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Skips ticks with no message box, with one not yet visible, or with one already
            // handled. Without the last check, a box that stays active for another tick would be
            // handled twice.
            if (box == nullptr || !box->isVisible() || box == last_) {
                return;
            }
            // Recorded before the handler runs, so a tick delivered while the handler is still
            // working on this box does not start it again.
            last_ = box;
            handled += 1;
            handle_(box);
        });
        timer_.start(5);
    }
    int handled = 0;

private:
    std::function<void(QMessageBox *)> handle_;
    QTimer timer_;
    // A QPointer turns null when its box is destroyed, so a later box that happens to get the same
    // address is not mistaken for one already handled.
    QPointer<QMessageBox> last_;
};

// Neighbouring pixels alternate between pure red and pure blue: (0, 0) has an even sum and is red,
// (1, 0) is blue. Any filtering that mixes neighbours then produces colours the source does not
// contain.
QImage checkerboard(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        }
    }
    return image;
}

} // namespace

// Each test builds its own game and reaches the screen through open_list. Rows are filled when the
// list is shown, so tests that need unlocked or edited entries change the manager first, or leave
// the list and show it again afterwards.
class AchievementScreenTest : public QObject {
    Q_OBJECT

private:
    // Shows the window on the achievement list.
    static AchievementScreen *open_list(GameFixture &game) {
        game.window().show();
        // Reports failure as a null pointer because QVERIFY returns without a value and so cannot
        // be used in a function that returns one. Callers have to check the result before using
        // the screen.
        if (!QTest::qWaitForWindowExposed(&game.window())) {
            return nullptr;
        }
        game->show_achievement_screen();
        return game->achievement_screen();
    }

private Q_SLOTS:
    void the_screen_is_laid_out_with_its_texts_and_styles() {
        GameFixture game;
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        // In a Qt style sheet a class inside a namespace is selected with "--" in place of "::",
        // so renaming the namespace or the class means changing this selector too.
        QCOMPARE(screen->styleSheet(), QStringLiteral("rillmint--AchievementScreen, QLabel { "
                                                      "background-color: #2c3e50; color: #ecf0f1; }"));
        auto *layout = qobject_cast<QVBoxLayout *>(screen->layout());
        QVERIFY(layout != nullptr);
        // The five items are the title, the count, the hint, the scroll area and the button row.
        // The fixed indices below depend on this order.
        QCOMPARE(layout->count(), 5);

        auto *title = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), QStringLiteral("🏆 実績一覧 🏆"));
        QCOMPARE(title->font().family(), QStringLiteral("Arial"));
        QVERIFY(title->font().bold());
        QCOMPARE(title->alignment(), Qt::AlignCenter);

        QCOMPARE(layout->itemAt(1)->widget(), static_cast<QWidget *>(screen->achievement_count_label));
        QCOMPARE(screen->achievement_count_label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(screen->achievement_count_label->alignment(), Qt::AlignCenter);
        QCOMPARE(screen->achievement_count_label->styleSheet(),
                 QStringLiteral("color: #bdc3c7; margin-bottom: 10px;"));

        auto *info = qobject_cast<QLabel *>(layout->itemAt(2)->widget());
        QVERIFY(info != nullptr);
        QCOMPARE(info->text(),
                 QStringLiteral("この画面で `Tab` キーを押すか、リセットボタンで実績をリセットできます。"));
        QCOMPARE(info->alignment(), Qt::AlignCenter);

        QCOMPARE(layout->itemAt(3)->widget(), static_cast<QWidget *>(screen->scroll_area));
        QVERIFY(screen->scroll_area->widgetResizable());
        QCOMPARE(screen->scroll_area->styleSheet(), QStringLiteral("QScrollArea { border: none; }"));
        QCOMPARE(screen->scroll_area->widget(), screen->scroll_widget);
        QCOMPARE(screen->scroll_widget->layout(), static_cast<QLayout *>(screen->grid_layout));
        QCOMPARE(screen->grid_layout->spacing(), 15);
        QCOMPARE(screen->grid_layout->columnStretch(2), 1);

        // The last item is a nested layout, not a widget, so layout() is what returns it. Spacers
        // at positions 0 and 3 enclose the two buttons at 1 and 2 and keep them together in the
        // row.
        QLayout *buttons = layout->itemAt(4)->layout();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->count(), 4);
        QVERIFY(buttons->itemAt(0)->spacerItem() != nullptr);
        QVERIFY(buttons->itemAt(3)->spacerItem() != nullptr);
        auto *back = qobject_cast<QPushButton *>(buttons->itemAt(1)->widget());
        auto *reset = qobject_cast<QPushButton *>(buttons->itemAt(2)->widget());
        QVERIFY(back != nullptr && reset != nullptr);
        QCOMPARE(back->text(), QStringLiteral("タイトルへ戻る"));
        // The back button has no style sheet of its own, so the red face checked further down must
        // be inherited. The reset button overrides only the background colour.
        QCOMPARE(back->styleSheet(), QString());
        QCOMPARE(reset->text(), QStringLiteral("実績をリセット"));
        QCOMPARE(reset->styleSheet(), QStringLiteral("background-color: #c0392b;"));

        // Both look like buttons: the window's red face, and the reset button's darker red.
        game.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&game.window()));
        // The expected list holds the same colour four times, so each of the four samples taken
        // from the button has to match, not just one of them.
        QCOMPARE(button_face_colours(back), QList<QColor>(4, QColor("#e74c3c")));
        QCOMPARE(button_face_colours(reset), QList<QColor>(4, QColor("#c0392b")));
        QCOMPARE(back->palette().color(QPalette::ButtonText), QColor("white"));

        // Clicked last, because it leaves the list for the title screen.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(game.current_screen(), static_cast<QWidget *>(game->title_screen()));
    }

    void with_nothing_unlocked_every_row_is_locked_and_counting_rows_show_progress() {
        GameFixture game;
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        const AchievementManager &manager = *game->achievement_manager();
        QCOMPARE(screen->achievement_count_label->text(), QStringLiteral("達成状況: 0 / 15"));
        // 15 achievements times 3 columns gives 45 cells.
        QCOMPARE(screen->grid_layout->count(), 45);
        const QStringList keys = keys_of(manager);
        for (int index = 0; index < keys.size(); ++index) {
            const Row row = row_of(screen, index);
            QVERIFY(row.picture && row.name && row.desc);
            // The manager is const here, and the const operator[] of the JSON library cannot add a
            // missing key; looking one up is undefined. That is fine because the keys were read
            // from this same object.
            const json &entry = manager.achievements[keys[index].toStdString()];
            const QString name = QString::fromStdString(entry["name"].get<std::string>());
            const QString desc = QString::fromStdString(entry["desc"].get<std::string>());

            QCOMPARE(row.picture->text(), QStringLiteral("🔒"));
            QCOMPARE(row.picture->font().family(), QStringLiteral("Arial"));
            QCOMPARE(row.picture->size(), QSize(64, 64));
            QCOMPARE(row.picture->alignment(), Qt::AlignCenter);
            QCOMPARE(row.picture->styleSheet(), QStringLiteral("background-color: transparent;"));
            // This is the alignment of the cell, not of the label. It holds the 64 by 64 picture
            // at the top when a wrapped description makes the row taller, while the label's own
            // alignment centres the symbol inside the square.
            QCOMPARE(screen->grid_layout->itemAtPosition(index, 0)->alignment(), Qt::AlignTop);

            QCOMPARE(row.name->text(), QStringLiteral("<b>%1</b>").arg(name));
            QCOMPARE(row.name->styleSheet(), QStringLiteral("color: #95a5a6;"));
            QCOMPARE(row.desc->styleSheet(), QStringLiteral("color: #7f8c8d;"));
            QVERIFY(row.desc->wordWrap());
            // Nothing has been counted yet, so progress is 0. A goal of 50, for example, gives "(0
            // / 50)" after the description.
            if (kCountingKeys.contains(keys[index])) {
                const int goal = entry["goal"].get<int>();
                QCOMPARE(row.desc->text(), QStringLiteral("%1 (0 / %2)").arg(desc).arg(goal));
            } else {
                QCOMPARE(row.desc->text(), desc);
            }
        }
        // The goal is a plain integer even where the description writes it with a comma.
        QCOMPARE(row_of(screen, 8).desc->text(),
                 QStringLiteral("シンボル７で累計10,000 ZOL稼ぐ。 (0 / 10000)"));
        QCOMPARE(row_of(screen, 12).desc->text(), QStringLiteral("累計50スピン回した。 (0 / 50)"));
    }

    void with_everything_unlocked_no_row_shows_progress() {
        GameFixture game;
        AchievementManager &manager = *game->achievement_manager();
        // keys_of returns a separate list, so unlocking inside the loop does not disturb the
        // iteration. All of this happens before the list is opened, so the first filling already
        // sees every entry unlocked.
        for (const QString &key : keys_of(manager)) {
            manager.unlock(key);
        }
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->achievement_count_label->text(), QStringLiteral("達成状況: 15 / 15"));
        const QStringList keys = keys_of(manager);
        for (int index = 0; index < keys.size(); ++index) {
            const Row row = row_of(screen, index);
            const json &entry = manager.achievements[keys[index].toStdString()];
            // No pictures in this working directory.
            QCOMPARE(row.picture->text(), QStringLiteral("🏆"));
            QCOMPARE(row.name->styleSheet(), QStringLiteral("color: #f1c40f;"));
            // Comparing with the bare description also covers the counting rows, which must lose
            // their "(progress / goal)" ending once unlocked.
            QCOMPARE(row.desc->text(), QString::fromStdString(entry["desc"].get<std::string>()));
            QCOMPARE(row.desc->styleSheet(), QString());
        }
    }

    void pictures_are_scaled_into_the_cell_keeping_their_shape() {
        GameFixture game;
        // The pictures are written under the game's own directory before the list is opened, so
        // that they are already there when the rows are filled.
        QDir pictures(game.directory());
        QVERIFY(pictures.mkpath(QStringLiteral("images/achievements")));
        QVERIFY(pictures.cd(QStringLiteral("images/achievements")));
        // Both sizes must fit a 64 by 64 cell with their proportions kept. The wide picture is
        // halved from 128 by 32 to 64 by 16, and the small one is enlarged four times from 16 by
        // 16 to 64 by 64.
        const QImage wide = checkerboard(128, 32);
        const QImage small = checkerboard(16, 16);
        QVERIFY(wide.save(pictures.filePath(QStringLiteral("first_success.png"))));
        QVERIFY(small.save(pictures.filePath(QStringLiteral("first_fail.png"))));
        AchievementManager &manager = *game->achievement_manager();
        // Removes the picture from this entry altogether, whereas money_small keeps its entry but
        // gets no file on disk. Together they cover the two ways a picture can be absent.
        manager.achievements["ending"].erase("image");
        for (const char *key : {"first_success", "first_fail", "money_small", "ending"}) {
            manager.unlock(QString::fromUtf8(key));
        }

        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);

        const QImage shown_wide = row_of(screen, 0).picture->pixmap().toImage();
        QCOMPARE(shown_wide.size(), QSize(64, 16));
        const QImage shown_small = row_of(screen, 1).picture->pixmap().toImage();
        QCOMPARE(shown_small.size(), QSize(64, 64));
        // Smooth filtering blends the checkerboard's colours where plain scaling would keep them pure.
        const QImage expected =
            QPixmap::fromImage(small).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
        // QImage equality also takes the pixel format into account, and an image that has passed
        // through a pixmap may come back in another one. Converting both sides leaves only the
        // pixels to compare.
        QCOMPARE(shown_small.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
        QVERIFY(row_of(screen, 0).picture->text().isEmpty());
        // A missing picture file, and an entry without a picture, show the trophy.
        QCOMPARE(row_of(screen, 2).picture->text(), QStringLiteral("🏆"));
        QCOMPARE(row_of(screen, 11).picture->text(), QStringLiteral("🏆"));
        // A locked entry shows the lock even though its picture exists.
        manager.reset_achievements();
        // The reset above went straight to the manager and not through the screen, so leaving and
        // returning gives the list a new showing in which to refill its rows.
        game->show_title_screen();
        game->show_achievement_screen();
        QCOMPARE(row_of(screen, 0).picture->text(), QStringLiteral("🔒"));
        // The labels are reused between showings, so a row that displayed a picture must drop it
        // when it goes back to the lock.
        QVERIFY(row_of(screen, 0).picture->pixmap().isNull());
    }

    void fractional_progress_is_cut_off() {
        GameFixture game;
        AchievementManager &manager = *game->achievement_manager();
        // 12.7 tells cutting off from rounding: the row must read 12, where rounding would give
        // 13.
        manager.achievements["spins_c"]["progress"] = 12.7;
        // An entry without a progress value must count as 0 and not make the screen fail.
        manager.achievements["spins_b"].erase("progress");
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        QCOMPARE(row_of(screen, 12).desc->text(), QStringLiteral("累計50スピン回した。 (12 / 50)"));
        QCOMPARE(row_of(screen, 13).desc->text(), QStringLiteral("累計100スピン回した。 (0 / 100)"));
    }

    void every_showing_refills_the_same_rows_without_duplicates() {
        GameFixture game;
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        // A QPointer becomes null if the label is deleted, so the check below can tell a label
        // that was kept from a new one created at the same address.
        QPointer<QLabel> first_build_name = row_of(screen, 0).name;
        for (int showing = 0; showing < 3; ++showing) {
            game->show_title_screen();
            game->show_achievement_screen();
        }
        QCOMPARE(screen->grid_layout->count(), 45);
        // The grid count alone would miss old labels that left the layout but still belong to the
        // scroll widget. Counting its direct children finds those leftovers too.
        QCOMPARE(screen->scroll_widget->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(),
                 45);
        // Kept for the screen's life, so that no accessibility client is left holding a deleted row.
        QVERIFY(!first_build_name.isNull());
        QCOMPARE(row_of(screen, 0).name, first_build_name.data());

        // An unlock in between shows at the next showing.
        game->show_title_screen();
        game->achievement_manager()->unlock(QStringLiteral("money_small"));
        game->show_achievement_screen();
        QCOMPARE(screen->achievement_count_label->text(), QStringLiteral("達成状況: 1 / 15"));
        QCOMPARE(row_of(screen, 2).name->styleSheet(), QStringLiteral("color: #f1c40f;"));
        QCOMPARE(screen->grid_layout->count(), 45);
    }

    void a_confirmed_reset_shows_every_row_locked_before_it_reports_done() {
        GameFixture game;
        AchievementManager &manager = *game->achievement_manager();
        // One unlocked entry and one counted spin give the reset both kinds of state to clear: an
        // unlocked row and a running total.
        manager.unlock(QStringLiteral("jackpot"));
        manager.increment_spin_count();
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->achievement_count_label->text(), QStringLiteral("達成状況: 1 / 15"));
        // Taken as a baseline because the preparation above may have saved already; only the
        // difference after the reset matters.
        const int saves = manager.completed_saves();

        std::vector<SeenDialog> seen;
        std::vector<QWidget *> parents;
        QString count_when_done;
        QStringList pictures_when_done;
        // Runs inside confirm_reset, while each box is open. The first box is answered Yes; the
        // second, titled 完了, is the moment to record what the screen shows behind it, before OK
        // closes it. Reading the screen after confirm_reset returned could not prove that the rows
        // were refreshed before the report.
        BoxHandler handler([&](QMessageBox *box) {
            seen.push_back(describe(box));
            parents.push_back(box->parentWidget());
            if (box->windowTitle() == QStringLiteral("完了")) {
                count_when_done = screen->achievement_count_label->text();
                for (int index = 0; index < 15; ++index) {
                    pictures_when_done.append(row_of(screen, index).picture->text());
                }
                box->button(QMessageBox::Ok)->click();
            } else {
                box->button(QMessageBox::Yes)->click();
            }
        });

        screen->confirm_reset();

        // Checked first, since QCOMPARE leaves the test on failure and the indexing below needs
        // two entries in both vectors.
        QCOMPARE(seen.size(), std::size_t(2));
        QCOMPARE(seen[0].title, QStringLiteral("確認"));
        QCOMPARE(seen[0].text,
                 QStringLiteral("本当にすべての実績と進捗をリセットしますか？\nこの操作は元に戻せません。"));
        QCOMPARE(seen[0].icon, QMessageBox::Question);
        QCOMPARE(seen[0].buttons.size(), 2);
        QVERIFY(seen[0].buttons.contains(QStringLiteral("Yes")) &&
                seen[0].buttons.contains(QStringLiteral("No")));
        // With No as the default button, pressing Enter without reading the question keeps the
        // achievements.
        QCOMPARE(seen[0].default_button, QStringLiteral("No"));
        QCOMPARE(seen[1].title, QStringLiteral("完了"));
        QCOMPARE(seen[1].text, QStringLiteral("実績をリセットしました。"));
        QCOMPARE(seen[1].icon, QMessageBox::Information);
        QCOMPARE(parents[0], static_cast<QWidget *>(screen));
        QCOMPARE(parents[1], static_cast<QWidget *>(screen));

        QCOMPARE(count_when_done, QStringLiteral("達成状況: 0 / 15"));
        QCOMPARE(pictures_when_done, QStringList(15, QStringLiteral("🔒")));
        QCOMPARE(row_of(screen, 12).desc->text(), QStringLiteral("累計50スピン回した。 (0 / 50)"));
        // Exactly one more save than the baseline: the reset is written once as a whole, not once
        // per entry.
        QCOMPARE(manager.completed_saves(), saves + 1);
        QCOMPARE(manager.stats["total_spins"].get<int>(), 0);
        QCOMPARE(screen->grid_layout->count(), 45);
    }

    void a_reset_answered_otherwise_changes_nothing_data() {
        QTest::addColumn<bool>("closed_without_choice");
        // Closing the box without a choice must have the same effect as No, so both rows run
        // through the same checks.
        QTest::newRow("answered No") << false;
        QTest::newRow("closed without a choice") << true;
    }

    void a_reset_answered_otherwise_changes_nothing() {
        QFETCH(bool, closed_without_choice);
        GameFixture game;
        AchievementManager &manager = *game->achievement_manager();
        manager.unlock(QStringLiteral("jackpot"));
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        // A text dump of all entries, so that a change to any field breaks the comparison,
        // including fields the screen does not show.
        const std::string before = manager.achievements.dump();
        const int saves = manager.completed_saves();

        // The answer has to be arranged before confirm_reset is called, because that call does not
        // return until the box is closed.
        DialogAnswerer answers;
        if (closed_without_choice) {
            answers.close_without_choice();
        } else {
            answers.click(QMessageBox::No);
        }
        screen->confirm_reset();

        // Only the question may appear; a second box would mean that the reset had gone ahead and
        // reported itself done.
        QCOMPARE(answers.seen().size(), std::size_t(1));
        QVERIFY(answers.unexpected().empty());
        QCOMPARE(manager.achievements.dump(), before);
        QCOMPARE(manager.completed_saves(), saves);
        QCOMPARE(screen->achievement_count_label->text(), QStringLiteral("達成状況: 1 / 15"));
    }

    void tab_asks_for_the_reset_wherever_the_focus_is_on_the_screen_data() {
        QTest::addColumn<QString>("focus");
        // The rows carry names and not widgets, because the widgets exist only once the test body
        // has built its game.
        QTest::newRow("the screen") << QStringLiteral("screen");
        QTest::newRow("the back button") << QStringLiteral("back");
        QTest::newRow("the reset button") << QStringLiteral("reset");
        QTest::newRow("the scroll area") << QStringLiteral("scroll");
        QTest::newRow("no widget") << QStringLiteral("none");
    }

    void tab_asks_for_the_reset_wherever_the_focus_is_on_the_screen() {
        QFETCH(QString, focus);
        GameFixture game;
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        // Keyboard focus exists only in an active window; without this step
        // QApplication::focusWidget() could be null in every row and the cases would no longer
        // differ.
        game.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&game.window()));
        const auto buttons = screen->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        if (focus == QLatin1String("screen")) {
            screen->setFocus();
        } else if (focus == QLatin1String("back")) {
            // Index 0 is taken to be the back button and 1 the reset button, following the order
            // in which findChildren returns them. The size check above keeps both indices valid.
            buttons[0]->setFocus();
        } else if (focus == QLatin1String("reset")) {
            buttons[1]->setFocus();
        } else if (focus == QLatin1String("scroll")) {
            screen->scroll_area->setFocus();
        } else if (QApplication::focusWidget() != nullptr) {
            // For the "none" row, whatever holds the focus gives it up, so the key press arrives
            // with no focused widget to receive it.
            QApplication::focusWidget()->clearFocus();
        }
        // Remembered before the key press. The final check asks the window for its focus widget,
        // not the application, since the window keeps its own record even while it is not the
        // active one.
        QWidget *focused = QApplication::focusWidget();

        DialogAnswerer answers;
        answers.click(QMessageBox::No);
        // Through the window system, as a key press reaches the focused widget.
        QTest::keyClick(game.window().windowHandle(), Qt::Key_Tab);

        // Exactly one box: the key press must not be handled once by the focused widget and again
        // by the screen around it.
        QCOMPARE(answers.seen().size(), std::size_t(1));
        QCOMPARE(answers.seen()[0].title, QStringLiteral("確認"));
        // Tab did not move the focus on.
        QCOMPARE(game.window().focusWidget(), focused);
    }

    void tab_away_from_the_list_asks_nothing() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        AchievementScreen *screen = open_list(game);
        QVERIFY(screen != nullptr);
        game.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&game.window()));
        // No answer is arranged, because no box is expected on either the title screen or the game
        // screen.
        DialogAnswerer answers;
        game->show_title_screen();
        QTest::keyClick(game.window().windowHandle(), Qt::Key_Tab);
        game->start_game();
        QTest::keyClick(game.window().windowHandle(), Qt::Key_Tab);
        // Keeps the event loop running for 50 ms, so that a box opened with a delay would have
        // time to appear before the checks that none did.
        QTest::qWait(50);
        QVERIFY(answers.seen().empty());
        QVERIFY(answers.unexpected().empty());
        // Looks at the application itself, so a modal widget of any type that is still open fails
        // the test even if the answerer did not record it.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

RILLMINT_TEST_MAIN(AchievementScreenTest)
#include "test_achievement_screen.moc"

// The paged how-to-play dialog.
#include "screens/instructions_dialog.h"
#include "screens/title_screen.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace rillmint;
using namespace rillmint::testing;

namespace {
// Puts the how-to-play dialog through sequences of button presses and checks the page, the texts,
// the buttons and the closing signals they leave behind. A data row spells a sequence as words,
// press() turns the words into clicks or a key, and page_text() builds the text expected for the
// page reached. The last test opens the dialog through the game instead, where the opening call
// does not return until the dialog closes, so a timer turns the pages from inside. The order of
// the headings here is the page order, from index 0 to 3.
const QStringList kHeadings = {QStringLiteral("【目的】"), QStringLiteral("【基本ルール】"),
                               QStringLiteral("【ショップ】"), QStringLiteral("【ゲームの終わり】")};

// The page must be 0 to 3, as it indexes kHeadings directly. Page 2, for example, gives
// "<h3>【ショップ】</h3>...".
QString page_text(int page) {
    return QStringLiteral("<h3>%1</h3>...").arg(kHeadings[page]);
}

// Presses one of the dialog's buttons by its caption as the player reads it ("next", "prev", "close").
void press(InstructionsDialog &dialog, const QString &which) {
    if (which == QLatin1String("next")) {
        dialog.next_button->click();
    } else if (which == QLatin1String("prev")) {
        // Qt ignores click() on a disabled button, so "prev" on page 0 leaves the dialog as it
        // was.
        dialog.prev_button->click();
    } else if (which == QLatin1String("close")) {
        dialog.close_button->click();
    } else if (which == QLatin1String("esc")) {
        // The key goes to the dialog and not to a button; the message box itself finds the button
        // that stands for Escape.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        // QFAIL marks the test failed but by default returns from press() alone, so the caller's
        // loop goes on to the next word.
        QFAIL(qPrintable(QStringLiteral("unknown press %1").arg(which)));
    }
}
} // namespace

class InstructionsDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The dialog is not shown here; what is checked is the state that its constructor leaves.
    void it_opens_on_the_aim_with_back_disabled() {
        InstructionsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ゲーム説明"));
        QCOMPARE(dialog.icon(), QMessageBox::Information);
        QCOMPARE(dialog.textFormat(), Qt::RichText);
        QCOMPARE(dialog.current_page, 0);
        QCOMPARE(dialog.text(), QStringLiteral("<h3>【目的】</h3>..."));
        QVERIFY(!dialog.prev_button->isEnabled());
        QCOMPARE(dialog.next_button->text(), QStringLiteral("次へ"));
        QCOMPARE(dialog.prev_button->text(), QStringLiteral("前へ"));
        QCOMPARE(dialog.close_button->text(), QStringLiteral("閉じる"));
        const QList<QAbstractButton *> buttons = dialog.buttons();
        QCOMPARE(buttons.size(), 3);
        // The roles decide how a press counts: an ActionRole button by itself neither accepts nor
        // rejects, while the single RejectRole button is the one that Esc falls back on.
        QCOMPARE(dialog.buttonRole(dialog.next_button), QMessageBox::ActionRole);
        QCOMPARE(dialog.buttonRole(dialog.prev_button), QMessageBox::ActionRole);
        QCOMPARE(dialog.buttonRole(dialog.close_button), QMessageBox::RejectRole);
        // The size is checked before the loop, which uses the page number as an index into the
        // four headings.
        QCOMPARE(dialog.pages.size(), std::size_t(4));
        for (std::size_t page = 0; page < dialog.pages.size(); ++page) {
            QCOMPARE(dialog.pages[page].first, kHeadings[static_cast<int>(page)]);
            QCOMPARE(dialog.pages[page].second, QStringLiteral("..."));
        }
    }

    // The page column holds the page on which the sequence ends, and a dialog that closes keeps
    // it.
    void pressing_the_buttons_pages_and_closes_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("outcome"); // "open", "accepted" or "rejected"
        QTest::addColumn<int>("page");

        QTest::newRow("next stays open on page 1") << QStringList{"next"} << "open" << 1;
        QTest::newRow("next to the last page") << QStringList{"next", "next", "next"} << "open" << 3;
        QTest::newRow("back from the last page")
            << QStringList{"next", "next", "next", "prev"} << "open" << 2;
        QTest::newRow("back on page 0 does nothing") << QStringList{"prev"} << "open" << 0;
        QTest::newRow("back and forth") << QStringList{"next", "next", "prev", "next"} << "open" << 2;
        // Three presses lead over pages 1 and 2 to page 3; the fourth finds OK there and closes
        // the dialog without moving the page.
        QTest::newRow("OK on the last page accepts")
            << QStringList{"next", "next", "next", "next"} << "accepted" << 3;
        QTest::newRow("close on page 0 rejects") << QStringList{"close"} << "rejected" << 0;
        QTest::newRow("close on page 2 rejects") << QStringList{"next", "next", "close"} << "rejected" << 2;
        QTest::newRow("close on the last page rejects")
            << QStringList{"next", "next", "next", "close"} << "rejected" << 3;
        QTest::newRow("Esc rejects like close") << QStringList{"next", "esc"} << "rejected" << 1;
    }

    void pressing_the_buttons_pages_and_closes() {
        QFETCH(QStringList, presses);
        QFETCH(QString, outcome);
        QFETCH(int, page);

        InstructionsDialog dialog;
        // The spies are attached before the dialog opens, so their counts cover its whole life.
        QSignalSpy finished(&dialog, &QDialog::finished);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QSignalSpy clicked(&dialog, &QMessageBox::buttonClicked);
        // open() returns at once, unlike exec(), which leaves the test free to press the buttons
        // itself.
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const QString &which : presses) {
            // Checked before a press and not after it: the last press may close the dialog, an
            // earlier one may not.
            QVERIFY2(dialog.isVisible(), "the dialog closed before the last press");
            press(dialog, which);
        }
        QCOMPARE(dialog.isVisible(), outcome == QLatin1String("open"));
        QCOMPARE(dialog.current_page, page);
        QCOMPARE(dialog.text(), page_text(page));
        QCOMPARE(dialog.prev_button->isEnabled(), page > 0);
        QCOMPARE(dialog.next_button->text(), page == 3 ? QStringLiteral("OK") : QStringLiteral("次へ"));
        QCOMPARE(finished.count(), outcome == QLatin1String("open") ? 0 : 1);
        QCOMPARE(accepted.count(), outcome == QLatin1String("accepted") ? 1 : 0);
        QCOMPARE(rejected.count(), outcome == QLatin1String("rejected") ? 1 : 0);
        if (outcome == QLatin1String("accepted")) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Every enabled press is announced, the paging ones included; Esc clicks "閉じる".
        const auto enabled_presses = std::count_if(presses.begin(), presses.end(), [](const QString &which) {
            return which != QLatin1String("prev");
        });
        // A lower bound, because "prev" is left out of the count whether it was enabled or not.
        // For next, next, next, prev the count is 3, though the enabled "prev" may be announced as
        // well.
        QVERIFY(clicked.count() >= int(enabled_presses));
    }

    void each_opening_from_the_title_starts_on_page_0() {
        GameFixture game;
        Rillmint &window = game.window();
        QStringList opened_on;
        // Stays -1 until the timer has found a dialog, and goes back to -1 if the two turns closed
        // it.
        int turned_to = -1;
        // Runs inside the dialog's own event loop: note the page, turn two pages, close.
        auto page_and_close = [&] {
            auto *dialog = qobject_cast<InstructionsDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            opened_on.append(dialog->text());
            dialog->next_button->click();
            dialog->next_button->click();
            turned_to = dialog->isVisible() ? dialog->current_page : -1;
            dialog->close_button->click();
        };
        for (int opening = 0; opening < 2; ++opening) {
            // Set before the call that blocks, so that it fires within the dialog's event loop.
            QTimer::singleShot(50, &window, page_and_close);
            game->show_instructions();
            // A second opening that resumed on page 2 would go to page 3 and then accept, which
            // gives -1 here and not 2.
            QCOMPARE(turned_to, 2);
        }
        QCOMPARE(opened_on, (QStringList{page_text(0), page_text(0)}));
        // A closed dialog must also be gone from the window's children, or they would pile up with
        // the openings.
        QVERIFY(window.findChildren<InstructionsDialog *>().isEmpty());
        QCOMPARE(game->screens()->currentWidget(), static_cast<QWidget *>(game->title_screen()));
    }
};

RILLMINT_TEST_MAIN(InstructionsDialogTest)
#include "test_instructions_dialog.moc"

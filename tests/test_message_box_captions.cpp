// The message boxes' standard buttons in the game's language: with Qt's own Japanese translation installed at
// start-up, every box offers はい, いいえ and OK, keeps its keyboard accelerators and No as the default where
// it asks, and names its buttons so for a screen reader. Without the file the buttons stay in English.
#include "app/qt_translation.h"
#include "app/single_instance.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <vector>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

QPushButton *button_reading(QWidget *root, const QString &text) {
    const auto all = root->findChildren<QPushButton *>();
    for (QPushButton *button : all) {
        if (button->isVisible() && button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

const QStringList kSevenRow = {"７７７", "♥★●", "★●♥", "●♥★", "♪★♥"};

// The boxes the game opens, each reached as a player reaches it where a player can.
enum class Box {
    ReturnToTitle,
    ResetQuestion,
    ResetDone,
    Quota,
    Congratulation,
    GameOver,
    Farewell,
    NoAnswer
};

const SeenButton kYes{QStringLiteral("はい(&Y)"), QKeySequence(Qt::ALT | Qt::Key_Y),
                      QStringLiteral("はい(Y)")};
const SeenButton kNo{QStringLiteral("いいえ(&N)"), QKeySequence(Qt::ALT | Qt::Key_N),
                     QStringLiteral("いいえ(N)")};
const SeenButton kOk{QStringLiteral("OK"), QKeySequence(), QStringLiteral("OK")};

// A button of the game's own, whose caption Qt's translation leaves as it is.
SeenButton own(const QString &caption) {
    return {caption, QKeySequence(), caption};
}

using Buttons = std::vector<SeenButton>;

void remove_translations() {
    const auto installed = qApp->findChildren<QTranslator *>();
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Buttons)

class MessageBoxCaptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { remove_translations(); }

    void every_box_shows_its_buttons_in_japanese_data() {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Buttons>("buttons");
        // As a screen reader reads it; empty where the box sets none.
        QTest::addColumn<QString>("default_button");
        QTest::newRow("タイトル画面に戻りますか？")
            << Box::ReturnToTitle << "確認" << Buttons{kYes, kNo} << "いいえ(N)";
        QTest::newRow("本当にすべての実績と進捗をリセットしますか？")
            << Box::ResetQuestion << "確認" << Buttons{kYes, kNo} << "いいえ(N)";
        QTest::newRow("実績をリセットしました。") << Box::ResetDone << "完了" << Buttons{kOk} << "OK";
        // The game's own buttons keep their captions.
        QTest::newRow("ノルマ達成おめでとうございます！")
            << Box::Quota << "ノルマ達成！" << Buttons{own("スタッフロールへ"), own("まだ続ける")} << "";
        QTest::newRow("ノルマ達成！おめでとうございます！")
            << Box::Congratulation << "Congratulation!" << Buttons{kOk} << "OK";
        QTest::newRow("もう一度挑戦しますか？")
            << Box::GameOver << "ゲームオーバー" << Buttons{own("もう一度遊ぶ"), own("スタッフロールへ")}
            << "";
        QTest::newRow("お疲れさまでした。") << Box::Farewell << "Game Over" << Buttons{kOk} << "OK";
        QTest::newRow("the game in this folder does not answer")
            << Box::NoAnswer << "Rillmint(リルミント)" << Buttons{kOk} << "OK";
    }

    void every_box_shows_its_buttons_in_japanese() {
        QFETCH(Box, box);
        QFETCH(QString, title);
        QFETCH(Buttons, buttons);
        QFETCH(QString, default_button);
        QVERIFY2(install_qt_translation(*qApp),
                 "Qt's qtbase_ja.qm is not installed: tools/setup.sh installs qt6-translations-l10n");
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogAnswerer answers;
        switch (box) {
        case Box::ReturnToTitle:
            // N keeps the game, as the caption's (N) tells; with Alt or without.
            answers.press(Qt::Key_N);
            button_reading(&window, QStringLiteral("ゲーム開始"))->click();
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(button_reading(&window, QStringLiteral("購入")) != nullptr);
            break;
        case Box::ResetQuestion:
        case Box::ResetDone:
            // Alt+Y resets, as the caption's (Y) tells; then the box that says so.
            answers.press(Qt::Key_Y, Qt::AltModifier).click(QMessageBox::Ok);
            button_reading(&window, QStringLiteral("実績"))->click();
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            QTRY_COMPARE(answers.seen().size(), std::size_t(2));
            break;
        case Box::Quota:
        case Box::Congratulation:
            if (box == Box::Quota) {
                answers.click(QStringLiteral("まだ続ける"));
            } else {
                answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
            }
            button_reading(&window, QStringLiteral("ゲーム開始"))->click();
            // The spin that settles now reaches the quota: a row of "７" on 4979 ZOL.
            game->state().money = 4979;
            game->spin_button()->setEnabled(false);
            game.script().then_grid(kSevenRow);
            game->rules().generate_results();
            game->check_win();
            break;
        case Box::GameOver:
        case Box::Farewell:
            answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
            button_reading(&window, QStringLiteral("ゲーム開始"))->click();
            game->game_over(QStringLiteral("期限までにノルマを達成できませんでした。"));
            break;
        case Box::NoAnswer:
            answers.click(QMessageBox::Ok);
            SingleInstance::tell_unanswered();
            break;
        }
        QCOMPARE(answers.pending(), 0);
        QVERIFY(answers.unexpected().empty());
        const auto &seen_boxes = answers.seen();
        const auto seen = box == Box::ResetDone
                              ? seen_boxes.end() - 1
                              : std::find_if(seen_boxes.begin(), seen_boxes.end(),
                                             [&title](const SeenDialog &one) { return one.title == title; });
        QVERIFY(seen != seen_boxes.end());
        QCOMPARE(seen->title, title);
        QCOMPARE(seen->shown_buttons.size(), buttons.size());
        for (std::size_t index = 0; index < buttons.size(); ++index) {
            QCOMPARE(seen->shown_buttons[index].caption, buttons[index].caption);
            QCOMPARE(seen->shown_buttons[index].shortcut, buttons[index].shortcut);
            QCOMPARE(seen->shown_buttons[index].accessible_name, buttons[index].accessible_name);
        }
        QCOMPARE(seen->default_button, default_button);
    }

    void without_qt_translation_the_buttons_stay_in_english() {
        const QTemporaryDir nowhere;
        QVERIFY(!install_qt_translation(*qApp, nowhere.path()));
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        DialogAnswerer answers;
        answers.click(QMessageBox::No);
        window.start_game();
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(answers.seen().size(), std::size_t(1));
        QCOMPARE(answers.seen()[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        QCOMPARE(answers.seen()[0].default_button, QStringLiteral("No"));
    }
};

RILLMINT_TEST_MAIN(MessageBoxCaptionsTest)
#include "test_message_box_captions.moc"

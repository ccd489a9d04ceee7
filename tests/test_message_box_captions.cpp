// The message boxes' standard buttons in the game's language: with Qt's own Japanese translation installed at
// start-up, every box offers はい, いいえ and OK, keeps its keyboard accelerators and No as the default where
// it asks, and names its buttons so for a screen reader. Without the file the buttons stay in English.
#include "app/qt_translation.h"
#include "app/single_instance.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

struct SeenButton {
    QString caption;
    QKeySequence shortcut;
    QString accessible_name;
};

struct SeenBox {
    QString title;
    std::vector<SeenButton> buttons;
    QString default_caption;
};

// Notes every message box as it is shown, before anyone answers it, then answers it with the next of its
// queued answers from the box's own event loop.
class BoxAnswerer : public QObject {
public:
    using Answer = std::function<void(QMessageBox *)>;

    BoxAnswerer() { qApp->installEventFilter(this); }
    ~BoxAnswerer() override { qApp->removeEventFilter(this); }

    BoxAnswerer &then(Answer answer) {
        answers.push_back(std::move(answer));
        return *this;
    }

    std::vector<SeenBox> seen;
    std::deque<Answer> answers;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box == nullptr || event->type() != QEvent::Show) {
            return false;
        }
        SeenBox noted{box->windowTitle(), {}, QString()};
        const auto buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            noted.buttons.push_back(
                {button->text(), button->shortcut(),
                 accessible != nullptr ? accessible->text(QAccessible::Name) : QString()});
        }
        if (box->defaultButton() != nullptr) {
            noted.default_caption = box->defaultButton()->text();
        }
        seen.push_back(noted);
        Answer answer = answers.empty() ? Answer([](QMessageBox *open) { open->reject(); }) : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box), answer] {
            if (box) {
                answer(box);
            }
        });
        return false;
    }
};

BoxAnswerer::Answer keys(int key, Qt::KeyboardModifiers modifiers) {
    return
        [key, modifiers](QMessageBox *box) { QTest::keyClick(box->windowHandle(), Qt::Key(key), modifiers); };
}

BoxAnswerer::Answer press(QMessageBox::StandardButton standard) {
    return [standard](QMessageBox *box) { box->button(standard)->click(); };
}

BoxAnswerer::Answer press(const QString &caption) {
    return [caption](QMessageBox *box) {
        const auto buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            if (button->text() == caption) {
                button->click();
            }
        }
    };
}

QPushButton *button_reading(QWidget *root, const QString &text) {
    const auto all = root->findChildren<QPushButton *>();
    for (QPushButton *button : all) {
        if (button->isVisible() && button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// The boxes the game opens, each reached as a player reaches it where a player can.
enum class Box { ReturnToTitle, ResetQuestion, ResetDone, Congratulation, Farewell, NoAnswer };

const SeenButton kYes{QStringLiteral("はい(&Y)"), QKeySequence(Qt::ALT | Qt::Key_Y),
                      QStringLiteral("はい(Y)")};
const SeenButton kNo{QStringLiteral("いいえ(&N)"), QKeySequence(Qt::ALT | Qt::Key_N),
                     QStringLiteral("いいえ(N)")};
const SeenButton kOk{QStringLiteral("OK"), QKeySequence(), QStringLiteral("OK")};

void remove_translations() {
    const auto installed = qApp->findChildren<QTranslator *>();
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

Q_DECLARE_METATYPE(Box)

class MessageBoxCaptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { remove_translations(); }

    void every_box_offers_its_standard_buttons_in_japanese_data() {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("asks");
        QTest::newRow("タイトル画面に戻りますか？") << Box::ReturnToTitle << "確認" << 2 << true;
        QTest::newRow("本当にすべての実績と進捗をリセットしますか？")
            << Box::ResetQuestion << "確認" << 2 << true;
        QTest::newRow("実績をリセットしました。") << Box::ResetDone << "完了" << 1 << false;
        QTest::newRow("ノルマ達成！おめでとうございます！")
            << Box::Congratulation << "Congratulation!" << 1 << false;
        QTest::newRow("お疲れさまでした。") << Box::Farewell << "Game Over" << 1 << false;
        QTest::newRow("the game in this folder does not answer")
            << Box::NoAnswer << "Rillmint(リルミント)" << 1 << false;
    }

    void every_box_offers_its_standard_buttons_in_japanese() {
        QFETCH(Box, box);
        QFETCH(QString, title);
        QFETCH(int, buttons);
        QFETCH(bool, asks);
        QVERIFY2(install_qt_translation(*qApp),
                 "Qt's qtbase_ja.qm is not installed: tools/setup.sh installs qt6-translations-l10n");
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoxAnswerer answerer;
        switch (box) {
        case Box::ReturnToTitle:
            // N keeps the game, as the caption's (N) tells; with Alt or without.
            answerer.then(keys(Qt::Key_N, Qt::NoModifier));
            button_reading(&window, QStringLiteral("ゲーム開始"))->click();
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(button_reading(&window, QStringLiteral("購入")) != nullptr);
            break;
        case Box::ResetQuestion:
        case Box::ResetDone:
            // Alt+Y resets, as the caption's (Y) tells; then the box that says so.
            answerer.then(keys(Qt::Key_Y, Qt::AltModifier)).then(press(QMessageBox::Ok));
            button_reading(&window, QStringLiteral("実績"))->click();
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            QCOMPARE(answerer.seen.size(), std::size_t(2));
            break;
        case Box::Congratulation:
            answerer.then(press(QMessageBox::Ok));
            window.end_game_win();
            break;
        case Box::Farewell:
            answerer.then(press(QStringLiteral("スタッフロールへ"))).then(press(QMessageBox::Ok));
            button_reading(&window, QStringLiteral("ゲーム開始"))->click();
            window.game_over(QStringLiteral("期限までにノルマを達成できませんでした。"));
            break;
        case Box::NoAnswer:
            answerer.then(press(QMessageBox::Ok));
            SingleInstance::tell_unanswered();
            break;
        }
        QVERIFY(answerer.answers.empty());
        auto seen = std::find_if(answerer.seen.begin(), answerer.seen.end(),
                                 [&title](const SeenBox &one) { return one.title == title; });
        if (box == Box::ResetDone) {
            seen = answerer.seen.end() - 1;
        }
        QVERIFY(seen != answerer.seen.end());
        QCOMPARE(int(seen->buttons.size()), buttons);
        const std::vector<SeenButton> expected = asks ? std::vector<SeenButton>{kYes, kNo} : std::vector{kOk};
        for (std::size_t index = 0; index < expected.size(); ++index) {
            QCOMPARE(seen->buttons[index].caption, expected[index].caption);
            QCOMPARE(seen->buttons[index].shortcut, expected[index].shortcut);
            QCOMPARE(seen->buttons[index].accessible_name, expected[index].accessible_name);
        }
        QCOMPARE(seen->default_caption, asks ? kNo.caption : kOk.caption);
    }

    void without_qt_translation_the_buttons_stay_in_english() {
        const QTemporaryDir nowhere;
        QVERIFY(!install_qt_translation(*qApp, nowhere.path()));
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        BoxAnswerer answerer;
        answerer.then(press(QMessageBox::No));
        window.start_game();
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        QCOMPARE(answerer.seen[0].buttons.size(), std::size_t(2));
        QCOMPARE(answerer.seen[0].buttons[0].caption, QStringLiteral("&Yes"));
        QCOMPARE(answerer.seen[0].buttons[1].caption, QStringLiteral("&No"));
        QCOMPARE(answerer.seen[0].default_caption, QStringLiteral("&No"));
    }
};

RILLMINT_TEST_MAIN(MessageBoxCaptionsTest)
#include "test_message_box_captions.moc"

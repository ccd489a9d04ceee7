// Every picture that the game reads is refused, and takes its fallback at once, when its file claims far
// more pixels than the game ever shows of it: a file of a megabyte can claim 20000 × 20000 pixels, which
// took the title fifteen seconds to inflate even though it was decoded small.
#include "tests/support/game_fixture.h"
#include "tests/support/picture_bomb.h"
#include "tests/support/test_main.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// The window's own background, which shows where no picture is drawn.
const QColor kWindowBackground(0x2c, 0x3e, 0x50);

// The pictures as the player meets them.
enum class Shown { TitleBackground, TitleLogo, ShopItem, Achievement, RollBackground, RollLogo, Icon };

QByteArray bomb(int side) {
    static QMap<int, QByteArray> made;
    if (!made.contains(side)) {
        made.insert(side, png_bomb(QSize(side, side)));
    }
    return made.value(side);
}

QByteArray plain_png(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

template <typename Widget> Widget *showing(QWidget *root, const QString &text) {
    const auto all = root->findChildren<Widget *>();
    for (Widget *widget : all) {
        if (widget->isVisible() && widget->text() == text) {
            return widget;
        }
    }
    return nullptr;
}

int showing_count(QWidget *root, const QString &text) {
    int count = 0;
    const auto all = root->findChildren<QLabel *>();
    for (QLabel *label : all) {
        count += label->isVisible() && label->text() == text ? 1 : 0;
    }
    return count;
}

// The colour that the window shows near the top left corner of its screens, where no control stands.
QColor corner_colour(QWidget &window) {
    return window.grab().toImage().pixelColor(4, 4);
}

QString credits_text(QWidget &window) {
    const auto all = window.findChildren<QLabel *>();
    for (QLabel *label : all) {
        if (label->text().contains(QStringLiteral("<img"))) {
            return label->text();
        }
    }
    return QString();
}

// The window after its first paint, when the icon is set and every screen has joined the stack.
void show_and_settle(Rillmint &window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *stack = window.findChild<QStackedWidget *>();
    QVERIFY(stack != nullptr);
    QTRY_COMPARE(stack->count(), 4);
}

} // namespace

class PictureLimitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_picture_takes_its_fallback_when_its_file_claims_far_too_many_pixels_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Shown>("shown");
        // Qt itself refuses to decode more than 128 MB at once, as the staff roll's text and an icon read
        // their files whole: 5000 × 5000 (100 MB) passes that and is still far more than they are shown at.
        QTest::newRow("title background")
            << "images/Rillmint_title_image.png" << bomb(20000) << Shown::TitleBackground;
        QTest::newRow("title logo") << "images/REZavod_title.png" << bomb(20000) << Shown::TitleLogo;
        QTest::newRow("shop item") << "images/始まった生命.png" << bomb(20000) << Shown::ShopItem;
        QTest::newRow("achievement") << "images/achievements/first_success.png" << bomb(20000)
                                     << Shown::Achievement;
        QTest::newRow("staff roll background")
            << "images/Rillmint_end.png" << bomb(20000) << Shown::RollBackground;
        QTest::newRow("staff roll logo") << "images/team_mintreel.png" << bomb(5000) << Shown::RollLogo;
        QTest::newRow("icon, a PNG file") << "images/Rillmintlogo.ico" << bomb(5000) << Shown::Icon;
        QTest::newRow("icon, an ICO file whose PNG picture claims 5000 × 5000")
            << "images/Rillmintlogo.ico" << ico_of({bomb(5000)}) << Shown::Icon;
    }

    void every_picture_takes_its_fallback_when_its_file_claims_far_too_many_pixels() {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(Shown, shown);
        GameFixture game(
            GameFixture::Assets::None, GameFixture::Screens::Waiting, [&](const QDir &directory) {
                QVERIFY(place_file(directory.path(), path, bytes));
                // The achievement to show is unlocked in the save file.
                QVERIFY(place_file(directory.path(), QStringLiteral("achievements.json"),
                                   R"({"achievements": {"first_success": {"unlocked": true}}})"));
            });
        Rillmint &window = game.window();
        show_and_settle(window);
        switch (shown) {
        case Shown::TitleBackground:
            QCOMPARE(corner_colour(window), kWindowBackground);
            break;
        case Shown::TitleLogo:
            QVERIFY(showing<QLabel>(&window, QStringLiteral("Rillmint")) != nullptr);
            break;
        case Shown::ShopItem:
            showing<QPushButton>(&window, QStringLiteral("ゲーム開始"))->click();
            // As the seven items without a file.
            QCOMPARE(showing_count(&window, QStringLiteral("❓")), 8);
            break;
        case Shown::Achievement:
            showing<QPushButton>(&window, QStringLiteral("実績"))->click();
            QCOMPARE(showing_count(&window, QStringLiteral("🏆")), 1);
            break;
        case Shown::RollBackground:
            window.show_credits_screen();
            QCOMPARE(corner_colour(window), kWindowBackground);
            break;
        case Shown::RollLogo:
            window.show_credits_screen();
            // Left without a source, as a missing file would be; the other logos keep theirs.
            QVERIFY(!credits_text(window).contains(path));
            QVERIFY(credits_text(window).contains(QStringLiteral("images/team_riverlamp.png")));
            break;
        case Shown::Icon:
            QVERIFY(window.windowIcon().isNull());
            break;
        }
    }

    void an_icon_keeps_the_pictures_that_fit_beside_one_that_claims_too_many_pixels() {
        GameFixture game(GameFixture::Assets::None, GameFixture::Screens::Waiting, [](const QDir &directory) {
            QVERIFY(place_file(directory.path(), QStringLiteral("images/Rillmintlogo.ico"),
                               ico_of({plain_png(QSize(32, 32)), bomb(5000)})));
        });
        Rillmint &window = game.window();
        show_and_settle(window);
        QCOMPARE(window.windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32)}));
    }

    void a_picture_may_hold_four_times_the_pixels_it_covers_at_ratio_2_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shown");
        // A shop item covers 60 × 60, 120 × 120 pixels at ratio 2.
        QTest::newRow("240 × 240, four times") << QSize(240, 240) << true;
        QTest::newRow("480 × 120, four times") << QSize(480, 120) << true;
        QTest::newRow("241 × 240, a column more") << QSize(241, 240) << false;
    }

    void a_picture_may_hold_four_times_the_pixels_it_covers_at_ratio_2() {
        QFETCH(QSize, size);
        QFETCH(bool, shown);
        GameFixture game(GameFixture::Assets::None, [&](const QDir &directory) {
            QVERIFY(place_file(directory.path(), QStringLiteral("images/始まった生命.png"), plain_png(size)));
        });
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        showing<QPushButton>(&window, QStringLiteral("ゲーム開始"))->click();
        // Every other item has no picture.
        QCOMPARE(showing_count(&window, QStringLiteral("❓")), shown ? 7 : 8);
    }
};

RILLMINT_TEST_MAIN(PictureLimitsTest)
#include "test_picture_limits.moc"

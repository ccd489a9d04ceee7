// Every picture is drawn from at least as many pixels as it covers on the screen: its pixmap carries the
// screen's device pixel ratio and holds the shown size times that ratio, taken from a file that has that
// many pixels. CTest runs this at ratio 1, at ratio 2 (QT_SCALE_FACTOR=2 on a 2560 × 1600 screen) and on a
// 1920 × 1080 screen; each case looks at the first window (1100 × 700) and at the window maximised.
#include "achievements/achievement_manager.h"
#include "achievements/achievement_screen.h"
#include "game/shop_table.h"
#include "screens/credits_screen.h"
#include "screens/shop_item_widget.h"
#include "screens/title_screen.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

// The ratio that the run's environment asks for.
qreal expected_ratio() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// The most pixels that the picture's files hold: the file itself or its larger form, Qt's name@2x.
QSize largest_source(const QString &path) {
    QSize largest = QImageReader(path).size();
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QSize larger = QImageReader(path.left(dot) + QStringLiteral("@2x") + path.mid(dot)).size();
    if (larger.isValid() && larger.width() > largest.width()) {
        largest = larger;
    }
    return largest;
}

QSize device_pixels(QSize logical, qreal ratio) {
    return QSize(qCeil(logical.width() * ratio - 1e-6), qCeil(logical.height() * ratio - 1e-6));
}

// A label's picture shown within `logical_box` on a screen of `ratio`.
void check_label_picture(const QLabel *label, const QString &path, QSize logical_box, qreal ratio) {
    const QPixmap pixmap = label->pixmap();
    QVERIFY2(!pixmap.isNull(), qPrintable(path));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QSize source = largest_source(path);
    const QSize shown = source.scaled(logical_box, Qt::KeepAspectRatio);
    // Shown at its size in logical pixels, from as many pixels as that covers ...
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), shown);
    QCOMPARE(pixmap.size(), device_pixels(shown, ratio));
    // ... which the files hold: nothing was enlarged.
    QVERIFY2(source.width() >= pixmap.width() && source.height() >= pixmap.height(),
             qPrintable(QStringLiteral("%1: %2 px wide drawn %3 px wide")
                            .arg(path)
                            .arg(source.width())
                            .arg(pixmap.width())));
}

// A background stretched over `screen`, after it was painted.
void check_background(QWidget *screen, const pictures::Stretched &background, const QPixmap &decoded,
                      const QString &path, qreal ratio) {
    QTRY_VERIFY2(!background.shown().isNull(), qPrintable(path));
    QTRY_COMPARE(background.shown().size(), device_pixels(screen->size(), ratio));
    QCOMPARE(background.shown().devicePixelRatio(), ratio);
    const QSize needed = background.shown().size();
    QVERIFY2(decoded.width() >= needed.width() && decoded.height() >= needed.height(),
             qPrintable(QStringLiteral("%1 decoded at %2 × %3 for %4 × %5")
                            .arg(path)
                            .arg(decoded.width())
                            .arg(decoded.height())
                            .arg(needed.width())
                            .arg(needed.height())));
}

} // namespace

class PictureSharpnessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_run_has_the_ratio_it_asks_for() {
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), expected_ratio());
    }

    void every_picture_covers_its_screen_pixels_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("first window") << false;
        QTest::newRow("maximised") << true;
    }

    void every_picture_covers_its_screen_pixels() {
        QFETCH(bool, maximised);
        GameFixture game(GameFixture::Assets::Project, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        if (maximised) {
            window.showMaximized();
        } else {
            window.show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (maximised) {
            QTRY_COMPARE(window.frameGeometry().size(), window.screen()->availableGeometry().size());
        }
        const qreal ratio = window.devicePixelRatioF();
        QCOMPARE(ratio, expected_ratio());

        // Title: background and logo.
        TitleScreenWidget *title = game->title_screen();
        check_background(title, title->background, title->_background_pixmap,
                         QStringLiteral("images/Rillmint_title_image.jpg"), ratio);
        auto *logo = qobject_cast<QLabel *>(title->layout()->itemAt(1)->widget());
        check_label_picture(logo, QStringLiteral("images/REZavod_title.png"), TitleScreenWidget::logo_box(),
                            ratio);

        // Shop: every item's picture.
        game->start_game();
        QCOMPARE(game->item_widgets().size(), shop_table().size());
        for (ShopItemWidget *tile : game->item_widgets()) {
            check_label_picture(picture_label_of(tile),
                                QStringLiteral("images/%1.png").arg(tile->item_name()), QSize(60, 60), ratio);
        }

        // Achievement list: every achievement's picture, all unlocked.
        std::vector<QString> keys;
        for (const auto &item : game->achievement_manager()->achievements.items()) {
            keys.push_back(QString::fromStdString(item.key()));
        }
        QCOMPARE(keys.size(), std::size_t(15));
        for (const QString &key : keys) {
            game->achievement_manager()->unlock(key);
        }
        game->show_achievement_screen();
        AchievementScreen *list = game->achievement_screen();
        for (int row = 0; row < int(keys.size()); ++row) {
            const auto &entry =
                game->achievement_manager()->achievements[keys[std::size_t(row)].toStdString()];
            auto *cell = qobject_cast<QLabel *>(list->grid_layout->itemAtPosition(row, 0)->widget());
            check_label_picture(
                cell, QStringLiteral("images/achievements/") + AchievementManager::text_field(entry, "image"),
                QSize(64, 64), ratio);
        }

        // Staff roll: its background, and each logo in the credits, whose file Qt picks for the ratio.
        game->show_credits_screen();
        RollCreditsScreen *credits = game->credits_screen();
        check_background(credits, credits->background, credits->_background_pixmap,
                         QStringLiteral("images/Rillmint_end.jpg"), ratio);
        const QRegularExpression picture(QStringLiteral("<img src='([^']+)' width='(\\d+)'>"));
        int logos = 0;
        for (const auto &match : picture.globalMatch(RollCreditsScreen::credits_html())) {
            qreal file_ratio = 1.0;
            const QString file = qt_findAtNxFile(match.captured(1), ratio, &file_ratio);
            const QSize source = QImageReader(file).size();
            QVERIFY2(source.isValid(), qPrintable(file));
            const int covered = qCeil(match.captured(2).toInt() * ratio);
            QVERIFY2(source.width() >= covered, qPrintable(QStringLiteral("%1: %2 px wide drawn %3 px wide")
                                                               .arg(file)
                                                               .arg(source.width())
                                                               .arg(covered)));
            ++logos;
        }
        QCOMPARE(logos, 5);
        game->show_title_screen();
    }
};

RILLMINT_TEST_MAIN(PictureSharpnessTest)
#include "test_picture_sharpness.moc"

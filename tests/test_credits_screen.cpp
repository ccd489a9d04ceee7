// The staff roll: its text, the scroll, skipping, the "ending" achievement and the background.
#include "achievements/achievement_manager.h"
#include "achievements/achievement_popup.h"
#include "achievements/achievement_screen.h"
#include "audio/game_audio.h"
#include "audio/music_player.h"
#include "audio/sound_files.h"
#include "screens/credits_screen.h"
#include "screens/title_screen.h"
#include "tests/support/button_face.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_picture.h"
#include "tests/support/test_main.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <cmath>

using namespace rillmint;
using namespace rillmint::testing;

namespace {
// This is an upper bound, not a delay: the waits that use it return as soon as the roll runs. It
// is needed because show_credits_screen() returns before the animation has started.
constexpr int kStartTimeoutMs = 2000;

// Reads the manager's entry afresh at each call, so one test can ask before and after the roll
// ends. The key is "ending", while the unlock signal carries the display name "エンディング".
bool ending_unlocked(GameFixture &game) {
    return AchievementManager::is_unlocked(game->achievement_manager()->achievements["ending"]);
}

// Running is the one state that counts, so a stopped or paused animation is reported as not
// rolling.
bool rolling(GameFixture &game) {
    return game->credits_screen()->scroll_animation->state() == QAbstractAnimation::Running;
}

// Shows the window and the staff roll, and waits until the roll runs.
bool start_roll(GameFixture &game) {
    // A visible window is left alone, so a test can call this several times on one game, as
    // every_completed_roll_ends_with_one_unlock_attempt_and_one_return does. Exposure is awaited
    // first because the roll's positions are taken from the size of the screen and of its label.
    if (!game.window().isVisible()) {
        game.window().show();
        if (!QTest::qWaitForWindowExposed(&game.window())) {
            return false;
        }
    }
    // The roll is still stopped when this returns; it starts once the event loop runs, which
    // qWaitFor takes care of. A timeout gives false, and the callers pass that to QVERIFY.
    game->show_credits_screen();
    return QTest::qWaitFor([&] { return rolling(game); }, kStartTimeoutMs);
}

// Jumps the running roll to its end, as if the player had watched all thirty seconds.
void watch_to_the_end(GameFixture &game) {
    // Reaching the full duration makes a running QPropertyAnimation stop and emit finished within
    // the same call, so callers check the results at once, without waiting. The roll must be
    // running: a stopped animation would change no state and emit no finished signal.
    QPropertyAnimation *animation = game->credits_screen()->scroll_animation;
    animation->setCurrentTime(animation->duration());
}

// Takes the position as fractions from 0 to 1, which keeps the sample points independent of the
// image's size. Multiplying by the size less one maps 1.0 to the last pixel rather than one past
// it: in a width of 900, 0.98 gives 881.02 and so column 881.
QColor pixel(const QImage &image, double fx, double fy) {
    return image.pixelColor(static_cast<int>(fx * (image.width() - 1)),
                            static_cast<int>(fy * (image.height() - 1)));
}

// A background placed in each form, told apart by colour.
const QColor kPngColour(200, 40, 40);
const QColor kJpegColour(40, 160, 60);
} // namespace

// Drives the credits screen inside a whole game: the tests show it, move its scroll animation by
// hand and then look at the current screen, the music, the achievement and the painted pixels.
// Each test builds its own GameFixture, so an unlocked "ending" or a resized window does not carry
// over to the next. The slots ending in _data supply the rows for the test of the same name.
class CreditsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Compares the complete markup as one string, so a moved heading, a lost break or a changed
    // picture width fails here.
    void the_credits_read_top_to_bottom_as_one_document() {
        GameFixture game;
        RollCreditsScreen *credits = game->credits_screen();
        const QString heading = QStringLiteral("<p style='font-size: 24px; color: #ecf0f1;'>%1</p>");
        const QString name = QStringLiteral("<p style='font-size: 30px; color: #ecf0f1;'>%1</p>");
        const QString br = QStringLiteral("<br>");
        // The twelve leading breaks hold the logo back after the label's top edge has entered the
        // screen. They and the fourteen trailing ones also add to the label's height, which sets
        // how far the roll travels. The closing line is written out because its 40px fits neither
        // template.
        const QString expected =
            br.repeated(12) + "<p><img src='images/Rillmintlogo.png' width='400'></p>" + br.repeated(2) +
            heading.arg("- 開発者名 -") + name.arg("凛野ミント") + br + heading.arg("- 開発チーム -") +
            "<p><img src='images/team_mintreel.png' width='200'></p>" + name.arg("Mintreel Lab") + br +
            "<p><img src='images/team_riverlamp.png' width='200'></p>" + name.arg("Riverlamp Works") + br +
            "<p><img src='images/brand_zol_arcade.png' width='200'></p>" + name.arg("ZOL Arcade") + br +
            heading.arg("- 使用ライブラリ -") + name.arg("Qt 6") + br + heading.arg("- 使用した音源 -") +
            name.arg("ミントリール効果音工房 様") + name.arg("リバーランプ楽団 様") + br +
            heading.arg("- 著作権協力 -") + "<p><img src='images/partner_rill_archive.png' width='200'></p>" +
            name.arg("Rill Archive Guild") + br + heading.arg("- SPECIAL Thanks -") +
            name.arg("プレイしてくれたプレイヤーのみなさん") + br.repeated(3) +
            "<p style='font-size: 40px; color: #ecf0f1;'>Thank you for playing!</p>" + br.repeated(14);
        QCOMPARE(credits->credits_label->text(), expected);
        QCOMPARE(credits->credits_label->textFormat(), Qt::AutoText);
        // With Qt::AutoText the label itself decides whether its text is markup, using this same
        // test. If the text were not recognised, the player would see the tags.
        QVERIFY(Qt::mightBeRichText(credits->credits_label->text()));
        QVERIFY(credits->credits_label->wordWrap());
        QCOMPARE(credits->credits_label->alignment(), Qt::AlignCenter);
        QCOMPARE(credits->credits_label->styleSheet(), QStringLiteral("background-color: transparent;"));
        // Style sheets write the namespace separator :: as two hyphens. Naming the class keeps the
        // rule off the screen's child widgets, which it would otherwise reach.
        QCOMPARE(credits->styleSheet(),
                 QStringLiteral("rillmint--RollCreditsScreen { background-color: transparent; }"));
        QCOMPARE(credits->back_button->text(), QStringLiteral("タイトルへ戻る"));
        QCOMPARE(credits->back_button->size(), QSize(160, 40));
        QCOMPARE(credits->back_button->styleSheet(), QStringLiteral("font-size: 14px; padding: 5px;"));
        // Among siblings the later child is drawn on top, so this order keeps the back button
        // visible and clickable while the label passes beneath it.
        QVERIFY(credits->children().indexOf(credits->back_button) >
                credits->children().indexOf(credits->credits_label));
    }

    void a_roll_starts_shortly_after_showing_from_below_the_bottom_edge() {
        GameFixture game;
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        RollCreditsScreen *credits = game->credits_screen();
        game->show_credits_screen();
        // Checked before the event loop runs again: showing the screen merely schedules the start.
        // The early-leaving tests depend on this gap.
        QCOMPARE(credits->scroll_animation->state(), QAbstractAnimation::Stopped);
        QTRY_VERIFY_WITH_TIMEOUT(rolling(game), kStartTimeoutMs);

        const QLabel *label = credits->credits_label;
        // Floor matters when the label is wider than the screen, where the difference is negative.
        // For widths 801 and 804 it gives -2, while truncation would give -1.
        const int x = static_cast<int>(std::floor((credits->width() - label->width()) / 2.0));
        QCOMPARE(label->size(), label->sizeHint());
        QCOMPARE(credits->scroll_animation->duration(), 30000);
        QCOMPARE(credits->scroll_animation->easingCurve().type(), QEasingCurve::Linear);
        QCOMPARE(credits->scroll_animation->startValue().toPoint(), QPoint(x, credits->height()));
        // At y = -height the label's bottom edge has just reached the top of the screen, so the
        // last line has gone from view when the roll ends.
        QCOMPARE(credits->scroll_animation->endValue().toPoint(), QPoint(x, -label->height()));
        QCOMPARE(label->x(), x);
        QVERIFY(label->y() <= credits->height());
        // The animation has been running for an unknown moment by now, so the label may already
        // have left its start position. A band of 100 pixels allows for that and still shows that
        // the roll began at the bottom.
        QVERIFY(label->y() > credits->height() - 100);
        // The button is 160 by 40, so these offsets leave a margin of 20 pixels to the right and
        // below.
        QCOMPARE(credits->back_button->pos(), QPoint(credits->width() - 180, credits->height() - 60));
    }

    void the_back_button_has_the_window_button_face_over_the_roll() {
        GameFixture game(GameFixture::Assets::Project);
        QVERIFY(start_roll(game));
        QPushButton *button = game->credits_screen()->back_button;
        // The window's red button face, not the picture behind it.
        QCOMPARE(button_face_colours(button), QList<QColor>(4, QColor("#e74c3c")));
        // The caption in white, in the window's bold button font at the button's own size.
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor("white"));
        QVERIFY(button->font().bold());
        QCOMPARE(button->font().pixelSize(), 14);
        const QImage face = button->grab().toImage();
        // Counts pixels that are exactly white. Smoothed glyph edges blend with the red and are
        // not counted, and glyph shapes differ between fonts, so the check is a low threshold
        // instead of a fixed number.
        int white = 0;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                white += face.pixelColor(x, y) == QColor("white") ? 1 : 0;
            }
        }
        QVERIFY(white > 20);
    }

    void resizing_restarts_the_roll_and_keeps_the_button_in_its_corner() {
        GameFixture game;
        Rillmint &window = game.window();
        QVERIFY(start_roll(game));
        RollCreditsScreen *credits = game->credits_screen();
        const QString track = audio_of(game.window()).music().source().fileName();
        // 12000 of 30000 ms puts the roll 40 percent of the way along, far enough for a restart to
        // be told from a roll that simply went on.
        credits->scroll_animation->setCurrentTime(12000);
        QVERIFY(credits->credits_label->y() < credits->height() - 100);

        window.resize(1300, 850);
        // The new size reaches the screen through events, so the comparison is retried until the
        // layout has caught up.
        QTRY_COMPARE(credits->size(), window.centralWidget()->size());
        QVERIFY(rolling(game));
        // Anything below the 12000 set above shows a restart; the limit of 5000 leaves a slow
        // machine time to get here.
        QVERIFY(credits->scroll_animation->currentTime() < 5000);
        const int x =
            static_cast<int>(std::floor((credits->width() - credits->credits_label->width()) / 2.0));
        // Both ends have to be worked out again from the new size. With the old ones the label
        // would start off the bottom edge and run off centre.
        QCOMPARE(credits->scroll_animation->startValue().toPoint(), QPoint(x, credits->height()));
        QCOMPARE(credits->scroll_animation->endValue().toPoint(),
                 QPoint(x, -credits->credits_label->height()));
        QCOMPARE(credits->back_button->pos(), QPoint(credits->width() - 180, credits->height() - 60));
        // The restart must leave the music on the same track, and stopping the old run must not
        // pass for having watched it to the end, which the last check covers.
        QCOMPARE(audio_of(window).music().source().fileName(), track);
        QCOMPARE(track, sound_files::kCreditsTrack);
        QVERIFY(!ending_unlocked(game));
    }

    void watching_to_the_end_unlocks_ending_and_returns_to_the_title() {
        GameFixture game;
        QSignalSpy unlocked(game->achievement_manager(), &AchievementManager::achievementUnlocked);
        QVERIFY(start_roll(game));
        watch_to_the_end(game);
        // No wait is needed, since the unlock and the change of screen both happen inside
        // watch_to_the_end.
        QCOMPARE(unlocked.count(), 1);
        QCOMPARE(unlocked.at(0).at(0).toString(), QStringLiteral("エンディング"));
        QVERIFY(ending_unlocked(game));
        QCOMPARE(game->screens()->currentWidget(), static_cast<QWidget *>(game->title_screen()));
        QCOMPARE(audio_of(game.window()).music().source().fileName(), sound_files::kTitleTrack);
        QVERIFY(!rolling(game));
        // Not on the game screen, so no pop-up.
        QVERIFY(!game->notification_label()->isVisible());
    }

    void with_ending_already_unlocked_the_end_only_returns_to_the_title() {
        GameFixture game;
        // Unlocked before the spy exists, so this announcement is not counted and the expected
        // zero refers to the roll alone.
        game->achievement_manager()->unlock(QStringLiteral("ending"));
        QSignalSpy unlocked(game->achievement_manager(), &AchievementManager::achievementUnlocked);
        QVERIFY(start_roll(game));
        watch_to_the_end(game);
        QCOMPARE(unlocked.count(), 0);
        QVERIFY(ending_unlocked(game));
        QCOMPARE(game->screens()->currentWidget(), static_cast<QWidget *>(game->title_screen()));
    }

    void leaving_before_the_end_leaves_ending_locked_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("at_ms"); // how far the roll has run; -1 before it has started
        QTest::newRow("mouse press before the roll starts") << "mouse" << -1;
        QTest::newRow("mouse press midway") << "mouse" << 15000;
        QTest::newRow("back button midway") << "button" << 15000;
        // One millisecond short of the duration, the closest a roll can come to its end without
        // finishing.
        QTest::newRow("back button a moment before the end") << "button" << 29999;
        QTest::newRow("back button before the roll starts") << "button" << -1;
        QTest::newRow("another screen takes over") << "switch" << 15000;
    }

    void leaving_before_the_end_leaves_ending_locked() {
        QFETCH(QString, how);
        QFETCH(int, at_ms);
        GameFixture game;
        Rillmint &window = game.window();
        RollCreditsScreen *credits = game->credits_screen();
        QSignalSpy unlocked(game->achievement_manager(), &AchievementManager::achievementUnlocked);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        game->show_credits_screen();
        // With -1 the wait is skipped, so the player leaves while the start is still pending.
        if (at_ms >= 0) {
            QTRY_VERIFY_WITH_TIMEOUT(rolling(game), kStartTimeoutMs);
            credits->scroll_animation->setCurrentTime(at_ms);
        }

        if (how == QLatin1String("mouse")) {
            // The press goes to the screen itself, in the corner opposite the back button, so it
            // tests the screen's own handling of the mouse.
            QTest::mouseClick(credits, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (how == QLatin1String("button")) {
            QTest::mouseClick(credits->back_button, Qt::LeftButton);
        } else {
            game->show_achievement_screen();
        }
        // The mouse and the button both lead to the title. When another screen takes over, that
        // screen must stay current and not be replaced by the title.
        QWidget *expected_screen = how == QLatin1String("switch")
                                       ? static_cast<QWidget *>(game->achievement_screen())
                                       : static_cast<QWidget *>(game->title_screen());
        QCOMPARE(game->screens()->currentWidget(), expected_screen);
        QVERIFY(!rolling(game));
        // A start still pending from the showing must not run the roll on the hidden screen.
        QTest::qWait(100);
        QVERIFY(!rolling(game));
        QCOMPARE(unlocked.count(), 0);
        QVERIFY(!ending_unlocked(game));
        QCOMPARE(game->screens()->currentWidget(), expected_screen);
    }

    // Runs three rolls on one screen: one left by the button, one restarted by resizing and one
    // undisturbed. A handler connected again at each showing or restart would make the counts grow
    // by more than one.
    void every_completed_roll_ends_with_one_unlock_attempt_and_one_return() {
        GameFixture game;
        Rillmint &window = game.window();
        RollCreditsScreen *credits = game->credits_screen();
        // Relock "ending" at every unlock, so that each attempt to unlock it is announced and counted.
        int attempts = 0;
        connect(game->achievement_manager(), &AchievementManager::achievementUnlocked, &window, [&] {
            attempts += 1;
            game->achievement_manager()->achievements["ending"]["unlocked"] = false;
        });
        int returns = 0;
        connect(game->screens(), &QStackedWidget::currentChanged, &window, [&](int index) {
            // currentChanged also fires on the way to the credits, so changes to other screens are
            // filtered out.
            if (game->screens()->widget(index) == game->title_screen()) {
                returns += 1;
            }
        });

        QVERIFY(start_roll(game));
        credits->back_button->click();
        QCOMPARE(attempts, 0);
        QCOMPARE(returns, 1);

        QVERIFY(start_roll(game));
        window.resize(1200, 760);
        QTRY_VERIFY(credits->scroll_animation->currentTime() < 5000);
        window.resize(1100, 700);
        QTRY_COMPARE(credits->size(), window.centralWidget()->size());
        QVERIFY(rolling(game));
        watch_to_the_end(game);
        // Two resizes restarted this roll, yet its end must give a single attempt and a single
        // return.
        QCOMPARE(attempts, 1);
        QCOMPARE(returns, 2);

        QVERIFY(start_roll(game));
        watch_to_the_end(game);
        QCOMPARE(attempts, 2);
        QCOMPARE(returns, 3);
        // Gives late events a chance to arrive, so that a delayed second attempt would show up in
        // the count.
        QTest::qWait(100);
        QCOMPARE(attempts, 2);
        QCOMPARE(game->screens()->currentWidget(), static_cast<QWidget *>(game->title_screen()));
    }

    // Asks for the project's assets because the default fixture leaves the background pixmap null,
    // as without_the_end_picture_nothing_is_painted_and_the_roll_works checks.
    void the_background_is_stretched_over_the_whole_screen() {
        GameFixture game(GameFixture::Assets::Project);
        Rillmint &window = game.window();
        RollCreditsScreen *credits = game->credits_screen();
        // The picture is taken when the screen is first shown.
        window.show();
        game->show_credits_screen();
        QVERIFY(!credits->_background_pixmap.isNull());

        // Four coloured quarters, stretched: each quarter of the screen shows its colour.
        QImage quarters(2, 2, QImage::Format_RGB32);
        quarters.setPixelColor(0, 0, Qt::red);
        quarters.setPixelColor(1, 0, Qt::green);
        quarters.setPixelColor(0, 1, Qt::blue);
        quarters.setPixelColor(1, 1, Qt::yellow);
        credits->_background_pixmap = QPixmap::fromImage(quarters);
        // The picture is square and the screen now is not. Scaled with its proportions kept to fit
        // inside, it would be 300 by 300 and leave part of the width unpainted.
        credits->resize(900, 300);
        credits->credits_label->move(-5000, 0);
        const QImage shot = credits->grab().toImage();
        QCOMPARE(pixel(shot, 0.02, 0.05), QColor(Qt::red));
        QCOMPARE(pixel(shot, 0.98, 0.05), QColor(Qt::green));
        QCOMPARE(pixel(shot, 0.02, 0.95), QColor(Qt::blue));
        // Sampled at about (539, 179), inside the lower right quarter that starts at (450, 150),
        // and clear of the back button near the corner.
        QCOMPARE(pixel(shot, 0.6, 0.6), QColor(Qt::yellow));
    }

    void the_background_is_its_png_or_else_the_jpeg_beside_it_data() {
        QTest::addColumn<QStringList>("suffixes"); // the files placed under the background's name
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("png") << QStringList{"png"} << kPngColour;
        QTest::newRow("jpeg") << QStringList{"jpg"} << kJpegColour;
        QTest::newRow("png and jpeg") << QStringList{"png", "jpg"} << kPngColour;
    }

    void the_background_is_its_png_or_else_the_jpeg_beside_it() {
        QFETCH(QStringList, suffixes);
        QFETCH(QColor, drawn);
        bool placed = true;
        // The pictures are placed through the fixture's callback. The result is collected in a
        // flag because a QVERIFY inside the lambda would leave the lambda and not the test; after
        // one failure no further picture is placed.
        GameFixture game(GameFixture::Assets::None, [&](const QDir &directory) {
            for (const QString &suffix : suffixes) {
                placed = placed && place_plain_picture(directory, "images/Rillmint_end." + suffix,
                                                       suffix == "png" ? kPngColour : kJpegColour);
            }
        });
        QVERIFY(placed);
        Rillmint &window = game.window();
        RollCreditsScreen *credits = game->credits_screen();
        window.show();
        game->show_credits_screen();
        credits->credits_label->move(-5000, 0);
        const QImage shot = credits->grab().toImage();
        // The lower right corner is left out because the back button covers part of it.
        for (const QPointF &at :
             {QPointF(0.02, 0.02), QPointF(0.98, 0.02), QPointF(0.02, 0.98), QPointF(0.5, 0.5)}) {
            const QColor seen = pixel(shot, at.x(), at.y());
            // The match is approximate because JPEG coding is lossy and can shift a plain colour
            // slightly. On failure the colour found is printed.
            QVERIFY2(near_colour(seen, drawn), qPrintable(seen.name()));
        }
    }

    void without_the_end_picture_nothing_is_painted_and_the_roll_works() {
        GameFixture game;
        RollCreditsScreen *credits = game->credits_screen();
        QVERIFY(credits->_background_pixmap.isNull());
        QVERIFY(start_roll(game));
        // The roll is running, but the event loop does not run between this move and the grab, so
        // the animation cannot bring the label back into the picture.
        credits->credits_label->move(-5000, 0);
        const QImage shot = credits->grab().toImage();
        // The unpainted colour is not named, since it depends on what lies behind the screen. The
        // test asks that distant points look the same.
        const QColor corner = pixel(shot, 0.02, 0.02);
        QCOMPARE(pixel(shot, 0.98, 0.02), corner);
        QCOMPARE(pixel(shot, 0.02, 0.6), corner);
        QCOMPARE(pixel(shot, 0.5, 0.5), corner);
        watch_to_the_end(game);
        QVERIFY(ending_unlocked(game));
        QCOMPARE(game->screens()->currentWidget(), static_cast<QWidget *>(game->title_screen()));
    }

    // The one roll watched in real time: thirty seconds.
    void a_roll_left_alone_ends_by_itself_after_thirty_seconds() {
        GameFixture game;
        QVERIFY(start_roll(game));
        QTest::qWait(1000);
        // One second in, the credits must still be current; otherwise a roll that ended at once
        // would pass too.
        QVERIFY(game->screens()->currentWidget() == game->credits_screen());
        // Allows ten seconds beyond the duration of 30000 ms, and returns as soon as the title
        // appears.
        QTRY_COMPARE_WITH_TIMEOUT(game->screens()->currentWidget(),
                                  static_cast<QWidget *>(game->title_screen()), 40000);
        QVERIFY(ending_unlocked(game));
        QCOMPARE(audio_of(game.window()).music().source().fileName(), sound_files::kTitleTrack);
    }
};

// The moc file included after this is required because a Q_OBJECT class defined in a .cpp file has
// its meta-object code compiled in the same file, after the class.
RILLMINT_TEST_MAIN(CreditsScreenTest)
#include "test_credits_screen.moc"

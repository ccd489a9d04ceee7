// The title screen: layout, logo, buttons, volume sliders and the stretched background.
#include "achievements/achievement_screen.h"
#include "audio/audio_constants.h"
#include "audio/game_audio.h"
#include "audio/music_player.h"
#include "audio/sound_effect.h"
#include "screens/credits_screen.h"
#include "screens/instructions_dialog.h"
#include "screens/title_screen.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_picture.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace rillmint;
using namespace rillmint::testing;

namespace {
// The style sheets are compared as whole strings, so a changed space or a reordered property fails
// the test even if the screen looks the same. The white 2px border and its other colour under
// focus are what border_colour later reads from the picture.
const QString kButtonStyle = QStringLiteral(
    "QPushButton { font-size: 22px; font-weight: bold; color: white; background-color: rgba(0, 0, 0, 0.6); "
    "border: 2px solid white; border-radius: 15px; padding: 10px 40px; min-width: 250px; } "
    "QPushButton:hover { background-color: rgba(52, 152, 219, 0.7); } "
    "QPushButton:focus { border-color: #f1c40f; outline: none; }");
// Also compared literally, for both sliders. The joins between the pieces fall inside the rules,
// so their trailing spaces belong to the expected text.
const QString kSliderStyle = QStringLiteral(
    "QSlider::groove:horizontal { border: 1px solid #222; height: 4px; background: #333; margin: 2px 0; "
    "border-radius: 2px; } QSlider::handle:horizontal { background: #e74c3c; border: 2px solid #f1c40f; "
    "width: 16px; height: 16px; margin: -7px 0; border-radius: 8px; } QSlider::sub-page:horizontal { "
    "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #e74c3c, stop:1 #f1c40f); border: 1px solid "
    "#444; height: 4px; border-radius: 2px; }");

// Gives null when the screen has no layout or one of another type, which the layout test checks
// before it goes on.
QVBoxLayout *title_layout(GameFixture &game) {
    return qobject_cast<QVBoxLayout *>(game->title_screen()->layout());
}

// Index 1 because item 0 is the stretch above the logo. A widget that is not a label gives null.
QLabel *logo_label(GameFixture &game) {
    return qobject_cast<QLabel *>(title_layout(game)->itemAt(1)->widget());
}

// Searches by exact caption instead of position, so the navigation and focus tests do not depend
// on the order of the layout. Null means that no button carries the text.
QPushButton *title_button(GameFixture &game, const QString &text) {
    const auto buttons = game->title_screen()->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Reads the players themselves rather than the slider, in the order of kSoundEffectNames, so a
// test sees whether a change reached each effect.
QList<float> effect_volumes(GameFixture &game) {
    QList<float> volumes;
    for (SoundEffectName name : kSoundEffectNames) {
        volumes.append(audio_of(game.window()).effect(name).volume());
    }
    return volumes;
}

// Takes fractions of the width and height, so one call fits pictures of different sizes and pixel
// densities. Scaling by size minus one keeps 1.0 on the last pixel: at a width of 1100, 0.99 gives
// column 1088.
QColor pixel(const QImage &image, double fx, double fy) {
    return image.pixelColor(static_cast<int>(fx * (image.width() - 1)),
                            static_cast<int>(fy * (image.height() - 1)));
}

// A background placed in each form, told apart by colour.
const QColor kPngColour(200, 40, 40);
// Far from the PNG's colour in red (40 against 200) and green (160 against 40), so the small
// shifts of JPEG compression cannot confuse the two.
const QColor kJpegColour(40, 160, 60);

// The colour of a button's left border, midway down, where no rounded corner or caption reaches.
QColor border_colour(QPushButton *button) {
    // Grabbing renders the button in its present state, including focus. Column 1 lies inside the
    // 2px border of the style sheet.
    const QImage face = button->grab().toImage();
    return face.pixelColor(1, face.height() / 2);
}
} // namespace

// Most tests build a whole window through the fixture, act on the title screen's widgets and then
// read the result elsewhere: in the audio players, the screen stack or a grabbed picture. Tests of
// focus, keys and navigation show the window first, because they need it active or exposed; the
// painting tests grab the screen unshown. The expected starting point for volumes is music at 50
// and effects at 100, and tests that move one channel also check that the other stays there.
class TitleScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_screen_stacks_logo_buttons_and_volumes_between_stretches_of_2_1_2() {
        GameFixture game;
        QVBoxLayout *layout = title_layout(game);
        QVERIFY(layout != nullptr);
        QCOMPARE(layout->spacing(), 20);
        QCOMPARE(layout->alignment(), Qt::AlignCenter);
        // The eight items are stretch, logo, stretch, three buttons, the volume grid and a last
        // stretch. The fixed indices here and in logo_label rely on this order.
        QCOMPARE(layout->count(), 8);
        for (int index : {0, 2, 7}) {
            QVERIFY2(layout->itemAt(index)->spacerItem() != nullptr, qPrintable(QString::number(index)));
        }
        // Spare height is shared 2:1:2, so 250 spare pixels would go 100 above the logo, 50 below
        // it and 100 under the sliders.
        QCOMPARE(layout->stretch(0), 2);
        QCOMPARE(layout->stretch(2), 1);
        QCOMPARE(layout->stretch(7), 2);
        QVERIFY(logo_label(game) != nullptr);
        const QStringList captions = {QStringLiteral("ゲーム開始"), QStringLiteral("ゲーム説明"),
                                      QStringLiteral("実績")};
        for (int index = 0; index < 3; ++index) {
            auto *button = qobject_cast<QPushButton *>(layout->itemAt(3 + index)->widget());
            QVERIFY(button != nullptr);
            QCOMPARE(button->text(), captions[index]);
            QCOMPARE(layout->itemAt(3 + index)->alignment(), Qt::AlignHCenter);
            QCOMPARE(button->styleSheet(), kButtonStyle);
        }
        // A sheet on the screen would cascade to its children, so the styling has to sit on the
        // widgets themselves.
        QCOMPARE(game->title_screen()->styleSheet(), QString());

        auto *grid = qobject_cast<QGridLayout *>(layout->itemAt(6)->layout());
        QVERIFY(grid != nullptr);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->columnStretch(0), 0);
        // The middle column alone stretches, which gives the spare width to the sliders and keeps
        // names and percentages at their natural size.
        QCOMPARE(grid->columnStretch(1), 1);
        QCOMPARE(grid->columnStretch(2), 0);
        // Pairs each grid row with the screen's public members. Comparing pointers below proves
        // that the slider and label other tests drive through those members are the ones laid out
        // in the grid.
        struct Row {
            QString name;
            QSlider *slider;
            QLabel *value;
            QString value_text;
            int value_number;
        };
        const Row rows[] = {
            {QStringLiteral("BGM音量:"), game->title_screen()->bgm_volume_slider,
             game->title_screen()->bgm_volume_value_label, QStringLiteral("50%"), 50},
            {QStringLiteral("SE音量:"), game->title_screen()->se_volume_slider,
             game->title_screen()->se_volume_value_label, QStringLiteral("100%"), 100},
        };
        for (int row = 0; row < 2; ++row) {
            auto *name = qobject_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget());
            QVERIFY(name != nullptr);
            QCOMPARE(name->text(), rows[row].name);
            QCOMPARE(grid->itemAtPosition(row, 0)->alignment(), Qt::AlignRight);
            QCOMPARE(name->styleSheet(),
                     QStringLiteral("color: white; font-size: 16px; background: transparent;"));
            QCOMPARE(grid->itemAtPosition(row, 1)->widget(), rows[row].slider);
            QCOMPARE(rows[row].slider->orientation(), Qt::Horizontal);
            QCOMPARE(rows[row].slider->minimum(), 0);
            QCOMPARE(rows[row].slider->maximum(), 100);
            QCOMPARE(rows[row].slider->value(), rows[row].value_number);
            QCOMPARE(rows[row].slider->styleSheet(), kSliderStyle);
            QCOMPARE(grid->itemAtPosition(row, 2)->widget(), rows[row].value);
            QCOMPARE(rows[row].value->text(), rows[row].value_text);
            QCOMPARE(
                rows[row].value->styleSheet(),
                QStringLiteral("color: white; font-size: 16px; background: transparent; min-width: 40px;"));
        }
    }

    void the_logo_is_the_picture_or_the_text_fallback_data() {
        QTest::addColumn<bool>("with_picture");
        QTest::newRow("picture present") << true;
        QTest::newRow("picture missing") << false;
    }

    void the_logo_is_the_picture_or_the_text_fallback() {
        QFETCH(bool, with_picture);
        // The two asset sets decide whether the logo file can be found, and the screen picks
        // picture or text while it is built, so each row needs its own fixture.
        GameFixture game(with_picture ? GameFixture::Assets::Project : GameFixture::Assets::None);
        QLabel *logo = logo_label(game);
        QCOMPARE(logo->alignment(), Qt::AlignCenter);
        if (with_picture) {
            // Loaded by a relative path, which is resolved against the working directory, and so
            // only after the fixture exists.
            const QPixmap source(QStringLiteral("images/REZavod_title.png"));
            QVERIFY2(!source.isNull(), "the project's title logo is missing");
            QCOMPARE(logo->text(), QString());
            QCOMPARE(logo->styleSheet(), QStringLiteral("background: transparent;"));
            const QPixmap shown = logo->pixmap();
            QCOMPARE(shown.width(), 800);
            // The height follows from the width of 800: a source of 1600 by 500 would be shown at
            // 250.
            QCOMPARE(shown.height(), qRound(source.height() * 800.0 / source.width()));
            // Repeats the scaling on the source and compares the pixels, so a fast, unsmoothed
            // scaling to the same size would fail.
            QCOMPARE(shown.toImage(), source.scaledToWidth(800, Qt::SmoothTransformation).toImage());
        } else {
            // A label shows either a picture or text, so the fallback is checked from both sides.
            QVERIFY(logo->pixmap().isNull());
            QCOMPARE(logo->text(), QStringLiteral("Rillmint"));
            QCOMPARE(logo->styleSheet(),
                     QStringLiteral("font-size: 80px; font-weight: bold; color: white; "
                                    "background-color: rgba(0,0,0,0.5); border-radius: 15px; "
                                    "padding: 10px;"));
        }
    }

    void each_button_leads_to_its_place_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("screen");        // the stack's index afterwards
        QTest::addColumn<bool>("opens_dialog"); // the instructions dialog opened over the title
        QTest::newRow("start") << QStringLiteral("ゲーム開始") << 1 << false;
        QTest::newRow("instructions") << QStringLiteral("ゲーム説明") << 0 << true;
        QTest::newRow("achievements") << QStringLiteral("実績") << 3 << false;
    }

    void each_button_leads_to_its_place() {
        QFETCH(QString, caption);
        QFETCH(int, screen);
        QFETCH(bool, opens_dialog);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // An unusual amount, so that 100 afterwards proves the start button began a fresh game
        // instead of merely switching screens.
        game->state().money = 1;
        QString dialog_text;
        // Scheduled before the click because the instructions dialog is modal and holds the click
        // until it closes; this callback runs inside that wait, reads the text and closes it. For
        // the other buttons no such dialog is active, the cast gives null and the text stays
        // empty.
        QTimer::singleShot(50, &window, [&] {
            if (auto *dialog = qobject_cast<InstructionsDialog *>(QApplication::activeModalWidget())) {
                dialog_text = dialog->text();
                dialog->close_button->click();
            }
        });
        QPushButton *button = title_button(game, caption);
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(game->screens()->currentIndex(), screen);
        QCOMPARE(dialog_text.isEmpty(), !opens_dialog);
        if (screen == 1) {
            QCOMPARE(game->state().money, 100.0); // a fresh game
        }
    }

    // A keyboard player sees where Space will press before any key: the focused button is marked from the
    // first frame, and the mark follows Tab.
    void the_focused_button_is_marked_from_the_start() {
        GameFixture game;
        Rillmint &window = game.window();
        window.show();
        window.activateWindow();
        // Keyboard focus is given to an active window, so being visible is not enough here. The
        // focus may arrive a little later still, hence the retrying comparison below.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPushButton *start = title_button(game, QStringLiteral("ゲーム開始"));
        QPushButton *instructions = title_button(game, QStringLiteral("ゲーム説明"));
        QPushButton *achievements = title_button(game, QStringLiteral("実績"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
        // The achievements button is not focused at any point in this test, which makes it the
        // reference for an unmarked border.
        const QColor plain = border_colour(achievements);
        QCOMPARE(plain, QColor(Qt::white));
        QCOMPARE(border_colour(instructions), plain);
        // The mark is required to differ from the plain border, without naming its colour; after
        // Tab the same colour must appear on the next button and vanish from the first.
        const QColor marked = border_colour(start);
        QCOMPARE_NE(marked, plain);

        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(instructions));
        QCOMPARE(border_colour(instructions), marked);
        QCOMPARE(border_colour(start), plain);
    }

    // The values differ from the starting positions of 50 and 100, because a slider set to the
    // value it already has emits no change. That is why effects have no row for 100.
    void moving_a_slider_sets_its_volume_and_label_data() {
        QTest::addColumn<bool>("music");
        QTest::addColumn<int>("value");
        QTest::newRow("music silent") << true << 0;
        QTest::newRow("music 73") << true << 73;
        QTest::newRow("music full") << true << 100;
        QTest::newRow("effects silent") << false << 0;
        QTest::newRow("effects 30") << false << 30;
    }

    void moving_a_slider_sets_its_volume_and_label() {
        QFETCH(bool, music);
        QFETCH(int, value);
        GameFixture game;
        TitleScreenWidget *title = game->title_screen();
        QSlider *slider = music ? title->bgm_volume_slider : title->se_volume_slider;
        QLabel *label = music ? title->bgm_volume_value_label : title->se_volume_value_label;
        slider->setValue(value);
        // The first %1 is replaced by the number and the closing percent sign, not followed by a
        // digit, is kept: 73 gives "73%".
        QCOMPARE(label->text(), QStringLiteral("%1%").arg(value));
        // Sliders count from 0 to 100 and the players from 0 to 1, so 73 has to arrive as 0.73.
        const float expected = static_cast<float>(value / 100.0);
        if (music) {
            QCOMPARE(audio_of(game.window()).music().volume(), expected);
            // The other channel must keep its starting volume and label, which catches a slider
            // wired to both.
            QCOMPARE(effect_volumes(game), (QList<float>{1.0f, 1.0f, 1.0f}));
            QCOMPARE(title->se_volume_value_label->text(), QStringLiteral("100%"));
        } else {
            QCOMPARE(effect_volumes(game), (QList<float>{expected, expected, expected}));
            QCOMPARE(audio_of(game.window()).music().volume(), 0.5f);
            QCOMPARE(title->bgm_volume_value_label->text(), QStringLiteral("50%"));
        }
    }

    void a_key_on_a_focused_slider_moves_it_like_a_drag() {
        GameFixture game;
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSlider *slider = game->title_screen()->bgm_volume_slider;
        slider->setFocus();
        // End jumps to the maximum and Home to the minimum. Keys change the value without a drag,
        // so a screen that listened to sliderMoved alone would miss them.
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(game->title_screen()->bgm_volume_value_label->text(), QStringLiteral("100%"));
        QCOMPARE(audio_of(game.window()).music().volume(), 1.0f);
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(game->title_screen()->bgm_volume_value_label->text(), QStringLiteral("0%"));
        QCOMPARE(audio_of(game.window()).music().volume(), 0.0f);
    }

    void building_the_screen_changes_no_volume() {
        GameFixture game;
        Rillmint &window = game.window();
        // Volumes unlike the starting ones, so that a constructor applying its own arguments of 50
        // and 100 to the players would be noticed.
        game->set_bgm_volume(20);
        game->set_se_volume(70);
        TitleScreenWidget another(window.size(), audio_levels::kInitialBgmVolume,
                                  audio_levels::kInitialSeVolume);
        QCOMPARE(another.bgm_volume_slider->value(), 50);
        QCOMPARE(another.se_volume_slider->value(), 100);
        QCOMPARE(audio_of(game.window()).music().volume(), 0.2f);
        QCOMPARE(effect_volumes(game), (QList<float>{0.7f, 0.7f, 0.7f}));
    }

    void the_sliders_keep_their_places_after_a_game_the_roll_and_the_list() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two different values, neither of them a starting position, so that a reset as well as a
        // swap of the channels would show.
        game->title_screen()->bgm_volume_slider->setValue(20);
        game->title_screen()->se_volume_slider->setValue(60);

        game->start_game();
        game->show_title_screen();
        game->show_credits_screen();
        // Ends the roll at once, so the test need not wait for it to run through.
        game->credits_screen()->skip_credits();
        game->show_achievement_screen();
        game->show_title_screen();

        QCOMPARE(game->screens()->currentWidget(), static_cast<QWidget *>(game->title_screen()));
        QCOMPARE(game->title_screen()->bgm_volume_slider->value(), 20);
        QCOMPARE(game->title_screen()->bgm_volume_value_label->text(), QStringLiteral("20%"));
        QCOMPARE(game->title_screen()->se_volume_slider->value(), 60);
        QCOMPARE(game->title_screen()->se_volume_value_label->text(), QStringLiteral("60%"));
        QCOMPARE(audio_of(game.window()).music().volume(), 0.2f);
        QCOMPARE(effect_volumes(game), (QList<float>{0.6f, 0.6f, 0.6f}));
    }

    void the_background_is_stretched_over_the_whole_screen_at_any_size_data() {
        // One shape much wider and one much taller than the square test picture. Fitted with its
        // proportions kept, the picture would be 300 pixels across on the wide screen and could
        // not reach both sampled sides, columns 10 and 1088.
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1100, 300);
        QTest::newRow("tall") << QSize(400, 900);
    }

    void the_background_is_stretched_over_the_whole_screen_at_any_size() {
        QFETCH(QSize, size);
        GameFixture game(GameFixture::Assets::Project);
        TitleScreenWidget *title = game->title_screen();
        QVERIFY2(!title->_background_pixmap.isNull(), "the project's title background is missing");

        // Four coloured quarters: stretched, each quarter of the screen shows its colour whatever its shape.
        QImage quarters(2, 2, QImage::Format_RGB32);
        // A new QImage starts with undefined pixels, so each of the four is set.
        quarters.setPixelColor(0, 0, Qt::red);
        quarters.setPixelColor(1, 0, Qt::green);
        quarters.setPixelColor(0, 1, Qt::blue);
        quarters.setPixelColor(1, 1, Qt::yellow);
        title->_background_pixmap = QPixmap::fromImage(quarters);
        title->resize(size);
        const QImage shot = title->grab().toImage();
        // Samples close to the corners stay clear of the middle, where smooth scaling may blend
        // neighbouring quarters.
        QCOMPARE(pixel(shot, 0.01, 0.01), QColor(Qt::red));
        QCOMPARE(pixel(shot, 0.99, 0.01), QColor(Qt::green));
        QCOMPARE(pixel(shot, 0.01, 0.99), QColor(Qt::blue));
        QCOMPARE(pixel(shot, 0.99, 0.99), QColor(Qt::yellow));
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
        // The callback has to place the files while the fixture is being set up, before the window
        // looks for its background. It therefore only records success, and the check follows once
        // the fixture stands.
        GameFixture game(GameFixture::Assets::None, [&](const QDir &directory) {
            for (const QString &suffix : suffixes) {
                // The && keeps an earlier failure: once a file could not be placed, the rest are
                // skipped and placed stays false.
                placed = placed && place_plain_picture(directory, "images/Rillmint_title_image." + suffix,
                                                       suffix == "png" ? kPngColour : kJpegColour);
            }
        });
        QVERIFY(placed);
        TitleScreenWidget *title = game->title_screen();
        title->resize(1100, 700);
        const QImage shot = title->grab().toImage();
        for (const QPointF &at :
             {QPointF(0.01, 0.01), QPointF(0.99, 0.01), QPointF(0.01, 0.99), QPointF(0.99, 0.99)}) {
            const QColor seen = pixel(shot, at.x(), at.y());
            // Compared with a tolerance because JPEG is lossy and may shift even a plain colour
            // slightly. On failure the colour seen is printed.
            QVERIFY2(near_colour(seen, drawn), qPrintable(seen.name()));
        }
    }

    void without_the_background_picture_nothing_is_painted() {
        GameFixture game;
        TitleScreenWidget *title = game->title_screen();
        QVERIFY(title->_background_pixmap.isNull());
        title->resize(1100, 700);
        const QImage shot = title->grab().toImage();
        // The corners are compared with each other instead of a fixed colour, since what lies
        // behind an empty screen depends on the palette in use.
        const QColor corner = pixel(shot, 0.01, 0.01);
        QCOMPARE(pixel(shot, 0.99, 0.01), corner);
        QCOMPARE(pixel(shot, 0.01, 0.99), corner);
        QCOMPARE(pixel(shot, 0.99, 0.99), corner);
    }
};

RILLMINT_TEST_MAIN(TitleScreenTest)
#include "test_title_screen.moc"

// The banner that announces an unlocked achievement on the game screen: where it goes, how it moves and
// which timer withdraws it.
#include "achievements/achievement_manager.h"
#include "achievements/achievement_popup.h"
#include "achievements/achievement_screen.h"
#include "screens/credits_screen.h"
#include "screens/title_screen.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

constexpr int kSlideMs = 500;
// Counted from the unlock, not from the end of the slide-in, so the label stands still for about
// 2500 ms of it.
constexpr int kRestMs = 3000;
// Long enough for a 3000 ms timer and a 500 ms slide-out on a busy machine.
constexpr int kWithdrawTimeoutMs = 8000;

// Names are compared in their displayed form, so a test passes the catalogue's Japanese name here
// and not the key it gives to unlock().
QString announcement(const QString &name) {
    return QStringLiteral("実績を解除しました: %1").arg(name);
}

// Where a showing starts and ends for the label's current size on the game screen.
struct Slide {
    // The label's top edge lies on the screen's bottom edge here, which puts the whole label just
    // out of view.
    QPoint start;
    QPoint end;
};

// Call this after the unlock, because a new text can change the label's size. With a screen of
// 1100 x 700 and a label of 400 x 40, x is 550 - 200 = 350, the start is (350, 700) and the end is
// (350, 640).
Slide expected_slide(GameFixture &game) {
    const int width = game->game_screen()->width();
    const int height = game->game_screen()->height();
    const QSize label = game->notification_label()->size();
    const int x = width / 2 - label.width() / 2;
    return {QPoint(x, height), QPoint(x, height - label.height() - 20)};
}

// Searches the whole window by target and not by parent, so an animation of the label is counted
// wherever it hangs in the object tree. A replaced animation that stayed alive would raise the
// count.
int animations_of(GameFixture &game) {
    int count = 0;
    const auto animations = game.window().findChildren<QPropertyAnimation *>();
    for (QPropertyAnimation *animation : animations) {
        if (animation->targetObject() == game->notification_label()) {
            count += 1;
        }
    }
    return count;
}

// Notes when each child joins `parent`, in milliseconds since the clock was made.
class ChildAddedClock : public QObject {
public:
    // The destructor takes the filter off again, so `parent` has to outlive this object. A test
    // therefore declares it after the game.
    explicit ChildAddedClock(QObject *parent) : watched(parent) {
        clock.start();
        watched->installEventFilter(this);
    }
    ~ChildAddedClock() override { watched->removeEventFilter(this); }

    // Reads the same clock as the recorded times, so a test can subtract one from the other.
    qint64 elapsed() const { return clock.elapsed(); }
    const QList<qint64> &added() const { return added_at; }

protected:
    // Qt delivers ChildAdded synchronously when a child gets its parent, so the recorded time is
    // that of the creation and not of a later turn of the event loop. Returning false lets the
    // event go on to the watched object.
    bool eventFilter(QObject *object, QEvent *event) override {
        if (object == watched && event->type() == QEvent::ChildAdded) {
            added_at.append(clock.elapsed());
        }
        return false;
    }

private:
    QObject *watched;
    QElapsedTimer clock;
    QList<qint64> added_at;
};

} // namespace

// The tests follow a showing through two pointers of the label: `anim` stays null until the first
// slide-in, `anim_out` until the first withdrawal. A finished animation stays reachable until the
// next one of its kind replaces it, so its end values and state can still be read.
class AchievementPopupTest : public QObject {
    Q_OBJECT

private:
    // A game in a shown window, on the game screen.
    static bool start_on_game_screen(GameFixture &game) {
        // A widget counts as visible only when its ancestors are shown too, so the window has to
        // be up before a test can ask about the banner. The result goes back as a bool because
        // QVERIFY works only in functions that return void; callers wrap the call in it.
        game.window().show();
        if (!QTest::qWaitForWindowExposed(&game.window())) {
            return false;
        }
        game->start_game();
        // The new game's texts may still have to be laid out; the banner is placed on the settled screen.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return game.current_screen() == game->game_screen();
    }

private Q_SLOTS:
    void the_label_waits_hidden_above_the_game_screen() {
        GameFixture game;
        QLabel *label = game->notification_label();
        QVERIFY(label != nullptr);
        QCOMPARE(label->parentWidget(), game->game_screen());
        QVERIFY(label->isHidden());
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->styleSheet(),
                 QStringLiteral("background-color: rgba(0, 0, 0, 0.8); color: #f1c40f; font-size: 16px; "
                                "font-weight: bold; border-radius: 10px; padding: 10px;"));
        // The minimum width is also the width before any text has been set, so a short
        // announcement leaves the label at 400.
        QCOMPARE(label->minimumWidth(), 400);
        QCOMPARE(label->width(), 400);
        // A layout would set the label's geometry itself and work against the animation of its
        // position, so the label must stay out of it.
        QCOMPARE(game->game_screen()->layout()->indexOf(label), -1);
        // Created last, so it lies above the game screen's other widgets.
        QCOMPARE(game->game_screen()->children().last(), static_cast<QObject *>(label));
        QVERIFY(game->notification_label()->anim.isNull());
        QVERIFY(game->notification_label()->anim_out.isNull());
    }

    // Follows one showing from start to finish. The checks right after unlock() run before the
    // event loop turns again, so they see the state that the call itself has set up.
    void one_unlock_slides_in_rests_and_slides_out() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        QVERIFY(start_on_game_screen(game));
        QLabel *label = game->notification_label();
        QElapsedTimer since_unlock;

        // Started before the unlock, so the measured time can't come out shorter than the timer's
        // own run.
        since_unlock.start();
        game->achievement_manager()->unlock(QStringLiteral("first_purchase"));

        QCOMPARE(label->text(), announcement(QStringLiteral("初めてのおつかい")));
        QVERIFY(label->isVisible());
        const Slide slide = expected_slide(game);
        // No event has been processed since the unlock, so the slide-in has not moved the label
        // yet.
        QCOMPARE(label->pos(), slide.start);
        QVERIFY(!game->notification_label()->anim.isNull());
        QCOMPARE(game->notification_label()->anim->targetObject(), static_cast<QObject *>(label));
        QCOMPARE(game->notification_label()->anim->propertyName(), QByteArray("pos"));
        QCOMPARE(game->notification_label()->anim->duration(), kSlideMs);
        QCOMPARE(game->notification_label()->anim->easingCurve().type(), QEasingCurve::OutCubic);
        QCOMPARE(game->notification_label()->anim->startValue().toPoint(), slide.start);
        QCOMPARE(game->notification_label()->anim->endValue().toPoint(), slide.end);
        QCOMPARE(game->notification_label()->anim->state(), QAbstractAnimation::Running);

        // Waiting runs the event loop, which drives the animation. The slide-in is over after
        // about 500 ms, long before the withdrawal, so `anim_out` must still be null afterwards.
        QTRY_COMPARE(label->pos(), slide.end);
        QVERIFY(game->notification_label()->anim_out.isNull());

        // The rest timer runs from the showing, not from the end of the slide-in.
        QTRY_VERIFY_WITH_TIMEOUT(!game->notification_label()->anim_out.isNull(), kWithdrawTimeoutMs);
        const qint64 withdrawn_after = since_unlock.elapsed();
        // The upper bound is 3000 + 500 - 50 = 3450 ms. A rest timer started at the end of the
        // slide-in would fire at about 3500 ms and fail here.
        QVERIFY2(withdrawn_after >= kRestMs && withdrawn_after < kRestMs + kSlideMs - 50,
                 qPrintable(QString::number(withdrawn_after)));
        QCOMPARE(game->notification_label()->anim_out->duration(), kSlideMs);
        QCOMPARE(game->notification_label()->anim_out->easingCurve().type(), QEasingCurve::InCubic);
        QCOMPARE(game->notification_label()->anim_out->startValue().toPoint(), slide.end);
        QCOMPARE(game->notification_label()->anim_out->endValue().toPoint(), slide.start);
        QVERIFY(label->isVisible());

        // Hiding comes at the end of the slide-out, so the label was still visible when the
        // slide-out had just begun.
        QTRY_VERIFY(label->isHidden());
        QCOMPARE(label->pos(), slide.start);
        QCOMPARE(game->notification_label()->anim_out->state(), QAbstractAnimation::Stopped);
    }

    void the_banner_rests_the_full_3000_ms_before_it_withdraws() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        QVERIFY(start_on_game_screen(game));
        // Each showing and each withdrawal makes its animation as a child of the pop-up, at the moment it
        // happens. A timer allowed to fire early (by up to 5 %, to line up with other timers) does so for
        // some starting moments and not for others; showings 130 ms apart cannot all escape it.
        ChildAddedClock clock(game->notification_label());
        constexpr int kShowings = 4;
        QList<qint64> shown_at;
        for (int showing = 0; showing < kShowings; ++showing) {
            // Taken before the call, so the measured rest can't be shorter than the real one.
            shown_at.append(clock.elapsed());
            game->show_achievement_notification(QStringLiteral("テスト%1").arg(showing));
            QTest::qWait(130);
        }
        // Four showings 130 ms apart take about 520 ms, so no withdrawal has happened yet. Entries
        // 0 to 3 are therefore the slide-ins, and the slide-outs follow from entry 4.
        QCOMPARE(clock.added().size(), kShowings);

        // Eight children mean that each showing kept its own timer. If a later showing cancelled
        // an earlier timer, the count would stay below eight.
        QTRY_COMPARE_WITH_TIMEOUT(clock.added().size(), 2 * kShowings, kWithdrawTimeoutMs);
        for (int showing = 0; showing < kShowings; ++showing) {
            // The timers run equally long, so withdrawals come in the order of the showings.
            // Showing 2 starts at about 260 ms and its slide-out is entry 4 + 2 = 6, due at about
            // 3260 ms.
            const qint64 rested = clock.added().at(kShowings + showing) - shown_at.at(showing);
            QVERIFY2(rested >= kRestMs && rested < kRestMs + kSlideMs - 50,
                     qPrintable(QString::number(rested)));
        }
    }

    // Even and odd window widths are both tried because the halves in the centring are rounded
    // down.
    void the_label_fits_its_text_and_stays_centred_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("window_width");
        QTest::addColumn<bool>("wider_than_minimum");
        QTest::newRow("short name") << QStringLiteral("初めてのおつかい") << 1100 << false;
        QTest::newRow("short name, odd window width") << QStringLiteral("初めてのおつかい") << 1101 << false;
        QTest::newRow("long name") << QStringLiteral("とても長い名前の実績").repeated(3) << 1100 << true;
        QTest::newRow("long name, odd window width")
            << QStringLiteral("とても長い名前の実績").repeated(3) + QStringLiteral("!") << 1101 << true;
        // A QLabel left to detect the format itself could take this for rich text and drop the
        // tags.
        QTest::newRow("markup shown as written") << QStringLiteral("<i>x</i>") << 1100 << false;
    }

    void the_label_fits_its_text_and_stays_centred() {
        QFETCH(QString, name);
        QFETCH(int, window_width);
        QFETCH(bool, wider_than_minimum);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        QVERIFY(start_on_game_screen(game));
        Rillmint &window = game.window();
        // The part of the window outside the game screen keeps its width, so the screen grows or
        // shrinks by as much as the window does. With a window of 1000 and a screen of 980, asking
        // for 1101 gives 980 + 1101 - 1000 = 1081.
        const int screen_width = game->game_screen()->width() + window_width - window.width();
        window.resize(window_width, window.height());
        // A resize may take effect later, and posted layout requests come after it. Both must be
        // through before the unlock, or the banner would be placed for the old width.
        QTRY_COMPARE(game->game_screen()->width(), screen_width);
        QCoreApplication::sendPostedEvents();
        // Changed before the unlock, which reads the name from this entry. The JSON holds UTF-8,
        // hence the conversion.
        game->achievement_manager()->achievements["jackpot"]["name"] = name.toStdString();

        game->achievement_manager()->unlock(QStringLiteral("jackpot"));

        QLabel *label = game->notification_label();
        QCOMPARE(label->text(), announcement(name));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // A size hint of 310 gives a width of 400, and one of 560 gives 560.
        QCOMPARE(label->width(), std::max(400, label->sizeHint().width()));
        QCOMPARE(label->width() > 400, wider_than_minimum);
        QCOMPARE(label->height(), label->sizeHint().height());
        QVERIFY(label->width() < game->game_screen()->width());
        const Slide slide = expected_slide(game);
        QCOMPARE(game->notification_label()->anim->startValue().toPoint(), slide.start);
        QCOMPARE(game->notification_label()->anim->endValue().toPoint(), slide.end);
        // Centred: the margins on either side differ by at most a pixel.
        const int left = slide.end.x();
        // Screen 1101 and label 400 give left = 550 - 200 = 350 and right = 351. Screen 1100 and
        // label 561 give left = 550 - 280 = 270 and right = 269.
        const int right = game->game_screen()->width() - left - label->width();
        QVERIFY2(std::abs(left - right) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(left).arg(right)));
    }

    // Counted from the first unlock, the second comes at 1000 ms, the first timer fires at 3000
    // ms, its slide-out ends at 3500 ms and the second timer fires at 4000 ms.
    void a_second_unlock_is_withdrawn_by_the_first_ones_timer() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        QVERIFY(start_on_game_screen(game));
        QLabel *label = game->notification_label();
        game->achievement_manager()->unlock(QStringLiteral("first_purchase"));
        // A QPointer turns null when its object is destroyed, which is how the test sees that the
        // second showing deletes this animation.
        QPointer<QPropertyAnimation> first_in = game->notification_label()->anim;
        QTest::qWait(1000);
        QVERIFY(game->notification_label()->anim_out.isNull());

        QElapsedTimer since_second;
        since_second.start();
        game->achievement_manager()->unlock(QStringLiteral("shopaholic"));

        // The text is replaced at once and the label slides in again from the bottom edge.
        QCOMPARE(label->text(), announcement(QStringLiteral("無駄遣い")));
        const Slide slide = expected_slide(game);
        QCOMPARE(label->pos(), slide.start);
        // No event has been processed since the second unlock, so the old slide-in was deleted
        // during the call and not put off to the event loop.
        QVERIFY(first_in.isNull());
        QVERIFY(!game->notification_label()->anim.isNull());
        QCOMPARE(animations_of(game), 1);

        // The first showing's timer withdraws the second name, and that slide-out hides the label...
        QTRY_VERIFY_WITH_TIMEOUT(!game->notification_label()->anim_out.isNull(), kWithdrawTimeoutMs);
        QPointer<QPropertyAnimation> first_out = game->notification_label()->anim_out;
        // About 2000 ms after the second unlock, well before its own 3000 ms.
        QVERIFY2(since_second.elapsed() < kRestMs - 300, qPrintable(QString::number(since_second.elapsed())));
        QCOMPARE(first_out->startValue().toPoint(), slide.end);
        QTRY_VERIFY(label->isHidden());
        // ...before the second showing's timer has run out.
        QVERIFY(!first_out.isNull());
        QCOMPARE(game->notification_label()->anim_out.data(), first_out.data());

        // That later timer slides the hidden label from the bottom edge to the bottom edge.
        QTRY_VERIFY_WITH_TIMEOUT(first_out.isNull(), kWithdrawTimeoutMs);
        QVERIFY(!game->notification_label()->anim_out.isNull());
        QCOMPARE(game->notification_label()->anim_out->startValue().toPoint(), slide.start);
        QCOMPARE(game->notification_label()->anim_out->endValue().toPoint(), slide.start);
        QTRY_COMPARE(game->notification_label()->anim_out->state(), QAbstractAnimation::Stopped);
        QVERIFY(label->isHidden());
        // Replaced animations are gone: one slide-in and one slide-out remain.
        QCOMPARE(animations_of(game), 2);
    }

    // The end of the slide-out is worked out at the withdrawal, from the screen's height at that
    // moment. The x position stays the one from the showing: 200 more pixels of width would shift
    // a newly centred label by 100, and the comparison would notice.
    void the_slide_out_ends_at_the_bottom_edge_after_a_resize() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        QVERIFY(start_on_game_screen(game));
        Rillmint &window = game.window();
        game->achievement_manager()->unlock(QStringLiteral("first_purchase"));
        // Taken before the resize, because expected_slide() reads the current size of the screen.
        const Slide slide = expected_slide(game);
        QTRY_COMPARE(game->notification_label()->pos(), slide.end);
        const int old_height = game->game_screen()->height();

        window.resize(window.width() + 200, window.height() + 120);
        QTRY_VERIFY(game->game_screen()->height() > old_height);

        QTRY_VERIFY_WITH_TIMEOUT(!game->notification_label()->anim_out.isNull(), kWithdrawTimeoutMs);
        QCOMPARE(game->notification_label()->anim_out->endValue().toPoint(),
                 QPoint(slide.end.x(), game->game_screen()->height()));
        QTRY_VERIFY(game->notification_label()->isHidden());
    }

    void an_unlock_away_from_the_game_screen_is_never_announced_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("title screen") << QStringLiteral("title");
        QTest::newRow("credits screen") << QStringLiteral("credits");
        QTest::newRow("achievement list") << QStringLiteral("list");
    }

    void an_unlock_away_from_the_game_screen_is_never_announced() {
        QFETCH(QString, screen);
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        game.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&game.window()));
        QTRY_COMPARE(game->screens()->count(), 4); // every screen has joined the stack
        if (screen == QLatin1String("title")) {
            game->show_title_screen();
        } else if (screen == QLatin1String("credits")) {
            // Put on the stack directly, so the credits are the current screen without going
            // through the game's ending.
            game->screens()->setCurrentWidget(game->credits_screen());
        } else {
            game->show_achievement_screen();
        }
        // The signal proves that the unlock took place, so the silence that follows is due to the
        // current screen and not to an ignored unlock.
        QSignalSpy unlocked(game->achievement_manager(), &AchievementManager::achievementUnlocked);

        game->achievement_manager()->unlock(QStringLiteral("ending"));

        QCOMPARE(unlocked.count(), 1);
        QVERIFY(game->notification_label()->isHidden());
        QVERIFY(game->notification_label()->anim.isNull());

        // Nothing is remembered for later.
        game->start_game();
        // Gives anything posted by the unlock or the new game a chance to run before the label is
        // checked again.
        QCoreApplication::processEvents();
        QVERIFY(game->notification_label()->isHidden());
        QVERIFY(game->notification_label()->anim.isNull());
        QCOMPARE(animations_of(game), 0);
    }

    void a_banner_left_behind_on_the_game_screen_is_gone_on_return() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        QVERIFY(start_on_game_screen(game));
        game->achievement_manager()->unlock(QStringLiteral("first_purchase"));
        game->show_title_screen();
        // isVisible() turns false as soon as an ancestor is off the screen, while isHidden()
        // speaks of the label itself. That is why isHidden() is asked only after the withdrawal.
        QVERIFY(!game->notification_label()->isVisible());

        // Its own withdrawal runs on while the game screen is away.
        QTRY_VERIFY_WITH_TIMEOUT(!game->notification_label()->anim_out.isNull(), kWithdrawTimeoutMs);
        QTRY_VERIFY(game->notification_label()->isHidden());

        // A label not hidden by now would reappear together with its parent.
        game->start_game();
        QVERIFY(!game->notification_label()->isVisible());
    }

    // game_over() does not return while its modal dialog is open, so what happens behind the
    // dialog has to be observed from timers that were started beforehand.
    void the_first_loss_is_announced_behind_the_game_over_dialog_and_withdrawn_while_it_is_open() {
        GameFixture game(GameFixture::Assets::None, ScriptedRandomSource::WhenExhausted::DrawFreely);
        QVERIFY(start_on_game_screen(game));
        QLabel *label = game->notification_label();
        bool shown_behind_dialog = false;
        bool withdrawn_while_open = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            // Remembers that the banner has been seen. Without this, the hidden label from before
            // the showing could pass for a withdrawn one in the next condition.
            shown_behind_dialog = shown_behind_dialog || label->isVisible();
            if (shown_behind_dialog && label->isHidden() && !game->notification_label()->anim_out.isNull() &&
                game->notification_label()->anim_out->state() == QAbstractAnimation::Stopped) {
                withdrawn_while_open = true;
            }
            // The game-over dialog stays open until the withdrawal has been seen, and a dialog
            // with another title is answered at once. Where the button to play again is missing,
            // the dialog is rejected so that the call can return.
            if (withdrawn_while_open || box->windowTitle() != QStringLiteral("ゲームオーバー")) {
                const auto buttons = box->buttons();
                for (QAbstractButton *button : buttons) {
                    if (button->text() == QStringLiteral("もう一度遊ぶ")) {
                        button->click();
                        return;
                    }
                }
                box->reject();
            }
        });
        watch.start();
        // Ends the wait after 8000 + 2000 = 10000 ms. If the banner never goes away, the checks
        // below then fail instead of the test hanging inside game_over().
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        guard.start(kWithdrawTimeoutMs + 2000);

        game->game_over();

        QVERIFY(shown_behind_dialog);
        QVERIFY(withdrawn_while_open);
        QCOMPARE(label->text(), announcement(QStringLiteral("初めての失敗")));

        // A later loss unlocks nothing and shows nothing.
        QPointer<QPropertyAnimation> previous_in = game->notification_label()->anim;
        // Set in advance so that the watch closes the second dialog at its first tick. That tick
        // still looks for a visible label before it closes the dialog.
        withdrawn_while_open = true;
        shown_behind_dialog = false;
        game->game_over();
        QVERIFY(!shown_behind_dialog);
        // A new slide-in would have destroyed the old one and turned `previous_in` null, so equal
        // pointers mean that nothing was shown.
        QCOMPARE(game->notification_label()->anim.data(), previous_in.data());
    }
};

RILLMINT_TEST_MAIN(AchievementPopupTest)
#include "test_achievement_popup.moc"

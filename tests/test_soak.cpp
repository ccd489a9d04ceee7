// Random player input for a bounded time: clicks on whatever is visible and enabled, Spin presses while the
// reels turn, Esc and Tab, slider moves, resizes and random answers to every dialog, including closing it
// without a choice. After every action the game's invariants must hold.
#include "achievements/achievement_manager.h"
#include "screens/shop_item_widget.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <random>

using namespace rillmint;
using namespace rillmint::testing;

namespace {

bool save_file_parses_or_is_absent(const QString &path) {
    QFile file(path);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    return !nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false).is_discarded();
}

int soak_seconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("RILLMINT_SOAK_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 100;
}

// Answers every message box at random: one of its buttons, or the window's close button.
class RandomDialogAnswerer : public QObject {
public:
    explicit RandomDialogAnswerer(std::mt19937 &random) : random_(random) {
        connect(&timer_, &QTimer::timeout, this, &RandomDialogAnswerer::poll);
        timer_.start(15);
    }
    int answered = 0;

private:
    void poll() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Give each box a moment, as a player would, so timers run while it is open.
        if (std::uniform_int_distribution<int>(0, 3)(random_) != 0) {
            return;
        }
        answered += 1;
        const QList<QAbstractButton *> buttons = box->buttons();
        const int choice = std::uniform_int_distribution<int>(0, static_cast<int>(buttons.size()))(random_);
        if (choice < buttons.size()) {
            if (buttons[choice]->isEnabled()) {
                buttons[choice]->click();
            }
            return;
        }
        QPointer<QMessageBox> guard(box);
        box->close();
        if (guard && guard->isVisible()) {
            guard->reject();
        }
    }

    std::mt19937 &random_;
    QTimer timer_;
};

int live_objects(GameFixture &game) {
    return static_cast<int>(game.window().findChildren<QObject *>().size() +
                            QApplication::allWidgets().size());
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void random_play_never_breaks_the_game() {
        const quint64 seed = 20261215;
        std::mt19937 actions(seed);
        GameFixture game(GameFixture::Assets::Project, std::make_unique<SystemRandomSource>(seed));
        Rillmint &window = game.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        RandomDialogAnswerer answerer(actions);

        const auto pick = [&actions](int count) {
            return std::uniform_int_distribution<int>(0, count - 1)(actions);
        };
        QElapsedTimer clock;
        clock.start();
        const qint64 budget_ms = soak_seconds() * 1000LL;
        int baseline_objects = -1;
        int peak_objects = 0;
        int action_count = 0;

        while (clock.elapsed() < budget_ms) {
            QWidget *screen = game->screens()->currentWidget();
            const int kind = pick(100);
            if (kind < 45) {
                // A click on any visible, enabled button or tile of the current screen.
                QList<QWidget *> targets;
                for (QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
                    if (button->isVisible() && button->isEnabled()) {
                        targets.append(button);
                    }
                }
                for (ShopItemWidget *tile : screen->findChildren<ShopItemWidget *>()) {
                    if (tile->isVisible()) {
                        targets.append(tile);
                    }
                }
                if (!targets.isEmpty()) {
                    QWidget *target = targets[pick(static_cast<int>(targets.size()))];
                    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton};
                    QTest::mouseClick(target, buttons[pick(3)]);
                }
            } else if (kind < 60) {
                // Spin, also while the columns still turn.
                if (screen == game->game_screen()) {
                    game->start_spin();
                }
            } else if (kind < 66) {
                QTest::keyClick(&window, Qt::Key_Escape);
            } else if (kind < 72) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus != nullptr ? focus : screen, Qt::Key_Tab);
            } else if (kind < 78) {
                const auto sliders = screen->findChildren<QSlider *>();
                if (!sliders.isEmpty()) {
                    sliders[pick(static_cast<int>(sliders.size()))]->setValue(pick(101));
                }
            } else if (kind < 83) {
                window.resize(600 + pick(1000), 400 + pick(600));
            } else if (kind < 86) {
                // A mouse press on the screen itself (skips the staff roll).
                QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(5, 5));
            } else if (kind < 88 && screen == game->game_screen() && !game->state().is_endless_mode) {
                // Random play almost never reaches the quota; bring it within one spin now and then so the
                // quota dialog and endless mode are exercised too.
                game->state().money = game->state().quota - 1;
            } else {
                QTest::qWait(pick(400));
            }
            action_count += 1;
            QTest::qWait(pick(60));
            check_invariants(game);
            if (QTest::currentTestFailed()) {
                return;
            }

            const int objects = live_objects(game);
            if (baseline_objects < 0 && clock.elapsed() > 5000) {
                baseline_objects = objects;
            }
            peak_objects = std::max(peak_objects, objects);
        }
        qInfo("soak: %d actions, %d dialogs answered, live objects %d at the start, %d at the peak, %d at "
              "the end",
              action_count, answerer.answered, baseline_objects, peak_objects, live_objects(game));
        QVERIFY(action_count > 100);
        // Rows of the achievement list, dialogs and animations come and go; nothing may pile up.
        QVERIFY2(live_objects(game) <= baseline_objects + 150,
                 qPrintable(QStringLiteral("%1 live objects after the soak, %2 at its start")
                                .arg(live_objects(game))
                                .arg(baseline_objects)));
    }

private:
    void check_invariants(GameFixture &game) {
        QVERIFY2(game->state().tickets >= 0, "tickets went below zero");
        if (game->state().is_endless_mode) {
            QCOMPARE(game->state().quota, 0);
        } else {
            QCOMPARE(game->state().quota, 5000);
        }
        // One spin at most: its columns stop left to right, so a turning column has turning columns to its
        // right.
        for (int column = 0; column + 1 < rules::kColumns; ++column) {
            if (game->column_turning(column)) {
                QVERIFY2(game->column_turning(column + 1), "two spins overlap");
            }
        }
        // The file parses whenever it is read, even while a save is on its way; once the saves have
        // landed it holds the manager's count.
        QVERIFY2(save_file_parses_or_is_absent(game.save_file_path()),
                 "the save file on disk does not parse");
        AchievementManager::wait_for_saves();
        QFile file(game.save_file_path());
        if (file.exists()) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const auto document = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
            QVERIFY2(!document.is_discarded(), "the save file on disk does not parse");
            QVERIFY(document.contains("stats"));
            QCOMPARE(document["stats"]["total_spins"].get<long long>(),
                     game->achievement_manager()->stats["total_spins"].get<long long>());
        }
    }
};

RILLMINT_TEST_MAIN(SoakTest)
#include "test_soak.moc"

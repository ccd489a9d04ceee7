#pragma once

#include "achievements/achievement_manager.h"
#include "achievements/game_tracking.h"
#include "game/game.h"
#include "tests/support/scripted_random_source.h"

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace rillmint::testing {

// Every report of a game, in the order it came, as lines such as "spin accepted", "line won ７ 21" or
// "achievement earned jackpot".
struct RecordedReports : GameReports {
    void spin_accepted() override { lines.append(QStringLiteral("spin accepted")); }
    void spin_counted() override { lines.append(QStringLiteral("spin counted")); }
    void line_won(Symbol symbol, int win) override {
        lines.append(QStringLiteral("line won %1 %2").arg(symbol_text(symbol)).arg(win));
    }
    void win_about_to_be_paid() override { lines.append(QStringLiteral("win about to be paid")); }
    void purchase_accepted() override { lines.append(QStringLiteral("purchase accepted")); }
    void delayed_payout_bought() override { lines.append(QStringLiteral("delayed payout bought")); }
    void achievement_earned(const QString &key) override {
        lines.append(QStringLiteral("achievement earned %1").arg(key));
    }

    // How many reports began with `report`.
    int count(const QString &report) const {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&report](const QString &line) { return line.startsWith(report); }));
    }

    QStringList lines;
};

// A game told its draws by a script, whose achievements are counted as the window counts them: a manager
// with its save file in a folder of its own, tracking what the game reports.
struct TrackedGame {
    explicit TrackedGame(
        ScriptedRandomSource::WhenExhausted when_exhausted = ScriptedRandomSource::WhenExhausted::Fail);

    ScriptedRandomSource &script() { return static_cast<ScriptedRandomSource &>(game.random()); }
    GameState &state() { return game.state(); }

    QTemporaryDir directory;
    AchievementManager manager;
    AchievementTracker tracker{manager};
    // Everything the game told, in order.
    RecordedReports reports;
    Game game;
};

} // namespace rillmint::testing

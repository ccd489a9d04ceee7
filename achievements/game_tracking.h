#pragma once

#include "game/game_reports.h"

namespace rillmint {

class AchievementManager;

// The achievements count what a game reports: its spins, its winning lines, its purchases of delayed payouts
// and the moments that earn an achievement reach the manager as the game tells them.
class AchievementTracker : public GameReports {
public:
    explicit AchievementTracker(AchievementManager &manager) : manager_(manager) {}

    void spin_counted() override;
    void line_won(Symbol symbol, int win) override;
    void delayed_payout_bought() override;
    void achievement_earned(const QString &key) override;

private:
    AchievementManager &manager_;
};

} // namespace rillmint

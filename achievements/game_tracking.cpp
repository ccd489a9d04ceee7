/*
 * Passes each game report straight to the manager and keeps no state of its own; line_won first
 * turns the symbol into the text that keys the statistics.
 */
#include "achievements/game_tracking.h"

#include "achievements/achievement_manager.h"

namespace rillmint {

void AchievementTracker::spin_counted() {
    manager_.increment_spin_count();
}

void AchievementTracker::line_won(Symbol symbol, int win) {
    manager_.add_symbol_zol(symbol_text(symbol), win);
}

void AchievementTracker::delayed_payout_bought() {
    manager_.increment_investment_count();
}

void AchievementTracker::achievement_earned(const QString &key) {
    manager_.unlock(key);
}

} // namespace rillmint

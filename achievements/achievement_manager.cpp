#include "achievements/achievement_manager.h"

namespace rillmint {

AchievementManager::AchievementManager(const QString &filename, QObject *parent)
    : QObject(parent), filename(filename), achievements(nlohmann::ordered_json::object()),
      stats(nlohmann::ordered_json::object()) {}

void AchievementManager::unlock(const QString &) {}
void AchievementManager::add_progress(const QString &, long long) {}
void AchievementManager::add_symbol_zol(const QString &, long long) {}
void AchievementManager::increment_spin_count() {}
void AchievementManager::increment_investment_count() {}
void AchievementManager::reset_achievements() {}
void AchievementManager::save_data() {}
void AchievementManager::load_data() {}

} // namespace rillmint

#pragma once

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

namespace rillmint {

// The fifteen achievements and the lifetime statistics, kept in a save file across games and runs.
class AchievementManager : public QObject {
    Q_OBJECT

public:
    explicit AchievementManager(const QString &filename = QStringLiteral("achievements.json"),
                                QObject *parent = nullptr);

    void unlock(const QString &key);
    void add_progress(const QString &key, long long value);
    void add_symbol_zol(const QString &symbol, long long zol_amount);
    void increment_spin_count();
    void increment_investment_count();
    void reset_achievements();
    void save_data();
    void load_data();

    QString filename;
    // Achievement key → entry (name, desc, unlocked, progress and goal where counted, image, and any
    // further fields a save file brought), in catalogue order.
    nlohmann::ordered_json achievements;
    nlohmann::ordered_json stats;

Q_SIGNALS:
    void achievementUnlocked(const QString &name);
};

} // namespace rillmint

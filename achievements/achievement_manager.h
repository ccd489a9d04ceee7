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

    // The built-in catalogue and a statistics record of zeros.
    static nlohmann::ordered_json define_achievements();
    static nlohmann::ordered_json define_stats();
    // An entry's `unlocked` flag; false when the entry has none.
    static bool is_unlocked(const nlohmann::ordered_json &entry);
    // A text field of an entry; empty when the entry has none.
    static QString text_field(const nlohmann::ordered_json &entry, const char *field);

    // How many saves have reached the disk; a failed save does not count.
    int completed_saves() const { return completed_saves_; }

    QString filename;
    // Achievement key → entry (name, desc, unlocked, progress and goal where counted, image, and any
    // further fields a save file brought), in catalogue order.
    nlohmann::ordered_json achievements;
    nlohmann::ordered_json stats;

Q_SIGNALS:
    void achievementUnlocked(const QString &name);

private:
    int completed_saves_ = 0;
};

} // namespace rillmint

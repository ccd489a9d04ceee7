#pragma once

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>

namespace rillmint {

// The fifteen achievements and the lifetime statistics, kept in a save file across games and runs.
// The context in which the catalogue's names and descriptions are marked for translation; the save file keeps
// them as the catalogue writes them, and the screens show them translated.
inline constexpr char kAchievementContext[] = "Achievement";

class AchievementManager : public QObject {
    Q_OBJECT

public:
    explicit AchievementManager(const QString &filename = QStringLiteral("achievements.json"),
                                QObject *parent = nullptr);
    // Waits for this game's saves still on their way to the disk.
    ~AchievementManager() override;

    void unlock(const QString &key);
    void add_progress(const QString &key, long long value);
    void add_symbol_zol(const QString &symbol, long long zol_amount);
    void increment_spin_count();
    void increment_investment_count();
    void reset_achievements();
    // Queues the whole state for the disk; the write itself runs on a thread of its own.
    void save_data();
    void load_data();

    // The built-in catalogue and a statistics record of zeros.
    static nlohmann::ordered_json define_achievements();
    static nlohmann::ordered_json define_stats();
    // An entry's `unlocked` flag; false when the entry has none.
    static bool is_unlocked(const nlohmann::ordered_json &entry);
    // A text field of an entry; empty when the entry has none.
    static QString text_field(const nlohmann::ordered_json &entry, const char *field);

    // Blocks until every queued save has reached the disk or failed.
    static void wait_for_saves();
    // How many saves have reached the disk, once the queued ones have finished; a failed save does not
    // count, and a save overtaken by a newer one counts when the newer one lands.
    int completed_saves() const;

    QString filename;
    // Achievement key → entry (name, desc, unlocked, progress and goal where counted, image, and any
    // further fields a save file brought), in catalogue order.
    nlohmann::ordered_json achievements;
    nlohmann::ordered_json stats;

Q_SIGNALS:
    void achievementUnlocked(const QString &name);

private:
    std::shared_ptr<std::atomic<int>> completed_saves_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace rillmint

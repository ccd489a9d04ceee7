// Achievement tracking: unlocks, progress towards goals, the statistics and when the save file is written.
#include "achievements/achievement_manager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace rillmint;
using json = nlohmann::ordered_json;

namespace {

// The value at a JSON pointer such as "/seven_user/progress", as compact JSON text.
QString at(const json &document, const char *pointer) {
    const json::json_pointer where(pointer);
    // A missing path gives "absent" instead of an exception. Strings keep their JSON quotes, so an
    // expected name is written with them.
    return document.contains(where) ? QString::fromStdString(document.at(where).dump())
                                    : QStringLiteral("absent");
}

// The document keeps its keys in insertion order, so comparing two such texts also compares the
// order of their entries.
QString text(const json &document) {
    return QString::fromStdString(document.dump());
}

QString saved_text(const QString &path) {
    // Saves are written on another thread, so without this wait the file could still be missing or
    // old.
    AchievementManager::wait_for_saves();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

json saved_document(const QString &path) {
    AchievementManager::wait_for_saves();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return json();
    }
    const QByteArray content = file.readAll();
    // With exceptions turned off, broken content gives a discarded value, for which at() answers
    // "absent", so the comparison fails with a readable message.
    return json::parse(content.cbegin(), content.cend(), nullptr, false);
}

QStringList names_in(const QSignalSpy &spy) {
    QStringList names;
    for (const QList<QVariant> &emission : spy) {
        names.append(emission.at(0).toString());
    }
    return names;
}

} // namespace

// The tests share one temporary folder and one file path. They check the manager mainly through
// completed_saves(), which shows how many writes a step caused, and through the JSON text in
// memory and on disk.
class AchievementManagerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir directory;
    QString path() const { return QDir(directory.path()).filePath(QStringLiteral("achievements.json")); }

private Q_SLOTS:
    // Runs before each test function and each data row. Without it, a file left by the previous
    // one would be there when the next manager is built.
    void init() { QFile::remove(path()); }

    void a_fresh_manager_holds_the_catalogue_in_order_with_zero_statistics() {
        AchievementManager manager(path());
        QStringList keys;
        for (const auto &entry : manager.achievements.items()) {
            keys.append(QString::fromStdString(entry.key()));
            QCOMPARE(at(entry.value(), "/unlocked"), "false");
        }
        QCOMPARE(keys,
                 (QStringList{"first_success", "first_fail", "money_small", "money_big", "jackpot",
                              "first_purchase", "shopaholic", "music_user", "seven_user", "future_investment",
                              "investment_fund", "ending", "spins_c", "spins_b", "spins_a"}));
        QCOMPARE(at(manager.achievements, "/seven_user/name"), "\"7使い\"");
        QCOMPARE(at(manager.achievements, "/seven_user/desc"), "\"シンボル７で累計10,000 ZOL稼ぐ。\"");
        QCOMPARE(manager.stats.dump(), std::string(R"({"total_spins":0,"earned_zol_by_symbol":{"７":0,"♥":0,)"
                                                   R"("★":0,"●":0,"♪":0},"sprouting_life_purchases":0})"));
        // Building the manager only reads.
        QVERIFY(!QFile::exists(path()));
        QCOMPARE(manager.completed_saves(), 0);
    }

    void an_unlock_emits_the_name_before_it_saves() {
        AchievementManager manager(path());
        // Starts as true so that the test also fails if the signal never comes.
        bool file_existed_at_signal = true;
        connect(&manager, &AchievementManager::achievementUnlocked, this,
                [&] { file_existed_at_signal = QFile::exists(path()); });
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);

        manager.unlock(QStringLiteral("first_purchase"));

        QCOMPARE(names_in(unlocked), QStringList{"初めてのおつかい"});
        QVERIFY(!file_existed_at_signal);
        QCOMPARE(manager.completed_saves(), 1);
        QCOMPARE(at(saved_document(path()), "/achievements/first_purchase/unlocked"), "true");
    }

    void an_unlock_that_does_not_apply_emits_and_writes_nothing_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("key outside the catalogue") << QStringLiteral("no_such_achievement");
        QTest::newRow("empty key") << QString();
        // This key is valid; it does not apply because the test unlocks it first.
        QTest::newRow("already unlocked") << QStringLiteral("jackpot");
    }

    void an_unlock_that_does_not_apply_emits_and_writes_nothing() {
        QFETCH(QString, key);
        AchievementManager manager(path());
        // Puts a first save on disk, so that the later comparison has real content to work with,
        // and makes the "already unlocked" row true.
        manager.unlock(QStringLiteral("jackpot"));
        const QString before = saved_text(path());
        const json catalogue = manager.achievements;
        const int saves = manager.completed_saves();
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);

        manager.unlock(key);

        QCOMPARE(unlocked.count(), 0);
        QCOMPARE(manager.completed_saves(), saves);
        QCOMPARE(saved_text(path()), before);
        QCOMPARE(text(manager.achievements), text(catalogue));
    }

    void progress_overshoot_is_clamped_at_the_goal() {
        AchievementManager manager(path());
        // Set directly, without going through the statistics, which is why they show 21 afterwards
        // while the progress would go from 9990 to 10011 and is held at 10000.
        manager.achievements["seven_user"]["progress"] = 9990;
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);

        manager.add_symbol_zol(QStringLiteral("７"), 21);

        QCOMPARE(at(manager.achievements, "/seven_user/progress"), "10000");
        QCOMPARE(at(manager.achievements, "/seven_user/unlocked"), "true");
        QCOMPARE(at(manager.stats, "/earned_zol_by_symbol/７"), "21");
        QCOMPARE(names_in(unlocked), QStringList{"7使い"});
        // One write inside the unlock and one at the end of the step.
        QCOMPARE(manager.completed_saves(), 2);
        QCOMPARE(at(saved_document(path()), "/achievements/seven_user/progress"), "10000");
    }

    void a_step_short_of_the_goal_writes_once() {
        AchievementManager manager(path());
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);
        // One below the goal of 50. The single write is the one at the end of the step, as there
        // is no unlock to add another.
        manager.add_symbol_zol(QStringLiteral("♪"), 49);
        QCOMPARE(at(manager.achievements, "/music_user/progress"), "49");
        QCOMPARE(at(manager.achievements, "/music_user/unlocked"), "false");
        QCOMPARE(unlocked.count(), 0);
        QCOMPARE(manager.completed_saves(), 1);
    }

    void lines_of_other_symbols_count_in_the_statistics_without_a_write() {
        AchievementManager manager(path());
        manager.add_symbol_zol(QStringLiteral("♥"), 9);
        manager.add_symbol_zol(QStringLiteral("★"), 9);
        manager.add_symbol_zol(QStringLiteral("●"), 6);
        manager.add_symbol_zol(QStringLiteral("●"), 6);
        // The statistics have no entry for X, and the amount must not create one.
        manager.add_symbol_zol(QStringLiteral("X"), 6);
        QCOMPARE(manager.stats["earned_zol_by_symbol"].dump(),
                 std::string(R"({"７":0,"♥":9,"★":9,"●":12,"♪":0})"));
        // None of these symbols moves a goal, so their amounts stay in memory until something else
        // saves.
        QCOMPARE(manager.completed_saves(), 0);
        QVERIFY(!QFile::exists(path()));
    }

    void spin_counts_unlock_the_three_slotter_ranks_in_turn() {
        AchievementManager manager(path());
        std::map<QString, int> unlocked_at_spin;
        // Declared outside the loop because the handler captures it by reference; the signal
        // arrives during increment_spin_count(), so the handler records the current spin.
        int spin = 0;
        connect(&manager, &AchievementManager::achievementUnlocked, this,
                [&](const QString &name) { unlocked_at_spin[name] = spin; });
        // Writes per spin: one per rank still counting, one per unlock, one at the end.
        const std::map<int, int> expected_writes{{1, 4},   {50, 5},  {51, 3}, {100, 4},
                                                 {101, 2}, {500, 3}, {501, 1}};
        for (spin = 1; spin <= 501; ++spin) {
            const int before = manager.completed_saves();
            manager.increment_spin_count();
            // Checked around the spins where the number changes. Spin 50 writes 3 times for the
            // ranks, once for the unlock and once at the end, 5 in all; at spin 51 one rank is
            // done, which leaves 2 + 1 = 3. At spin 501 just the final write remains.
            if (expected_writes.count(spin) != 0) {
                QVERIFY2(manager.completed_saves() - before == expected_writes.at(spin),
                         qPrintable(QStringLiteral("spin %1").arg(spin)));
            }
            // The unlock of one rank must leave the other two counting from the same total, not
            // restart them.
            if (spin == 50) {
                QCOMPARE(at(manager.achievements, "/spins_c/unlocked"), "true");
                QCOMPARE(at(manager.achievements, "/spins_b/progress"), "50");
                QCOMPARE(at(manager.achievements, "/spins_a/progress"), "50");
                QCOMPARE(at(manager.achievements, "/spins_b/unlocked"), "false");
            }
        }
        // A rank that unlocked again on a later spin would overwrite its entry with that spin and
        // fail here.
        QCOMPARE(
            unlocked_at_spin,
            (std::map<QString, int>{{"C級スロッター", 50}, {"B級スロッター", 100}, {"A級スロッター", 500}}));
        QCOMPARE(at(manager.achievements, "/spins_c/progress"), "50");
        QCOMPARE(at(manager.achievements, "/spins_b/progress"), "100");
        QCOMPARE(at(manager.achievements, "/spins_a/progress"), "500");
        QCOMPARE(at(manager.stats, "/total_spins"), "501");
        // Every counted spin leaves the file up to date.
        QCOMPARE(at(saved_document(path()), "/stats/total_spins"), "501");
    }

    void after_music_user_unlocks_notes_still_count_but_cause_no_write() {
        AchievementManager manager(path());
        manager.add_symbol_zol(QStringLiteral("♪"), 48);
        // 48 + 3 passes the goal: progress is held at 50 while the statistics keep 51, which is
        // why the next 3 make 54.
        manager.add_symbol_zol(QStringLiteral("♪"), 3);
        QCOMPARE(at(manager.achievements, "/music_user/unlocked"), "true");
        const int saves = manager.completed_saves();
        const QString before = saved_text(path());

        manager.add_symbol_zol(QStringLiteral("♪"), 3);

        QCOMPARE(at(manager.stats, "/earned_zol_by_symbol/♪"), "54");
        QCOMPARE(at(manager.achievements, "/music_user/progress"), "50");
        QCOMPARE(manager.completed_saves(), saves);
        QCOMPARE(saved_text(path()), before);

        // The amount reaches the file with the next save of any kind.
        manager.increment_spin_count();
        QCOMPARE(at(saved_document(path()), "/stats/earned_zol_by_symbol/♪"), "54");
    }

    void sprouting_life_purchases_count_towards_the_investment_fund() {
        AchievementManager manager(path());
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);
        for (int purchase = 1; purchase <= 24; ++purchase) {
            manager.increment_investment_count();
        }
        // Two writes per purchase, one for the progress and one at the end: 24 * 2 = 48.
        QCOMPARE(manager.completed_saves(), 48);
        QCOMPARE(unlocked.count(), 0);

        manager.increment_investment_count();
        // The purchase that reaches the goal adds a write for the unlock: 48 + 3 = 51.
        QCOMPARE(manager.completed_saves(), 51);
        QCOMPARE(names_in(unlocked), QStringList{"投資ファンド"});
        QCOMPARE(at(manager.achievements, "/investment_fund/progress"), "25");

        manager.increment_investment_count();
        // Once unlocked, the progress no longer writes, which leaves the one at the end: 51 + 1 =
        // 52.
        QCOMPARE(manager.completed_saves(), 52);
        QCOMPARE(at(manager.stats, "/sprouting_life_purchases"), "26");
        QCOMPARE(at(manager.achievements, "/investment_fund/progress"), "25");
    }

    void saves_land_in_the_folder_of_their_time_with_the_newest_state() {
        // Saves reach the disk from another thread: a change of working folder after them must not move
        // them, and a burst of them must leave the newest state on disk.
        const QString previous_folder = QDir::currentPath();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(directory.path()));
        {
            // Built without a path, the manager saves to achievements.json in the working folder,
            // the same file that path() names.
            AchievementManager manager;
            for (int spin = 0; spin < 200; ++spin) {
                manager.increment_spin_count();
            }
            // The folder changes before anything waits for the saves, so some may still be
            // pending; a path resolved at writing time would send them elsewhere.
            QVERIFY(QDir::setCurrent(elsewhere.path()));
            QCOMPARE(at(saved_document(path()), "/stats/total_spins"), "200");
            QCOMPARE(at(saved_document(path()), "/achievements/spins_a/progress"), "200");
        }
        QVERIFY(QDir::setCurrent(previous_folder));
        // The manager is gone by now, so a save made while it was being destroyed would be found
        // here too.
        QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("achievements.json"))));
    }

    void a_manager_going_away_leaves_its_last_save_on_disk() {
        {
            AchievementManager manager(path());
            manager.unlock(QStringLiteral("ending"));
        }
        // Read directly, because saved_document() waits for pending saves and would hide a
        // destructor that does not.
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QCOMPARE(at(json::parse(content.cbegin(), content.cend(), nullptr, false),
                    "/achievements/ending/unlocked"),
                 "true");
    }

    void a_reset_restores_the_built_in_state_silently_and_saves_once() {
        AchievementManager manager(path());
        // A changed name and an added field show whether the reset rebuilds the entries or merely
        // clears flags and progress.
        manager.achievements["ending"]["name"] = "renamed";
        manager.achievements["ending"]["extra"] = 1;
        manager.unlock(QStringLiteral("ending"));
        // 60 spins unlock the first rank at 50 and leave the other two partly counted, so both
        // states have to be undone.
        for (int spin = 0; spin < 60; ++spin) {
            manager.increment_spin_count();
        }
        manager.add_symbol_zol(QStringLiteral("７"), 21);
        manager.increment_investment_count();
        const int saves = manager.completed_saves();
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);

        manager.reset_achievements();

        QCOMPARE(unlocked.count(), 0);
        QCOMPARE(manager.completed_saves(), saves + 1);
        QCOMPARE(text(manager.achievements), text(AchievementManager::define_achievements()));
        QCOMPARE(text(manager.stats), text(AchievementManager::define_stats()));
        // The stored file fixes the exact text on disk, including its white space, which the
        // comparisons in memory cannot see.
        QFile golden(QStringLiteral(RILLMINT_SOURCE_DIR "/tests/data/achievements_builtin.json"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(saved_text(path()), QString::fromUtf8(golden.readAll()));
    }
};

// Runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(AchievementManagerTest)
#include "test_achievement_manager.moc"

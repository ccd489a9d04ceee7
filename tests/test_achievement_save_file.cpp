// The achievements save file: its exact layout, loading it over the built-in catalogue, files of the
// wrong shape, and saves that cannot complete. When the window writes it is in
// test_achievement_save_file_window.
#include "achievements/achievement_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rillmint;
using json = nlohmann::ordered_json;

namespace {

// Saves run in the background, so pending ones are waited for before the file is opened. A file
// that can't be opened reads as empty, the same as an empty file.
QByteArray read_bytes(const QString &path) {
    AchievementManager::wait_for_saves();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing check leaves only this helper: the test is marked as failed, but its body goes on.
void write_bytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Read from the source tree through a path fixed at build time, so the working directory of the
// test does not matter.
QByteArray golden() {
    return read_bytes(QStringLiteral(RILLMINT_SOURCE_DIR "/tests/data/achievements_builtin.json"));
}

// The golden file with "ending" unlocked: what the game writes after loading a file that unlocks it.
QByteArray golden_with_ending_unlocked() {
    QByteArray text = golden();
    const QByteArray block = "\"ending\": {\n"
                             "            \"name\": \"エンディング\",\n"
                             "            \"desc\": \"スタッフロールを最後まで視聴した。\",\n"
                             "            \"unlocked\": ";
    // The block ends right before the value, so `at` plus its length is the offset of the five
    // bytes of "false". Finding the whole block, texts included, keeps the edit from hitting
    // another entry. If the golden file no longer contains it, the result is empty.
    const int at = text.indexOf(block);
    if (at < 0) {
        return QByteArray();
    }
    return text.replace(at + block.size(), 5, "true");
}

// Builds the document in the order of the save file. ordered_json keeps insertion order, so
// comparing the dumped text checks the order of the members as well.
json document_of(const AchievementManager &manager) {
    json document = json::object();
    document["achievements"] = manager.achievements;
    document["stats"] = manager.stats;
    return document;
}

json built_in_document() {
    json document = json::object();
    document["achievements"] = AchievementManager::define_achievements();
    document["stats"] = AchievementManager::define_stats();
    return document;
}

// Text is stricter than comparing JSON values: 12 and 12.0 are equal as numbers but differ here.
QString text(const json &value) {
    return QString::fromStdString(value.dump());
}

// The result is JSON text, so a string keeps its quotes and the boolean true can't be mistaken for
// the string "true". A missing member gives "absent", which makes a comparison fail without an
// exception.
QString at(const json &document, const char *pointer) {
    const json::json_pointer where(pointer);
    return document.contains(where) ? text(document.at(where)) : QStringLiteral("absent");
}

// Hidden entries are listed too, so a temporary file left behind by a save would show up. Sorting
// by name makes two listings comparable.
QStringList entries_of(const QString &directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The file's identity on disk: a save that replaces the file gives it a new one, a save in place keeps it.
ino_t inode_of(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Makes `folder` refuse new files to this process while `file` in it stays writable, as for a player who
// owns the save file but not the folder, and undoes it on destruction. Root ignores permission bits, so as
// root the process takes an unprivileged effective user for the time (all of its threads do, the save
// writer's included) and gives the file to that user.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const QString &folder, const QString &file) : folder_(folder) {
        // The permissions are changed first, while the process still has its full rights. Giving
        // up root comes last, because changing the parent and handing over the file need those
        // rights.
        ready_ = QFile::setPermissions(folder_, kReadOnly);
        if (ready_ && geteuid() == 0) {
            // The unprivileged user must be able to pass through the folder's parent.
            parent_ = QFileInfo(folder_).absolutePath();
            parent_permissions_ = QFile::permissions(parent_);
            // The chain stops at the first step that fails, so `dropped_root_` is true only when
            // the user really was switched. A group of -1 leaves the file's group as it is.
            dropped_root_ = QFile::setPermissions(parent_, parent_permissions_ | QFileDevice::ExeGroup |
                                                               QFileDevice::ExeOther) &&
                            ::chown(QFile::encodeName(file).constData(), kUnprivilegedUser, gid_t(-1)) == 0 &&
                            ::seteuid(kUnprivilegedUser) == 0;
            ready_ = dropped_root_;
        }
    }

    ~ReadOnlyFolder() {
        // Root has to be back before the permissions below can be changed. Failing that, the
        // process ends, since the remaining tests would run as the wrong user.
        if (dropped_root_ && ::seteuid(0) != 0) {
            qFatal("could not take back the root user");
        }
        // The parent is recorded only when the process runs as root; otherwise its permissions
        // were never touched.
        if (!parent_.isEmpty()) {
            QFile::setPermissions(parent_, parent_permissions_);
        }
        // Gives the owner write access again, without which the temporary directory around the
        // folder could not be cleaned up.
        QFile::setPermissions(folder_, kReadOnly | QFileDevice::WriteOwner);
    }

    // False when any step of the setup failed. Check it before relying on the folder, or a save
    // could succeed for the wrong reason.
    bool ready() const { return ready_; }

private:
    static constexpr uid_t kUnprivilegedUser = 65534;
    static constexpr QFileDevice::Permissions kReadOnly{QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                        QFileDevice::ReadOther | QFileDevice::ExeOther};
    QString folder_;
    QString parent_;
    QFileDevice::Permissions parent_permissions_;
    bool dropped_root_ = false;
    bool ready_ = false;
};

// True only if the program started, ended by itself and returned 0. A missing program counts as a
// failure, and the exit code is looked at last because it means nothing after a crash.
bool run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// The tests share one temporary directory and one save path, and init() clears that path. Tests
// that block or lock a folder make a directory of their own, so a leftover obstacle can't reach
// the others.
class AchievementSaveFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir directory;
    QString path() const { return QDir(directory.path()).filePath(QStringLiteral("achievements.json")); }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no row sees the file of
    // the one before. Removing a file that does not exist is harmless.
    void init() { QFile::remove(path()); }

    void the_golden_file_is_the_built_in_state_in_117_lines() {
        const QByteArray expected = golden();
        // There are 116 line feeds for 117 lines, because the last line has none.
        QCOMPARE(expected.count('\n') + 1, 117);
        QVERIFY(!expected.endsWith('\n'));
        // No file exists yet, so the manager holds the built-in state and save_data() has to
        // reproduce the golden file byte for byte.
        AchievementManager manager(path());
        manager.save_data();
        QCOMPARE(read_bytes(path()), expected);
    }

    void files_that_load_as_the_built_in_state_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        // Most of the rejected contents would unlock the ending if they were read even in part, so
        // a loader that keeps what it can from a broken file fails the comparison.
        const QByteArray unlocks_ending = golden_with_ending_unlocked();
        // The 100000 brackets are balanced, so the depth is the one thing wrong with this content.
        QString deep = QStringLiteral("{\"stats\": {\"deep\": ");
        deep += QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']')) + QStringLiteral("}}");

        QTest::newRow("no file") << false << QByteArray();
        QTest::newRow("empty object") << true << QByteArray("{}");
        QTest::newRow("empty file") << true << QByteArray();
        // Everything after the mark is valid and unlocks the ending, so ending up in the built-in
        // state means that the file was refused as a whole.
        QTest::newRow("byte-order mark") << true << QByteArray("\xEF\xBB\xBF") + unlocks_ending;
        QTest::newRow("truncated") << true << unlocks_ending.left(unlocks_ending.size() / 2);
        // The bytes FF and FE never occur in UTF-8.
        QTest::newRow("not UTF-8")
            << true
            << QByteArray("{\"achievements\": {\"ending\": {\"unlocked\": true, \"name\": \"\xFF\xFE\"}}}");
        QTest::newRow("lone surrogate escape")
            << true << QByteArray(R"({"achievements": {"ending": {"unlocked": true, "name": "\ud800"}}})");
        QTest::newRow("comment") << true
                                 << QByteArray(
                                        "// saved\n{\"achievements\": {\"ending\": {\"unlocked\": true}}}");
        // The largest double is about 1.8e308, so this number can't be represented.
        QTest::newRow("number out of range") << true << QByteArray(R"({"stats": {"total_spins": 1e400}})");
        QTest::newRow("top level is an array")
            << true << QByteArray(R"([{"achievements": {"ending": {"unlocked": true}}}])");
        QTest::newRow("top level is a string") << true << QByteArray(R"("achievements")");
        QTest::newRow("top level is null") << true << QByteArray("null");
        QTest::newRow("members of the wrong kind")
            << true << QByteArray(R"({"achievements": [{"ending": {"unlocked": true}}], "stats": 5})");
        QTest::newRow("entries that are not objects")
            << true
            << QByteArray(R"({"achievements": {"ending": true, "jackpot": "unlocked", "spins_c": [50]}})");
        // Each field has a value of a kind close to the right one, such as "true" for true or 1
        // for true, to show that nothing is converted.
        QTest::newRow("fields of the wrong type")
            << true
            << QByteArray(
                   R"({"achievements": {"ending": {"unlocked": "true", "name": 5, "desc": null, "image": []},)"
                   R"( "spins_c": {"unlocked": 1, "progress": "49", "goal": false}},)"
                   R"( "stats": {"total_spins": "3", "earned_zol_by_symbol": [1, 2],)"
                   R"( "sprouting_life_purchases": {}}})");
        QTest::newRow("only unknown members")
            << true << QByteArray(R"({"version": 2, "achievements": {"secret": {"unlocked": true}}})");
        QTest::newRow("nested too deeply") << true << deep.toUtf8();
    }

    void files_that_load_as_the_built_in_state() {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        if (present) {
            write_bytes(path(), content);
        }

        AchievementManager manager(path());

        QCOMPARE(text(document_of(manager)), text(built_in_document()));
        // Loading never writes.
        QCOMPARE(manager.completed_saves(), 0);
        QCOMPARE(QFile::exists(path()), present);
        // For the row without a file both sides are empty, because read_bytes() gives an empty
        // result for a missing file.
        QCOMPARE(read_bytes(path()), content);
        // The first save replaces the unusable content.
        manager.save_data();
        QCOMPARE(read_bytes(path()), golden());
    }

    // Each patch lists only what the file is meant to change, so anything the loader changes
    // beyond that shows up as a difference.
    void the_file_overlays_the_catalogue_field_by_field_data() {
        QTest::addColumn<QByteArray>("content");
        // Expected state: the built-in achievements with this merge patch applied, and this statistics
        // record (empty for the built-in one).
        QTest::addColumn<QByteArray>("achievements_patch");
        QTest::addColumn<QByteArray>("expected_stats");

        QTest::newRow("only one entry") << QByteArray(R"({"achievements": {"ending": {"unlocked": true}}})")
                                        << QByteArray(R"({"ending": {"unlocked": true}})") << QByteArray();
        QTest::newRow("line feeds") << golden_with_ending_unlocked()
                                    << QByteArray(R"({"ending": {"unlocked": true}})") << QByteArray();
        QTest::newRow("carriage returns and line feeds")
            << golden_with_ending_unlocked().replace("\n", "\r\n")
            << QByteArray(R"({"ending": {"unlocked": true}})") << QByteArray();
        QTest::newRow("texts, goals and progress from the file win")
            << QByteArray(
                   R"({"achievements": {"spins_c": {"name": "N", "desc": "D", "goal": 10, "progress": 3,)"
                   R"( "image": "other.png"}}})")
            << QByteArray(
                   R"({"spins_c": {"name": "N", "desc": "D", "goal": 10, "progress": 3, "image": "other.png"}})")
            << QByteArray();
        // The file has `note` before `unlocked`, yet the loaded entry starts with the catalogue's
        // own fields and appends the extra ones. Since this entry has no goal in the catalogue,
        // "many" counts as an extra field and keeps its type.
        QTest::newRow("fields the catalogue lacks are kept after its own")
            << QByteArray(R"({"achievements": {"jackpot": {"note": "x", "unlocked": true, "goal": "many"}}})")
            << QByteArray(R"({"jackpot": {"unlocked": true, "note": "x", "goal": "many"}})") << QByteArray();
        QTest::newRow("unknown keys and members are dropped")
            << QByteArray(
                   R"({"version": 3, "achievements": {"secret": {"unlocked": true}, "ending": {"unlocked": true}}})")
            << QByteArray(R"({"ending": {"unlocked": true}})") << QByteArray();
        // The rejected fields are missing from the patch, so they are expected to keep their
        // built-in values while `name`, `desc` and `unlocked` beside them are taken over.
        QTest::newRow("wrong-typed fields keep built-in values beside good ones")
            << QByteArray(
                   R"({"achievements": {"ending": {"unlocked": "yes", "name": "E"}, "spins_c": {"progress": "12",)"
                   R"( "goal": null, "desc": "D"}, "jackpot": 7, "first_fail": {"unlocked": true}}})")
            << QByteArray(
                   R"({"ending": {"name": "E"}, "spins_c": {"desc": "D"}, "first_fail": {"unlocked": true}})")
            << QByteArray();
        QTest::newRow("fractional progress")
            << QByteArray(R"({"achievements": {"spins_c": {"progress": 12.7}}})")
            << QByteArray(R"({"spins_c": {"progress": 12.7}})") << QByteArray();
        // The symbol map is not merged: the file names one symbol, so the other built-in ones are
        // gone after loading. The member order follows the built-in record, with `notes` at the
        // end.
        QTest::newRow("statistics members replace whole, extras are kept")
            << QByteArray(R"({"stats": {"notes": {}, "earned_zol_by_symbol": {"♪": 10}, "total_spins": 7}})")
            << QByteArray("{}")
            << QByteArray(
                   R"({"total_spins":7,"earned_zol_by_symbol":{"♪":10},"sprouting_life_purchases":0,"notes":{}})");
        // The value "x" belongs to a built-in symbol and becomes 0, while the unknown key `extra`
        // keeps its "y". The built-in symbols that the file leaves out are not added.
        QTest::newRow("symbol amounts that are not numbers count as 0")
            << QByteArray(R"({"stats": {"earned_zol_by_symbol": {"７": "x", "♪": 4, "extra": "y"}}})")
            << QByteArray("{}")
            << QByteArray(
                   R"({"total_spins":0,"earned_zol_by_symbol":{"７":0,"♪":4,"extra":"y"},"sprouting_life_purchases":0})");
        // The array is refused and the map keeps its five zeros, but the valid purchase count
        // beside it is accepted.
        QTest::newRow("wrong-typed statistics keep built-in values")
            << QByteArray(
                   R"({"stats": {"total_spins": "3", "earned_zol_by_symbol": [1], "sprouting_life_purchases": 2}})")
            << QByteArray("{}")
            << QByteArray(R"({"total_spins":0,"earned_zol_by_symbol":{"７":0,"♥":0,"★":0,"●":0,"♪":0},)"
                          R"("sprouting_life_purchases":2})");
    }

    void the_file_overlays_the_catalogue_field_by_field() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, achievements_patch);
        QFETCH(QByteArray, expected_stats);
        write_bytes(path(), content);
        json expected = built_in_document();
        // A merge patch replaces the members it names and leaves the others alone. New members go
        // to the end, which matches the order expected of the loader.
        expected["achievements"].merge_patch(json::parse(achievements_patch.toStdString()));
        if (!expected_stats.isEmpty()) {
            expected["stats"] = json::parse(expected_stats.toStdString());
        }

        AchievementManager manager(path());

        QCOMPARE(text(document_of(manager)), text(expected));
        QCOMPARE(manager.completed_saves(), 0);
        QCOMPARE(read_bytes(path()), content);
        // What was loaded is written back whole, in the same order.
        manager.save_data();
        // An indent of four spaces is the layout of the save file, so the dump can be compared
        // byte for byte.
        QCOMPARE(read_bytes(path()), QByteArray::fromStdString(expected.dump(4)));
    }

    void a_file_unlocking_only_the_ending_saves_the_complete_layout() {
        write_bytes(path(), R"({"achievements": {"ending": {"unlocked": true}}})");
        AchievementManager manager(path());
        QCOMPARE(at(manager.achievements, "/ending/name"), QStringLiteral("\"エンディング\""));
        // The ending is already unlocked by the file, so this call changes nothing and must not
        // cause a save. The save_data() below is then the first write.
        manager.unlock(QStringLiteral("ending"));
        QCOMPARE(manager.completed_saves(), 0);

        manager.save_data();

        const QByteArray expected = golden_with_ending_unlocked();
        // An empty value would mean that the golden file no longer has the expected block for the
        // ending.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(read_bytes(path()), expected);
    }

    // The unlock saves by itself, so no save_data() is needed. The file had `note` before `image`,
    // but `image` is written first because it takes the catalogue's place for it.
    void extra_fields_are_written_in_their_place() {
        write_bytes(
            path(),
            R"({"stats": {"notes": {}}, "achievements": {"jackpot": {"note": "x", "image": "j.png"}}})");
        AchievementManager manager(path());
        manager.unlock(QStringLiteral("jackpot"));
        const QByteArray saved = read_bytes(path());
        QVERIFY2(saved.contains("            \"unlocked\": true,\n"
                                "            \"image\": \"j.png\",\n"
                                "            \"note\": \"x\"\n"
                                "        },\n"),
                 saved.constData());
        QVERIFY2(saved.contains("        \"sprouting_life_purchases\": 0,\n"
                                "        \"notes\": {}\n"
                                "    }\n"
                                "}"),
                 saved.constData());
    }

    // Amounts count only for symbols that the map contains. For ♪ that gives 10 + 5 = 15, while ７
    // and ♥ are missing from the map and are neither added nor counted.
    void a_symbol_map_of_only_notes_replaces_the_whole_map() {
        write_bytes(path(), R"({"stats": {"earned_zol_by_symbol": {"♪": 10}}})");
        AchievementManager manager(path());
        manager.add_symbol_zol(QStringLiteral("♪"), 5);
        manager.add_symbol_zol(QStringLiteral("７"), 21);
        manager.add_symbol_zol(QStringLiteral("♥"), 9);
        QCOMPARE(text(manager.stats["earned_zol_by_symbol"]), QStringLiteral(R"({"♪":15})"));
        // Progress grows by the amount added in this run, 5, and not by the total of 15 from the
        // statistics.
        QCOMPARE(at(manager.achievements, "/music_user/progress"), QStringLiteral("5"));
        // The 21 for ７ had no place in the map, so it does not move the matching achievement
        // either.
        QCOMPARE(at(manager.achievements, "/seven_user/progress"), QStringLiteral("0"));
    }

    // Loading leaves 12 of 10 as it is and announces nothing. The next spin makes it 13, which
    // reaches the goal, and the stored progress is cut back to 10.
    void a_goal_below_the_progress_unlocks_at_the_next_counted_spin() {
        write_bytes(path(), R"({"achievements": {"spins_c": {"goal": 10, "progress": 12}}})");
        AchievementManager manager(path());
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);
        manager.increment_spin_count();
        QCOMPARE(unlocked.count(), 1);
        QCOMPARE(unlocked.at(0).at(0).toString(), QStringLiteral("C級スロッター"));
        QCOMPARE(at(manager.achievements, "/spins_c/progress"), QStringLiteral("10"));
        QCOMPARE(at(manager.achievements, "/spins_c/unlocked"), QStringLiteral("true"));
    }

    void counting_on_numbers_from_the_file_stays_defined_data() {
        QTest::addColumn<QByteArray>("progress");
        QTest::addColumn<QByteArray>("goal");
        QTest::addColumn<QByteArray>("total_spins");
        QTest::addColumn<QString>("progress_after");
        QTest::addColumn<bool>("unlocked_after");
        QTest::addColumn<QString>("total_after");

        QTest::newRow("fraction") << QByteArray("12.7") << QByteArray("50") << QByteArray("0") << "13.7"
                                  << false << "1";
        // 1 + 1 = 2 passes the goal, so the progress is limited to 1.5 and the achievement
        // unlocks.
        QTest::newRow("fractional goal")
            << QByteArray("1") << QByteArray("1.5") << QByteArray("0") << "1.5" << true << "1";
        // One more than the largest signed 64-bit number no longer fits that type, so the count
        // has to go on as an unsigned number.
        QTest::newRow("largest signed")
            << QByteArray("9223372036854775807") << QByteArray("18446744073709551615")
            << QByteArray("9223372036854775807") << "9223372036854775808" << false << "9223372036854775808";
        // The progress reaches its goal with the last step that is possible. The total already
        // stands at the maximum and stays there instead of wrapping to 0.
        QTest::newRow("largest unsigned saturates")
            << QByteArray("18446744073709551614") << QByteArray("18446744073709551615")
            << QByteArray("18446744073709551615") << "18446744073709551615" << true << "18446744073709551615";
        QTest::newRow("smallest signed")
            << QByteArray("-9223372036854775808") << QByteArray("50") << QByteArray("-9223372036854775808")
            << "-9223372036854775807" << false << "-9223372036854775807";
        // Adding 1 to 1e300 changes nothing at the precision of a double. The progress is far
        // beyond the goal and is cut to 50, while the total has no goal and keeps its value.
        QTest::newRow("huge fraction")
            << QByteArray("1e300") << QByteArray("50") << QByteArray("1e300") << "50" << true << "1e+300";
        QTest::newRow("huge goal") << QByteArray("0") << QByteArray("1e300") << QByteArray("0") << "1"
                                   << false << "1";
    }

    void counting_on_numbers_from_the_file_stays_defined() {
        QFETCH(QByteArray, progress);
        QFETCH(QByteArray, goal);
        QFETCH(QByteArray, total_spins);
        QFETCH(QString, progress_after);
        QFETCH(bool, unlocked_after);
        QFETCH(QString, total_after);
        // The numbers are put in as text, so their digits reach the loader unchanged and not
        // rounded by a C++ type on the way.
        write_bytes(path(), "{\"achievements\": {\"spins_c\": {\"progress\": " + progress + ", \"goal\": " +
                                goal + "}}, \"stats\": {\"total_spins\": " + total_spins + "}}");
        AchievementManager manager(path());

        manager.increment_spin_count();

        QCOMPARE(at(manager.achievements, "/spins_c/progress"), progress_after);
        QCOMPARE(at(manager.achievements, "/spins_c/unlocked"), QString(unlocked_after ? "true" : "false"));
        QCOMPARE(at(manager.stats, "/total_spins"), total_after);
    }

    // For ♥ the first addition gives 18446744073709550807, which is 808 below the unsigned
    // maximum. The second would pass it and stops there, and the third must not wrap around. For ●
    // the sum lies far below the signed minimum and stops at that.
    void symbol_totals_saturate_instead_of_overflowing() {
        write_bytes(
            path(),
            R"({"stats": {"earned_zol_by_symbol": {"♥": 9223372036854775000, "●": -9223372036854775000}}})");
        AchievementManager manager(path());
        manager.add_symbol_zol(QStringLiteral("♥"), std::numeric_limits<long long>::max());
        manager.add_symbol_zol(QStringLiteral("♥"), std::numeric_limits<long long>::max());
        manager.add_symbol_zol(QStringLiteral("♥"), std::numeric_limits<long long>::max());
        manager.add_symbol_zol(QStringLiteral("●"), std::numeric_limits<long long>::min());
        QCOMPARE(at(manager.stats, "/earned_zol_by_symbol/♥"), QStringLiteral("18446744073709551615"));
        QCOMPARE(at(manager.stats, "/earned_zol_by_symbol/●"), QStringLiteral("-9223372036854775808"));
    }

    // The manager reads the file when it is constructed and does not look at it again. The unlock
    // writes the whole state from memory, in which the ending is still locked.
    void editing_the_file_while_the_game_runs_is_overwritten_by_the_next_save() {
        AchievementManager manager(path());
        write_bytes(path(), R"({"achievements": {"ending": {"unlocked": true}}})");
        manager.unlock(QStringLiteral("first_fail"));
        const json saved = json::parse(read_bytes(path()).toStdString());
        QCOMPARE(at(saved, "/achievements/ending/unlocked"), QStringLiteral("false"));
        QCOMPARE(at(saved, "/achievements/first_fail/unlocked"), QStringLiteral("true"));
    }

    void a_save_in_a_writable_folder_replaces_the_file_whole() {
        write_bytes(path(), golden());
        AchievementManager manager(path());
        const ino_t before = inode_of(path());
        // Rules out a failed lookup, which would make the later comparison of the two numbers
        // meaningless.
        QVERIFY(before != 0);

        manager.unlock(QStringLiteral("jackpot"));

        QCOMPARE(manager.completed_saves(), 1);
        // A complete new file took the old one's place; the old one was never written into.
        QVERIFY(inode_of(path()) != before);
        QCOMPARE(at(json::parse(read_bytes(path()).toStdString()), "/achievements/jackpot/unlocked"),
                 QStringLiteral("true"));
        // The temporary file of the save must be gone as well.
        QCOMPARE(entries_of(directory.path()), QStringList{QStringLiteral("achievements.json")});
    }

    void a_save_lands_in_a_folder_that_refuses_new_files_when_the_file_is_writable() {
        // A separate directory, because ReadOnlyFolder changes the permissions of the folder and
        // possibly of its parent.
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("game"));
        QVERIFY(QDir().mkpath(folder));
        const QString save_path = QDir(folder).filePath(QStringLiteral("achievements.json"));
        write_bytes(save_path, golden());
        AchievementManager manager(save_path);
        const ino_t before = inode_of(save_path);
        {
            // Lives in its own block, so the permissions and the user are restored before the
            // results are read back.
            ReadOnlyFolder read_only(folder, save_path);
            QVERIFY(read_only.ready());
            // The folder really refuses a new file, such as the temporary file of a replacing save.
            QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
            // Without this check the test could pass in a folder that still accepts new files, and
            // would prove nothing about saving in place.
            QVERIFY(!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly));

            manager.unlock(QStringLiteral("jackpot"));
            manager.increment_spin_count();
            AchievementManager::wait_for_saves(); // every save met the read-only folder
        }

        // The number of writes for the two changes is left open; what matters is that the last one
        // holds both.
        QVERIFY(manager.completed_saves() > 0);
        // Parsed without exceptions: a damaged file gives a discarded value, for which at()
        // answers "absent", and the comparison fails with a readable message.
        const json saved = json::parse(read_bytes(save_path).toStdString(), nullptr, false);
        QCOMPARE(at(saved, "/achievements/jackpot/unlocked"), QStringLiteral("true"));
        QCOMPARE(at(saved, "/stats/total_spins"), QStringLiteral("1"));
        // Written in place: the same file, and nothing left beside it.
        QCOMPARE(inode_of(save_path), before);
        QCOMPARE(entries_of(folder), QStringList{QStringLiteral("achievements.json")});
        // The next run finds every unlock.
        AchievementManager next_run(save_path);
        QCOMPARE(at(next_run.achievements, "/jackpot/unlocked"), QStringLiteral("true"));
    }

    void a_failed_save_leaves_the_previous_file_whole_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("a folder stands at the save path") << QStringLiteral("folder");
        QTest::newRow("the save folder is a regular file") << QStringLiteral("file as folder");
        QTest::newRow("the file cannot be replaced") << QStringLiteral("immutable");
        QTest::newRow("the disk is full") << QStringLiteral("full");
    }

    void a_failed_save_leaves_the_previous_file_whole() {
        QFETCH(QString, obstacle);
        QTemporaryDir folder;
        // With a regular file in the place of the folder, the save path leads through something
        // that can't contain files.
        const QString save_path = obstacle == QLatin1String("file as folder")
                                      ? folder.filePath(QStringLiteral("blocker/achievements.json"))
                                      : folder.filePath(QStringLiteral("achievements.json"));
        // What stands on disk before the save: the previous file, or the thing in its way.
        const QString standing = obstacle == QLatin1String("file as folder")
                                     ? folder.filePath(QStringLiteral("blocker"))
                                     : save_path;
        // Differs from the built-in state, so a file overwritten with default values could not
        // pass for the previous one.
        const QByteArray previous = golden_with_ending_unlocked();
        if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(save_path));
        } else {
            write_bytes(standing, previous);
        }
        AchievementManager manager(save_path);
        const QStringList entries_before = entries_of(folder.path());

        bool immutable = false;
        struct rlimit file_size_limit {};
        if (obstacle == QLatin1String("immutable")) {
            // The immutable flag stops even root from changing or replacing the file. Setting it
            // needs special rights and a file system that supports it, so the row is skipped where
            // that fails.
            immutable = run(QStringLiteral("chattr"), {QStringLiteral("+i"), standing});
            if (!immutable) {
                QSKIP("chattr +i is not available on this file system");
            }
        } else if (obstacle == QLatin1String("full")) {
            // A file size limit makes writes fail as on a full disk, and its signal would end the process.
            std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &file_size_limit), 0);
            // Only the soft limit is lowered. The hard limit stays, so the process can raise the
            // soft one again afterwards. 1000 bytes are too few for the document, so a write
            // breaks off partway.
            struct rlimit small = file_size_limit;
            small.rlim_cur = 1000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        QSignalSpy unlocked(&manager, &AchievementManager::achievementUnlocked);

        manager.unlock(QStringLiteral("jackpot"));
        manager.increment_spin_count();
        AchievementManager::wait_for_saves(); // the writes meet the obstacle, not the cleared way

        // The obstacle is cleared before the results are checked. A check that failed earlier
        // would return at once and leave behind a file that can't be deleted, or a limit that hits
        // the following tests.
        if (immutable) {
            QVERIFY(run(QStringLiteral("chattr"), {QStringLiteral("-i"), standing}));
        } else if (obstacle == QLatin1String("full")) {
            // The limit goes first and the signal handling second. The other way round, a write in
            // between could end the process.
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &file_size_limit), 0);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        // The unlock is announced and kept in memory although it could not be written, and failed
        // saves do not count as completed.
        QCOMPARE(unlocked.count(), 1);
        QCOMPARE(at(manager.achievements, "/jackpot/unlocked"), QStringLiteral("true"));
        QCOMPARE(manager.completed_saves(), 0);
        // No temporary file of a failed save may stay behind.
        QCOMPARE(entries_of(folder.path()), entries_before);
        if (obstacle != QLatin1String("folder")) {
            QCOMPARE(read_bytes(standing), previous);
        }

        // The game goes on, and once the way is clear the next save writes everything it holds.
        if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir(save_path).removeRecursively());
        } else if (obstacle == QLatin1String("file as folder")) {
            // The regular file is replaced by a real folder of the same name, so the unchanged
            // save path becomes usable.
            QVERIFY(QFile::remove(standing));
            QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("blocker"))));
        }
        manager.save_data();
        // Exactly one: the failed attempts before it have left no trace in the count.
        QCOMPARE(manager.completed_saves(), 1);
        const json saved = json::parse(read_bytes(save_path).toStdString(), nullptr, false);
        QCOMPARE(at(saved, "/achievements/jackpot/unlocked"), QStringLiteral("true"));
        QCOMPARE(at(saved, "/stats/total_spins"), QStringLiteral("1"));
    }
};

// The tests use no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(AchievementSaveFileTest)
#include "test_achievement_save_file.moc"

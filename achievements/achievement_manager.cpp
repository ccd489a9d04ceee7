/*
 * Keeps achievement progress and lifetime counts in two JSON objects and mirrors them to a save
 * file. Construction fills both with built-in defaults and then lays the file's values over them,
 * so an absent or unusable file leaves the defaults. The counting methods raise the statistics
 * first and pass the amount to add_progress, which calls unlock when a goal is reached. Each save
 * is a full snapshot handed to the shared SaveWriter, and loading and destruction first wait for
 * that writer.
 */
#include "achievements/achievement_manager.h"

#include "achievements/json_numbers.h"
#include "achievements/save_writer.h"
#include "game/symbols.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <string>

namespace rillmint {

namespace {
using json = nlohmann::ordered_json;

constexpr int kMaxNesting = 64;

// The achievements that count one symbol's winnings.
struct SymbolAchievement {
    Symbol symbol;
    const char *key;
};
constexpr SymbolAchievement kSymbolAchievements[] = {
    {kNoteSymbol, "music_user"},
    {kSevenSymbol, "seven_user"},
};

json entry(const char *name, const char *desc, const char *image) {
    json e = json::object();
    e["name"] = name;
    e["desc"] = desc;
    e["unlocked"] = false;
    e["image"] = image;
    return e;
}

json counting_entry(const char *name, const char *desc, long long goal, const char *image) {
    json e = json::object();
    e["name"] = name;
    e["desc"] = desc;
    e["unlocked"] = false;
    e["progress"] = 0;
    e["goal"] = goal;
    e["image"] = image;
    return e;
}

std::string utf8(const QString &text) {
    return text.toStdString();
}

// A file value replaces a built-in one only when both are of one kind; any two numbers are, so a
// hand-written 12.7 may stand where the game writes 12.
bool same_kind(const json &built_in, const json &from_file) {
    // Comparing types alone would be too strict: the parser stores 12 as unsigned while the
    // built-in 0 is signed, so ordinary saved counts would be refused.
    if (built_in.is_number() && from_file.is_number()) {
        return true;
    }
    return built_in.type() == from_file.type();
}

// Overlays the members of `from_file` on `target`: members present in both keep their place and take
// the file's value when it is of the same kind; members only in the file are appended.
void overlay(json &target, const json &from_file) {
    for (const auto &member : from_file.items()) {
        // Looked up afresh for each member, because appending may move the ordered object's
        // storage and invalidate iterators. The overlay goes one level deep: a nested object is
        // replaced whole.
        const auto existing = target.find(member.key());
        if (existing == target.end()) {
            target[member.key()] = member.value();
        } else if (same_kind(*existing, member.value())) {
            *existing = member.value();
        }
    }
}

// The file's map of symbol amounts replaces the built-in one whole; an amount of one of the game's
// symbols that is not a number becomes 0 so that later lines can add to it.
json symbol_amounts_from_file(const json &from_file) {
    const json built_in = AchievementManager::define_stats()["earned_zol_by_symbol"];
    json amounts = from_file;
    for (auto &member : amounts.items()) {
        // Example: a game symbol saved as "12" becomes 0, a saved 12.5 stays, and a key that is no
        // game symbol keeps whatever the file holds.
        if (built_in.contains(member.key()) && !member.value().is_number()) {
            member.value() = 0;
        }
    }
    return amounts;
}

bool is_valid_utf8(const QByteArray &content) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() has a result only after
    // it. Stateless makes a sequence cut off at the end of the file count as an error.
    const QString decoded = decoder.decode(content);
    return !decoder.hasError();
}
} // namespace

AchievementManager::AchievementManager(const QString &filename, QObject *parent)
    : QObject(parent), filename(filename), achievements(define_achievements()), stats(define_stats()) {
    load_data();
}

AchievementManager::~AchievementManager() {
    wait_for_saves();
}

void AchievementManager::wait_for_saves() {
    SaveWriter::instance().wait_until_idle();
}

int AchievementManager::completed_saves() const {
    wait_for_saves();
    return *completed_saves_;
}

// The keys are what unlock and add_progress look up and what the save file stores, so renaming one
// abandons its saved progress. Insertion order is the order on the achievement screen. A counted
// goal stands both in the description and as the number compared, and the two must change
// together.
json AchievementManager::define_achievements() {
    json catalogue = json::object();
    catalogue["first_success"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "初めての成功"),
              QT_TRANSLATE_NOOP("Achievement", "期限までにノルマを達成した。"), "first_success.png");
    catalogue["first_fail"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "初めての失敗"),
              QT_TRANSLATE_NOOP("Achievement", "期限までにノルマを達成できなかった。"), "first_fail.png");
    catalogue["money_small"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "小金持ち"),
              QT_TRANSLATE_NOOP("Achievement", "所持金が10,000 ZOLに到達した。"), "money_small.png");
    catalogue["money_big"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "大金持ち"),
              QT_TRANSLATE_NOOP("Achievement", "所持金が100,000 ZOLに到達した。"), "money_big.png");
    catalogue["jackpot"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "ジャックポット"),
              QT_TRANSLATE_NOOP("Achievement", "1スピンで10ライン以上の当たりを達成。"), "jackpot.png");
    catalogue["first_purchase"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "初めてのおつかい"),
              QT_TRANSLATE_NOOP("Achievement", "アイテムを初めて購入した。"), "first_purchase.png");
    catalogue["shopaholic"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "無駄遣い"),
              QT_TRANSLATE_NOOP("Achievement", "効果発動中のアイテム(始まった生命を除く)を再度購入した。"),
              "shopaholic.png");
    catalogue["music_user"] =
        counting_entry(QT_TRANSLATE_NOOP("Achievement", "音符使い"),
                       QT_TRANSLATE_NOOP("Achievement", "シンボル♪で累計50 ZOL稼ぐ。"), 50, "music_user.png");
    catalogue["seven_user"] = counting_entry(
        QT_TRANSLATE_NOOP("Achievement", "7使い"),
        QT_TRANSLATE_NOOP("Achievement", "シンボル７で累計10,000 ZOL稼ぐ。"), 10000, "seven_user.png");
    catalogue["future_investment"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "未来への投資"),
              QT_TRANSLATE_NOOP("Achievement", "「始まった生命」を同時に5個以上発動させた。"),
              "future_investment.png");
    catalogue["investment_fund"] = counting_entry(
        QT_TRANSLATE_NOOP("Achievement", "投資ファンド"),
        QT_TRANSLATE_NOOP("Achievement", "「始まった生命」を累計25個購入した。"), 25, "investment_fund.png");
    catalogue["ending"] =
        entry(QT_TRANSLATE_NOOP("Achievement", "エンディング"),
              QT_TRANSLATE_NOOP("Achievement", "スタッフロールを最後まで視聴した。"), "ending.png");
    catalogue["spins_c"] =
        counting_entry(QT_TRANSLATE_NOOP("Achievement", "C級スロッター"),
                       QT_TRANSLATE_NOOP("Achievement", "累計50スピン回した。"), 50, "spins_c.png");
    catalogue["spins_b"] =
        counting_entry(QT_TRANSLATE_NOOP("Achievement", "B級スロッター"),
                       QT_TRANSLATE_NOOP("Achievement", "累計100スピン回した。"), 100, "spins_b.png");
    catalogue["spins_a"] =
        counting_entry(QT_TRANSLATE_NOOP("Achievement", "A級スロッター"),
                       QT_TRANSLATE_NOOP("Achievement", "累計500スピン回した。"), 500, "spins_a.png");
    return catalogue;
}

json AchievementManager::define_stats() {
    json record = json::object();
    record["total_spins"] = 0;
    json amounts = json::object();
    for (const SymbolEntry &symbol : symbol_table()) {
        amounts[utf8(symbol.text)] = 0;
    }
    record["earned_zol_by_symbol"] = amounts;
    record["sprouting_life_purchases"] = 0;
    return record;
}

bool AchievementManager::is_unlocked(const json &entry) {
    const auto flag = entry.find("unlocked");
    return flag != entry.end() && flag->is_boolean() && flag->get<bool>();
}

QString AchievementManager::text_field(const json &entry, const char *field) {
    const auto text = entry.find(field);
    if (text == entry.end() || !text->is_string()) {
        return QString();
    }
    return QString::fromStdString(text->get<std::string>());
}

// Does nothing for an unknown key or an entry already unlocked. The flag is set before the signal,
// so a slot called directly sees the entry as unlocked and a nested call for the same key returns
// at once.
void AchievementManager::unlock(const QString &key) {
    const auto found = achievements.find(utf8(key));
    if (found == achievements.end() || is_unlocked(*found)) {
        return;
    }
    (*found)["unlocked"] = true;
    Q_EMIT achievementUnlocked(text_field(*found, "name"));
    save_data();
}

// Example with goal 50: 48 plus 5 gives 53, which is cut back to 50 before unlock is called. From
// then on the early return keeps the progress at 50.
void AchievementManager::add_progress(const QString &key, long long value) {
    const std::string id = utf8(key);
    const auto found = achievements.find(id);
    if (found == achievements.end() || is_unlocked(*found)) {
        return;
    }
    json &achievement = *found;
    json_numbers::add(achievement["progress"], value);
    // Has to follow the add: creating a missing progress member may invalidate an iterator taken
    // earlier.
    const auto goal = achievement.find("goal");
    if (goal != achievement.end() && json_numbers::at_least(achievement["progress"], *goal)) {
        achievement["progress"] = *goal;
        unlock(key);
    }
    save_data();
}

// Records the winnings in the statistics, then forwards them to the achievement tied to the
// symbol, if there is one. Saving happens only through add_progress, so an amount that moves no
// locked achievement stays in memory until another save is queued.
void AchievementManager::add_symbol_zol(const QString &symbol, long long zol_amount) {
    json &amounts = stats["earned_zol_by_symbol"];
    const std::string text = utf8(symbol);
    if (!amounts.is_object() || !amounts.contains(text)) {
        return;
    }
    json_numbers::add(amounts[text], zol_amount);
    for (const SymbolAchievement &counted : kSymbolAchievements) {
        if (symbol == symbol_text(counted.symbol)) {
            add_progress(QLatin1String(counted.key), zol_amount);
        }
    }
}

void AchievementManager::increment_spin_count() {
    json_numbers::add(stats["total_spins"], 1);
    add_progress(QStringLiteral("spins_c"), 1);
    add_progress(QStringLiteral("spins_b"), 1);
    add_progress(QStringLiteral("spins_a"), 1);
    // Needed once all three ranks are unlocked: add_progress then returns before saving, and
    // total_spins still has to reach the disk.
    save_data();
}

void AchievementManager::increment_investment_count() {
    json_numbers::add(stats["sprouting_life_purchases"], 1);
    add_progress(QStringLiteral("investment_fund"), 1);
    save_data();
}

// No signal tells of the reset, so a view has to refill itself. Every achievement can be unlocked
// and announced again.
void AchievementManager::reset_achievements() {
    achievements = define_achievements();
    stats = define_stats();
    save_data();
}

// The text is complete before it is queued, so later changes to achievements or stats cannot alter
// a save under way.
void AchievementManager::save_data() {
    json document = json::object();
    document["achievements"] = achievements;
    document["stats"] = stats;
    // Invalid UTF-8 cannot reach the strings, but replacing it is safer than an exception.
    std::string text = document.dump(4, ' ', false, json::error_handler_t::replace);
    // The path is fixed now, as the working directory stands at the time of the save.
    SaveWriter::instance().write(QFileInfo(filename).absoluteFilePath(), std::move(text), completed_saves_);
}

// The file is checked before any state is touched, so each early return leaves achievements and
// stats as they were. Members the file lacks keep their current values.
void AchievementManager::load_data() {
    // A save of this file may still be on its way.
    wait_for_saves();
    if (!QFileInfo(filename).isFile()) {
        return;
    }
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray content = file.readAll();
    // The parser skips a byte-order mark silently (nlohmann-json 3.11.2 and 3.11.3), but the file must not
    // carry one. Shown by test_achievement_save_file ("byte-order mark"); can go if the parser refuses it.
    if (content.startsWith("\xEF\xBB\xBF") || !is_valid_utf8(content)) {
        return;
    }
    // Copying or writing a JSON value recurses once per level of nesting, so a deeply nested file
    // could overflow the stack; the game's own files nest four levels deep.
    bool too_deep = false;
    const auto watch_depth = [&too_deep](int depth, json::parse_event_t, json &) {
        too_deep = too_deep || depth > kMaxNesting;
        return true;
    };
    // The final false turns a syntax error into a discarded value instead of an exception. The
    // depth watcher keeps every value and just takes note, so a deep file is refused after
    // parsing.
    const json document = json::parse(content.cbegin(), content.cend(), watch_depth, false);
    if (document.is_discarded() || too_deep || !document.is_object()) {
        return;
    }

    const auto file_achievements = document.find("achievements");
    if (file_achievements != document.end() && file_achievements->is_object()) {
        // Walks the built-in keys, so achievements unknown to the catalogue are ignored and vanish
        // from the file at the next save. For known ones a saved name, description or goal of the
        // right kind wins over the catalogue's.
        for (auto &achievement : achievements.items()) {
            const auto from_file = file_achievements->find(achievement.key());
            if (from_file != file_achievements->end() && from_file->is_object()) {
                overlay(achievement.value(), *from_file);
            }
        }
    }

    const auto file_stats = document.find("stats");
    if (file_stats != document.end() && file_stats->is_object()) {
        // A copy, since the parsed document is const and the symbol map is adjusted before the
        // overlay. A map that is not an object skips that step, and the overlay then refuses it as
        // the wrong kind.
        json checked = *file_stats;
        const auto amounts = checked.find("earned_zol_by_symbol");
        if (amounts != checked.end() && amounts->is_object()) {
            *amounts = symbol_amounts_from_file(*amounts);
        }
        overlay(stats, checked);
    }
}

} // namespace rillmint

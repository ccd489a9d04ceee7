// rillmint-shop: the shop as the game sells it, taken from its own table, for what lists the shop outside the
// game. The build writes both forms beside the game: shop.json for the journeys, and the manual page's list
// of items.
//
//   rillmint-shop --json FILE    every item: name, cost, description, effect id, kind and its numbers
//   rillmint-shop --roff FILE    the manual page's list: each item with its price and what it does, in
//   English
#include "game/constants.h"
#include "game/shop_table.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <utility>

using namespace rillmint;

namespace {

// These texts become the `kind` field of the JSON list, so rewording one changes the data its
// readers get, not just a label.
QString kind_name(ItemEffect effect) {
    switch (effect) {
    case ItemEffect::MoneyGamble:
        return QStringLiteral("money gamble");
    case ItemEffect::ExtraSpins:
        return QStringLiteral("extra spins");
    case ItemEffect::DelayedPayout:
        return QStringLiteral("delayed payout");
    case ItemEffect::NextWinMultiplier:
        return QStringLiteral("next-win multiplier");
    case ItemEffect::ValueMultiplier:
        return QStringLiteral("value multiplier");
    case ItemEffect::ForcingPasses:
        return QStringLiteral("forcing passes");
    case ItemEffect::OuterColumnFill:
        return QStringLiteral("outer-column fill");
    }
    // Reached for a value that matches no case. With no `default` in the switch, a compiler can
    // warn when a new effect lacks a name.
    return QString();
}

// Three significant digits without trailing zeros: 0.5 gives "50 %" and 0.125 gives "12.5 %".
QString percent(double share) {
    return QString::number(share * 100, 'g', 3) + QStringLiteral(" %");
}

// Takes the number of spins an effect is really in force, so callers subtract one from the item's
// duration first: 1 gives "the next spin", 3 gives "the next 3 spins".
QString spins(int count) {
    return count == 1 ? QStringLiteral("the next spin") : QStringLiteral("the next %1 spins").arg(count);
}

// Spells out one to ten, so 3 gives "third". The range check comes first because the number, less
// one, indexes the word array.
QString ordinal(int number) {
    static const char *const words[] = {"first", "second",  "third",  "fourth", "fifth",
                                        "sixth", "seventh", "eighth", "ninth",  "tenth"};
    if (number >= 1 && number <= 10) {
        return QString::fromLatin1(words[number - 1]);
    }
    return QStringLiteral("%1th").arg(number);
}

// Yields a verb that the callers continue with its object: 2 gives "doubles", 3 gives "multiplies
// by 3".
QString times(int multiplier) {
    return multiplier == 2 ? QStringLiteral("doubles") : QStringLiteral("multiplies by %1").arg(multiplier);
}

// What the item does, in a phrase made from its kind and numbers. An effect with spins left is in force
// for one spin fewer than its count: the count goes down at the start of each spin.
QString what_it_does(const ShopItem &item) {
    // Each phrase starts in lower case and has no full stop, because `roff_list` puts it after the
    // price and ends the sentence itself.
    switch (item.effect) {
    case ItemEffect::MoneyGamble:
        // A gamble that can't fail is worded as a plain payment, leaving out the odds and the
        // penalty.
        if (item.chance >= 1) {
            return QStringLiteral("pays %1 ZOL at once").arg(item.payout);
        }
        // A chance of 0.5, payout 100 and penalty 50 read "with a 50 % chance +100 ZOL, otherwise
        // −50 ZOL". The minus is part of the text, so the penalty is expected as a positive
        // amount. `roff_list` later looks for this exact character.
        return QStringLiteral("with a %1 chance +%2 ZOL, otherwise \u2212%3 ZOL")
            .arg(percent(item.chance))
            .arg(item.payout)
            .arg(item.penalty);
    case ItemEffect::ExtraSpins:
        return QStringLiteral("adds %1 spins to the deadline").arg(item.extra_spins);
    case ItemEffect::DelayedPayout:
        // The duration is used whole here, unlike in the cases that subtract one. A count of 3
        // reaches zero at the start of the third spin, which is when the money comes, whereas a
        // lasting effect with that count covers two spins.
        return QStringLiteral(
                   "pays %1 ZOL at the start of the %2 spin after you buy it; any number can run at "
                   "once")
            .arg(item.payout)
            .arg(ordinal(item.duration));
    case ItemEffect::NextWinMultiplier:
        return QStringLiteral("%1 the ZOL of the next winning spin").arg(times(item.multiplier));
    case ItemEffect::ValueMultiplier:
        // A duration of 4 reads "for the next 3 spins". Passing both texts in one `arg` call fills
        // the markers together, so neither text is searched for markers of its own.
        return QStringLiteral("%1 every symbol's value for %2")
            .arg(times(item.multiplier), spins(item.duration - 1));
    case ItemEffect::ForcingPasses: {
        // The chance per pass comes from the game rules, not from the item; items differ in the
        // number of passes.
        const QString each = percent(rules::kForceLineChance);
        // The plural form ends in a comma to close the aside once "per spin" follows: "gives 3
        // chances, 20 % each, per spin".
        const QString chances = item.passes == 1
                                    ? QStringLiteral("one %1 chance").arg(each)
                                    : QStringLiteral("%1 chances, %2 each,").arg(item.passes).arg(each);
        QString text = QStringLiteral("gives %1 per spin of forcing a winning line, for %2")
                           .arg(chances, spins(item.duration - 1));
        // The bonus is stored as a percentage of the initial quota but shown in ZOL: 2 percent of
        // a quota of 5000 reads 100 ZOL. Items without a bonus get no such clause.
        if (item.line_bonus_percent > 0) {
            text += QStringLiteral(", and %1 ZOL extra per winning line")
                        .arg(rules::kInitialQuota * item.line_bonus_percent / 100);
        }
        return text;
    }
    case ItemEffect::OuterColumnFill:
        // The limit here is the item's charges, not a number of spins, so the duration plays no
        // part in the wording.
        return QStringLiteral(
                   "turns the left and right columns into \"\uff17\" with a %1 chance per spin, %2 times")
            .arg(percent(item.chance))
            .arg(item.charges);
    }
    return QString();
}

// Writes the same set of fields for each item, whatever its kind, so a reader can rely on a key
// being there and use `kind` to tell which numbers matter. Items follow the iteration order of the
// shop table.
QByteArray json_list() {
    QJsonArray list;
    for (const auto &[name, item] : shop_table()) {
        list.append(QJsonObject{
            {QStringLiteral("name"), item.name},
            {QStringLiteral("cost"), item.cost},
            {QStringLiteral("desc"), item.desc},
            {QStringLiteral("id"), item.id},
            {QStringLiteral("kind"), kind_name(item.effect)},
            {QStringLiteral("duration"), item.duration},
            {QStringLiteral("charges"), item.charges},
            {QStringLiteral("payout"), item.payout},
            {QStringLiteral("penalty"), item.penalty},
            {QStringLiteral("extra_spins"), item.extra_spins},
            {QStringLiteral("multiplier"), item.multiplier},
            {QStringLiteral("passes"), item.passes},
            {QStringLiteral("line_bonus_percent"), item.line_bonus_percent},
            {QStringLiteral("chance"), item.chance},
        });
    }
    return QJsonDocument(list).toJson();
}

QByteArray roff_list() {
    QString text;
    QTextStream out(&text);
    for (const auto &[name, item] : shop_table()) {
        // `.TP` starts a tagged paragraph and `.B` sets the item name in bold as its tag; the line
        // after it is the body. That line opens with a bracket, so roff doesn't take it for a
        // request, as it would one starting with a dot.
        out << ".TP\n.B " << item.name << "\n(" << item.cost << (item.cost == 1 ? " ticket" : " tickets")
            << ") " << what_it_does(item) << ".\n";
    }
    // A minus sign written as such; a plain one would be read as a hyphen.
    return text.replace(QStringLiteral("\u2212"), QStringLiteral("\\(mi")).toUtf8();
}

} // namespace

// Writes whichever lists were asked for, one or both in a single run. Exit status is 0 on success,
// 1 when a file can't be written and 2 when neither option is given.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the Rillmint shop from the game's own table."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("Write every item as JSON to this file."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("roff"), QStringLiteral("Write the manual page's list to this file."),
                      QStringLiteral("file")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("json")) && !parser.isSet(QStringLiteral("roff"))) {
        // `showHelp` ends the process with this status, so the code below runs with at least one
        // output requested.
        parser.showHelp(2);
    }
    // The first member must match the option name declared above, since the loop uses it to look
    // up both whether the form is wanted and its path. Both lists are built even if one is
    // requested.
    const std::pair<QString, QByteArray> forms[] = {{QStringLiteral("json"), json_list()},
                                                    {QStringLiteral("roff"), roff_list()}};
    for (const auto &[option, contents] : forms) {
        if (!parser.isSet(option)) {
            continue;
        }
        QFile file(parser.value(option));
        // Old contents are replaced. A failure stops the run at once; as JSON comes first, that
        // file may already be written when the roff one fails.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) < 0) {
            QTextStream(stderr) << "rillmint-shop: cannot write " << file.fileName() << "\n";
            return 1;
        }
    }
    return 0;
}

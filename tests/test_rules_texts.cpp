// The rules write no text the player reads and no HTML: the game answers in values, and the window and the
// screens make every text, in tr(). What the rules may hold is the shop table's names and descriptions,
// marked for translation where they stand (QT_TRANSLATE_NOOP) for the screens to translate, and the reel
// symbols' glyphs in the symbol table.
#include "tests/support/source_files.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Literal {
    QString text;
    int line = 0;
    bool marked = false; // an argument of QT_TRANSLATE_NOOP
};

// The string literals of a C++ source, outside comments, each with its line and whether it is marked for
// translation. Raw strings, prefixes and escapes are read; adjacent literals stay apart.
std::vector<Literal> literals_of(const QString &source) {
    std::vector<Literal> found;
    int line = 1;
    int marked_depth = -1; // the parenthesis depth of an open QT_TRANSLATE_NOOP, or -1
    int depth = 0;
    const int size = static_cast<int>(source.size());
    static const QString kMarker = QStringLiteral("QT_TRANSLATE_NOOP");
    for (int i = 0; i < size; ++i) {
        const QChar c = source[i];
        const QChar next = i + 1 < size ? source[i + 1] : QChar();
        if (c == QLatin1Char('\n')) {
            line += 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < size && source[i] != QLatin1Char('\n')) {
                ++i;
            }
            --i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = source.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? size : end + 2;
            line += static_cast<int>(source.mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop - 1;
        } else if (QStringView(source).sliced(i).startsWith(kMarker)) {
            const int open = source.indexOf(QLatin1Char('('), i);
            if (open >= 0) {
                marked_depth = depth;
            }
            i += static_cast<int>(kMarker.size()) - 1;
        } else if (c == QLatin1Char('(')) {
            depth += 1;
        } else if (c == QLatin1Char(')')) {
            depth -= 1;
            if (depth == marked_depth) {
                marked_depth = -1;
            }
        } else if (c == QLatin1Char('\'')) {
            // A character literal; digit separators (1'000) have a digit before them.
            if (i > 0 && source[i - 1].isLetterOrNumber()) {
                continue;
            }
            for (++i; i < size && source[i] != QLatin1Char('\''); ++i) {
                if (source[i] == QLatin1Char('\\')) {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('"')) {
            Literal literal;
            literal.line = line;
            literal.marked = marked_depth >= 0 && depth > marked_depth;
            const bool raw = i > 0 && source[i - 1] == QLatin1Char('R');
            if (raw) {
                const int open = source.indexOf(QLatin1Char('('), i);
                const QString delimiter = source.mid(i + 1, open - i - 1);
                const QString close = QLatin1Char(')') + delimiter + QLatin1Char('"');
                const int end = source.indexOf(close, open);
                const int stop = end < 0 ? size : end;
                literal.text = source.mid(open + 1, stop - open - 1);
                line += static_cast<int>(literal.text.count(QLatin1Char('\n')));
                i = stop + static_cast<int>(close.size()) - 1;
            } else {
                for (++i; i < size && source[i] != QLatin1Char('"'); ++i) {
                    if (source[i] == QLatin1Char('\\') && i + 1 < size) {
                        literal.text += source[i];
                        ++i;
                    }
                    literal.text += source[i];
                }
            }
            found.push_back(literal);
        }
    }
    return found;
}

// Why a literal of the rules is a text for the player or HTML, or an empty string when it is neither.
QString why_not_allowed(const Literal &literal, bool in_symbol_table) {
    static const QRegularExpression html(
        QStringLiteral(R"(<\s*/?\s*[A-Za-z][A-Za-z0-9]*(\s[^<>]*)?/?\s*>|&[a-z]+;)"));
    static const QRegularExpression words(QStringLiteral(R"([A-Za-z]{2,}[ !?]|\.\.\.)"));
    if (html.match(literal.text).hasMatch()) {
        return QStringLiteral("HTML");
    }
    if (literal.marked) {
        return QString();
    }
    const bool latin =
        std::all_of(literal.text.begin(), literal.text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!latin) {
        // The reels' glyphs are the symbols themselves, one character each.
        if (in_symbol_table && literal.text.size() == 1) {
            return QString();
        }
        return QStringLiteral("a text for the player");
    }
    if (words.match(literal.text).hasMatch()) {
        return QStringLiteral("a text for the player");
    }
    return QString();
}

// Every literal of `folder` under `root` that is a text for the player or HTML, as "file:line: why: text".
QStringList texts_in(const QString &root, const QString &folder) {
    QStringList wrong;
    for (const rillmint::testing::SourceFile &source : rillmint::testing::source_files(root, folder)) {
        if (!source.text) {
            wrong.append(source.path + QStringLiteral(": cannot be read"));
            continue;
        }
        const bool symbol_table = source.relative == QStringLiteral("game/symbols.cpp");
        for (const Literal &literal : literals_of(*source.text)) {
            const QString why = why_not_allowed(literal, symbol_table);
            if (!why.isEmpty()) {
                wrong.append(QStringLiteral("%1:%2: %3: \"%4\"")
                                 .arg(source.relative)
                                 .arg(literal.line)
                                 .arg(why, literal.text));
            }
        }
    }
    return wrong;
}

} // namespace

class RulesTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_rules_hold_no_text_for_the_player_and_no_html() {
        const QStringList wrong = texts_in(QStringLiteral(RILLMINT_SOURCE_DIR), QStringLiteral("game"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The check itself: texts, words and HTML are found wherever they hide; ids, paths, marked texts and the
    // symbols' glyphs are not.
    void a_text_for_the_player_or_html_in_the_rules_is_found() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("game")));
        const auto write = [&root](const char *name, const QByteArray &text) {
            QFile file(root.filePath(QStringLiteral("game/") + QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("rule.cpp", "// A comment may say \"残念！\" and <b>.\n"
                          "const char *id = \"sprouting_life\"; /* \"Spinning...\" */\n"
                          "const QString picture = QStringLiteral(\"images/%1.png\");\n"
                          "const auto name = QT_TRANSLATE_NOOP(\"ShopItem\", \"暁の途\");\n"
                          "const char c = '\"'; int n = 1'000;\n"
                          "const QString lost = QStringLiteral(\"残念！また挑戦してね\");\n"
                          "const QString spinning = QStringLiteral(\"Spinning...\");\n"
                          "const QString bold = QStringLiteral(\"<b>%1</b>\");\n"
                          "const QString colour = QStringLiteral(R\"(<font color='#f1c40f'>)\");\n"
                          "const QString glyph = QStringLiteral(\"７\");\n");
        write("symbols.cpp", "const QString seven = QStringLiteral(\"７\");\n");
        QCOMPARE(
            texts_in(root.path(), QStringLiteral("game")),
            (QStringList{QStringLiteral("game/rule.cpp:6: a text for the player: \"残念！また挑戦してね\""),
                         QStringLiteral("game/rule.cpp:7: a text for the player: \"Spinning...\""),
                         QStringLiteral("game/rule.cpp:8: HTML: \"<b>%1</b>\""),
                         QStringLiteral("game/rule.cpp:9: HTML: \"<font color='#f1c40f'>\""),
                         QStringLiteral("game/rule.cpp:10: a text for the player: \"７\"")}));
    }
};

QTEST_APPLESS_MAIN(RulesTextsTest)
#include "test_rules_texts.moc"

// Includes run downhill: the rules include nothing of ours but themselves, the screens and the sound know no
// window, and only the window (and the tests) include the window. docs/architecture.md draws the folders.
#include "tests/support/source_files.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every top folder of the project that code includes from.
const QStringList kOurFolders = {QStringLiteral("game"),    QStringLiteral("achievements"),
                                 QStringLiteral("screens"), QStringLiteral("audio"),
                                 QStringLiteral("app"),     QStringLiteral("tools"),
                                 QStringLiteral("bench"),   QStringLiteral("tests")};

// The includes of `folder` under `root` that reach a folder of ours outside `allowed`, as
// "file:line -> include" lines.
QStringList includes_against_the_grain(const QString &root, const QString &folder,
                                       const QStringList &allowed) {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^/"]+)/[^"]*")"));
    QStringList wrong;
    for (const rillmint::testing::SourceFile &source : rillmint::testing::source_files(root, folder)) {
        if (!source.text) {
            wrong.append(source.path + QStringLiteral(": cannot be read"));
            continue;
        }
        const QStringList lines = source.text->split(QLatin1Char('\n'));
        for (int index = 0; index < lines.size(); ++index) {
            const QString &line = lines[index];
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch()) {
                continue;
            }
            const QString target = match.captured(1);
            if (kOurFolders.contains(target) && !allowed.contains(target)) {
                wrong.append(
                    QStringLiteral("%1:%2 -> %3").arg(source.relative).arg(index + 1).arg(line.trimmed()));
            }
        }
    }
    return wrong;
}

} // namespace

class IncludeDirectionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void each_folder_includes_only_what_lies_below_it_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("allowed");
        // The rules are the ground floor.
        QTest::newRow("game") << QStringLiteral("game") << QStringList{QStringLiteral("game")};
        // The achievements count what the rules report; the list screen draws pictures as the screens do.
        QTest::newRow("achievements")
            << QStringLiteral("achievements")
            << QStringList{QStringLiteral("achievements"), QStringLiteral("game"), QStringLiteral("screens")};
        // The screens show the rules' tables and tell the window what happened through their signals.
        QTest::newRow("screens") << QStringLiteral("screens")
                                 << QStringList{QStringLiteral("screens"), QStringLiteral("game")};
        // The sound knows neither the rules nor the window.
        QTest::newRow("audio") << QStringLiteral("audio") << QStringList{QStringLiteral("audio")};
        // The simulator drives the rules.
        QTest::newRow("simulator") << QStringLiteral("tools/sim")
                                   << QStringList{QStringLiteral("tools"), QStringLiteral("game")};
        // The benchmarks measure the parts, and the whole window from a program of the window's own.
        QTest::newRow("benchmarks") << QStringLiteral("bench")
                                    << QStringList{QStringLiteral("bench"), QStringLiteral("game"),
                                                   QStringLiteral("audio"), QStringLiteral("screens"),
                                                   QStringLiteral("tests")};
    }

    void each_folder_includes_only_what_lies_below_it() {
        QFETCH(QString, folder);
        QFETCH(QStringList, allowed);
        const QStringList wrong =
            includes_against_the_grain(QStringLiteral(RILLMINT_SOURCE_DIR), folder, allowed);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The check itself: an include that runs uphill is found, one that runs downhill is not.
    void an_include_against_the_grain_is_found() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("game")));
        QFile file(root.filePath(QStringLiteral("game/rule.cpp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#include \"game/rule.h\"\n#include <QString>\n  #  include \"app/rillmint.h\"\n");
        file.close();
        const QStringList wrong =
            includes_against_the_grain(root.path(), QStringLiteral("game"), {QStringLiteral("game")});
        QCOMPARE(wrong, QStringList{QStringLiteral("game/rule.cpp:3 -> #  include \"app/rillmint.h\"")});
    }
};

QTEST_APPLESS_MAIN(IncludeDirectionsTest)
#include "test_include_directions.moc"

// rillmint-sim: plays whole normal-mode games headless with the game's own rules, per strategy, and reports
// the odds. Runs repeat exactly for the same seed.
#include "game/evaluation.h"
#include "tools/sim/simulation.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>

using namespace rillmint;
using namespace rillmint::simulation;

namespace {

// One decimal: a share of 0.1234 prints as "12.3 %". The report table, the return figure and the
// chart labels all go through here, so they round alike.
QString percent(double share) {
    return QString::number(share * 100, 'f', 1) + QStringLiteral(" %");
}

// Rounds to whole ZOL, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Going through an
// integer keeps large amounts out of exponent notation.
QString money(double amount) {
    return QString::number(static_cast<qlonglong>(std::llround(amount)));
}

// Builds the text that main prints and, on request, saves: a heading, the exact and the sampled
// payout of a plain spin, then a Markdown table with one row per strategy in the order of
// `reports`. The game figures in the wording (spins, starting money, quota, lines, symbols) are
// literals, so a change to the rules has to be carried over by hand.
QString report_text(const std::vector<StrategyReport> &reports, int games, quint64 seed,
                    const PlainSpinSample &sample, long long sampled_spins) {
    QString text;
    QTextStream out(&text);
    const double exact = expected_plain_spin_payout();
    out << "Rillmint odds: " << games
        << " normal-mode games per strategy (50 spins from 100 ZOL, quota 5000), seed " << seed << "\n\n";
    // The return is payout over the 5 ZOL cost: an expected payout of 4 ZOL would print as 80.0 %.
    out << "Exact expected payout of a plain spin (14 lines, five equally likely symbols): "
        << QString::number(exact, 'f', 4) << " ZOL for a cost of 5 ZOL (return " << percent(exact / 5)
        << ")\n";
    // 1.96 standard errors is the half-width of a normal 95 % interval, so an error of 0.01 prints
    // as ± 0.0196. The exact value above should usually fall within it, which makes the two lines
    // a check on each other.
    out << "Sampled over " << sampled_spins << " plain spins: " << QString::number(sample.mean, 'f', 4)
        << " ZOL ± " << QString::number(1.96 * sample.standard_error, 'f', 4) << " (95 %)\n\n";
    out << "| strategy | quota reached | 95 % interval | median final money | 90th percentile | winning "
           "lines per spin | "
           "payout per plain spin |\n";
    out << "|---|---|---|---|---|---|---|\n";
    // A strategy without plain spins has no payout per plain spin, so its last cell shows a dash
    // and the average is not asked for.
    for (const StrategyReport &report : reports) {
        out << "| " << strategy_name(report.strategy) << " | " << percent(report.success_share()) << " | "
            << percent(report.success_low) << " – " << percent(report.success_high) << " | "
            << money(report.median_money) << " ZOL | " << money(report.p90_money) << " ZOL | "
            << QString::number(report.lines_per_spin(), 'f', 3) << " | "
            << (report.plain_spins > 0
                    ? QString::number(report.payout_per_plain_spin(), 'f', 3) + QStringLiteral(" ZOL")
                    : QStringLiteral("—"))
            << " |\n";
    }
    return text;
}

// A histogram of final money per strategy, one row of bars each, on a shared money axis.
QImage chart(const std::vector<StrategyReport> &reports) {
    const int width = 1000;
    const int row_height = 170;
    const int top = 60;
    const int left = 170;
    const int right = 30;
    const int bins = 40;
    // The height grows with the number of strategies: three rows give 60 + 3 * 170 + 50 = 620
    // pixels, the last 50 holding the axis labels and the legend.
    QImage image(width, top + row_height * static_cast<int>(reports.size()) + 50, QImage::Format_ARGB32);
    image.fill(QColor(0x2c, 0x3e, 0x50));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Starting from 0 and 5000 keeps both zero and the quota on the axis whatever the results, and
    // keeps the range from being empty, so the divisions by `step` and by `high - low` below are
    // sound. Debts push `low` under zero.
    double low = 0;
    double high = 5000;
    for (const StrategyReport &report : reports) {
        for (double value : report.final_money) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    // With money between 0 and 5000 a bin covers 125 ZOL; on the 800-pixel plot it is 20 pixels
    // wide.
    const double step = (high - low) / bins;
    const int plot_width = width - left - right;
    QFont title_font(QStringLiteral("Noto Sans CJK JP"), 15, QFont::Bold);
    QFont label_font(QStringLiteral("Noto Sans CJK JP"), 10);
    painter.setPen(QColor(0xec, 0xf0, 0xf1));
    painter.setFont(title_font);
    painter.drawText(QRect(0, 10, width, 40), Qt::AlignCenter,
                     QStringLiteral("Final money per strategy (ZOL)"));

    const QColor colours[] = {QColor(0x95, 0xa5, 0xa6), QColor(0x34, 0x98, 0xdb), QColor(0xf1, 0xc4, 0x0f)};
    for (std::size_t r = 0; r < reports.size(); ++r) {
        const StrategyReport &report = reports[r];
        std::vector<int> counts(bins, 0);
        for (double value : report.final_money) {
            // The largest value lands one past the end: 5000 / 125 is 40, which the clamp puts
            // into the last bin, 39. A value of 1300 goes to bin 10.
            const int bin = std::clamp(static_cast<int>((value - low) / step), 0, bins - 1);
            counts[static_cast<std::size_t>(bin)] += 1;
        }
        // Each row is scaled to its own fullest bin, so bar heights show the shape of one strategy
        // and can't be compared between rows. The floor of 1 avoids dividing by zero when all bins
        // are empty.
        const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
        // Bottom edge of the row's bars; for the first row 60 + 170 - 20 = 210.
        const int base = top + row_height * static_cast<int>(r + 1) - 20;
        painter.setFont(label_font);
        painter.setPen(QColor(0xec, 0xf0, 0xf1));
        painter.drawText(
            QRect(10, base - row_height + 30, left - 20, row_height - 40), Qt::AlignVCenter | Qt::AlignLeft,
            strategy_name(report.strategy) + QStringLiteral("\nquota: ") + percent(report.success_share()));
        for (int bin = 0; bin < bins; ++bin) {
            // The fullest bin is 130 pixels high, and one with half as many games 65. The cast
            // comes before the division, so fractions of a pixel survive.
            const double height =
                (row_height - 40) * static_cast<double>(counts[static_cast<std::size_t>(bin)]) / most;
            // Two pixels are taken off the width to leave a gap between neighbouring bars.
            const QRectF bar(left + plot_width * bin / static_cast<double>(bins), base - height,
                             plot_width / static_cast<double>(bins) - 2, height);
            // The colours repeat from the fourth strategy on; the modulo keeps the index inside
            // the array of three.
            painter.fillRect(bar, colours[r % 3]);
        }
        painter.setPen(QColor(0x7f, 0x8c, 0x8d));
        painter.drawLine(left, base, left + plot_width, base);
        // The quota line.
        const double quota_x = left + plot_width * (5000 - low) / (high - low);
        // On an axis from 0 to 10000 the quota sits halfway, at x = 170 + 400 = 570. The line is
        // drawn after the bars so they don't cover it, and reaches 10 pixels above the tallest
        // one.
        painter.setPen(QPen(QColor(0xe7, 0x4c, 0x3c), 2, Qt::DashLine));
        painter.drawLine(QPointF(quota_x, base - row_height + 30), QPointF(quota_x, base));
    }
    painter.setPen(QColor(0xec, 0xf0, 0xf1));
    painter.setFont(label_font);
    const int axis_y = top + row_height * static_cast<int>(reports.size()) - 10;
    // Five labels at the quarters of the range, 0, 1250, 2500, 3750 and 5000 on the smallest axis.
    // They stand 200 pixels apart in boxes 120 wide, so they don't overlap.
    for (int tick = 0; tick <= 4; ++tick) {
        const double value = low + (high - low) * tick / 4;
        const int x = left + plot_width * tick / 4;
        painter.drawText(QRect(x - 60, axis_y, 120, 30), Qt::AlignCenter, money(value));
    }
    painter.setPen(QColor(0xe7, 0x4c, 0x3c));
    painter.drawText(QRect(left, axis_y + 22, plot_width, 24), Qt::AlignRight,
                     QStringLiteral("dashed: quota 5000 ZOL"));
    return image;
}

} // namespace

// Parses and checks the options, runs the strategies, samples plain spins, prints the report, then
// writes the optional files. Exit status is 0 on success, 1 when a file can't be written and 2 for
// bad numbers.
int main(int argc, char *argv[]) {
    // Drawing the chart needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // This has to come before the application object, which chooses its platform plugin when
        // constructed. A platform already set in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays whole Rillmint games headless and reports the odds."));
    parser.addHelpOption();
    // The numeric options carry their defaults as text, so an option left out passes through the
    // same conversion and checks as one given.
    parser.addOption({QStringLiteral("games"), QStringLiteral("Games per strategy."), QStringLiteral("n"),
                      QStringLiteral("10000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the random source."),
                      QStringLiteral("seed"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("plain-spins"), QStringLiteral("Plain spins sampled for the return."),
                      QStringLiteral("n"), QStringLiteral("2000000")});
    parser.addOption({QStringLiteral("report"), QStringLiteral("Also write the report to this file."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("chart"),
                      QStringLiteral("Write the final-money chart (PNG) to this file."),
                      QStringLiteral("file")});
    parser.process(app);

    bool games_ok = false;
    bool seed_ok = false;
    bool spins_ok = false;
    const int games = parser.value(QStringLiteral("games")).toInt(&games_ok);
    const quint64 seed = parser.value(QStringLiteral("seed")).toULongLong(&seed_ok);
    const long long plain_spins = parser.value(QStringLiteral("plain-spins")).toLongLong(&spins_ok);
    // The conversions also fail on text that doesn't fit the type, so a games count of 3000000000
    // is refused here instead of wrapping. Zero is refused too, since the shares and averages need
    // at least one game and one spin.
    if (!games_ok || games <= 0 || !seed_ok || !spins_ok || plain_spins <= 0) {
        QTextStream(stderr)
            << "rillmint-sim: --games and --plain-spins take positive whole numbers, --seed a "
               "non-negative one\n";
        return 2;
    }

    std::vector<StrategyReport> reports;
    for (Strategy strategy : all_strategies()) {
        // Each strategy gets the same seed, so its result doesn't depend on which strategies ran
        // before it through the arguments passed here.
        reports.push_back(run_strategy(strategy, games, seed));
    }
    // The XOR with a non-zero constant gives the sample a seed different from that of the games,
    // yet one still fixed by `--seed`, so the run stays repeatable.
    const PlainSpinSample sample = sample_plain_spins(plain_spins, seed ^ 0x9e3779b97f4a7c15ULL);
    const QString text = report_text(reports, games, seed, sample, plain_spins);
    // Printed before any file is touched, so a bad path doesn't cost the results of a long run.
    QTextStream(stdout) << text;

    if (parser.isSet(QStringLiteral("report"))) {
        QFile file(parser.value(QStringLiteral("report")));
        // The write is tried once the file has opened. Old contents are replaced, and UTF-8 is
        // needed for the ± sign and the dashes in the text.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
            QTextStream(stderr) << "rillmint-sim: cannot write " << file.fileName() << "\n";
            return 1;
        }
    }
    if (parser.isSet(QStringLiteral("chart"))) {
        // The format is named outright, so the chart is a PNG whatever suffix the path has. A
        // report requested as well has already been written by now.
        if (!chart(reports).save(parser.value(QStringLiteral("chart")), "PNG")) {
            QTextStream(stderr) << "rillmint-sim: cannot write " << parser.value(QStringLiteral("chart"))
                                << "\n";
            return 1;
        }
    }
    return 0;
}

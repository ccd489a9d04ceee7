#pragma once

#include "tests/support/monitor_recording.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Times sound effects from the moment they are asked for to their first audible sample on the default
// sink, as a player would hear them: after idle gaps from none to twenty seconds, in a fixed order that
// the game's and the baseline's runs share.
namespace bench {

inline constexpr int kLatencyWindowMs = 1000;
inline constexpr int kLongestGapMs = 20000;
// The monitor may hand a few milliseconds of samples over ahead of the clock.
inline constexpr double kClockSlackMs = 10.0;

// The idle gap before play `index` of `plays`: every gap from 0 to 20 s once, in a scattered order.
inline int idle_gap_ms(int index, int plays) {
    const int step = (index * 37) % plays;
    return plays > 1 ? step * kLongestGapMs / (plays - 1) : 0;
}

// Plays `plays` sounds through `play` (given the play's index) on the running event loop, then quits it,
// prints the latencies and their median, 95th percentile and maximum.
class EffectLatencyRun : public QObject {
public:
    EffectLatencyRun(int plays, std::function<void(int)> play)
        : plays_(plays), play_(std::move(play)), recording_(QStringLiteral("@DEFAULT_MONITOR@")) {}

    QString error() const { return recording_.error(); }

    void start() { schedule(0); }

    void print() const {
        QTextStream out(stdout);
        std::vector<double> heard;
        for (std::size_t i = 0; i < latencies_.size(); ++i) {
            out << "play " << i << " gap_ms " << idle_gap_ms(static_cast<int>(i), plays_) << " latency_ms "
                << latencies_[i] << "\n";
            if (latencies_[i] >= -kClockSlackMs) {
                heard.push_back(latencies_[i]);
            }
        }
        std::sort(heard.begin(), heard.end());
        const auto rank = [&heard](double fraction) {
            const std::size_t index =
                static_cast<std::size_t>(fraction * static_cast<double>(heard.size()) + 0.999999);
            return heard.empty() ? -1.0 : heard[std::clamp<std::size_t>(index, 1, heard.size()) - 1];
        };
        out << "heard " << heard.size() << " of " << latencies_.size() << "\nmedian_ms " << rank(0.5)
            << "\np95_ms " << rank(0.95) << "\nmax_ms " << (heard.empty() ? -1.0 : heard.back()) << "\n";
    }

private:
    void schedule(int index) {
        if (index == plays_) {
            QCoreApplication::quit();
            return;
        }
        QTimer::singleShot(idle_gap_ms(index, plays_), Qt::PreciseTimer, this, [this, index] {
            const qint64 asked = rillmint::testing::MonitorRecording::clock_ns();
            play_(index);
            QTimer::singleShot(kLatencyWindowMs, Qt::PreciseTimer, this, [this, index, asked] {
                const qint64 slack = static_cast<qint64>(kClockSlackMs * 1e6);
                const double from_slack =
                    recording_.first_sound_ms(asked - slack, asked + qint64(kLatencyWindowMs) * 1'000'000);
                // -1 marks a sound not heard within the window.
                latencies_.push_back(from_slack < 0.0 ? -1000.0 : from_slack - kClockSlackMs);
                schedule(index + 1);
            });
        });
    }

    int plays_;
    std::function<void(int)> play_;
    rillmint::testing::MonitorRecording recording_;
    std::vector<double> latencies_;
};

} // namespace bench

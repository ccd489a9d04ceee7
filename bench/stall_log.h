#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace bench {

inline long long clock_ns(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline long long monotonic_ns() {
    return clock_ns(CLOCK_MONOTONIC);
}

// Timer lateness: a tick due every 5 ms, and every moment the event loop could not run it on time. The
// stalls are printed with their monotonic start and end so that they can be matched against the stalls that
// a plain sleeping process (bench_sleeper) saw at the same moments on the same machine.
constexpr long long probe_period_ns = 5000000;
constexpr long long reported_stall_ns = 1000000;
// A stall longer than this misses a 60 Hz frame.
constexpr long long frame_budget_ns = 8000000;

struct StallLog {
    std::vector<long long> lateness_ns;                  // one per tick
    std::vector<std::pair<long long, long long>> stalls; // (start, end) of lateness over 1 ms

    void add_tick(long long previous_ns, long long now_ns) {
        const long long late = now_ns - previous_ns - probe_period_ns;
        lateness_ns.push_back(late);
        if (late > reported_stall_ns) {
            stalls.emplace_back(previous_ns + probe_period_ns, now_ns);
        }
    }

    // worst_stall_ms, the 99th and 99.9th percentiles, how many ticks were over 8 ms late, and the stalls
    // themselves.
    void print(FILE *out) const {
        std::vector<long long> sorted = lateness_ns;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&sorted](double fraction) {
            return sorted.empty() ? 0LL
                                  : sorted[std::min(sorted.size() - 1, size_t(fraction * sorted.size()))];
        };
        const auto over_8ms = std::count_if(sorted.begin(), sorted.end(),
                                            [](long long late) { return late > frame_budget_ns; });
        std::fprintf(
            out,
            "ticks %zu\nworst_stall_ms %.2f\np99_late_ms %.3f\np999_stall_ms %.2f\nstalls_over_8ms %ld\n",
            sorted.size(), (sorted.empty() ? 0 : sorted.back()) / 1e6, at(0.99) / 1e6, at(0.999) / 1e6,
            long(over_8ms));
        for (const auto &[start, end] : stalls) {
            std::fprintf(out, "stall %lld %lld\n", start, end);
        }
        std::fflush(out);
    }
};

} // namespace bench

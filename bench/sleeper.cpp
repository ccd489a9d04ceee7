// The machine's own floor: a process without Qt or any event loop that only sleeps 5 ms at a time and notes
// how late it wakes. Run beside a measured program, its stalls show the moments when the machine (not the
// program) kept every process from running.
//   bench_sleeper SECONDS                 prints the same figures and stall lines as the Qt probes
//   bench_sleeper --own MACHINE PROGRAM   reads both outputs and prints the program's own stalls: each of
//                                         its stalls less the time that the sleeper was held up too
#include "bench/stall_log.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::vector<std::pair<long long, long long>> read_stalls(const char *path) {
    std::vector<std::pair<long long, long long>> stalls;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        long long start = 0;
        long long end = 0;
        if (words >> word && word == "stall" && words >> start >> end) {
            stalls.emplace_back(start, end);
        }
    }
    return stalls;
}

int print_own_stalls(const char *machine_path, const char *program_path) {
    const auto machine = read_stalls(machine_path);
    long long worst_own = 0;
    long worst_over_8ms = 0;
    for (const auto &[start, end] : read_stalls(program_path)) {
        long long shared = 0;
        for (const auto &[machine_start, machine_end] : machine) {
            shared += std::max(0LL, std::min(end, machine_end) - std::max(start, machine_start));
        }
        const long long own = end - start - shared;
        worst_own = std::max(worst_own, own);
        worst_over_8ms += own > bench::frame_budget_ns ? 1 : 0;
    }
    std::printf("worst_own_stall_ms %.2f\nown_stalls_over_8ms %ld\n", worst_own / 1e6, worst_over_8ms);
    return 0;
}

int sleep_and_log(long long seconds) {
    bench::StallLog log;
    const long long end = bench::monotonic_ns() + seconds * 1000000000LL;
    long long previous = bench::monotonic_ns();
    while (previous < end) {
        const long long due = previous + bench::probe_period_ns;
        const timespec until{time_t(due / 1000000000LL), long(due % 1000000000LL)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        const long long now = bench::monotonic_ns();
        log.add_tick(previous, now);
        previous = now;
    }
    log.print(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 4 && std::strcmp(argv[1], "--own") == 0) {
        return print_own_stalls(argv[2], argv[3]);
    }
    if (argc == 2) {
        return sleep_and_log(std::atoll(argv[1]));
    }
    std::fprintf(stderr, "usage: bench_sleeper SECONDS | bench_sleeper --own MACHINE PROGRAM\n");
    return 2;
}

// The machine's own floor: a process without Qt or any event loop that only sleeps 5 ms at a time and notes
// how late it wakes. Run beside a measured program, its stalls show the moments when the machine (not the
// program) kept every process from running.
//   bench_sleeper SECONDS                 prints the same figures and stall lines as the Qt probes
//   bench_sleeper --own MACHINE PROGRAM   reads both outputs and prints the program's own stalls: each of
//                                         its stalls less the time that the sleeper was held up too; and
//                                         the same for each long event handling that the program logged,
//                                         with the events over the bars (8 ms of wall, 6 ms of CPU time)
#include "bench/stall_log.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr long long event_cpu_budget_ns = 6000000;

struct Event {
    long long start = 0;
    long long end = 0;
    long long cpu = 0;
    std::string described;
};

std::vector<Event> read_events(const char *path) {
    std::vector<Event> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        Event event;
        if (words >> word && word == "event" && words >> event.start >> event.end >> event.cpu) {
            std::getline(words >> std::ws, event.described);
            events.push_back(event);
        }
    }
    return events;
}

// How much of [start, end) the machine held every process up for.
long long shared_with(const std::vector<std::pair<long long, long long>> &machine, long long start,
                      long long end) {
    long long shared = 0;
    for (const auto &[machine_start, machine_end] : machine) {
        shared += std::max(0LL, std::min(end, machine_end) - std::max(start, machine_start));
    }
    return shared;
}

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
        const long long own = end - start - shared_with(machine, start, end);
        worst_own = std::max(worst_own, own);
        worst_over_8ms += own > bench::frame_budget_ns ? 1 : 0;
    }
    std::printf("worst_own_stall_ms %.2f\nown_stalls_over_8ms %ld\n", worst_own / 1e6, worst_over_8ms);

    // An event handled inside another one that is logged too is part of it.
    auto events = read_events(program_path);
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.start < b.start; });
    std::vector<Event> outermost;
    for (const Event &event : events) {
        if (outermost.empty() || event.start >= outermost.back().end) {
            outermost.push_back(event);
        }
    }
    // This machine counts the time that it holds a thread up as that thread's CPU time too, so CPU time
    // is also given less the moments when the sleeper was held up.
    long long worst_event_own = 0;
    long long worst_event_cpu = 0;
    long long worst_event_own_cpu = 0;
    long events_over_wall = 0;
    long events_over_cpu = 0;
    long events_over_own_cpu = 0;
    for (const Event &event : outermost) {
        const long long shared = shared_with(machine, event.start, event.end);
        const long long own = event.end - event.start - shared;
        const long long own_cpu = std::max(0LL, event.cpu - shared);
        worst_event_own = std::max(worst_event_own, own);
        worst_event_cpu = std::max(worst_event_cpu, event.cpu);
        worst_event_own_cpu = std::max(worst_event_own_cpu, own_cpu);
        const bool over_wall = own > bench::frame_budget_ns;
        const bool over_cpu = event.cpu > event_cpu_budget_ns;
        events_over_wall += over_wall ? 1 : 0;
        events_over_cpu += over_cpu ? 1 : 0;
        events_over_own_cpu += own_cpu > event_cpu_budget_ns ? 1 : 0;
        if (over_wall || over_cpu) {
            std::printf("event_over_bar wall %.2f own %.2f cpu %.2f own_cpu %.2f %s\n",
                        (event.end - event.start) / 1e6, own / 1e6, event.cpu / 1e6, own_cpu / 1e6,
                        event.described.c_str());
        }
    }
    std::printf("events_logged %zu\nworst_event_own_wall_ms %.2f\nevents_own_wall_over_8ms %ld\n"
                "worst_event_cpu_ms %.2f\nevents_cpu_over_6ms %ld\nworst_event_own_cpu_ms %.2f\n"
                "events_own_cpu_over_6ms %ld\n",
                outermost.size(), worst_event_own / 1e6, events_over_wall, worst_event_cpu / 1e6,
                events_over_cpu, worst_event_own_cpu / 1e6, events_over_own_cpu);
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

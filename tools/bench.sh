#!/usr/bin/env bash
# Runs the benchmarks and prints the figures the README quotes: start-up and memory as ratios against a
# minimal Qt program measured in the same run, the event loop's stalls during real spins beside the
# machine's own, CPU per spin, and spins per second through the headless rules.
# Then the sound effects' latency from the request to the first audible sample, beside a minimal QSoundEffect
# program, each on a PulseAudio server of its own with a null sink; last, the gap at the music's loop point.
#   tools/bench.sh [RUNS] [PLAYS] [STAYS]
#       RUNS start-ups of each program at each device pixel ratio (default 15), PLAYS effects (default 50),
#       STAYS of 4 s at the title for the memory there (default 5)
# With BENCH_ONLY_STARTUP=1 only the start-up and memory figures are measured.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
plays=${2:-50}
memory_runs=${3:-5}
"$root/tools/setup.sh"
# Google Benchmark, and Qt Multimedia for the minimal programs that the game is measured against.
bench_packages=()
for package in libbenchmark-dev qt6-multimedia-dev; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        bench_packages+=("$package")
    fi
done
if [ "${#bench_packages[@]}" -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${bench_packages[@]}"
fi
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRILLMINT_BUILD_BENCHMARKS=ON \
    -DRILLMINT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/rillmint-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if ! pactl info >/dev/null 2>&1; then
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=rillmint_null" \
        --load=module-native-protocol-unix >/dev/null 2>&1 || true
    sleep 1
fi

cd "$root"
# Start-up: from just before the process starts to the first paint, read off the program's own clock.
measure() {
    local start output
    start=$(date +%s%N)
    output=$("$@" 2>/dev/null)
    echo "$(( $(awk '/^painted_ns/ {print $2}' <<<"$output") - start )) $(awk '/^peak_rss_kib/ {print $2}' <<<"$output")"
}
# Peak memory after the program has stayed 4 s at its first screen with its music playing.
stayed_peak() { "$@" 2>/dev/null | awk '/^stayed_peak_rss_kib/ {print $2}'; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores, $runs start-ups of each program and $memory_runs stays at the title, at device pixel ratio 1 and 2"
# At device pixel ratio 1 and 2 (QT_SCALE_FACTOR=2: a 2200 x 1400 window of device pixels), the two
# programs in turn.
for ratio in 1 2; do
    game_times=() base_times=() game_rss=() base_rss=() game_stayed=() base_stayed=()
    for _ in $(seq "$runs"); do
        read -r t m < <(QT_SCALE_FACTOR=$ratio measure "$build/bench/bench_baseline" ZOLsBGM/294_long_BPM88.mp3); base_times+=("$t"); base_rss+=("$m")
        read -r t m < <(QT_SCALE_FACTOR=$ratio measure "$build/bench/bench_app" startup); game_times+=("$t"); game_rss+=("$m")
    done
    for _ in $(seq "$memory_runs"); do
        base_stayed+=("$(QT_SCALE_FACTOR=$ratio stayed_peak "$build/bench/bench_baseline" ZOLsBGM/294_long_BPM88.mp3 title)")
        game_stayed+=("$(QT_SCALE_FACTOR=$ratio stayed_peak "$build/bench/bench_app" title)")
    done
    game_start=$(printf '%s\n' "${game_times[@]}" | median)
    base_start=$(printf '%s\n' "${base_times[@]}" | median)
    game_peak=$(printf '%s\n' "${game_rss[@]}" | median)
    base_peak=$(printf '%s\n' "${base_rss[@]}" | median)
    game_held=$(printf '%s\n' "${game_stayed[@]}" | median)
    base_held=$(printf '%s\n' "${base_stayed[@]}" | median)
    awk -v r="$ratio" -v g="$game_start" -v b="$base_start" 'BEGIN {printf "ratio %d: start-up to the title screen: %.0f ms (baseline %.0f ms): %.2f x\n", r, g/1e6, b/1e6, g/b}'
    awk -v r="$ratio" -v g="$game_peak" -v b="$base_peak" 'BEGIN {printf "ratio %d: peak memory at the title'"'"'s first paint: %.1f MiB (baseline %.1f MiB): %.2f x\n", r, g/1024, b/1024, g/b}'
    awk -v r="$ratio" -v g="$game_held" -v b="$base_held" 'BEGIN {printf "ratio %d: peak memory after 4 s at the title: %.1f MiB (baseline %.1f MiB): %.2f x\n", r, g/1024, b/1024, g/b}'
done
[ "${BENCH_ONLY_STARTUP:-0}" = 1 ] && exit 0
"$build/bench/bench_app" memory 2>/dev/null | awk '/growth_percent/ {printf "memory growth from the first to the 20th game: %.1f %%\n", $2} /^game 20/ {printf "peak memory after 20 games and 100 visits to every screen: %.1f MiB\n", $4/1024}'
# Smoothness. Each Qt program runs with a plain sleeping process beside it (bench_sleeper): the moments when
# that one woke late too were the machine's, not the program's, so both the raw stalls and the program's
# stalls less those moments are reported; and the same for every main-thread event over 4 ms that the game
# logged, against the bars of 8 ms of wall time and 6 ms of CPU time.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stall_summary() { # NAME PROGRAM_OUTPUT SLEEPER_OUTPUT
    awk -v name="$1" '/^worst_stall_ms/ {w=$2} /^stalls_over_8ms/ {n=$2} /^ticks/ {t=$2} /^p99_late_ms/ {p=$2}
        END {printf "%s: probe lateness 99th percentile %.2f ms; longest stall %.2f ms, %d of %d ticks over 8 ms late\n", name, p, w, n, t}' "$2"
    awk '/^worst_stall_ms/ {w=$2} /^stalls_over_8ms/ {n=$2} /^ticks/ {t=$2}
        END {printf "  a sleeping process beside it: longest %.2f ms, %d of %d over 8 ms late\n", w, n, t}' "$3"
    "$build/bench/bench_sleeper" --own "$3" "$2" >"$2.own"
    awk '/worst_own_stall_ms/ {w=$2} /own_stalls_over_8ms/ {n=$2}
        END {printf "  its stalls less the moments the sleeper was held up too: longest %.2f ms, %d over 8 ms\n", w, n}' "$2.own"
}
event_summary() { # PROGRAM_OUTPUT (after stall_summary)
    awk '/^events_logged/ {n=$2} /^worst_event_own_wall_ms/ {w=$2} /^events_own_wall_over_8ms/ {nw=$2}
        /^worst_event_cpu_ms/ {c=$2} /^events_cpu_over_6ms/ {nc=$2} /^worst_event_own_cpu_ms/ {oc=$2}
        /^events_own_cpu_over_6ms/ {noc=$2}
        END {printf "  main-thread events over 4 ms: %d; over 8 ms of wall time outside the sleeper'"'"'s stalls: %d (longest %.2f ms)\n", n, nw, w
             printf "  over 6 ms of CPU time: %d (most %.2f ms); less the sleeper'"'"'s stalls: %d (most %.2f ms)\n", nc, c, noc, oc}' "$1.own"
    sed -n 's/^event_over_bar /    over a bar: /p' "$1.own"
    awk '/^reel_cell_px/ {px=$2} /worst_handler_cpu_ms/ {printf "  the most CPU time that one event took: %.2f ms (%s %s)\n", $2, $3, $4}
        /cpu_per_spin_ms/ {cpu=$2} END {printf "  reel cells %d px; CPU time per spin: %.2f ms\n", px, cpu}' "$1"
}
"$build/bench/bench_sleeper" 116 >"$work/sleeper-game" &
"$build/bench/bench_app" smoothness >"$work/game" 2>/dev/null
wait
stall_summary "the game during 50 spins at 1100 x 700" "$work/game" "$work/sleeper-game"
event_summary "$work/game"
# The same probe over the same time (50 spins of about 2.15 s) in the minimal program.
"$build/bench/bench_sleeper" 110 >"$work/sleeper-baseline" &
"$build/bench/bench_baseline" ZOLsBGM/294_long_BPM88.mp3 108 >"$work/baseline" 2>/dev/null
wait
stall_summary "the baseline over the same time" "$work/baseline" "$work/sleeper-baseline"
# The same minimal program with a small label instead of one that fills the window. Qt's event loop sleeps in
# whole milliseconds, so a tick that falls due soon after a frame is late by about the frame's length plus
# the machine's wake-up time, modulo 1 ms: a frame that takes over a millisecond shows less lateness than a
# short one. This run shows what the same program does with a frame as short as the game's.
"$build/bench/bench_sleeper" 110 >"$work/sleeper-small" &
"$build/bench/bench_baseline" ZOLsBGM/294_long_BPM88.mp3 108 small >"$work/small" 2>/dev/null
wait
stall_summary "the baseline with a small label over the same time" "$work/small" "$work/sleeper-small"
p99() { awk '/^p99_late_ms/ {print $2}' "$1"; }
awk -v g="$(p99 "$work/game")" -v b="$(p99 "$work/baseline")" -v s="$(p99 "$work/small")" 'BEGIN {
    printf "probe lateness 99th percentile, the game against the baseline: %.2f x\n", g/b
    printf "  against the baseline with a small label: %.2f x\n", g/s}'
# The reels at their largest: a maximised window on a 1920 x 1080 screen.
"$build/bench/bench_sleeper" 116 >"$work/sleeper-large" &
"$build/bench/bench_app" smoothness large >"$work/large" 2>/dev/null
wait
stall_summary "the game during 50 spins at 1920 x 1050" "$work/large" "$work/sleeper-large"
event_summary "$work/large"
"$build/bench/bench_spin" --benchmark_min_time=1 2>/dev/null | awk '/items_per_second/ {print "headless " $1 ": " $NF}'

# Sound effects: the game's and the minimal program's at the same time, each with a server and a null sink of
# its own, so that neither hears the other; both play the same sounds after the same idle gaps (0 to 20 s).
effect_servers=()
private_server() { # prints the runtime folder of a new PulseAudio server with one null sink
    local dir
    dir=$(mktemp -d)
    XDG_RUNTIME_DIR=$dir pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=bench" --load=module-native-protocol-unix >/dev/null 2>&1
    for _ in $(seq 50); do XDG_RUNTIME_DIR=$dir pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    echo "$dir"
}
game_server=$(private_server)
base_server=$(private_server)
trap 'for d in "$game_server" "$base_server"; do XDG_RUNTIME_DIR=$d pulseaudio --kill >/dev/null 2>&1; rm -rf "$d"; done; rm -rf "$work"' EXIT
mkdir -p "$work/wavs"
XDG_RUNTIME_DIR=$game_server "$build/bench/bench_effects" wavs "$work/wavs"
XDG_RUNTIME_DIR=$game_server "$build/bench/bench_effects" "$plays" >"$work/effects-game" 2>/dev/null &
XDG_RUNTIME_DIR=$base_server "$build/bench/bench_effects_baseline" "$work/wavs" "$plays" >"$work/effects-baseline" 2>/dev/null
wait
effect_summary() { # NAME OUTPUT
    awk -v name="$1" '/^heard/ {h=$2; n=$4} /^median_ms/ {m=$2} /^p95_ms/ {p=$2} /^max_ms/ {x=$2}
        END {printf "%s: heard %d of %d; latency median %.1f ms, 95th percentile %.1f ms, max %.1f ms\n", name, h, n, m, p, x}' "$2"
}
effect_summary "sound effects, the game (play_se to the first audible sample)" "$work/effects-game"
effect_summary "sound effects, QSoundEffect in a minimal program" "$work/effects-baseline"

# The music's loop point: the game's player, which loops inside the pipeline, against a flushing seek at the
# end of the stream handled on the window's thread (the game's way before), with that thread idle and busy.
loop_summary() { # NAME OUTPUT
    awk -v name="$1" '/^worst_crossing_ms/ {w=$2} /^longest_silence_ms/ {s=$2}
        END {printf "%s: gap (longest silence) %.1f ms, worst jump of the wave %.2f ms\n", name, s, w}' "$2"
}
for way in seek game; do
    for load in idle busy; do
        XDG_RUNTIME_DIR=$game_server "$build/bench/bench_loop" "$way" "$load" >"$work/loop-$way-$load" 2>/dev/null || true
    done
done
loop_summary "loop point before (a flushing seek), the window's thread idle" "$work/loop-seek-idle"
loop_summary "loop point before (a flushing seek), the window's thread busy" "$work/loop-seek-busy"
loop_summary "loop point now (inside the pipeline), the window's thread idle" "$work/loop-game-idle"
loop_summary "loop point now (inside the pipeline), the window's thread busy" "$work/loop-game-busy"

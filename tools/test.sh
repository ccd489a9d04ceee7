#!/usr/bin/env bash
# Sets up and builds everything, then runs the whole test suite twice: the normal build and the
# AddressSanitizer + UndefinedBehaviorSanitizer build. Any failure or sanitizer finding fails the run.
#   tools/test.sh [--no-sanitizer]
# --no-sanitizer runs the normal build's tests and the journeys alone (CI's Debian 13 leg).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup_options=(--for-tests)
sanitizer=1
for argument in "$@"; do
    case "$argument" in
        --no-sanitizer) sanitizer=0; setup_options+=(--no-sanitizer) ;;
        *) echo "usage: tools/test.sh [--no-sanitizer]" >&2; exit 2 ;;
    esac
done
"$root/tools/setup.sh" "${setup_options[@]}"

# The tests play sound through a real PulseAudio server; start one with a null sink when none runs
# (a machine without a sound card, such as CI).
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/rillmint-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if ! pactl info >/dev/null 2>&1; then
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=rillmint_null" \
        --load=module-native-protocol-unix >/dev/null 2>&1 || true
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl set-default-sink rillmint_null >/dev/null 2>&1 || true
fi
pactl info >/dev/null 2>&1 || { echo "no PulseAudio server could be started" >&2; exit 1; }

# One test per core: test_audio, the longest (its sound plays in real time), starts first and the others
# run beside it, so more jobs than cores would not end the run sooner.
jobs=$(nproc)
status=0
echo "== normal build =="
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE journey || status=1

# The journeys play the built game on private desktops of their own; they run after the rest, so that their
# games do not take the processor from the tests that time sounds. Most run alone; those that only wait on
# the game run side by side (tests/CMakeLists.txt), where there are cores to spare: on two cores, two desktops
# at once have kept Xvfb from answering a new client for up to 96 s (docs/workarounds.md).
journey_jobs=1
[ "$jobs" -ge 4 ] && journey_jobs=$jobs
echo "== journeys =="
ctest --test-dir "$root/build" --output-on-failure -j "$journey_jobs" -L journey || status=1

[ "$sanitizer" = 1 ] || exit "$status"

echo "== sanitizer build =="
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=23"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" || status=1

exit "$status"

# Sourced by the install tests.
# start_and_close LAUNCHER PROGRAM HOME: starts the installed game through its launcher with HOME as the
# player's home, waits until the game itself runs and catches SIGTERM (bit 15 of its caught-signal mask),
# asks it to close as a desktop would, and returns its status.
start_and_close() {
    local launcher=$1 program=$2 home=$3
    env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$launcher" &
    local pid=$!
    local game_exe caught
    game_exe=$(readlink -f "$program")
    for _ in $(seq 400); do
        if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$game_exe" ]; then
            caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
            [ -n "$caught" ] && (( (16#$caught >> 14) & 1 )) && break
        fi
        sleep 0.05
    done
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    return "$status"
}

#!/usr/bin/env bash
# Installs into a temporary prefix, validates the desktop files, and starts the installed game twice
# through its launcher with a temporary home: the save file must land in the player's folder, not in the
# prefix, and the second start must find it.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
home=$work/home
mkdir -p "$home"

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

[ -x "$prefix/games/rillmint" ] || fail "no launcher in games/"
[ -x "$prefix/libexec/rillmint/rillmint" ] || fail "no program under libexec"
[ -d "$prefix/share/games/rillmint/images" ] && [ -d "$prefix/share/games/rillmint/ZOLsBGM" ] ||
    fail "assets not installed under share/games"
[ -s "$prefix/share/man/man6/rillmint.6.gz" ] || fail "no manual page in section 6"
for size in 16 32 48 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/org.rillmint.Rillmint.png"
    [ -s "$icon" ] || fail "no ${size}px icon"
done
desktop-file-validate "$prefix/share/applications/org.rillmint.Rillmint.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.rillmint.Rillmint.metainfo.xml" ||
    fail "metainfo invalid"

player_dir=$home/.local/share/rillmint
save=$player_dir/achievements.json

# Starts the game through the launcher, asks it to close as a desktop would, and returns its status.
start_and_close() {
    env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$prefix/games/rillmint" &
    local pid=$!
    # Wait until the game itself runs and catches SIGTERM (bit 15 of its caught-signal mask).
    local game_exe caught
    game_exe=$(readlink -f "$prefix/libexec/rillmint/rillmint")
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

start_and_close || fail "the game did not start and close cleanly (status $?)"
[ -f "$save" ] || fail "no save file in the player's folder"
[ "$(wc -l < "$save")" -eq 116 ] || fail "the save file does not hold the built-in state ($(wc -l < "$save") line breaks)"
[ -z "$(find "$prefix" -name achievements.json)" ] || fail "a save file was written into the prefix"
[ -L "$player_dir/images" ] && [ -L "$player_dir/ZOLsBGM" ] || fail "the player's folder lacks the asset links"

# Mark an achievement by hand; a second start that finds the file keeps it when it saves again.
sed -i '/"ending": {/,/"unlocked"/ s/"unlocked": false/"unlocked": true/' "$save"
grep -A3 '"ending": {' "$save" | grep -q '"unlocked": true' || fail "could not edit the save file"
start_and_close || fail "the second start did not close cleanly"
grep -A3 '"ending": {' "$save" | grep -q '"unlocked": true' || fail "the second start did not find the save file"
echo "install and launch: ok"

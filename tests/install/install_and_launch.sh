#!/usr/bin/env bash
# Installs into a temporary prefix, validates the desktop files, and starts the installed game twice
# through its launcher with a temporary home: the save file must land in the player's folder, not in the
# prefix, and the second start must find it.
set -euo pipefail
build_dir=$1
source "$(dirname "$0")/start_game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
home=$work/home
mkdir -p "$home"

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

launcher=$prefix/games/rillmint
program=$prefix/libexec/rillmint/rillmint
[ -x "$launcher" ] || fail "no launcher in games/"
[ -x "$program" ] || fail "no program under libexec"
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

start_and_close "$launcher" "$program" "$home" || fail "the game did not start and close cleanly (status $?)"
[ -f "$save" ] || fail "no save file in the player's folder"
[ "$(wc -l < "$save")" -eq 116 ] || fail "the save file does not hold the built-in state ($(wc -l < "$save") line breaks)"
[ -z "$(find "$prefix" -name achievements.json)" ] || fail "a save file was written into the prefix"
[ -L "$player_dir/images" ] && [ -L "$player_dir/ZOLsBGM" ] || fail "the player's folder lacks the asset links"

# Mark an achievement by hand; a second start that finds the file keeps it when it saves again.
sed -i '/"ending": {/,/"unlocked"/ s/"unlocked": false/"unlocked": true/' "$save"
grep -A3 '"ending": {' "$save" | grep -q '"unlocked": true' || fail "could not edit the save file"
start_and_close "$launcher" "$program" "$home" || fail "the second start did not close cleanly"
grep -A3 '"ending": {' "$save" | grep -q '"unlocked": true' || fail "the second start did not find the save file"
echo "install and launch: ok"

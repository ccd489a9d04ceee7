#!/usr/bin/env bash
# Builds the Debian package from this build folder with CPack, checks it with lintian (any error or
# warning fails; informational notes are shown), then unpacks it and starts the packaged game through
# its launcher in usr/games with a temporary home: the save file must land in the player's folder.
set -euo pipefail
build_dir=$1
source "$(dirname "$0")/start_game.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed (tools/setup.sh --for-tests installs it)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/rillmint_*_"$(dpkg --print-architecture)".deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: $(ls "$work/out")"
deb=${debs[0]}

echo "lintian $(basename "$deb"):"
lintian --display-info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland || fail "the package does not recommend qt6-wayland"

root=$work/root
home=$work/home
mkdir -p "$home"
dpkg-deb -x "$deb" "$root"
start_and_close "$root/usr/games/rillmint" "$root/usr/libexec/rillmint/rillmint" "$home" ||
    fail "the packaged game did not start and close cleanly"
[ -f "$home/.local/share/rillmint/achievements.json" ] || fail "no save file in the player's folder"
[ "$(readlink -f "$home/.local/share/rillmint/images")" = "$(readlink -f "$root/usr/share/games/rillmint/images")" ] ||
    fail "the player's folder does not link the packaged pictures"
echo "package: lintian clean, starts"

#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds the game.
#   tools/setup.sh [--for-tests [--no-sanitizer]] [--packages-only]
# With --for-tests it also installs what the test suite needs (a PulseAudio server with a null sink,
# sox, Xvfb, the accessibility bus and Orca, lintian for the Debian package) and builds the sanitizer
# build as well, unless --no-sanitizer is given. --packages-only installs the packages and builds nothing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
for_tests=0
sanitizer=1
packages_only=0
for argument in "$@"; do
    case "$argument" in
        --for-tests) for_tests=1 ;;
        --no-sanitizer) sanitizer=0 ;;
        --packages-only) packages_only=1 ;;
        *) echo "usage: tools/setup.sh [--for-tests [--no-sanitizer]] [--packages-only]" >&2; exit 2 ;;
    esac
done

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-qpa-plugins nlohmann-json3-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
    libpulse-dev libxcb1-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
    fonts-noto-cjk fonts-noto-color-emoji qt6-wayland qt6-translations-l10n
)
if [ "$for_tests" = 1 ]; then
    packages+=(pulseaudio pulseaudio-utils sox xvfb xauth imagemagick desktop-file-utils appstream
        openbox wmctrl xdotool dbus at-spi2-core python3-pyatspi orca lintian
        pipewire wireplumber pipewire-pulse weston)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build() {
    local dir=$1
    shift
    if [ ! -f "$root/$dir/build.ninja" ]; then
        cmake -S "$root" -B "$root/$dir" -G Ninja "$@"
    fi
    cmake --build "$root/$dir"
}

[ "$packages_only" = 1 ] && exit 0

build build
if [ "$for_tests" = 1 ] && [ "$sanitizer" = 1 ]; then
    build build-sanitize -DRILLMINT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi

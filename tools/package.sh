#!/usr/bin/env bash
# Builds the Debian package of the game: build-package/rillmint_<version>_amd64.deb.
# Install it with: sudo apt install ./build-package/rillmint_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed"; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends dpkg-dev
fi
cmake -S "$root" -B "$root/build-package" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRILLMINT_BUILD_TESTS=OFF
cmake --build "$root/build-package"
(cd "$root/build-package" && cpack -G DEB)

#!/usr/bin/env bash
# Builds the Debian package of the game from the normal build (build/, compiled with Debian's hardening
# flags and stripped in the package): build-package/rillmint_<version>_<arch>.deb.
# Install it with: sudo apt install ./build-package/rillmint_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cpack --config "$root/build/CPackConfig.cmake" -G DEB -B "$root/build-package"
if command -v lintian >/dev/null; then
    lintian --display-info "$root"/build-package/rillmint_*.deb
fi

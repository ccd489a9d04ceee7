#!/usr/bin/env bash
# Retakes the README's screenshots (docs/screenshots) from the real main window at 1100 × 700.
#   tools/screenshots.sh [--size WIDTHxHEIGHT OUTPUT_FOLDER]   (another size, to look at the screens there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cd "$root"
if [ $# -eq 0 ]; then
    set -- "$root/docs/screenshots"
fi
QT_QPA_PLATFORM=offscreen "$root/build/rillmint-screenshots" "$@"

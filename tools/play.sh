#!/usr/bin/env bash
# Sets up and builds the game, then starts it from the folder that holds images/ and ZOLsBGM/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cd "$root"
exec "$root/build/rillmint" "$@"

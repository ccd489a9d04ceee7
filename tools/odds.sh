#!/usr/bin/env bash
# Regenerates the odds report (docs/odds.md) and its chart (docs/odds.png) with the headless simulator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
mkdir -p "$root/docs"
"$root/build/rillmint-sim" --games 20000 --seed 1 --plain-spins 4000000 \
    --report "$root/docs/odds.md" --chart "$root/docs/odds.png"

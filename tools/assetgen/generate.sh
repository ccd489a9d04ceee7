#!/bin/sh
# Builds the asset generator and regenerates images/ and ZOLsBGM/ in the repository root.
# Usage: tools/assetgen/generate.sh [--images-only | --sounds-only]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build-assetgen"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 >/dev/null
QT_QPA_PLATFORM=offscreen "$build/assetgen" "$@" "$root"

#!/usr/bin/env bash
# Saves a PNG of each Orvane window built so far into a folder (default: telas/),
# offscreen, on a temporary program folder loaded with the demo head office's data.
set -euo pipefail
cd "$(dirname "$0")/.."
DESTINO=${1:-telas}
BUILD=${QUOR_BUILD:-build}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" --target orvane_telas
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$BUILD/tests/orvane/shell/orvane_telas" "$DESTINO" demo/matriz/dados

#!/usr/bin/env bash
# Saves a PNG of each tab of Nidral's main screen with a public NF-e loaded, of the
# standard lookup, of a manual item choice and of the DANFE / DACTE print preview
# into a folder (default: telas/),
# offscreen, on a temporary demo back office.
set -euo pipefail
cd "$(dirname "$0")/.."
DESTINO=${1:-telas}
BUILD=${QUOR_BUILD:-build}
AMOSTRAS=${QUOR_FIXTURES_DIR:-../shared/fixtures}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" --target nidral_telas
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$BUILD/tests/nidral/review/nidral_telas" "$DESTINO" "$AMOSTRAS"

#!/usr/bin/env bash
# Builds and runs every test (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
bash scripts/instalar-dependencias.sh
bash scripts/compilar.sh
BUILD=${QUOR_BUILD:-build}
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300

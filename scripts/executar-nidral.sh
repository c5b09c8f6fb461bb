#!/usr/bin/env bash
# Sets everything up and starts Nidral on a demo back office: installs the packages,
# builds, prepares the program folder run/Nidral, creates the demo back office there
# on the first run (run/Nidral/retaguarda) and opens the main screen on it.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
BUILD=${QUOR_BUILD:-build}

bash scripts/instalar-dependencias.sh
bash scripts/compilar.sh

PROGRAMA="$RAIZ/$BUILD/nidral/nidral"
export NIDRAL_HOME="$RAIZ/run/Nidral/"
RETAGUARDA="$NIDRAL_HOME/retaguarda"
mkdir -p "$NIDRAL_HOME"
cd "$NIDRAL_HOME"

if [ ! -f "$RETAGUARDA/Sistemas/RETAGUARDA.FDB" ]; then
  echo "Primeira execução: criando a retaguarda de demonstração em $RETAGUARDA..."
  "$PROGRAMA" --criar-retaguarda "$RETAGUARDA" --demo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Não há tela gráfica (DISPLAY e WAYLAND_DISPLAY vazios): o Nidral precisa de uma." >&2
  echo "Rode este comando numa sessão gráfica, ou com 'xvfb-run -a bash scripts/executar-nidral.sh'." >&2
  exit 1
fi
exec "$PROGRAMA" "$RETAGUARDA"

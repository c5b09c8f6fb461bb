#!/usr/bin/env bash
# Sets everything up and starts Orvane on its embedded database with the demo data:
# installs the packages, builds, prepares the program folder run/Orvane, loads the
# demo head office's files there on the first run and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$PWD
BUILD=${QUOR_BUILD:-build}

bash scripts/instalar-dependencias.sh
bash scripts/compilar.sh

PROGRAMA="$RAIZ/$BUILD/orvane/orvane"
# The folder holds its own database in Dados/.
export ORVANE_HOME="$RAIZ/run/Orvane/"
mkdir -p "$ORVANE_HOME"
cd "$ORVANE_HOME"

MARCA="$ORVANE_HOME/.dados-demo-importados"
if [ ! -f "$MARCA" ]; then
  echo "Primeira execução: importando os dados de demonstração da matriz..."
  "$PROGRAMA" --importar-dados "$RAIZ/demo/matriz/dados"
  touch "$MARCA"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Não há tela gráfica (DISPLAY e WAYLAND_DISPLAY vazios): o Orvane precisa de uma." >&2
  echo "Rode este comando numa sessão gráfica, ou com 'xvfb-run -a bash scripts/executar-orvane.sh'." >&2
  exit 1
fi
exec "$PROGRAMA"

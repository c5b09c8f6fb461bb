#!/usr/bin/env bash
# Loads the demo head office into an Orvane program folder, so that a new user
# reaches the login with data.
#   demo/matriz/carregar-demo.sh <orvane executable> <program folder>
# The database is created on first use; loading twice gives the same rows.
set -euo pipefail
ORVANE=${1:?executável do orvane}
PASTA=${2:?pasta do programa}
DADOS="$(cd "$(dirname "$0")" && pwd)/dados"
mkdir -p "$PASTA"
ORVANE_HOME="$PASTA" "$ORVANE" --importar-dados "$DADOS"

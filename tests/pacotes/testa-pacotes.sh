#!/usr/bin/env bash
# Builds the Debian packages from a finished build, unpacks each into a scratch
# root and runs the programs from there as an installed copy would run, with a
# home of their own: the per-user program folder, ORVANE_HOME, the delivered
# files, the launchers and the package checks.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }

( cd "$BUILD" && cpack -B "$tmp/pacotes" ) > "$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
versao=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
for p in orvane nidral; do
  deb="$tmp/pacotes/${p}_${versao}_amd64.deb"
  [ -f "$deb" ] || { falha "pacote $deb não gerado"; continue; }
  dpkg-deb -f "$deb" Depends | grep -q 'libqt6sql6-ibase' || falha "$p: dependência do driver do banco não declarada"
  dpkg -x "$deb" "$tmp/raiz"
done
[ "$falhas" = 0 ] || exit 1
raiz="$tmp/raiz"
dpkg-deb -f "$tmp/pacotes/orvane_${versao}_amd64.deb" Recommends | grep -q 'p7zip-full | arj' || falha "orvane: extrator não recomendado"

# Installed programs keep their folder in the user's data folder.
roda() {
  env -u ORVANE_HOME -u NIDRAL_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp/home" XDG_DATA_HOME="$tmp/dados" \
    XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=offscreen "$@"
}
mkdir -p "$tmp/home" "$tmp/runtime" && chmod 700 "$tmp/runtime"
if roda "$raiz/usr/bin/orvane" --verificar-base > "$tmp/orvane.log" 2>&1; then
  pasta="$tmp/dados/Quor/Orvane"
  grep -q "Pasta do programa: $pasta/" "$tmp/orvane.log" || falha "orvane: pasta do programa inesperada: $(grep 'Pasta do programa' "$tmp/orvane.log")"
  [ -f "$pasta/Orvane.ini" ] || falha "orvane: Orvane.ini não copiado para $pasta"
  [ -f "$pasta/Dados/DBQUOR.sql" ] || falha "orvane: Dados/DBQUOR.sql não copiado"
  [ "$(stat -c %a "$pasta/Orvane.ini")" = 600 ] || falha "orvane: Orvane.ini legível por outros"
else
  cat "$tmp/orvane.log"; falha "orvane --verificar-base"
fi
# A second company on the same machine: ORVANE_HOME chooses the folder.
if roda env ORVANE_HOME="$tmp/loja2" "$raiz/usr/bin/orvane" --verificar-base > "$tmp/orvane2.log" 2>&1; then
  [ -f "$tmp/loja2/Orvane.ini" ] || falha "orvane: ORVANE_HOME não usado"
else
  cat "$tmp/orvane2.log"; falha "orvane --verificar-base com ORVANE_HOME"
fi
if roda "$raiz/usr/bin/nidral" --criar-retaguarda "$tmp/retaguarda" > "$tmp/nidral.log" 2>&1; then
  grep -q "Retaguarda criada em" "$tmp/nidral.log" || falha "nidral: saída inesperada"
  [ -d "$tmp/dados/Quor/Nidral" ] || falha "nidral: pasta do usuário não criada"
else
  cat "$tmp/nidral.log"; falha "nidral --criar-retaguarda"
fi

for d in "$raiz"/usr/share/applications/*.desktop; do
  desktop-file-validate "$d" || falha "$(basename "$d") inválido"
done
[ "$(ls "$raiz"/usr/share/applications/*.desktop | wc -l)" = 2 ] || falha "lançadores ausentes"
for m in orvane nidral; do
  [ -f "$raiz/usr/share/man/man1/$m.1.gz" ] || falha "página de manual de $m ausente"
done
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$raiz"/usr/share/metainfo/*.xml > "$tmp/appstream.log" 2>&1 || { cat "$tmp/appstream.log"; falha "metadados AppStream"; }
fi
if command -v lintian > /dev/null; then
  lintian --fail-on error "$tmp"/pacotes/*.deb 2>&1 | grep -v 'root privileges' || true
  lintian --fail-on error "$tmp"/pacotes/*.deb > /dev/null 2>&1 || falha "lintian encontrou erros"
fi
[ "$falhas" = 0 ] && echo "Pacotes conferidos: orvane e nidral ${versao}"
exit $((falhas > 0))

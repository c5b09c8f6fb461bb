#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test both programs.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-ibase libqt6opengl6-dev libgl-dev qt6-translations-l10n
  firebird3.0-server-core firebird3.0-utils libfbclient2 libtommath1 firebird-dev
  libpugixml-dev libzip-dev libcurl4-openssl-dev libkainjow-mustache-dev
  qtkeychain-qt6-dev libxmlsec1-dev libxmlsec1-openssl libssl-dev libzint-dev zbar-tools
  p7zip-full arj xvfb xauth xdg-utils poppler-utils python3-aiosmtpd openssl ca-certificates
  fonts-dejavu-core locales
  dpkg-dev fakeroot lintian desktop-file-utils appstream
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Firebird server program for the tests that need several connections to one
# database. Installing its package would start a system service, so the package is
# unpacked instead; the tests run the program as an ordinary process.
FB_SERVIDOR=/opt/quor/firebird3.0-server
if [ ! -x /usr/sbin/firebird ] && [ ! -x "$FB_SERVIDOR/usr/sbin/firebird" ]; then
  tmp=$(mktemp -d)
  chmod 755 "$tmp"
  ( cd "$tmp" && $SUDO apt-get download -qq firebird3.0-server 2>/dev/null \
      || { $SUDO apt-get update -qq && $SUDO apt-get download -qq firebird3.0-server; } )
  $SUDO mkdir -p "$FB_SERVIDOR"
  $SUDO dpkg -x "$tmp"/firebird3.0-server_*.deb "$FB_SERVIDOR"
  rm -rf "$tmp"
fi

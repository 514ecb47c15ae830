#!/usr/bin/env bash
# Installs everything the native build, the tests, the Windows cross-build and
# Wine need on Debian 12. Runs as root, or through sudo when it is available.
set -euo pipefail

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config git zip unzip
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang llvm libclang-rt-14-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-dejavu-core
  libpng-dev libsdl2-dev libsdl2-ttf-dev libpixman-1-dev libcli11-dev python3
  nlohmann-json3-dev libpugixml-dev zlib1g-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
)

stamp=/var/lib/zentil-setup.stamp
want="$(printf '%s\n' "${packages[@]}" | sha256sum | cut -c1-16)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && dpkg -s "${packages[@]%%:*}" >/dev/null 2>&1; then
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
echo "$want" | $SUDO tee "$stamp" >/dev/null

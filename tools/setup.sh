#!/usr/bin/env bash
# Installs what the project needs on Debian 12. Runs as root, or through sudo
# when it is available.
#   setup.sh demo   only what the demo and the viewer need (tools/demo.sh)
#   setup.sh all    everything the native build, the tests, both Windows
#                   cross-builds and Wine need (the default; tools/test.sh),
#                   and the emulator that runs the kernel tests on AVX-512
#                   (tools/emulated_kernel_tests.sh: Bochs with its SDL
#                   display, which runs headless, its BIOS images, and
#                   ISOLINUX, xorriso and cpio for the boot image)
set -euo pipefail

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
mode=${1:-all}

packages=(
  build-essential cmake ninja-build pkg-config git zip unzip xxd
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang llvm libclang-rt-14-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-dejavu-core
  libpng-dev libsdl2-dev libsdl2-ttf-dev libpixman-1-dev libcli11-dev python3
  nlohmann-json3-dev libpugixml-dev zlib1g-dev libzstd-dev unicode-data
  tiled
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64
  python3 python3-pytest python3-numpy
  python3-build python3-setuptools python3-wheel python3-venv luajit love xvfb xauth
  bochs bochs-sdl bochsbios vgabios isolinux syslinux-common xorriso cpio
)

# The demo preset builds the library, the sample assets, the demo (libpng)
# and the viewer (SDL2), without tests or benchmarks. Every build of the
# library generates its line-break tables from unicode-data with Python.
demo_packages=(
  build-essential cmake ninja-build pkg-config python3 unicode-data
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-dejavu-core
  libpng-dev libsdl2-dev libcli11-dev
)

case "$mode" in
  all) ;;
  demo) packages=("${demo_packages[@]}") ;;
  *) echo "usage: $0 [demo|all]" >&2; exit 2 ;;
esac

stamp=/var/lib/zentil-setup-$mode.stamp
want="$(printf '%s\n' "${packages[@]}" | sha256sum | cut -c1-16)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && dpkg -s "${packages[@]%%:*}" >/dev/null 2>&1; then
  exit 0
fi

if [[ " ${packages[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
echo "$want" | $SUDO tee "$stamp" >/dev/null

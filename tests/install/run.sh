#!/usr/bin/env bash
# Installs the build into a fresh prefix inside the build tree, then builds
# and runs a small host against it twice: through the CMake package and
# through pkg-config.
set -euo pipefail
build=$1 here=$2 libdir=$3 cc=$4
work=$build/install-test
prefix=$work/prefix
rm -rf "$work"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in include/zentil.h include/zentil/portgdi.h include/zentil/portgdi/win32_types.h \
         include/zentil/portgdi/win32_calls.h "$libdir/libzentil.so" "$libdir/pkgconfig/zentil.pc" \
         "$libdir/cmake/zentil/zentilConfig.cmake" "$libdir/cmake/zentil/zentilTargets.cmake"; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

cmake -S "$here" -B "$work/app" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/app" >/dev/null
"$work/app/zentil_install_app"

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -Werror -o "$work/app_pc" "$here/app.c" $(pkg-config --cflags --libs zentil) \
  -Wl,-rpath,"$(pkg-config --variable=libdir zentil)"
"$work/app_pc"

# The installed demo finds the library through its run path and the sample
# assets in share/zentil/assets of the same prefix.
if [ -x "$prefix/bin/zentil-demo" ]; then
  for f in world.map lower.bmp upper.bmp characters.bmp; do
    [ -f "$prefix/share/zentil/assets/$f" ] || { echo "not installed: share/zentil/assets/$f"; exit 1; }
  done
  "$prefix/bin/zentil-demo" --out "$work/demo-out" >/dev/null
  [ -s "$work/demo-out/scene.png" ] || { echo "the installed demo wrote no scene.png"; exit 1; }
  [ -x "$prefix/bin/zentil-view" ] || { echo "not installed: bin/zentil-view"; exit 1; }
fi
echo "install ok"

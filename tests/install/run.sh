#!/usr/bin/env bash
# Installs the build into a fresh prefix inside the build tree, then builds
# and runs a small host against it twice: through the CMake package and
# through pkg-config; and, given a Python interpreter, draws a map screen
# with the installed Python module.
set -euo pipefail
build=$1 here=$2 libdir=$3 cc=$4 python=${5:-}
work=$build/install-test
prefix=$work/prefix
rm -rf "$work"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in include/zentil.h include/zentil/portgdi.h include/zentil/portgdi/win32_types.h \
         include/zentil/portgdi/win32_calls.h "$libdir/libzentil.so" "$libdir/libzentil.so.0" \
         "$libdir/libzentil.so.0.2.0" "$libdir/pkgconfig/zentil.pc" "$libdir/cmake/zentil/zentilConfig.cmake" \
         "$libdir/cmake/zentil/zentilTargets.cmake" "$libdir/cmake/zentil/zentilConfigVersion.cmake" \
         share/doc/zentil/LICENSE share/zentil/python/zentil.py share/zentil/lua/zentil.lua \
         share/zentil/lua/zentil_cdef.lua; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

# Hosts record the SONAME, which names the major version only.
soname=$(readelf -d "$prefix/$libdir/libzentil.so.0.2.0" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libzentil.so.0 ] || { echo "SONAME is '$soname', not libzentil.so.0"; exit 1; }

# The package answers for any version of the same major number that is not
# newer than itself.
for pair in 0.0:TRUE 0.1:TRUE 0.2:TRUE 0.2.0:TRUE 0.3:FALSE 1.0:FALSE; do
  got=$(cmake -DPACKAGE_FIND_VERSION="${pair%%:*}" -DVERSION_FILE="$prefix/$libdir/cmake/zentil/zentilConfigVersion.cmake" \
          -P "$here/version_check.cmake" 2>&1)
  [ "$got" = "${pair#*:}" ] || { echo "zentil ${pair%%:*} asked: compatible '$got', want ${pair#*:}"; exit 1; }
done

cmake -S "$here" -B "$work/app" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/app" >/dev/null
# The hosts write and read a scratch map file in the folder they run in.
cd "$work"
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
# A Python host with the installed module, and a Lua host with the installed
# binding, each finding the installed library in the tree that holds it, with
# no library path or variable set.
if [ -n "$python" ] && [ -d "$prefix/share/zentil/assets" ]; then
  env -u LD_LIBRARY_PATH -u ZENTIL_LIBRARY PYTHONPATH="$prefix/share/zentil/python" \
    "$python" "$here/../../examples/map_screen.py" "$prefix/share/zentil/assets" "$work/python-screen.png"
  [ -s "$work/python-screen.png" ] || { echo "the Python host wrote no screen"; exit 1; }
fi
if command -v luajit >/dev/null && [ -d "$prefix/share/zentil/assets" ]; then
  env -u LD_LIBRARY_PATH -u ZENTIL_LIBRARY LUA_PATH="$prefix/share/zentil/lua/?.lua;;" \
    luajit "$here/../../examples/map_screen.lua" "$prefix/share/zentil/assets" "$work/lua-screen.png"
  [ -s "$work/lua-screen.png" ] || { echo "the Lua host wrote no screen"; exit 1; }
fi
echo "install ok"

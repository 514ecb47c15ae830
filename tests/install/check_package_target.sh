#!/usr/bin/env bash
# Builds the package target of a Windows build and checks that the release
# zips are still the ones their own rule makes: the same bytes as before,
# and the release zip still holding the README and the Python module beside
# the DLL. Anything else writing a file of their names fails here.
# Usage: check_package_target.sh CMAKE BUILD_DIR ZIP DEBUG_ZIP
set -euo pipefail
cmake=$1 build=$2 zip=$3 debug_zip=$4
dir=$(basename "$zip" .zip)
before=$(sha256sum "$zip" "$debug_zip")
"$cmake" --build "$build" --target package
after=$(sha256sum "$zip" "$debug_zip")
if [ "$before" != "$after" ]; then
  echo "the package target rewrote the release zips:"; echo "$before"; echo "$after"; exit 1
fi
got=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
for f in README-windows.txt zentil.py zentil.dll; do
  grep -qx "$dir/$f" <<<"$got" || { echo "$zip lacks $dir/$f after the package target:"; echo "$got"; exit 1; }
done
echo "package target ok: $(basename "$zip") is the release zip"

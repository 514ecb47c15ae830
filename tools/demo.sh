#!/usr/bin/env bash
# Sets up the machine, builds the native library with its sample assets and
# programs, and renders the demo into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native
./build/native/bin/zentil-demo --out out
echo "Open the PNG files above, or walk around the map: ./build/native/bin/zentil-view"

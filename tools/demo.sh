#!/usr/bin/env bash
# Sets up the machine, builds the native library and runs the example host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native
./build/native/bin/hello_surface

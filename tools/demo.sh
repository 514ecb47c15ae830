#!/usr/bin/env bash
# Sets up the machine with only what the demo needs, builds the native
# library with its sample assets and programs (no tests, no benchmarks),
# renders the demo into out/, and says how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."

now_ms() { date +%s%3N; }
seconds() { printf '%d.%d s' $(($1 / 1000)) $(($1 % 1000 / 100)); }

started=$(now_ms)
timings=()
step() {
  local name=$1 t0
  shift
  t0=$(now_ms)
  "$@"
  timings+=("$(printf '%-10s %s' "$name" "$(seconds $(($(now_ms) - t0)))")")
  printf '==== %s\n' "${timings[-1]}"
}

step setup bash tools/setup.sh demo
step configure cmake --preset demo --log-level=WARNING
step build cmake --build --preset demo
step render ./build/demo/bin/zentil-demo --out out

echo
printf '%s\n' "${timings[@]}"
printf '%-10s %s\n' total "$(seconds $(($(now_ms) - started)))"
echo "Open the PNG files above, or walk around the map: ./build/demo/bin/zentil-view"

#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test: the native library,
# the native library under AddressSanitizer and UndefinedBehaviorSanitizer,
# zentil.dll for 32-bit and for 64-bit Windows under Wine, each with the
# vector paths and again with the scalar paths forced, and the fuzzers for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh all

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fuzz_seconds=${ZENTIL_FUZZ_SECONDS:-60}

step() { printf '\n==== %s ====\n' "$*"; }

for preset in native asan windows windows64; do
  step "build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

# Each Windows build has a Wine prefix of its own bitness; making it before
# the tests start keeps parallel tests from racing to create it.
for prefix in windows:win32 windows64:win64; do
  dir="$PWD/build/${prefix%%:*}/wineprefix"
  [ -d "$dir" ] || WINEPREFIX="$dir" WINEARCH="${prefix#*:}" wineboot -i >/dev/null 2>&1 || true
done
export WINEPREFIX="$PWD/build/windows/wineprefix"

for preset in native asan windows windows64; do
  step "test: $preset"
  ctest --preset "$preset"
  step "test: $preset, scalar paths forced"
  ZENTIL_SCALAR=1 ctest --preset "$preset"
done

if [ -f fuzz/CMakeLists.txt ] && grep -q add_executable fuzz/CMakeLists.txt; then
  step "fuzz (${fuzz_seconds}s per target)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  bash fuzz/run.sh build/fuzz "$fuzz_seconds"
fi
step "all tests passed"

#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test: the native library,
# the native library under AddressSanitizer and UndefinedBehaviorSanitizer
# and under ThreadSanitizer, zentil.dll for 32-bit and for 64-bit Windows
# under Wine, each once per kernel set the processor has (scalar, sse2,
# avx2, avx512), the kernel tests on an emulated AVX-512 processor (Bochs)
# where the real one lacks it, the fuzzers for a bounded time, and the
# differential comparison of the stand-in with the real services. The native
# build's tests include the Python module's, again against its wheel
# installed into a fresh venv, and the LuaJIT binding's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh all

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fuzz_seconds=${ZENTIL_FUZZ_SECONDS:-60}

step() { printf '\n==== %s ====\n' "$*"; }

for preset in native asan tsan windows windows64; do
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

# Every suite runs once per kernel set the processor has (ZENTIL_KERNELS),
# the scalar reference first.
kernel_sets=(scalar)
grep -qw sse2 /proc/cpuinfo && kernel_sets+=(sse2)
grep -qw avx2 /proc/cpuinfo && kernel_sets+=(avx2)
grep -qw avx512bw /proc/cpuinfo && grep -qw avx512vl /proc/cpuinfo && kernel_sets+=(avx512)
echo "kernel sets this processor runs: ${kernel_sets[*]}"
for preset in native asan tsan windows windows64; do
  for set in "${kernel_sets[@]}"; do
    step "test: $preset, kernel set $set"
    ZENTIL_KERNELS="$set" ctest --preset "$preset"
  done
done

# The AVX-512 kernel set ran above where the processor has it; otherwise
# its kernel tests run on an emulated processor that has it (Bochs,
# tools/emulated_kernel_tests.sh).
if [[ " ${kernel_sets[*]} " == *" avx512 "* ]]; then
  step "kernel set avx512: the processor has AVX-512 BW and VL, tested above"
else
  step "kernel set avx512: the processor lacks AVX-512, so its kernel tests run on an emulated processor (Bochs)"
  bash tools/emulated_kernel_tests.sh --set avx512
fi

if [ -f fuzz/CMakeLists.txt ] && grep -q add_executable fuzz/CMakeLists.txt; then
  step "fuzz (${fuzz_seconds}s per target)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  bash fuzz/run.sh build/fuzz "$fuzz_seconds"
fi

# The stand-in against the real services: the differential program runs the
# same seeds on both targets and the logs are compared step by step, with
# only the documented differences of Wine masked (compare_logs.py).
# ZENTIL_DIFFERENTIAL_ARGS passes options to both programs (--no-surprising).
diff_seeds=${ZENTIL_DIFFERENTIAL_SEEDS:-1-40}
read -ra diff_args <<<"${ZENTIL_DIFFERENTIAL_ARGS:-}"
root="$PWD"
diff_dir="$root/build/differential"
step "differential: native against Windows (Wine), seeds $diff_seeds"
mkdir -p "$diff_dir/windows-files"
[ -p "$diff_dir/windows-files/fifo.map" ] || mkfifo "$diff_dir/windows-files/fifo.map"
diff_status=0
python3 tests/differential/run_seeds.py --seeds "$diff_seeds" --timeout 10 --log "$diff_dir/native.log" -- \
  build/native/bin/zentil_differential "${diff_args[@]}" --bmp-dir "$root/tests/data/bmp" \
  --work-dir "$diff_dir/native-files" &
native_run=$!
(cd build/windows/bin && python3 "$root/tests/differential/run_seeds.py" --seeds "$diff_seeds" --timeout 60 \
  --log "$diff_dir/windows.log" -- wine zentil_differential.exe "${diff_args[@]}" --bmp-dir "$root/tests/data/bmp" \
  --work-dir "$diff_dir/windows-files") || diff_status=1
wait "$native_run" || diff_status=1
python3 tests/differential/compare_logs.py "$diff_dir/native.log" "$diff_dir/windows.log" || diff_status=1
if [ "$diff_status" != 0 ]; then
  echo "differential: the targets differ or a run failed (logs in $diff_dir)"
  exit 1
fi

step "all tests passed"

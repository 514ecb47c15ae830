#!/usr/bin/env bash
# Runs the pixel kernel tests on an emulated processor with AVX-512 (Bochs),
# so that a kernel set the real processor lacks is still held byte for byte
# to the scalar reference. It builds the static kernel test program and a
# small init, boots Debian's kernel for virtual machines with them as its
# RAM disk from a CD image, and reads the result from the emulated serial
# port.
#
#   tools/emulated_kernel_tests.sh [--set NAME] [--filter PATTERN] [--timeout SECONDS]
#                                  [--cpu MODEL] [-- TEST-ARGS...]
#     --set      the kernel set the tests run on (ZENTIL_KERNELS; default
#                avx512); the run fails when the program picks another
#     --filter   the tests run (a --gtest_filter pattern; default "*", all)
#     --timeout  seconds before the emulator is stopped (default 900)
#     --cpu      the emulated processor (a Bochs CPU model; default
#                corei7_skylake_x: AVX-512 F, CD, BW, DQ and VL)
#     after --   further arguments for the test program
# Exits 0 only when the probe of the AVX-512 instructions passed, the set
# asked for was the one chosen and every test passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/emulated

kernel_set=avx512
# Bochs runs the tests about 100 to 200 times slower than the real
# processor and boots in about 25 s; with the tests checking only the set
# that ZENTIL_KERNELS names, all of them take about four minutes.
filter='*'
timeout=900
cpu=corei7_skylake_x
test_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --set) kernel_set=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    --) shift; test_args=("$@"); break ;;
    *) echo "usage: $0 [--set NAME] [--filter PATTERN] [--timeout SECONDS] [--cpu MODEL] [-- TEST-ARGS...]" >&2
       exit 2 ;;
  esac
done

for tool in bochs xorriso cpio apt-get dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/setup.sh all" >&2; exit 1; }
done
isolinux_bin=/usr/lib/ISOLINUX/isolinux.bin
ldlinux=/usr/lib/syslinux/modules/bios/ldlinux.c32
bios=/usr/share/bochs/BIOS-bochs-latest
vgabios=/usr/share/vgabios/vgabios.bin
for file in "$isolinux_bin" "$ldlinux" "$bios" "$vgabios"; do
  [ -f "$file" ] || { echo "$file is missing: run tools/setup.sh all" >&2; exit 1; }
done

# The two static programs, in a build folder of their own.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTIL_EMULATED_KERNEL_TESTS=ON \
  -DZENTIL_BUILD_BENCH=OFF -DZENTIL_BUILD_MAP_TOOL=OFF >/dev/null
cmake --build "$build" --target zentil_kernel_tests_static zentil_emulated_init -j 4 | grep -v "^\[" || true
[ -x "$build/bin/zentil_kernel_tests_static" ] && [ -x "$build/bin/zentil_emulated_init" ] || exit 1

# Debian's kernel for virtual machines, the one its linux-image-cloud-amd64
# package depends on, taken from the package without installing it and kept
# in the build folder. It unpacks itself from LZ4, where the generic
# kernel's XZ takes the emulator some 70 s: the boot to init takes about
# 26 s instead of 95 s.
linux=$build/linux
kernel_package=$(apt-cache depends linux-image-cloud-amd64 2>/dev/null | awk '/Depends: linux-image-/ {print $2; exit}')
[ -n "$kernel_package" ] || { echo "no linux-image-cloud-amd64 in the package lists (apt-get update)" >&2; exit 1; }
vmlinuz=$linux/$kernel_package.vmlinuz
if [ ! -f "$vmlinuz" ]; then
  mkdir -p "$linux"
  rm -rf "$linux/download" && mkdir "$linux/download"
  (cd "$linux/download" && apt-get download -q -o APT::Sandbox::User=root "$kernel_package" >/dev/null)
  dpkg-deb --fsys-tarfile "$linux"/download/*.deb | tar -x -C "$linux/download" --wildcards './boot/vmlinuz-*'
  mv "$linux"/download/boot/vmlinuz-* "$vmlinuz"
  rm -rf "$linux/download"
fi

# The RAM disk: init, the test program and what init passes it. An archive
# in the kernel's format (cpio newc), uncompressed, as the kernel would
# otherwise unpack it at the emulator's speed.
run=$build/run-$kernel_set
rm -rf "$run" && mkdir -p "$run/initramfs/dev" "$run/iso/isolinux"
strip -o "$run/initramfs/init" "$build/bin/zentil_emulated_init"
strip -o "$run/initramfs/zentil_kernel_tests_static" "$build/bin/zentil_kernel_tests_static"
printf '%s\n' "ZENTIL_KERNELS=$kernel_set" "ZENTIL_REQUIRE_KERNELS=1" >"$run/initramfs/test-env"
printf '%s\n' "--gtest_filter=$filter" "--gtest_color=no" "${test_args[@]}" >"$run/initramfs/test-args"
(cd "$run/initramfs" && find . | LC_ALL=C sort | cpio -o -H newc -R 0:0 --quiet) >"$run/iso/initrd.img"

# A CD image that ISOLINUX boots straight into the kernel, its console on
# the first serial port. Bochs 2.7 reports the standard XSAVE area's size
# where the compacted one (XSAVEC, XSAVES) is asked for, and the kernel,
# finding the sizes disagree, turns XSAVE off and with it AVX and AVX-512:
# clearcpuid=321,323 (xsavec, xsaves) keeps it to the standard format,
# whose sizes agree. The rest shortens the boot: no mitigations, no delay
# loop calibration, no TSC checks.
cp "$vmlinuz" "$run/iso/vmlinuz"
cp "$isolinux_bin" "$ldlinux" "$run/iso/isolinux/"
cat >"$run/iso/isolinux/isolinux.cfg" <<'EOF'
DEFAULT linux
PROMPT 0
TIMEOUT 0
LABEL linux
  KERNEL /vmlinuz
  APPEND initrd=/initrd.img console=ttyS0,115200 quiet loglevel=3 mitigations=off panic=0 lpj=1000000 tsc=reliable no_timer_check clearcpuid=321,323
EOF
xorriso -as mkisofs -quiet -o "$run/boot.iso" -b isolinux/isolinux.bin -c isolinux/boot.cat \
  -no-emul-boot -boot-load-size 4 -boot-info-table "$run/iso" 2>/dev/null

# The emulated machine: no display, no questions (a panic ends the
# emulator), the clock driven by the instructions run rather than by real
# time, and only the devices the boot needs.
serial=$run/serial.log
cat >"$run/bochsrc" <<EOF
display_library: sdl2
cpu: model=$cpu, count=1, ips=400000000, reset_on_triple_fault=0
memory: guest=512, host=512
romimage: file=$bios
vgaromimage: file=$vgabios
ata0-master: type=cdrom, path=$run/boot.iso, status=inserted
boot: cdrom
floppy_bootsig_check: disabled=1
com1: enabled=1, mode=file, dev=$serial
clock: sync=none, time0=946681200
mouse: enabled=0
plugin_ctrl: parallel=0, speaker=0, gameport=0, extfpuirq=0, unmapped=0, biosdev=0
log: $run/bochs.log
panic: action=fatal
error: action=report
info: action=ignore
debug: action=ignore
EOF

echo "kernel set $kernel_set under an emulated $cpu (Bochs), tests: $filter ${test_args[*]}"
: >"$serial"
start=$(date +%s.%N)
echo continue >"$run/debugger-commands"
SDL_VIDEODRIVER=dummy bochs -q -f "$run/bochsrc" -rc "$run/debugger-commands" </dev/null >"$run/bochs.out" 2>&1 &
bochs_pid=$!
# Each line of the serial port with the real time it arrived: gtest's own
# times are the emulated clock's, which runs at no fixed ratio to real time.
stamped=$run/serial.stamped
tail -n +1 -F --pid="$bochs_pid" "$serial" 2>/dev/null | while IFS= read -r line; do
  printf '%s %s\n' "$(date +%s.%N)" "${line%$'\r'}"
done >"$stamped" &
stamper=$!
trap 'kill "$bochs_pid" "$stamper" 2>/dev/null || true' EXIT

# Whether the emulator still runs (an ended child stays until waited for,
# and kill -0 still finds it).
running() { [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"; }

# Watches the serial port for init's end status.
ended="" deadline=$(($(date +%s) + timeout))
while running "$bochs_pid" && [ "$(date +%s)" -lt "$deadline" ]; do
  if grep -q "^zentil-init: end status=" "$serial"; then ended=yes; break; fi
  sleep 0.5
done
if grep -q "^zentil-init: end status=" "$serial"; then ended=yes; fi
# After the power-off Bochs ends by itself; if it does not, it is stopped.
if [ -n "$ended" ]; then
  for _ in $(seq 1 40); do running "$bochs_pid" || break; sleep 0.25; done
fi
kill "$bochs_pid" 2>/dev/null || true
wait "$bochs_pid" 2>/dev/null || true
sleep 1
kill "$stamper" 2>/dev/null || true
wait "$stamper" 2>/dev/null || true
trap - EXIT

# What init and the tests printed, without the kernel's boot messages.
tr -d '\r' <"$serial" | sed -n '/^zentil-init: started/,$p'
# The times from the stamped lines: the boot up to init's first line, the
# tests from there to its end status.
stamp_of() { awk -v text="$1" 'index($0, text) == length($1) + 2 { print $1; exit }' "$stamped"; }
booted=$(stamp_of "zentil-init: started") finished=$(stamp_of "zentil-init: end status=")
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
if [ -n "$booted" ]; then echo "boot: $(seconds "$start" "$booted") s"; fi
if [ -n "$booted" ] && [ -n "$finished" ]; then echo "tests: $(seconds "$booted" "$finished") s"; fi
# Each test's real time, from the arrival of its first and last lines.
awk '$2 == "[" && $3 == "RUN" { start[$5] = $1 }
     ($2 == "[" && $3 == "OK" || $2 == "[" && $3 == "FAILED") && ($5 in start) {
       printf "  %7.1f s  %s %s\n", $1 - start[$5], $3, $5 }' "$stamped"

if [ -z "$ended" ]; then
  echo "kernel set $kernel_set (emulated): no end status (the emulator ended, or ran past ${timeout} s); its log is in $run"
  tail -n 20 "$serial" | tr -d '\r'
  exit 1
fi
status=$(tr -d '\r' <"$serial" | sed -n 's/^zentil-init: end status=\([0-9]*\).*/\1/p' | head -n 1)
if [ "$status" != 0 ]; then
  echo "kernel set $kernel_set (emulated): FAILED (status $status)"
  exit 1
fi
if ! tr -d '\r' <"$serial" | grep -q "^kernel set: $kernel_set (ZENTIL_KERNELS=$kernel_set)$"; then
  echo "kernel set $kernel_set (emulated): the test program ran another set"
  exit 1
fi
# A filter that matches nothing passes in gtest; here it is a failure.
if ! tr -d '\r' <"$serial" | grep -q '^\[  PASSED  \] [1-9][0-9]* test'; then
  echo "kernel set $kernel_set (emulated): no test ran (filter $filter)"
  exit 1
fi
echo "kernel set $kernel_set (emulated): passed"

#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time each:
#   fuzz/run.sh BUILD_DIR SECONDS
# Each target starts from its seed directories (fuzz/targets.txt in the build
# directory) and grows a corpus of its own in BUILD_DIR/fuzz/corpus/NAME.
# A crash stops the run with the failing input saved as
# BUILD_DIR/fuzz/crash-NAME-*; turn it into a regression test.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
list="$build/fuzz/targets.txt"
[ -f "$list" ] || { echo "no fuzz targets in $build (configure with the fuzz preset)"; exit 1; }

status=0
while read -r name seeds; do
  [ -n "$name" ] || continue
  exe="$build/fuzz/$name"
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  dirs=()
  IFS=, read -r -a seed_dirs <<<"${seeds:-}"
  for d in "${seed_dirs[@]}"; do [ -d "$d" ] && dirs+=("$d"); done
  echo "== $name: ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz/crash-$name-" "$corpus" "${dirs[@]}"; then
    echo "$name failed"
    status=1
  fi
done <"$list"
exit $status

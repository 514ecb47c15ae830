#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR/bin for SECONDS each. A target's seed
# corpus is fuzz/corpus/<target>/ when it exists; new inputs go to a working
# corpus under BUILD_DIR, so the seeds stay as they are. Exits non-zero when
# any target finds a crash (its input is kept in BUILD_DIR/fuzz-artifacts/).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)

targets=()
for exe in "$build"/bin/*_fuzz; do
  [ -x "$exe" ] && targets+=("$exe")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/bin" >&2
  exit 1
fi

failed=0
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  work="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  dirs=("$work")
  [ -d "$here/corpus/$name" ] && dirs+=("$here/corpus/$name")
  echo "== $name: ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts" "${dirs[@]}"; then
    echo "== $name FAILED; inputs in $artifacts" >&2
    failed=1
  fi
done
exit $failed

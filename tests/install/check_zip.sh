#!/usr/bin/env bash
# The Windows zip holds exactly the DLL, its import library, the
# module-definition file and the header, in one folder; the header and the
# definition file are the tree's own.
set -euo pipefail
zip=$1
dir=$(basename "$zip" .zip)
want=$(printf '%s/%s\n' "$dir" libzentil.dll.a "$dir" zentil.def "$dir" zentil.dll "$dir" zentil.h | sort)
got=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
if [ "$got" != "$want" ]; then
  echo "zip contents differ:"; diff <(echo "$want") <(echo "$got") || true; exit 1
fi
src=$(cd "$(dirname "$0")/../.." && pwd)
for f in zentil.def include/zentil.h; do
  unzip -p "$zip" "$dir/$(basename $f)" | cmp - "$src/$f"
done
magic=$(unzip -p "$zip" "$dir/zentil.dll" | od -An -c -N2 | tr -d ' ' || true)
[ "$magic" = MZ ] || { echo "zentil.dll is not a PE file"; exit 1; }
echo "zip ok: $(echo "$got" | wc -l) files"

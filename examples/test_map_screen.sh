#!/usr/bin/env bash
# The Python and the Lua map screen hosts draw the same screen: both run on
# the sample assets, at the default scroll and at one past the map's end,
# and their PNG files must be the same bytes (one library, one encoder).
# Usage: test_map_screen.sh PYTHON LUAJIT PYTHON_DIR LUA_DIR ASSET_DIR WORK_DIR
set -euo pipefail
python=$1 luajit=$2 python_dir=$3 lua_dir=$4 assets=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
for scroll in "" "100000 -5"; do
  # shellcheck disable=SC2086
  PYTHONPATH=$python_dir PYTHONDONTWRITEBYTECODE=1 "$python" "$here/map_screen.py" "$assets" "$work/py.png" $scroll
  # shellcheck disable=SC2086
  LUA_PATH="$lua_dir/?.lua;;" "$luajit" "$here/map_screen.lua" "$assets" "$work/lua.png" $scroll
  cmp "$work/py.png" "$work/lua.png" || { echo "the two hosts drew different screens (scroll '$scroll')"; exit 1; }
done
echo "map screens agree"

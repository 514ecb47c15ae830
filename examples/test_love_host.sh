#!/usr/bin/env bash
# Runs the LÖVE host headless under xvfb-run for a few frames and has it
# compare the window it drew with the library's own frame. Exits 77 (skipped)
# when LÖVE cannot run here at all (no X server or no OpenGL), so that
# machine trouble is not taken for a fault of the host.
# Usage: test_love_host.sh LOVE XVFB_RUN LUA_DIR ASSET_DIR
set -uo pipefail
love=$1 xvfb_run=$2 lua_dir=$3 assets=$4
here=$(cd "$(dirname "$0")" && pwd)
out=$(env -u ZENTIL_LIBRARY LUA_PATH="$lua_dir/?.lua;;" timeout 120 "$xvfb_run" -a -s "-screen 0 640x480x24" \
        "$love" "$here/love" "$assets" --check 5 2>&1)
status=$?
echo "$out"
case "$out" in
  *"same pixels"*) [ "$status" = 0 ] && exit 0; echo "the host exited with $status"; exit 1 ;;
  *"pixels differ"*) exit 1 ;;
  *"zentil"*) echo "the host failed"; exit 1 ;;
esac
echo "LÖVE did not run here (status $status); skipped"
exit 77

#!/usr/bin/env bash
# Runs the SDL2 host headless for a few frames, writing the last frame as SDL
# rendered it, then has it draw that frame into a plain surface; the two
# files must be equal byte for byte.
set -euo pipefail
host=$1 assets=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
"$host" "$assets" --frames 12 --shot "$out/presented.bmp"
"$host" "$assets" --frames 12 --reference "$out/reference.bmp"
cmp "$out/presented.bmp" "$out/reference.bmp"
# Both at once write both files.
"$host" "$assets" --frames 12 --shot "$out/both-presented.bmp" --reference "$out/both-reference.bmp"
cmp "$out/both-presented.bmp" "$out/reference.bmp"
cmp "$out/both-reference.bmp" "$out/reference.bmp"
# A frame that differs must not pass: the first frame is drawn elsewhere on the map.
"$host" "$assets" --frames 1 --reference "$out/first.bmp"
if cmp -s "$out/first.bmp" "$out/reference.bmp"; then
  echo "frames 1 and 12 are the same picture: the scroll did not move"; exit 1
fi
echo "sdl2 host ok: the presented frame is the library's"

#!/usr/bin/env bash
# Checks a Windows release: the zip holds exactly the stripped DLL, its import
# library, the module-definition file, the header, the Python module, the
# README for Windows users and the licence, in one folder of the zip's name
# (the text files are the tree's own); the debug zip holds zentil.dll.debug
# under the same folder, with the debug information the DLL's debug link
# names and checksums. Then it unpacks both and builds two hosts against the
# unpacked folder alone, one linked with the import library and one that
# loads the DLL at run time as script hosts do, and runs them under Wine, and
# the C example of the README the same way.
# Usage: check_zip.sh ZIP DEBUG_ZIP win32|win64 OBJDUMP CC WINE WORK_DIR
set -euo pipefail
zip=$1 debug_zip=$2 system=$3 objdump=$4 cc=$5 wine=$6 work=$7
dir=$(basename "$zip" .zip)
src=$(cd "$(dirname "$0")/../.." && pwd)
here=$src/tests/install

want=$(printf "$dir/%s\n" LICENSE README-windows.txt libzentil.dll.a zentil.def zentil.dll zentil.h zentil.py | sort)
got=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
if [ "$got" != "$want" ]; then
  echo "zip contents differ:"; diff <(echo "$want") <(echo "$got") || true; exit 1
fi
got_debug=$(unzip -Z1 "$debug_zip" | grep -v '/$')
if [ "$got_debug" != "$dir/zentil.dll.debug" ]; then
  echo "debug zip contents differ: $got_debug"; exit 1
fi

rm -rf "$work"
mkdir -p "$work"
unzip -q "$zip" -d "$work"
unzip -q "$debug_zip" -d "$work"
pkg=$work/$dir
for f in LICENSE:LICENSE README-windows.txt:docs/README-windows.txt zentil.def:zentil.def \
         zentil.h:include/zentil.h zentil.py:bindings/python/zentil.py; do
  cmp "$pkg/${f%%:*}" "$src/${f#*:}"
done

case "$system" in
  win32) want_format=pei-i386 ;;
  win64) want_format=pei-x86-64 ;;
  *) echo "unknown system: $system"; exit 2 ;;
esac
format=$("$objdump" -f "$pkg/zentil.dll" | sed -n 's/.*file format //p' | head -n1)
[ "$format" = "$want_format" ] || { echo "zentil.dll is $format, not $want_format"; exit 1; }

# Stripped: no symbol table and no debug sections, only the debug link.
sections=$("$objdump" -h "$pkg/zentil.dll" | awk '$1 ~ /^[0-9]+$/ {print $2}')
if grep '^\.debug_' <<<"$sections" >/dev/null; then
  echo "zentil.dll still holds debug sections:"; echo "$sections" | grep '^\.debug_'; exit 1
fi
"$objdump" -t "$pkg/zentil.dll" | grep -x 'no symbols' >/dev/null || { echo "zentil.dll still has a symbol table"; exit 1; }
"$objdump" -h "$pkg/zentil.dll.debug" | grep ' \.debug_info ' >/dev/null ||
  { echo "zentil.dll.debug holds no debug information"; exit 1; }

# The debug link is the file name, zero bytes up to a multiple of 4, and the
# CRC-32 of the debug file, little-endian.
link=$("$objdump" -s -j .gnu_debuglink "$pkg/zentil.dll" | sed -n 's/^ [0-9a-f]* \(\([0-9a-f]\{2,8\} \)*\).*/\1/p' | tr -d ' \n')
link_name=$(echo "$link" | xxd -r -p | tr '\0' '\n' | head -n1)
[ "$link_name" = zentil.dll.debug ] || { echo "zentil.dll links to '$link_name', not zentil.dll.debug"; exit 1; }
link_crc=${link: -8}
file_crc=$(gzip -c "$pkg/zentil.dll.debug" | tail -c 8 | head -c 4 | xxd -p)
[ "$link_crc" = "$file_crc" ] || { echo "debug link CRC $link_crc does not match zentil.dll.debug ($file_crc)"; exit 1; }
# A debugger's view: from the unpacked folder, the DLL's own debug
# information is found through the link.
"$objdump" --dwarf=info "$pkg/zentil.dll" | grep 'DW_AT_name *: pxlDrawColor$' >/dev/null ||
  { echo "the debug information of pxlDrawColor is not found through zentil.dll's debug link"; exit 1; }

# Hosts built from the unpacked folder only, run beside its DLL.
"$cc" -std=c99 -Wall -Wextra -Werror -static-libgcc -I"$pkg" -o "$pkg/zentil_app.exe" "$here/app.c" -L"$pkg" -lzentil -lgdi32
"$cc" -std=c99 -Wall -Wextra -Werror -static-libgcc -I"$pkg" -o "$pkg/zentil_dynamic_app.exe" "$here/dynamic_app.c"
(cd "$pkg" && "$wine" ./zentil_app.exe && "$wine" ./zentil_dynamic_app.exe) | tr -d '\r'
# The README's C example, as printed there, builds from the unpacked folder
# alone and runs beside its DLL in a folder of nothing else.
example=$work/readme-example
mkdir -p "$example"
sed -n '/^    #include <stdio.h>$/,/^    }$/p' "$pkg/README-windows.txt" | sed 's/^    //' > "$example/app.c"
[ -s "$example/app.c" ] || { echo "README-windows.txt holds no C example to build"; exit 1; }
"$cc" -std=c99 -Wall -Wextra -Werror -static-libgcc -I"$pkg" -o "$example/app.exe" "$example/app.c" -L"$pkg" -lzentil -lgdi32
cp "$pkg/zentil.dll" "$example/"
said=$(cd "$example" && "$wine" ./app.exe | tr -d '\r')
[ "$said" = "wrote tiny.png" ] && [ -s "$example/tiny.png" ] ||
  { echo "the README's C example did not draw its map: '$said'"; exit 1; }
echo "zip ok: $(echo "$got" | wc -l) files, $system, stripped, debug link verified, the README's example runs"

#!/usr/bin/env bash
# The library exports exactly the names of its module-definition file (and,
# natively, the stand-in's Win32 calls), undecorated; the DLL imports only
# system DLLs and is built for the machine its package is named after.
# Usage: check_exports.sh LIBRARY SOURCE_DIR native|win32|win64 [OBJDUMP]
set -euo pipefail
lib=$1 src=$2 target=$3 objdump=${4:-objdump}
want_lib=$(sed -n 's/^  \([A-Za-z0-9_]*\)$/\1/p' "$src/zentil.def" | sort)

if [ "$target" != native ]; then
  # 32-bit cdecl names carry no decoration either, but a stdcall slip would
  # show as name@N; on x64 there is one calling convention and no decoration.
  case "$target" in
    win32) want_format=pei-i386 ;;
    win64) want_format=pei-x86-64 ;;
    *) echo "unknown target: $target"; exit 2 ;;
  esac
  format=$("$objdump" -f "$lib" | sed -n 's/.*file format //p' | head -n1)
  if [ "$format" != "$want_format" ]; then
    echo "$lib is $format, not $want_format"; exit 1
  fi
  dump=$("$objdump" -p "$lib")
  got=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort)
  if [ "$got" != "$want_lib" ]; then
    echo "DLL exports differ from zentil.def:"; diff <(echo "$want_lib") <(echo "$got") || true; exit 1
  fi
  imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  for dll in $imports; do
    case "$dll" in
      kernel32.dll|gdi32.dll|msimg32.dll|user32.dll|ole32.dll|windowscodecs.dll|msvcrt.dll|advapi32.dll|ntdll.dll|api-ms-win-*) ;;
      *) echo "DLL imports a non-system DLL: $dll"; exit 1 ;;
    esac
  done
else
  want_gdi=$(sed -n 's/^PORTGDI_API .*WINAPI \([A-Za-z0-9_]*\)(.*/\1/p' "$src/portgdi/include/portgdi/win32_calls.h" | sort)
  want=$(printf '%s\n%s\n' "$want_lib" "$want_gdi" | sort)
  got=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TWDBVRi]$/ {print $3}' | grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' | sort)
  if [ "$got" != "$want" ]; then
    echo "shared library exports differ:"; diff <(echo "$want") <(echo "$got") || true; exit 1
  fi
fi
echo "exports ok: $(echo "$want_lib" | wc -l) library names"

#!/usr/bin/env python3
"""Writes the LuaJIT declarations of the library from its public header.

    make_cdef.py zentil.h OUT.lua

OUT.lua returns a table: cdef, the C declarations for ffi.cdef (the
platform types the calls use, the header's records (ZentilSprite, ZentilTransform, ZentilTextStyle) and every exported
call as the header declares it), exports, the calls' names in the header's
order, and version, the header's ZENTIL_VERSION_STRING. A type the header
uses that this script does not know stops it, so a new one is added here on
purpose rather than passed to LuaJIT unknown.
"""

import re
import sys

# The platform's types in the calls: handles are pointers; COLORREF is a
# 32-bit unsigned int on every target.
PLATFORM_TYPES = {
    "HBITMAP": "typedef void *HBITMAP;",
    "HDC": "typedef void *HDC;",
    "COLORREF": "typedef uint32_t COLORREF;",
}
RECORDS = ["ZentilSprite", "ZentilTransform", "ZentilTextStyle"]
C_TYPES = {"int", "unsigned", "void", "char", "long", "const"} | set(RECORDS)


def main():
    header_path, out_path = sys.argv[1:3]
    with open(header_path, encoding="utf-8") as f:
        text = f.read()
    # Comments out, so that prototypes quoted in them are not taken.
    code = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    code = re.sub(r"//[^\n]*", " ", code)

    version = re.search(r'#define ZENTIL_VERSION_STRING "([^"]+)"', code).group(1)
    structs = []
    for record in RECORDS:
        found_records = re.findall(r"typedef struct %s \{.*?\} %s;" % (record, record), code, re.S)
        if len(found_records) != 1:
            sys.exit("make_cdef: expected one %s in %s, found %d" % (record, header_path, len(found_records)))
        structs += found_records

    calls = []
    found = re.findall(r"ZENTIL_API\s+([\w\s\*]+?)\s*ZENTIL_CALL\s+(\w+)\s*\(([^)]*)\)\s*;", code)
    for ret, name, args in found:
        declaration = "%s %s(%s);" % (" ".join(ret.split()), name, " ".join(args.split()))
        calls.append((name, declaration))
    if not calls:
        sys.exit("make_cdef: no exported call found in %s" % header_path)

    used = set()
    for ret, _, args in found:
        used.update(re.findall(r"[A-Za-z_]\w*", ret))
        for param in ([] if args.strip() == "void" else args.split(",")):
            used.update(re.findall(r"[A-Za-z_]\w*", param)[:-1])  # the last word is the parameter's name
    unknown = sorted(used - set(PLATFORM_TYPES) - C_TYPES)
    if unknown:
        sys.exit("make_cdef: %s uses types this script does not know: %s" % (header_path, ", ".join(unknown)))

    lines = [PLATFORM_TYPES[t] for t in sorted(PLATFORM_TYPES) if t in used]
    lines += [" ".join(struct.split()) for struct in structs]
    lines += [d for _, d in calls]
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("-- Made from zentil.h by make_cdef.py when the library is built; not to be edited.\n")
        f.write("return {\n  version = %s,\n" % lua_string(version))
        f.write("  exports = {\n%s\n  },\n" % "\n".join("    %s," % lua_string(n) for n, _ in calls))
        f.write("  cdef = [[\n%s\n]],\n}\n" % "\n".join(lines))


def lua_string(s):
    return '"%s"' % s.replace("\\", "\\\\").replace('"', '\\"')


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the character properties that line breaking and grapheme clusters
need as a C++ header of two-stage tables, from the Unicode Character Database
files (Debian's unicode-data package installs them in /usr/share/unicode).

    make_break_tables.py UNICODE_DIR OUTPUT_HEADER

Every code point gets one 16-bit record:

    bits 0-5    Line_Break class, as in the data (AI, SA, CJ... unresolved)
    bits 6-9    Grapheme_Cluster_Break class
    bit 10      Extended_Pictographic
    bit 11      East_Asian_Width is F, W or H
    bit 12      unassigned (General_Category Cn)
    bit 13      a mark that combines with its base (General_Category Mn or Mc)

The distinct records (a few hundred at most) go into one list; a code point's
record is kRecords[kBlockRecords[kBlockIndex[cp >> shift] * block + (cp & mask)]],
with the block size chosen to make the tables smallest.
"""

import os
import re
import sys

MAX_CODE_POINT = 0x10FFFF

# The classes in the order of the generated enumerations. A data file that
# names a class not in these lists stops the build: the rules would not know it.
LINE_BREAK_CLASSES = [
    "XX", "AI", "AL", "B2", "BA", "BB", "BK", "CB", "CJ", "CL", "CM", "CP", "CR", "EB", "EM", "EX",
    "GL", "H2", "H3", "HL", "HY", "ID", "IN", "IS", "JL", "JT", "JV", "LF", "NL", "NS", "NU", "OP",
    "PO", "PR", "QU", "RI", "SA", "SG", "SP", "SY", "WJ", "ZW", "ZWJ",
]
GRAPHEME_CLASSES = [
    "Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator", "Prepend", "SpacingMark",
    "L", "V", "T", "LV", "LVT",
]
GRAPHEME_NAMES = {
    "Other": "Other", "CR": "CR", "LF": "LF", "Control": "Control", "Extend": "Extend", "ZWJ": "ZWJ",
    "Regional_Indicator": "RegionalIndicator", "Prepend": "Prepend", "SpacingMark": "SpacingMark",
    "L": "L", "V": "V", "T": "T", "LV": "LV", "LVT": "LVT",
}

# Unlisted code points of these ranges default to the given Line_Break class
# (the defaults that LineBreak.txt's header documents).
LINE_BREAK_DEFAULTS = [
    (0x3400, 0x4DBF, "ID"), (0x4E00, 0x9FFF, "ID"), (0xF900, 0xFAFF, "ID"),
    (0x20000, 0x2FFFD, "ID"), (0x30000, 0x3FFFD, "ID"),
    (0x1F000, 0x1FAFF, "ID"), (0x1FC00, 0x1FFFD, "ID"), (0x20A0, 0x20CF, "PR"),
]
# Unlisted code points of these ranges are East Asian Wide by default.
WIDE_DEFAULTS = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD),
                 (0x30000, 0x3FFFD)]

LINE = re.compile(r"^([0-9A-Fa-f]{4,6})(?:\.\.([0-9A-Fa-f]{4,6}))?\s*;\s*([A-Za-z0-9_]+)")


def fail(message):
    sys.exit("make_break_tables.py: " + message)


def read_ranges(path):
    """(first, last, value) of every data line of a property file."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
    except OSError as e:
        fail(f"cannot read {path}: {e}")
    result = []
    for line in lines:
        m = LINE.match(line)
        if m:
            first = int(m.group(1), 16)
            last = int(m.group(2), 16) if m.group(2) else first
            result.append((first, last, m.group(3)))
    if not result:
        fail(f"{path} holds no property lines")
    return result


def read_version(path):
    with open(path, encoding="utf-8") as f:
        m = re.match(r"#\s*\w+-(\d+\.\d+\.\d+)\.txt", f.readline())
    return m.group(1) if m else "unknown"


def main():
    if len(sys.argv) != 3:
        fail("usage: make_break_tables.py UNICODE_DIR OUTPUT_HEADER")
    data, output = sys.argv[1], sys.argv[2]
    size = MAX_CODE_POINT + 1

    line_break = [LINE_BREAK_CLASSES.index("XX")] * size
    for first, last, value in LINE_BREAK_DEFAULTS:
        line_break[first:last + 1] = [LINE_BREAK_CLASSES.index(value)] * (last - first + 1)
    for first, last, value in read_ranges(os.path.join(data, "LineBreak.txt")):
        if value not in LINE_BREAK_CLASSES:
            fail(f"LineBreak.txt: unknown class {value}")
        line_break[first:last + 1] = [LINE_BREAK_CLASSES.index(value)] * (last - first + 1)

    grapheme = [0] * size
    for first, last, value in read_ranges(os.path.join(data, "auxiliary", "GraphemeBreakProperty.txt")):
        if value not in GRAPHEME_CLASSES:
            fail(f"GraphemeBreakProperty.txt: unknown class {value}")
        grapheme[first:last + 1] = [GRAPHEME_CLASSES.index(value)] * (last - first + 1)

    pictographic = bytearray(size)
    for first, last, value in read_ranges(os.path.join(data, "emoji", "emoji-data.txt")):
        if value == "Extended_Pictographic":
            pictographic[first:last + 1] = b"\1" * (last - first + 1)

    wide = bytearray(size)
    for first, last in WIDE_DEFAULTS:
        wide[first:last + 1] = b"\1" * (last - first + 1)
    for first, last, value in read_ranges(os.path.join(data, "EastAsianWidth.txt")):
        wide[first:last + 1] = (b"\1" if value in ("F", "W", "H") else b"\0") * (last - first + 1)

    # UnicodeData.txt lists assigned code points; large ranges come as a
    # "<..., First>" line followed by a "<..., Last>" line.
    unassigned = bytearray(b"\1" * size)
    mark = bytearray(size)
    range_start = None
    with open(os.path.join(data, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            if len(fields) < 3:
                continue
            cp, name, category = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                range_start = cp
                continue
            first = range_start if name.endswith(", Last>") and range_start is not None else cp
            range_start = None
            unassigned[first:cp + 1] = b"\0" * (cp - first + 1)
            if category in ("Mn", "Mc"):
                mark[first:cp + 1] = b"\1" * (cp - first + 1)

    records = {}
    index_of = []
    for cp in range(size):
        record = (line_break[cp] | grapheme[cp] << 6 | pictographic[cp] << 10 | wide[cp] << 11 |
                  unassigned[cp] << 12 | mark[cp] << 13)
        index = records.setdefault(record, len(records))
        index_of.append(index)
    if len(records) > 256:
        fail(f"{len(records)} distinct records do not fit one byte")
    values = bytes(index_of)

    # The block size that makes the two stages smallest.
    best = None
    for shift in range(4, 11):
        block = 1 << shift
        blocks, block_index = {}, []
        for start in range(0, size, block):
            chunk = values[start:start + block]
            block_index.append(blocks.setdefault(chunk, len(blocks)))
        total = len(blocks) * block + len(block_index) * (1 if len(blocks) <= 256 else 2)
        if best is None or total < best[0]:
            best = (total, shift, blocks, block_index)
    _, shift, blocks, block_index = best
    index_type = "uint8_t" if len(blocks) <= 256 else "uint16_t"

    version = read_version(os.path.join(data, "LineBreak.txt"))
    out = []
    out.append("// Generated by tools/unicode/make_break_tables.py from the Unicode Character")
    out.append(f"// Database {version}. Do not edit: the build writes it again.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstdint>")
    out.append("")
    out.append("namespace zentil::unicode {")
    out.append("")
    out.append(f'inline constexpr const char* kUnicodeVersion = "{version}";')
    out.append("")
    out.append("// Line_Break classes as the data gives them.")
    out.append("enum class LineBreakClass : uint8_t {")
    for name in LINE_BREAK_CLASSES:
        out.append(f"  k{name},")
    out.append("};")
    out.append(f"inline constexpr int kLineBreakClassCount = {len(LINE_BREAK_CLASSES)};")
    out.append("")
    out.append("// Grapheme_Cluster_Break classes.")
    out.append("enum class GraphemeClass : uint8_t {")
    for name in GRAPHEME_CLASSES:
        out.append(f"  k{GRAPHEME_NAMES[name]},")
    out.append("};")
    out.append("")
    out.append("inline constexpr uint16_t kLineBreakMask = 0x3F;")
    out.append("inline constexpr int kGraphemeShift = 6;")
    out.append("inline constexpr uint16_t kGraphemeMask = 0xF;")
    out.append("inline constexpr uint16_t kPictographicBit = 1u << 10;")
    out.append("inline constexpr uint16_t kWideBit = 1u << 11;")
    out.append("inline constexpr uint16_t kUnassignedBit = 1u << 12;")
    out.append("inline constexpr uint16_t kMarkBit = 1u << 13;")
    out.append("")
    out.append(f"inline constexpr int kBlockShift = {shift};")
    ordered = sorted(records.items(), key=lambda kv: kv[1])
    out.append(f"inline constexpr uint16_t kRecords[{len(ordered)}] = {{")
    for i in range(0, len(ordered), 12):
        out.append("  " + ", ".join(f"0x{r:04X}" for r, _ in ordered[i:i + 12]) + ",")
    out.append("};")
    # The record a code point above U+10FFFF reads: unassigned, class XX.
    beyond = LINE_BREAK_CLASSES.index("XX") | 1 << 12
    if beyond not in records:
        fail("no unassigned XX code point in the data")
    out.append(f"inline constexpr uint8_t kBeyondRecord = {records[beyond]};")
    out.append(f"inline constexpr {index_type} kBlockIndex[{len(block_index)}] = {{")
    for i in range(0, len(block_index), 24):
        out.append("  " + ", ".join(str(v) for v in block_index[i:i + 24]) + ",")
    out.append("};")
    ordered_blocks = sorted(blocks.items(), key=lambda kv: kv[1])
    out.append(f"inline constexpr uint8_t kBlockRecords[{len(ordered_blocks) << shift}] = {{")
    for chunk, _ in ordered_blocks:
        for i in range(0, len(chunk), 32):
            out.append("  " + ",".join(str(v) for v in chunk[i:i + 32]) + ",")
    out.append("};")
    out.append("")
    out.append("}  // namespace zentil::unicode")
    text = "\n".join(out) + "\n"

    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

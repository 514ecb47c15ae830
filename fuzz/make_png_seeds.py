#!/usr/bin/env python3
"""Writes the PNG fuzzer's seeds into fuzz/corpus/png: one small image of
each colour type and a few depths, with tRNS, gAMA and interlacing."""
import struct
import zlib
from pathlib import Path


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(w, h, depth, ctype, rows, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


out = Path(__file__).resolve().parent / "corpus" / "png"
out.mkdir(exist_ok=True)
seeds = {
    "grey1.png": png(9, 2, 1, 0, b"\x00\xa5\x80\x00\x5a\x00"),
    "grey16_trns.png": png(2, 2, 16, 0, b"\x00\x00\xff\x12\x34\x00\x80\x00\x00\xff", extra=chunk(b"tRNS", b"\x12\x34")),
    "rgb8_gama.png": png(2, 1, 8, 2, b"\x01" + bytes(range(6)), extra=chunk(b"gAMA", struct.pack(">I", 45455))),
    "palette4.png": png(3, 2, 4, 3, b"\x00\x01\x20\x02\x21\x00",
                        extra=chunk(b"PLTE", bytes(range(9))) + chunk(b"tRNS", b"\x00\x80")),
    "grey_alpha16.png": png(1, 2, 16, 4, b"\x00\x00\xff\xff\xff\x00\x00\x7f\x80\x12\x34"),
    "rgba8_adam7.png": png(3, 3, 8, 6, bytes(1 + 4) + bytes(1 + 4) + bytes(1 + 4) + bytes(1 + 8) + bytes(1 + 12), 1),
}
for name, data in seeds.items():
    (out / name).write_bytes(data)

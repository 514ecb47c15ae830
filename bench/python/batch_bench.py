"""1000 sprites from Python: one pxlDraw32 call each against one pxlDraw32Batch call.

A scripting host pays for every foreign call; this measures how much of a
frame's sprite drawing that is. The sprites are those of the native sprite
benchmark's kind: 32 x 32, 16 x 16 and 1 x 1 pixels from a sheet with a clear
background, opaque bodies and soft edges, at scattered places on a 1920 x 1080
back buffer. The batch is a NumPy structured array of ZentilSprite records.
Rounds of the two ways are interleaved and the medians reported.

    python3 bench/python/batch_bench.py [--rounds N]

with ZENTIL_LIBRARY naming the library, or bindings/python/ holding it.
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bindings", "python"))

import numpy  # noqa: E402
import zentil  # noqa: E402

FRAME_W, FRAME_H, SHEET, SPRITES = 1920, 1080, 512, 1000


def words(surface):
    """The surface's pixels as one 32-bit word each (0xAARRGGBB)."""
    return surface.array().view(numpy.uint32).reshape(surface.height, surface.width)


def sprite_sheet(surface, size, rng):
    """A sheet of size x size sprites: clear outside a disc, opaque inside, a
    soft rim between."""
    pixels = words(surface)
    yy, xx = numpy.mgrid[0:SHEET, 0:SHEET]
    cx = (xx % size) - (size - 1) / 2.0
    cy = (yy % size) - (size - 1) / 2.0
    r = numpy.sqrt(cx * cx + cy * cy) / max(size / 2.0, 0.5)
    alpha = numpy.clip((1.0 - r) * 4.0, 0.0, 1.0) * 255
    colour = rng.integers(0, 1 << 24, size=(SHEET, SHEET), dtype=numpy.uint32)
    pixels[:, :] = (alpha.astype(numpy.uint32) << 24) | colour


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=15)
    args = parser.parse_args()
    rng = numpy.random.default_rng(11)
    print("zentil %s, %d sprites a frame, medians of %d interleaved rounds"
          % (zentil.zentilVersion(), SPRITES, args.rounds))
    print("%-8s %14s %14s %8s" % ("sprite", "calls (ms)", "batch (ms)", "ratio"))
    with zentil.Surface.new(FRAME_W, FRAME_H) as back, zentil.Surface.new(SHEET, SHEET) as sheet:
        words(back)[:, :] = 0xFF000000 | rng.integers(0, 1 << 24, size=(FRAME_H, FRAME_W), dtype=numpy.uint32)
        for size in (32, 16, 1):
            sprite_sheet(sheet, 32 if size == 1 else size, rng)
            per_row = SHEET // size
            cells = rng.integers(0, per_row * per_row, size=SPRITES)
            batch = numpy.zeros(SPRITES, dtype=zentil.sprite_dtype())
            batch["destX"] = rng.integers(0, FRAME_W - size, size=SPRITES)
            batch["destY"] = rng.integers(0, FRAME_H - size, size=SPRITES)
            batch["srcX"] = cells % per_row * size
            batch["srcY"] = cells // per_row * size
            batch["width"] = size
            batch["height"] = size
            batch["opacity"] = 255
            rows = [tuple(int(v) for v in record) for record in batch]
            draw32 = zentil.pxlDraw32
            address = batch.ctypes.data
            calls, batched = [], []
            for _ in range(args.rounds):
                start = time.perf_counter()
                for dx, dy, sx, sy, w, h, opacity in rows:
                    draw32(back, dx, dy, sheet, sx, sy, w, h, opacity)
                calls.append(time.perf_counter() - start)
                start = time.perf_counter()
                zentil.pxlDraw32Batch(back, sheet, address, SPRITES)
                batched.append(time.perf_counter() - start)
            c, b = statistics.median(calls) * 1e3, statistics.median(batched) * 1e3
            print("%-8s %14.3f %14.3f %7.1fx" % ("%dx%d" % (size, size), c, b, c / b))


if __name__ == "__main__":
    main()

"""A Python host: draws one map screen from the sample assets (lower layer,
a character blended between the two passes, priority layer, caption) and
writes it as a BMP file.

    python3 map_screen.py ASSET_DIR OUT.bmp [SCROLL_X SCROLL_Y]

The zentil module must be importable (PYTHONPATH) and find the library
(ZENTIL_LIBRARY, beside the module, or the system's search).
"""

import os
import struct
import sys

import zentil

SCREEN_W, SCREEN_H, TILE = 640, 480, 32


def write_bmp32(path, surface):
    """A top-down 32-bit BMP of the surface's pixels as they are (BGRA)."""
    w, h = surface.width, surface.height
    data = bytes(surface.pixels)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main(argv):
    if len(argv) not in (3, 5):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    assets, out = argv[1], argv[2]
    scroll_x, scroll_y = (int(argv[3]), int(argv[4])) if len(argv) == 5 else (320, 288)

    def asset(name):
        return os.path.join(assets, name)

    with zentil.Surface.new(SCREEN_W, SCREEN_H) as screen, \
            zentil.Surface.load(asset("lower.bmp")) as lower, \
            zentil.Surface.load(asset("upper.bmp")) as upper, \
            zentil.Surface.load(asset("characters.bmp"), 0, 0, TILE, TILE) as hero:
        zentil.load_map(asset("world.map"))
        try:
            map_w, map_h = zentil.map_size()
            # Keep the screen on the map: the library clamps only negative scrolls.
            scroll_x = max(0, min(scroll_x, map_w * TILE - SCREEN_W))
            scroll_y = max(0, min(scroll_y, map_h * TILE - SCREEN_H))
            zentil.tmlSetMapViewSize(SCREEN_W // TILE, SCREEN_H // TILE)
            zentil.pxlDrawColor(screen, 255, 0, 0, 0, 0, 0, 0, 0)
            ok = zentil.tmlDrawMap(screen, lower, upper, scroll_x, scroll_y, 0, 0)
            ok &= zentil.pxlDraw32(screen, SCREEN_W // 2 - TILE // 2, SCREEN_H // 2 - TILE // 2, hero,
                                   0, 0, 0, 0, 255)
            ok &= zentil.tmlDrawPriorityMap(screen, upper, scroll_x, scroll_y, 0, 0)
            ok &= zentil.pxlDrawFont(screen, "zentil from Python", -16, 8, 8, 255, 255, 255)
        finally:
            zentil.tmlDeleteMapData()
        if not ok:
            print("a drawing call refused", file=sys.stderr)
            return 1
        write_bmp32(out, screen)
        print("map %d x %d cells, screen at (%d, %d) written to %s" % (map_w, map_h, scroll_x, scroll_y, out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

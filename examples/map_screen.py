"""A Python host: draws one map screen from the sample assets (lower layer,
a character blended between the two passes, priority layer, caption) and
writes it as a PNG file. examples/map_screen.lua draws the same pixels.

    python3 map_screen.py ASSET_DIR OUT.png [SCROLL_X SCROLL_Y]

With the wheel installed nothing else is needed; from a build or an
installed tree, PYTHONPATH names the folder of zentil.py.
"""

import os
import sys

import zentil

SCREEN_W, SCREEN_H, TILE = 640, 480, zentil.TILE_SIZE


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
            zentil.set_map_view_size(SCREEN_W // TILE, SCREEN_H // TILE)
            screen.fill((0, 0, 0))
            zentil.draw_map(screen, lower, upper, scroll_x, scroll_y)
            screen.blit(hero, SCREEN_W // 2 - TILE // 2, SCREEN_H // 2 - TILE // 2)
            zentil.draw_priority_map(screen, upper, scroll_x, scroll_y)
            screen.draw_text("zentil map screen at %d, %d" % (scroll_x, scroll_y), 8, 8, color=0xFFFFFF, size=16)
        finally:
            zentil.tmlDeleteMapData()
        screen.save_png(out)
        print("map %d x %d cells, screen at (%d, %d) written to %s" % (map_w, map_h, scroll_x, scroll_y, out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

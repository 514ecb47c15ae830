/*
 * Draws one tile per byte value into a sheet, element i as tile i, left to right in rows of
 * kSheetColumns. One entry point marks flag bits as coloured shapes, the other shows all eight
 * bits as a row of marks. Both paint through fill, which replaces pixels and does not blend.
 */
#include "flag_tiles.h"

#include "map_file.h"

namespace maptool {
namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

RgbaImage sheetFor(size_t tiles) {
  // Rounds up, so one tile past a full row adds a row; an empty list still gets one.
  const int rows = int((tiles + kSheetColumns - 1) / kSheetColumns);
  return RgbaImage(kSheetColumns * kTileSize, (rows > 0 ? rows : 1) * kTileSize);
}

void fill(RgbaImage& img, int tile, int x0, int y0, int w, int h, Rgba c) {
  const int ox = (tile % kSheetColumns) * kTileSize, oy = (tile / kSheetColumns) * kTileSize;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      uint8_t* p = img.at(ox + x, oy + y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
}

}  // namespace

RgbaImage drawFlagTiles(const std::vector<uint8_t>& flagValues) {
  RgbaImage img = sheetFor(flagValues.size());
  for (size_t i = 0; i < flagValues.size(); ++i) {
    const int t = int(i);
    const uint8_t f = flagValues[i];
    // Later marks replace earlier ones: in the top-left corner hit-up covers hit-left.
    if (f & kHitAll) fill(img, t, 0, 0, 32, 32, {230, 40, 40, 110});
    if (f & kHitLeft) fill(img, t, 0, 0, 5, 32, {255, 220, 0, 255});
    if (f & kHitUp) fill(img, t, 0, 0, 32, 5, {0, 220, 255, 255});
    if (f & kPriority) fill(img, t, 11, 11, 10, 10, {40, 80, 255, 255});
    const uint8_t others[] = {0x08, 0x20, 0x40, 0x80};
    for (int k = 0; k < 4; ++k)
      if (f & others[k]) fill(img, t, 8 + 5 * k, 26, 3, 3, {255, 255, 255, 255});
  }
  return img;
}

RgbaImage drawSpareTiles(const std::vector<uint8_t>& spareValues) {
  RgbaImage img = sheetFor(spareValues.size());
  for (size_t i = 0; i < spareValues.size(); ++i) {
    const int t = int(i);
    fill(img, t, 0, 10, 32, 12, {0, 0, 0, 150});
    for (int bit = 0; bit < 8; ++bit) {
      // The highest bit is leftmost: 0x81 lights the marks at x 1 and x 29.
      const bool on = spareValues[i] & (0x80 >> bit);
      fill(img, t, 1 + 4 * bit, 13, 3, 6, on ? Rgba{120, 255, 120, 255} : Rgba{70, 70, 70, 255});
    }
  }
  return img;
}

}  // namespace maptool

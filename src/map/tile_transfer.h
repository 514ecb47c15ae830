// Tile transfers put straight on the pixels of 32-bit top-down DIB sections,
// each giving exactly what the platform's transfer of the same tile gives.
#pragma once

#include <cstdint>
#include <cstring>

#include "map/map_data.h"
#include "pixel/clip.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

namespace zentil {

// Tile i of a sheet: column i & 15, row i >> 4, 32 pixels each.
inline int tileLeft(uint8_t tile) { return (tile & 15) * TILE_SIZE; }
inline int tileTop(uint8_t tile) { return (tile >> 4) * TILE_SIZE; }

// The key as the pixels hold it, 0xRRGGBB, from its COLORREF 0x00BBGGRR.
inline uint32_t keyRgb(COLORREF key) { return (key & 0xFF) << 16 | (key & 0xFF00) | ((key >> 16) & 0xFF); }

// The part of a 32 x 32 block, from (sx, sy) of src to (x, y) of dest, that
// lies inside both bitmaps, as the platform clips a transfer, in the block's
// own columns and rows: the block, intersected with each bitmap placed at
// minus the block's position in it.
inline ClipRect clipTile(const PixelSurface& d, int64_t x, int64_t y, const PixelSurface& s, int64_t sx,
                         int64_t sy) {
  return ClipRect{0, 0, TILE_SIZE, TILE_SIZE}
      .intersect(-x, -y, d.width, d.height)
      .intersect(-sx, -sy, s.width, s.height);
}

// A tile transfer between 32-bit DIB sections: the clipped block, each row
// put down by rowFn(to, from, n). When the two share pixel memory (dest is
// the sheet) the block is read whole before any of it is written, as a
// transfer within one bitmap behaves.
template <class RowFn>
void transferTile(const PixelSurface& d, int x, int y, const PixelSurface& s, int sx, int sy, RowFn&& rowFn) {
  const ClipRect c = clipTile(d, x, y, s, sx, sy);
  if (c.empty()) return;
  const int n = c.right - c.left, rows = c.bottom - c.top;
  const uint32_t* from = s.bits + (int64_t(sy) + c.top) * s.width + sx + c.left;
  uint32_t* to = d.bits + (int64_t(y) + c.top) * d.width + x + c.left;
  if (sharePixels(d, s)) {
    uint32_t block[TILE_SIZE * TILE_SIZE];
    for (int j = 0; j < rows; ++j, from += s.width) std::memcpy(block + j * n, from, size_t(n) * 4);
    for (int j = 0; j < rows; ++j, to += d.width) rowFn(to, block + j * n, n);
    return;
  }
  for (int j = 0; j < rows; ++j, from += s.width, to += d.width) rowFn(to, from, n);
}

// BitBlt SRCCOPY of one tile: all four bytes of every pixel.
inline void copyTile(const PixelKernels& k, const PixelSurface& d, int x, int y, const PixelSurface& s,
                     int sx, int sy) {
  transferTile(d, x, y, s, sx, sy, k.copyRow);
}

// TransparentBlt of one tile as documented (kKeyedCopyMatchesDocumentation):
// each pixel whose colour is not keyRgb (0xRRGGBB) copied with all four
// bytes.
inline void keyTile(const PixelKernels& k, const PixelSurface& d, int x, int y, const PixelSurface& s, int sx,
                    int sy, uint32_t keyRgb) {
  transferTile(d, x, y, s, sx, sy,
               [&](uint32_t* to, const uint32_t* from, int n) { k.keyRow(to, from, n, keyRgb); });
}

}  // namespace zentil

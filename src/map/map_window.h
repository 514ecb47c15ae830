// The window of the map that one drawing call shows, and the part of it that
// can reach the destination.
#pragma once

#include <algorithm>
#include <cstdint>

#include "map/map_data.h"

namespace zentil {

// Integer division rounding towards minus and plus infinity.
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
constexpr int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// The visible cells of one drawing call: columns firstCol <= c < endCol and
// rows firstRow <= r < endRow, from a scroll clamped to 0 and the view size.
// The end is held in 64 bits: firstCol + viewWidth + 1 may pass INT32_MAX
// before it is lowered to the map's width.
struct MapWindow {
  int32_t scrollLeft, scrollTop;
  int32_t firstCol, firstRow;
  int64_t endCol, endRow;

  bool empty() const { return firstCol >= endCol || firstRow >= endRow; }
  // Top-left destination pixel of cell (c, r), exactly:
  //   x = destX + 32 c - scrollLeft, y = destY + 32 r - scrollTop.
  int64_t cellX(int64_t c, int32_t destX) const { return int64_t(destX) + TILE_SIZE * c - scrollLeft; }
  int64_t cellY(int64_t r, int32_t destY) const { return int64_t(destY) + TILE_SIZE * r - scrollTop; }
};

//   scrollLeft = max(scrollX, 0), firstCol = scrollLeft / 32,
//   endCol = min(firstCol + viewWidth + (scrollLeft % 32 != 0), width);
// rows likewise.
inline MapWindow makeMapWindow(const MapStateRecord& map, int32_t scrollX, int32_t scrollY) {
  MapWindow w;
  w.scrollLeft = std::max(scrollX, 0);
  w.scrollTop = std::max(scrollY, 0);
  w.firstCol = w.scrollLeft / TILE_SIZE;
  w.firstRow = w.scrollTop / TILE_SIZE;
  w.endCol =
      std::min<int64_t>(int64_t(w.firstCol) + map.viewWidth + (w.scrollLeft % TILE_SIZE != 0), map.width);
  w.endRow =
      std::min<int64_t>(int64_t(w.firstRow) + map.viewHeight + (w.scrollTop % TILE_SIZE != 0), map.height);
  return w;
}

// The visible cells whose 32 x 32 block can touch a boundsWidth x
// boundsHeight destination, as [col0, col1) x [row0, row1). Cells outside it
// would draw nothing at all, so a drawing call visits only these; that keeps
// a view of INT32_MAX cells, or a huge map, as cheap as what it shows.
// Cell c touches when its block [x, x + 32) meets [0, boundsWidth), with
// x = destX + 32 c - scrollLeft; with k = scrollLeft - destX that is
//   floor(k / 32) <= c < ceil((boundsWidth + k) / 32).
struct CellRange {
  int64_t col0, col1, row0, row1;
  bool empty() const { return col0 >= col1 || row0 >= row1; }
};

inline CellRange touchingCells(const MapWindow& w, int32_t destX, int32_t destY, int64_t boundsWidth,
                               int64_t boundsHeight) {
  const int64_t kx = int64_t(w.scrollLeft) - destX;
  const int64_t ky = int64_t(w.scrollTop) - destY;
  CellRange r;
  r.col0 = std::max<int64_t>(w.firstCol, floorDiv(kx, TILE_SIZE));
  r.col1 = std::min<int64_t>(w.endCol, ceilDiv(boundsWidth + kx, TILE_SIZE));
  r.row0 = std::max<int64_t>(w.firstRow, floorDiv(ky, TILE_SIZE));
  r.row1 = std::min<int64_t>(w.endRow, ceilDiv(boundsHeight + ky, TILE_SIZE));
  if (boundsWidth <= 0 || boundsHeight <= 0) r.col1 = r.col0;
  return r;
}

}  // namespace zentil

// Fuzzes the map loader with arbitrary file contents, then the window maths
// of map drawing with arguments taken from the same bytes. Any crash,
// sanitizer finding or broken invariant (a trap) is a fault.
#include <zentil.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/library_state.h"
#include "map/map_data.h"
#include "map/map_window.h"

namespace {

using namespace zentil;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

int32_t readInt(const uint8_t* data, size_t size, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(at + i < size ? data[at + i] : 0) << (8 * i);
  return int32_t(v);
}

// The cells that a drawing call would visit must each touch the
// destination and lie inside the map and the visible window; the cells just
// outside the range must not touch it.
void checkWindow(const uint8_t* data, size_t size) {
  MapStateRecord map = LibraryState.mapState;
  map.viewWidth = readInt(data, size, size - 4);
  map.viewHeight = readInt(data, size, size - 8);
  const int32_t scrollX = readInt(data, size, size - 12), scrollY = readInt(data, size, size - 16);
  const int32_t destX = readInt(data, size, size - 20), destY = readInt(data, size, size - 24);
  const int64_t boundsW = readInt(data, size, size - 28) & 0xFFFF,
                boundsH = readInt(data, size, size - 32) & 0xFFFF;
  const MapWindow w = makeMapWindow(map, scrollX, scrollY);
  require(w.scrollLeft >= 0 && w.scrollTop >= 0 && w.firstCol >= 0 && w.firstRow >= 0);
  require(w.endCol <= map.width && w.endRow <= map.height);
  const CellRange r = touchingCells(w, destX, destY, boundsW, boundsH);
  if (r.empty()) return;
  require(r.col0 >= w.firstCol && r.col1 <= w.endCol && r.row0 >= w.firstRow && r.row1 <= w.endRow);
  auto touchesX = [&](int64_t c) { return w.cellX(c, destX) > -TILE_SIZE && w.cellX(c, destX) < boundsW; };
  auto touchesY = [&](int64_t rr) { return w.cellY(rr, destY) > -TILE_SIZE && w.cellY(rr, destY) < boundsH; };
  require(touchesX(r.col0) && touchesX(r.col1 - 1) && touchesY(r.row0) && touchesY(r.row1 - 1));
  require(r.col0 == w.firstCol || !touchesX(r.col0 - 1));
  require(r.col1 == w.endCol || !touchesX(r.col1));
  require(r.row0 == w.firstRow || !touchesY(r.row0 - 1));
  require(r.row1 == w.endRow || !touchesY(r.row1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = (InitLibraryState(), true);
  (void)initialised;
  MemoryMapSource source(data, size);
  const int loaded = loadMapFrom(source, &std::malloc);
  const MapStateRecord& map = LibraryState.mapState;
  if (loaded) {
    // A loaded map is exactly the file's cells from offset 8 on.
    require(map.cells && map.width >= 0 && map.height >= 0);
    const uint64_t bytes = 4 * uint64_t(map.width) * uint64_t(map.height);
    require(bytes <= uint64_t(INT32_MAX) && 8 + bytes <= size);
    require(std::memcmp(map.cells, data + 8, size_t(bytes)) == 0);
    const int32_t cols[] = {-1, 0, map.width - 1, map.width, INT32_MIN, INT32_MAX};
    for (int32_t col : cols)
      for (int32_t row : {-1, 0, map.height - 1, map.height}) {
        const bool inside = col >= 0 && row >= 0 && col < map.width && row < map.height;
        const int all = tmlHitTestAll(col, row), left = tmlHitTestLeft(col, row), up = tmlHitTestUp(col, row);
        if (!inside) {
          require(all == 0 && left == 0 && up == 0);
          continue;
        }
        const uint8_t flags = map.cells[int64_t(row) * map.width + col].flags;
        require(all == !(flags & CELL_HIT_ALL) && left == !(flags & CELL_HIT_LEFT) &&
                up == !(flags & CELL_HIT_UP));
      }
    checkWindow(data, size);
  } else {
    require(map.cells == nullptr);
    require(tmlHitTestAll(0, 0) == 0);
  }
  releaseMapCells();
  return 0;
}

// The hit overlay: tints the visible cells that carry the hit-all flag.
#include "frame/platform.h"
#include "frame/reasons.h"
#include "map/map_window.h"
#include "pixel/clip.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

extern "C" int ZENTIL_CALL tmlDrawHitJudge(HBITMAP dest, int scrollX, int scrollY, int destX, int destY,
                                           int r, int g, int b) {
  const CallName scope("tmlDrawHitJudge");
  // Shared for the whole overlay: the map and the view size stay as they are.
  const std::shared_lock lock(settingsLock());
  const MapStateRecord& map = LibraryState.mapState;
  if (!map.cells) {
    reportNoMap();
    return 0;
  }
  const MapWindow window = makeMapWindow(map, scrollX, scrollY);
  if (window.empty() || !dest) return 1;
  // Only 32-bit surfaces with addressable pixels are tinted; the description
  // cannot change during the call, so it is read once.
  PixelSurface s;
  if (!describeSurface(dest, &s)) return 1;
  const CellRange cells = touchingCells(window, destX, destY, s.width, s.height);
  // The tint is pxlAddColor's: each of red, green and blue raised by its
  // amount and capped at 255, alpha kept.
  const uint32_t add = uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
  const ColorRowFn tint = activeKernels().addColor;
  // The tint reads and writes the pixels behind GDI's back.
  finishPendingGdiDrawing();

  for (int64_t row = cells.row0; row < cells.row1; ++row) {
    const MapCell* cellRow = map.cells + row * map.width;
    const int y = int(window.cellY(row, destY));
    for (int64_t col = cells.col0; col < cells.col1; ++col) {
      if (!(cellRow[col].flags & CELL_HIT_ALL)) continue;
      const ClipRect clip =
          ClipRectToBounds(int(window.cellX(col, destX)), y, TILE_SIZE, TILE_SIZE, s.width, s.height);
      if (clip.empty()) continue;
      uint32_t* line = s.bits + int64_t(clip.top) * s.width + clip.left;
      const int n = clip.right - clip.left;
      for (int py = clip.top; py < clip.bottom; ++py, line += s.width) tint(line, n, add);
    }
  }
  return 1;
}

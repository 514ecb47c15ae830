// Map drawing the plain way: every tile through a transfer of its own. The
// library draws by drawMapPass (map_draw.h), which must give exactly these
// pixels and results; this is the reference the tests hold it to, and the
// tile-by-tile frame the map benchmark times beside it.
#pragma once

#include "frame/memory_dc.h"
#include "map/map_draw.h"
#include "map/map_window.h"
#include "map/tile_animation.h"
#include "map/tile_transfer.h"

namespace zentil {
namespace perTile {

// One tile from a sheet to (x, y) of dest through two memory device
// contexts made for this tile alone (one, when dest is the sheet itself): a
// plain copy, or, when keyed, one that leaves out the sheet's pixels of the
// key colour. A tile whose contexts cannot be made, or whose bitmaps cannot
// be selected, is not drawn.
inline void gdiTileTransfer(HBITMAP dest, HBITMAP sheet, int x, int y, uint8_t tile, bool keyed,
                            COLORREF key) {
  const TransferDcs dcs(dest, sheet);
  if (!dcs.ok()) return;
  if (keyed) {
    TransparentBlt(dcs.dest(), x, y, TILE_SIZE, TILE_SIZE, dcs.source(), tileLeft(tile), tileTop(tile),
                   TILE_SIZE, TILE_SIZE, key);
  } else {
    BitBlt(dcs.dest(), x, y, TILE_SIZE, TILE_SIZE, dcs.source(), tileLeft(tile), tileTop(tile), SRCCOPY);
  }
}

// An upper tile, colour-keyed or blended as the colour-key flag says at the
// moment it is drawn.
inline void drawUpperTile(HBITMAP dest, HBITMAP upperTiles, int x, int y, uint8_t tile) {
  if (LibraryState.colorKeyFlag != 0) {
    if (upperTiles) gdiTileTransfer(dest, upperTiles, x, y, tile, true, tmlGetColorKey());
  } else {
    pxlDraw32(dest, x, y, upperTiles, tileLeft(tile), tileTop(tile), TILE_SIZE, TILE_SIZE, 255);
  }
}

}  // namespace perTile

inline int drawMapPassPerTile(MapPass pass, HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX,
                              int scrollY, int destX, int destY) {
  const MapStateRecord& map = LibraryState.mapState;
  if (!map.cells) return 0;
  const MapWindow window = makeMapWindow(map, scrollX, scrollY);
  if (window.empty() || !dest) return 1;
  const BITMAP bm = describeBitmap(dest);
  const CellRange cells = touchingCells(window, destX, destY, bm.bmWidth, bm.bmHeight);
  if (cells.empty()) return 1;

  const bool priorityPass = pass == MapPass::Priority;
  const TileFrames frames;
  for (int64_t r = cells.row0; r < cells.row1; ++r) {
    const MapCell* row = map.cells + r * map.width;
    const int y = int(window.cellY(r, destY));
    for (int64_t c = cells.col0; c < cells.col1; ++c) {
      // An animated tile is drawn as its frame at the map time.
      const MapCell cell = frames.active() ? frames.shown(row[c]) : row[c];
      const int x = int(window.cellX(c, destX));
      if (!priorityPass && lowerTiles)
        perTile::gdiTileTransfer(dest, lowerTiles, x, y, cell.lowerTile, false, 0);
      const bool priority = (cell.flags & CELL_PRIORITY) != 0;
      if (cell.upperTile != 0 && priority == priorityPass)
        perTile::drawUpperTile(dest, upperTiles, x, y, cell.upperTile);
    }
  }
  return 1;
}

}  // namespace zentil

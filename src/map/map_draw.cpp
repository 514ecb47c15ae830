// Drawing the map's layers: the lower layer and the ordinary upper tiles,
// then, in a second pass, the priority upper tiles.
//
// A call describes its destination and sheets once. Between 32-bit top-down
// DIB sections the tiles go straight onto the pixels: the lower tile as a
// clipped copy of rows, the blended upper tile through the blend's own walk
// and row function, the colour-keyed one by the documented rule where the
// platform follows it. Everything else goes through the platform's
// transfers, on one set of device contexts for the whole call. Either way
// each tile gives the pixels its own transfer would, in the same order.
#include "map/map_draw.h"

#include "map/call_dcs.h"
#include "map/map_window.h"
#include "map/tile_transfer.h"
#include "pixel/kernels.h"

namespace zentil {
namespace {

// Tile i of a sheet: column i & 15, row i >> 4, 32 pixels each.
inline int tileLeft(uint8_t tile) { return (tile & 15) * TILE_SIZE; }
inline int tileTop(uint8_t tile) { return (tile >> 4) * TILE_SIZE; }

// The key as the pixels hold it, 0xRRGGBB, from its COLORREF 0x00BBGGRR.
inline uint32_t keyRgb(COLORREF key) { return (key & 0xFF) << 16 | (key & 0xFF00) | ((key >> 16) & 0xFF); }

// The tiles of one drawing call.
class TilePainter {
 public:
  TilePainter(HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles)
      : dcs_(dest), lowerTiles_(lowerTiles), upperTiles_(upperTiles), blendRow_(activeKernels().alphaBlend) {
    // The blend sees the bitmaps as pxlDraw32 does: any 32-bit bitmap with
    // addressable pixels, whichever row comes first.
    blendable_ = describeSurface(dest, &destBlend_) && describeSurface(upperTiles, &upperBlend_);
  }

  // The lower tile of a cell.
  void lower(int x, int y, uint8_t tile) {
    const CallDcs::Pair held = dcs_.hold(lowerTiles_);
    if (!held) return;
    if (held.dest->direct && held.sheet->direct) {
      beforePixels();
      copyTile(held.dest->pixels, x, y, held.sheet->pixels, tileLeft(tile), tileTop(tile));
    } else {
      BitBlt(held.dest->dc, x, y, TILE_SIZE, TILE_SIZE, held.sheet->dc, tileLeft(tile), tileTop(tile),
             SRCCOPY);
      platformDrew_ = true;
    }
  }

  // An upper tile, colour-keyed or blended as the colour-key flag says at
  // the moment it is drawn.
  void upper(int x, int y, uint8_t tile) {
    if (LibraryState.colorKeyFlag != 0) {
      if (upperTiles_) keyed(x, y, tile, tmlGetColorKey());
    } else {
      blended(x, y, tile);
    }
  }

  // A cell's lower tile and then its upper tile. Where both tiles lie inside
  // their sheets, all three bitmaps are direct and no sheet shares the
  // destination's pixels, each row is finished while it is in the cache:
  // the lower row copied, then the upper row drawn over it. Both transfers
  // clip to the same part of the destination then, so this leaves what the
  // two tile transfers leave.
  void lowerThenUpper(int x, int y, uint8_t lowerTile, uint8_t upperTile) {
    const int lsx = tileLeft(lowerTile), lsy = tileTop(lowerTile);
    const int usx = tileLeft(upperTile), usy = tileTop(upperTile);
    const CallDcs::Pair low = dcs_.hold(lowerTiles_);
    if (low && low.dest->direct && low.sheet->direct && blockInside(low.sheet->pixels, lsx, lsy) &&
        !sharePixels(low.dest->pixels, low.sheet->pixels)) {
      const PixelSurface& d = low.dest->pixels;
      const PixelSurface& l = low.sheet->pixels;
      if (LibraryState.colorKeyFlag == 0) {
        if (blendable_ && blockInside(upperBlend_, usx, usy) && !sharePixels(d, upperBlend_)) {
          beforePixels();
          // The walk starts at the block's first row and column on the
          // destination, tile row max(0, -y) and column max(0, -x), and
          // visits its rows in order; the lower rows go along with them.
          const uint32_t* lowerRow =
              l.bits + (int64_t(lsy) + std::max(0, -y)) * l.width + lsx + std::max(0, -x);
          walkTwoSurface(destBlend_, x, y, upperBlend_, usx, usy, TILE_SIZE, TILE_SIZE,
                         [&](uint32_t* dst, const uint32_t* src, int n, bool ordered) {
                           copyRow(dst, lowerRow, n);
                           lowerRow += l.width;
                           (ordered ? scalar::alphaBlend : blendRow_)(dst, src, n, 255);
                         });
          return;
        }
      } else if constexpr (kKeyedCopyMatchesDocumentation) {
        const COLORREF key = tmlGetColorKey();
        const CallDcs::Pair up = upperTiles_ ? dcs_.hold(upperTiles_) : CallDcs::Pair{nullptr, nullptr};
        if (up && up.sheet->direct && blockInside(up.sheet->pixels, usx, usy) &&
            !sharePixels(d, up.sheet->pixels)) {
          beforePixels();
          copyAndKeyTile(d, x, y, l, lsx, lsy, up.sheet->pixels, usx, usy, keyRgb(key));
          return;
        }
      }
    }
    lower(x, y, lowerTile);
    upper(x, y, upperTile);
  }

 private:
  // TransparentBlt, or the documented rule on the pixels where the platform
  // follows it.
  void keyed(int x, int y, uint8_t tile, COLORREF key) {
    const CallDcs::Pair held = dcs_.hold(upperTiles_);
    if (!held) return;
    if (kKeyedCopyMatchesDocumentation && held.dest->direct && held.sheet->direct) {
      beforePixels();
      keyTile(held.dest->pixels, x, y, held.sheet->pixels, tileLeft(tile), tileTop(tile), keyRgb(key));
    } else {
      TransparentBlt(held.dest->dc, x, y, TILE_SIZE, TILE_SIZE, held.sheet->dc, tileLeft(tile), tileTop(tile),
                     TILE_SIZE, TILE_SIZE, key);
      platformDrew_ = true;
    }
  }

  // pxlDraw32(dest, x, y, upperTiles, tile's corner, 32, 32, 255): the same
  // walk and row functions, a row that reads what it has just written going
  // pixel by pixel. Nothing unless both are 32-bit with addressable pixels.
  void blended(int x, int y, uint8_t tile) {
    if (!blendable_) return;
    beforePixels();
    const BlendRowFn rowFn = blendRow_;
    walkTwoSurface(destBlend_, x, y, upperBlend_, tileLeft(tile), tileTop(tile), TILE_SIZE, TILE_SIZE,
                   [rowFn](uint32_t* d, const uint32_t* s, int n, bool ordered) {
                     (ordered ? scalar::alphaBlend : rowFn)(d, s, n, 255);
                   });
  }

  // The platform may hold back what it was asked to draw until it is
  // flushed, so pixels are read or written only after a flush: once before
  // the first, and again after every transfer of the platform's.
  void beforePixels() {
    if (flushed_ && !platformDrew_) return;
    GdiFlush();
    flushed_ = true;
    platformDrew_ = false;
  }

  CallDcs dcs_;
  HBITMAP lowerTiles_, upperTiles_;
  BlendRowFn blendRow_;
  bool blendable_ = false;
  PixelSurface destBlend_ = {}, upperBlend_ = {};
  bool flushed_ = false, platformDrew_ = false;
};

}  // namespace

int drawMapPass(MapPass pass, HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX, int scrollY,
                int destX, int destY) {
  const MapStateRecord& map = LibraryState.mapState;
  if (!map.cells) return 0;
  const MapWindow window = makeMapWindow(map, scrollX, scrollY);
  // Nothing reaches a null or undescribable destination (its bounds read as
  // 0 x 0), so such a call has no cell to visit.
  if (window.empty() || !dest) return 1;
  const BITMAP bm = describeBitmap(dest);
  const CellRange cells = touchingCells(window, destX, destY, bm.bmWidth, bm.bmHeight);
  if (cells.empty()) return 1;

  const bool priorityPass = pass == MapPass::Priority;
  if (priorityPass) lowerTiles = nullptr;
  TilePainter painter(dest, lowerTiles, upperTiles);
  for (int64_t r = cells.row0; r < cells.row1; ++r) {
    const MapCell* row = map.cells + r * map.width;
    // Every visited cell touches the destination, so its position lies
    // within (-32, bounds) and fits in an int.
    const int y = int(window.cellY(r, destY));
    for (int64_t c = cells.col0; c < cells.col1; ++c) {
      const MapCell cell = row[c];
      const int x = int(window.cellX(c, destX));
      const bool priority = (cell.flags & CELL_PRIORITY) != 0;
      const bool upper = cell.upperTile != 0 && priority == priorityPass;
      if (lowerTiles && upper) {
        painter.lowerThenUpper(x, y, cell.lowerTile, cell.upperTile);
      } else if (lowerTiles) {
        painter.lower(x, y, cell.lowerTile);
      } else if (upper) {
        painter.upper(x, y, cell.upperTile);
      }
    }
  }
  return 1;
}

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL tmlDrawMap(HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX, int scrollY,
                           int destX, int destY) {
  return drawMapPass(MapPass::LowerAndOrdinary, dest, lowerTiles, upperTiles, scrollX, scrollY, destX, destY);
}

int ZENTIL_CALL tmlDrawPriorityMap(HBITMAP dest, HBITMAP upperTiles, int scrollX, int scrollY, int destX,
                                   int destY) {
  return drawMapPass(MapPass::Priority, dest, nullptr, upperTiles, scrollX, scrollY, destX, destY);
}

}  // extern "C"

// Drawing the map's layers: the lower layer and the ordinary upper tiles,
// then, in a second pass, the priority upper tiles.
//
// A call describes its destination and sheets once. Between 32-bit top-down
// DIB sections the tiles go straight onto the pixels: the lower tile as a
// clipped copy of rows, the blended upper tile placed and blended as
// pxlDraw32 does, the colour-keyed one by the documented rule where the
// platform follows it; the rows are drawn by the active kernel set's
// functions. Everything else goes through the platform's transfers, on one
// set of device contexts for the whole call. Either way every pixel ends as
// the tile transfers, one after the other, leave it.
#include "map/map_draw.h"

#include <algorithm>
#include <array>
#include <climits>

#include "frame/reasons.h"
#include "map/call_dcs.h"
#include "map/map_window.h"
#include "map/tile_animation.h"
#include "map/tile_transfer.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

namespace zentil {
namespace {

// A colour-keyed upper tile left to the platform's TransparentBlt.
struct KeyedTile {
  int x;
  uint8_t tile;
  COLORREF key;
};

// The tiles of one drawing call.
class TilePainter {
 public:
  TilePainter(HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles)
      : dcs_(dest),
        lowerTiles_(lowerTiles),
        upperTiles_(upperTiles),
        kernels_(activeKernels()),
        blend_(alphaBlendOf(kernels_)) {
    // The blend sees the bitmaps as pxlDraw32 does: any 32-bit bitmap with
    // addressable pixels, whichever row comes first.
    PixelSurface lower = {};
    const bool destPixels = describeSurface(dest, &destBlend_);
    const bool upperPixels = describeSurface(upperTiles, &upperBlend_);
    const bool lowerPixels = describeSurface(lowerTiles, &lower);
    blendable_ = destPixels && upperPixels;
    blendShared_ = blendable_ && sharePixels(destBlend_, upperBlend_);
    sharing_ = (lowerTiles && lowerTiles == dest) || (upperTiles && upperTiles == dest) || blendShared_ ||
               (destPixels && lowerPixels && sharePixels(destBlend_, lower));
  }

  // True when the destination is, or shares pixels with, a sheet. Then
  // each tile must be drawn from the sheet as the tiles before it left it,
  // so tiles are drawn one after the other (drawCell); otherwise a row of
  // cells may be drawn as a band (drawBand).
  bool sharing() const { return sharing_; }

  // One cell: its lower tile, when drawLower, then its upper tile, when
  // drawUpper.
  void drawCell(int x, int y, const MapCell& cell, bool drawLower, bool drawUpper) {
    if (drawLower) lower(x, y, cell.lowerTile);
    if (drawUpper) upper(x, y, cell.upperTile);
  }

  // A row of cells at y, from the left: the lower tiles (when drawLower)
  // and the upper tiles of the cells that upperOf says have one in this
  // pass. Tiles of different cells in a row cover different columns (on a
  // bottom-up destination too, where the blend's rows are those of another
  // row of cells), rows of cells are drawn in order, and no sheet shares the
  // destination's pixels, so only the order within a cell matters. The
  // platform's lower tiles are drawn first and its colour-keyed upper tiles
  // last; the tiles put on the pixels are first listed as runs of rows and
  // then drawn (drawRuns).
  template <class UpperOf>
  void drawBand(const MapCell* cells, int count, const int* xs, int y, bool drawLower, UpperOf upperOf) {
    int keyedCount = 0;
    bool listed = false, platformLower = false;
    // The contexts are the call's: made at its first lower tile, the same
    // for every later one.
    const CallDcs::Pair low = drawLower ? dcs_.hold(lowerTiles_) : CallDcs::Pair{nullptr, nullptr};
    for (int i = 0; i < count; ++i) hasLower_[i] = hasUpper_[i] = false;
    for (int i = 0; low && i < count; ++i) {
      const uint8_t t = cells[i].lowerTile;
      if (low.dest->direct && low.sheet->direct) {
        listed |= hasLower_[i] =
            tileRun(RunOp::Copy, low.dest->pixels, xs[i], y, low.sheet->pixels, t, 0, &lowerRuns_[i]);
      } else {
        BitBlt(low.dest->dc, xs[i], y, TILE_SIZE, TILE_SIZE, low.sheet->dc, tileLeft(t), tileTop(t), SRCCOPY);
        platformLower = true;
      }
    }
    for (int i = 0; i < count; ++i) {
      if (!upperOf(cells[i])) continue;
      const uint8_t t = cells[i].upperTile;
      if (LibraryState.colorKeyFlag != 0) {
        if (!upperTiles_) continue;
        const COLORREF key = colorKeyRef();
        const CallDcs::Pair held = dcs_.hold(upperTiles_);
        if (!held) continue;
        if (kKeyedCopyMatchesDocumentation && held.dest->direct && held.sheet->direct) {
          listed |= hasUpper_[i] = tileRun(RunOp::Key, held.dest->pixels, xs[i], y, held.sheet->pixels, t,
                                           keyRgb(key), &upperRuns_[i]);
        } else {
          keyed_[keyedCount++] = {xs[i], t, key};
        }
      } else if (blendable_) {
        // pxlDraw32(dest, x, y, upperTiles, tile's corner, 32, 32, 255),
        // placed as that call places it; the surfaces share no pixels here.
        const TwoSurfaceRows r =
            placeTwoSurface(destBlend_, xs[i], y, upperBlend_, tileLeft(t), tileTop(t), TILE_SIZE, TILE_SIZE);
        if (r.empty()) continue;
        upperRuns_[i] = {.dst = r.dst,
                         .under = r.dst,
                         .src = r.src,
                         .dstStride = r.dstStride,
                         .underStride = r.dstStride,
                         .srcStride = r.srcStride,
                         .n = r.n,
                         .rows = r.rows,
                         .keyRgb = 0,
                         .op = RunOp::Blend};
        listed = hasUpper_[i] = true;
      }
    }
    if (platformLower) platformDrew_ = true;
    if (listed) {
      beforePixels();
      drawRuns(count);
    }
    for (int i = 0; i < keyedCount; ++i) {
      const CallDcs::Pair held = dcs_.hold(upperTiles_);
      const KeyedTile& k = keyed_[i];
      TransparentBlt(held.dest->dc, k.x, y, TILE_SIZE, TILE_SIZE, held.sheet->dc, tileLeft(k.tile),
                     tileTop(k.tile), TILE_SIZE, TILE_SIZE, k.key);
      platformDrew_ = true;
    }
  }

  // The most cells drawBand takes at once.
  static constexpr int kBandCells = 64;

 private:
  // The run of a copy or keyed copy of one tile between two top-down
  // surfaces, clipped to both; false when nothing of it is left. A keyed
  // tile goes over what the destination holds.
  static bool tileRun(RunOp op, const PixelSurface& d, int x, int y, const PixelSurface& s, uint8_t tile,
                      uint32_t key, RowRun* out) {
    const int sx = tileLeft(tile), sy = tileTop(tile);
    const ClipRect c = clipTile(d, x, y, s, sx, sy);
    if (c.empty()) return false;
    uint32_t* to = d.bits + (int64_t(y) + c.top) * d.width + x + c.left;
    const uint32_t* from = s.bits + (int64_t(sy) + c.top) * s.width + sx + c.left;
    const bool copy = op == RunOp::Copy;
    *out = {.dst = to,
            .under = copy ? from : to,
            .src = copy ? nullptr : from,
            .dstStride = d.width,
            .underStride = copy ? s.width : d.width,
            .srcStride = copy ? 0 : s.width,
            .n = c.right - c.left,
            .rows = c.bottom - c.top,
            .keyRgb = key,
            .op = op};
    return true;
  }

  // The listed runs of a band's count cells. A cell with a lower tile whose
  // upper tile, if any, covers the same pixels writes each of its rows once,
  // from the sheets; those cells are drawn a destination row at a time
  // across the band, so the destination is written from left to right, as
  // the processor streams it best. The others (an upper tile alone, or one
  // clipped apart from its lower tile) are drawn a tile at a time, the
  // blended upper tiles as pxlDraw32 blends them.
  void drawRuns(int count) {
    int across = 0, single = 0, blends = 0;
    for (int i = 0; i < count; ++i) {
      const RowRun* l = hasLower_[i] ? &lowerRuns_[i] : nullptr;
      const RowRun* u = hasUpper_[i] ? &upperRuns_[i] : nullptr;
      if (l && (!u || samePixels(*l, *u))) {
        RowRun& a = across_[across++];
        a = *l;
        if (u) a.src = u->src, a.srcStride = u->srcStride, a.keyRgb = u->keyRgb, a.op = u->op;
        continue;
      }
      if (l) single_[single++] = *l;
      if (u && u->op == RunOp::Blend) {
        blendRuns_[blends++] = u;
      } else if (u) {
        single_[single++] = *u;
      }
    }
    if (single) kernels_.drawRuns(single_.data(), single, false);
    for (int j = 0; j < blends; ++j) {
      const RowRun& u = *blendRuns_[j];
      blendPlaced({u.dst, u.src, u.n, u.rows, u.dstStride, u.srcStride}, false, 255, blend_);
    }
    if (across) kernels_.drawRuns(across_.data(), across, true);
  }

  // An upper run that puts its rows on the same pixels as the lower run, so
  // that each upper row can be drawn over the lower tile's row as it is
  // copied.
  static bool samePixels(const RowRun& l, const RowRun& u) {
    return l.dst == u.dst && l.rows == u.rows && l.n == u.n;
  }

  // The lower tile of a cell.
  void lower(int x, int y, uint8_t tile) {
    const CallDcs::Pair held = dcs_.hold(lowerTiles_);
    if (!held) return;
    if (held.dest->direct && held.sheet->direct) {
      beforePixels();
      copyTile(kernels_, held.dest->pixels, x, y, held.sheet->pixels, tileLeft(tile), tileTop(tile));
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
      if (upperTiles_) keyed(x, y, tile, colorKeyRef());
    } else {
      blended(x, y, tile);
    }
  }

  // TransparentBlt, or the documented rule on the pixels where the platform
  // follows it.
  void keyed(int x, int y, uint8_t tile, COLORREF key) {
    const CallDcs::Pair held = dcs_.hold(upperTiles_);
    if (!held) return;
    if (kKeyedCopyMatchesDocumentation && held.dest->direct && held.sheet->direct) {
      beforePixels();
      keyTile(kernels_, held.dest->pixels, x, y, held.sheet->pixels, tileLeft(tile), tileTop(tile),
              keyRgb(key));
    } else {
      TransparentBlt(held.dest->dc, x, y, TILE_SIZE, TILE_SIZE, held.sheet->dc, tileLeft(tile), tileTop(tile),
                     TILE_SIZE, TILE_SIZE, key);
      platformDrew_ = true;
    }
  }

  // pxlDraw32(dest, x, y, upperTiles, tile's corner, 32, 32, 255): placed
  // and blended as that call does. Nothing unless both are 32-bit with
  // addressable pixels.
  void blended(int x, int y, uint8_t tile) {
    if (!blendable_) return;
    const TwoSurfaceRows r =
        placeTwoSurface(destBlend_, x, y, upperBlend_, tileLeft(tile), tileTop(tile), TILE_SIZE, TILE_SIZE);
    if (r.empty()) return;
    beforePixels();
    blendPlaced(r, blendShared_, 255, blend_);
  }

  // The platform may hold back what it was asked to draw until it is
  // flushed, so pixels are read or written only after a flush: once before
  // the first, and again after every transfer of the platform's.
  void beforePixels() {
    if (flushed_ && !platformDrew_) return;
    finishPendingGdiDrawing();
    flushed_ = true;
    platformDrew_ = false;
  }

  CallDcs dcs_;
  HBITMAP lowerTiles_, upperTiles_;
  const PixelKernels& kernels_;
  TwoSurfaceBlend blend_;
  bool blendable_ = false, blendShared_ = false, sharing_ = false;
  PixelSurface destBlend_ = {}, upperBlend_ = {};
  bool flushed_ = false, platformDrew_ = false;
  // A band's runs by cell, then sorted for drawing.
  std::array<RowRun, kBandCells> lowerRuns_, upperRuns_, across_, single_;
  std::array<bool, kBandCells> hasLower_, hasUpper_;
  std::array<const RowRun*, kBandCells> blendRuns_;
  std::array<KeyedTile, kBandCells> keyed_;
};

}  // namespace

int drawMapPass(MapPass pass, HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX, int scrollY,
                int destX, int destY) {
  // Shared for the whole pass: the map, the view size and the colour key
  // stay as they are until it ends.
  const std::shared_lock lock(settingsLock());
  const MapStateRecord& map = LibraryState.mapState;
  if (!map.cells) {
    reportNoMap();
    return 0;
  }
  const MapWindow window = makeMapWindow(map, scrollX, scrollY);
  // Nothing reaches a null or undescribable destination (its bounds read as
  // 0 x 0), so such a call has no cell to visit.
  if (window.empty() || !dest) return 1;
  const BITMAP bm = describeBitmap(dest);
  const CellRange cells = touchingCells(window, destX, destY, bm.bmWidth, bm.bmHeight);
  if (cells.empty()) return 1;

  const bool priorityPass = pass == MapPass::Priority;
  const bool drawLower = !priorityPass && lowerTiles;
  const auto hasUpper = [priorityPass](const MapCell& cell) {
    const bool priority = (cell.flags & CELL_PRIORITY) != 0;
    return cell.upperTile != 0 && priority == priorityPass;
  };
  TilePainter painter(dest, drawLower ? lowerTiles : nullptr, upperTiles);
  // Animated tiles are drawn as the frame the map time selects; an upper
  // frame is never 0, so the cells with an upper tile stay the same.
  const TileFrames frames;
  for (int64_t r = cells.row0; r < cells.row1; ++r) {
    const MapCell* row = map.cells + r * map.width;
    // Every visited cell touches the destination, so its position lies
    // within (-32, bounds) and fits in an int.
    const int y = int(window.cellY(r, destY));
    if (painter.sharing()) {
      for (int64_t c = cells.col0; c < cells.col1; ++c) {
        const MapCell cell = frames.active() ? frames.shown(row[c]) : row[c];
        painter.drawCell(int(window.cellX(c, destX)), y, cell, drawLower, hasUpper(cell));
      }
      continue;
    }
    for (int64_t c0 = cells.col0; c0 < cells.col1; c0 += TilePainter::kBandCells) {
      const int count = int(std::min<int64_t>(cells.col1 - c0, TilePainter::kBandCells));
      int xs[TilePainter::kBandCells];
      for (int i = 0; i < count; ++i) xs[i] = int(window.cellX(c0 + i, destX));
      const MapCell* band = row + c0;
      MapCell shown[TilePainter::kBandCells];
      if (frames.active()) {
        for (int i = 0; i < count; ++i) shown[i] = frames.shown(band[i]);
        band = shown;
      }
      painter.drawBand(band, count, xs, y, drawLower, hasUpper);
    }
  }
  return 1;
}

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL tmlDrawMap(HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX, int scrollY,
                           int destX, int destY) {
  const CallName scope("tmlDrawMap");
  return drawMapPass(MapPass::LowerAndOrdinary, dest, lowerTiles, upperTiles, scrollX, scrollY, destX, destY);
}

int ZENTIL_CALL tmlDrawPriorityMap(HBITMAP dest, HBITMAP upperTiles, int scrollX, int scrollY, int destX,
                                   int destY) {
  const CallName scope("tmlDrawPriorityMap");
  return drawMapPass(MapPass::Priority, dest, nullptr, upperTiles, scrollX, scrollY, destX, destY);
}

}  // extern "C"

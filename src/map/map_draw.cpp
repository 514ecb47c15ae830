// Drawing the map's layers: the lower layer and the ordinary upper tiles,
// then, in a second pass, the priority upper tiles.
//
// A call describes its destination and sheets once. Between 32-bit top-down
// DIB sections the tiles go straight onto the pixels: the lower tile as a
// clipped copy of rows, the blended upper tile through the blend's own walk
// and row function, the colour-keyed one by the documented rule where the
// platform follows it. Everything else goes through the platform's
// transfers, on one set of device contexts for the whole call. Either way
// every pixel ends as the tile transfers, one after the other, leave it.
#include "map/map_draw.h"

#include <algorithm>
#include <array>
#include <climits>

#include "frame/reasons.h"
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

// A tile put down on the pixels, described by the rows it covers: rows
// first <= y < first + rows of the destination's memory, n pixels each,
// row first + k from src + k * srcStride to dst + k * dstStride.
struct RowRun {
  enum class Op : uint8_t { Copy, Blend, Key };
  Op op = Op::Copy;
  bool ordered = false;  // the blend's rows read what they write: pixel by pixel
  int n = 0;
  int32_t first = 0, rows = 0;
  int32_t dstStride = 0, srcStride = 0;
  uint32_t key = 0;  // 0xRRGGBB
  uint32_t* dst = nullptr;
  const uint32_t* src = nullptr;
};

// The run of a copy or keyed copy of one tile between two top-down
// surfaces, clipped to both; false when nothing of it is left.
inline bool tileRun(RowRun::Op op, const PixelSurface& d, int x, int y, const PixelSurface& s, uint8_t tile,
                    uint32_t key, RowRun* out) {
  const int sx = tileLeft(tile), sy = tileTop(tile);
  const TileClip c = clipTile(d, x, y, s, sx, sy);
  if (c.empty()) return false;
  *out = {.op = op,
          .n = c.i1 - c.i0,
          .first = y + c.j0,
          .rows = c.j1 - c.j0,
          .dstStride = d.width,
          .srcStride = s.width,
          .key = key,
          .dst = d.bits + (int64_t(y) + c.j0) * d.width + x + c.i0,
          .src = s.bits + (int64_t(sy) + c.j0) * s.width + sx + c.i0};
  return true;
}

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
        blendRow_(activeKernels().alphaBlend),
        blendOnto_(activeKernels().alphaBlendOnto) {
    // The blend sees the bitmaps as pxlDraw32 does: any 32-bit bitmap with
    // addressable pixels, whichever row comes first.
    PixelSurface lower = {};
    const bool destPixels = describeSurface(dest, &destBlend_);
    const bool upperPixels = describeSurface(upperTiles, &upperBlend_);
    const bool lowerPixels = describeSurface(lowerTiles, &lower);
    blendable_ = destPixels && upperPixels;
    sharing_ = (lowerTiles && lowerTiles == dest) || (upperTiles && upperTiles == dest) ||
               (destPixels && upperPixels && sharePixels(destBlend_, upperBlend_)) ||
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
    int lowerCount = 0, upperCount = 0, keyedCount = 0;
    bool platformLower = false;
    // The contexts are the call's: made at its first lower tile, the same
    // for every later one.
    const CallDcs::Pair low = drawLower ? dcs_.hold(lowerTiles_) : CallDcs::Pair{nullptr, nullptr};
    for (int i = 0; i < count; ++i) lowerRunOf_[i] = upperRunOf_[i] = -1;
    for (int i = 0; low && i < count; ++i) {
      const uint8_t t = cells[i].lowerTile;
      if (low.dest->direct && low.sheet->direct) {
        if (tileRun(RowRun::Op::Copy, low.dest->pixels, xs[i], y, low.sheet->pixels, t, 0,
                    &lowerRuns_[lowerCount]))
          lowerRunOf_[i] = int16_t(lowerCount++);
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
          if (tileRun(RowRun::Op::Key, held.dest->pixels, xs[i], y, held.sheet->pixels, t, keyRgb(key),
                      &upperRuns_[upperCount]))
            upperRunOf_[i] = int16_t(upperCount++);
        } else {
          keyed_[keyedCount++] = {xs[i], t, key};
        }
      } else if (blendable_) {
        // pxlDraw32(dest, x, y, upperTiles, tile's corner, 32, 32, 255):
        // its walk gives the rows, recorded here and blended below.
        RowRun run{.op = RowRun::Op::Blend, .dstStride = destBlend_.width, .srcStride = upperBlend_.width};
        int rows = 0;
        walkTwoSurface(destBlend_, xs[i], y, upperBlend_, tileLeft(t), tileTop(t), TILE_SIZE, TILE_SIZE,
                       [&](uint32_t* d, const uint32_t* s, int n, bool ordered) {
                         if (rows++ == 0) run.dst = d, run.src = s, run.n = n, run.ordered = ordered;
                       });
        if (rows == 0) continue;
        run.first = int32_t((run.dst - destBlend_.bits) / destBlend_.width);
        run.rows = rows;
        upperRuns_[upperCount] = run;
        upperRunOf_[i] = int16_t(upperCount++);
      }
    }
    if (platformLower) platformDrew_ = true;
    if (lowerCount + upperCount > 0) {
      beforePixels();
#if defined(__i386__) && defined(ZENTIL_PIXEL_SIMD)
      // 32-bit x86 does not promise the prefetch instructions (they came with
      // SSE), so they are used where the processor has them.
      if (haveSse2()) {
        drawRunsSse2(count);
      } else {
        drawRuns<false>(count);
      }
#else
      drawRuns<true>(count);
#endif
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
  // The listed runs of a band's count cells. A cell with a lower tile whose
  // upper tile, if any, covers the same pixels writes each of its rows once,
  // from the sheets; those cells are drawn a destination row at a time
  // across the band, so the destination is written from left to right, as
  // the processor streams it best. The others (an upper tile alone, or one
  // clipped apart from its lower tile) are drawn a cell at a time.
  template <bool Prefetch>
  __attribute__((always_inline)) void drawRuns(int count) {
    int across = 0, rows = 0;
    for (int i = 0; i < count; ++i) {
      const RowRun* l = lowerRunOf_[i] >= 0 ? &lowerRuns_[lowerRunOf_[i]] : nullptr;
      const RowRun* u = upperRunOf_[i] >= 0 ? &upperRuns_[upperRunOf_[i]] : nullptr;
      if (l && (!u || samePixels(*l, *u))) {
        across_[across++] = {.dst = l->dst,
                             .under = l->src,
                             .src = u ? u->src : nullptr,
                             .dstStride = l->dstStride,
                             .underStride = l->srcStride,
                             .srcStride = u ? u->srcStride : 0,
                             .n = l->n,
                             .rows = l->rows,
                             .key = u ? u->key : 0,
                             .op = u ? u->op : RowRun::Op::Copy};
        rows = std::max(rows, l->rows);
      } else {
        drawCellRuns<Prefetch>(lowerRunOf_[i], upperRunOf_[i]);
      }
    }
    for (int k = 0; k < rows; ++k) {
      for (int j = 0; j < across; ++j) {
        // The sheets' rows kCellsAhead cells on, or (those cells being done
        // with this row) the next row's of the first cells: tiles are
        // scattered over the sheets.
        if (Prefetch) {
          const int ahead = j + kCellsAhead;
          const int at = ahead < across ? ahead : ahead - across;
          if (at < across && k + (ahead >= across) < across_[at].rows) {
            const AcrossCell& a = across_[at];
            __builtin_prefetch(a.under), __builtin_prefetch(a.under + a.n - 1);
            if (a.src) __builtin_prefetch(a.src), __builtin_prefetch(a.src + a.n - 1);
          }
        }
        AcrossCell& c = across_[j];
        if (k >= c.rows) continue;
        switch (c.op) {
          case RowRun::Op::Copy: copyRow(c.dst, c.under, c.n); break;
          case RowRun::Op::Blend: blendOnto_(c.dst, c.under, c.src, c.n); break;
          case RowRun::Op::Key: keyRowOnto(c.dst, c.under, c.src, c.n, c.key); break;
        }
        c.dst += c.dstStride, c.under += c.underStride, c.src += c.srcStride;
      }
    }
  }

  // A cell drawn across its band: its lower tile's run with, unless op is
  // Copy, the upper tile's run over the same pixels. The pointers are those
  // of the next row to draw.
  struct AcrossCell {
    uint32_t* dst;
    const uint32_t* under;
    const uint32_t* src;
    int32_t dstStride, underStride, srcStride;
    int n, rows;
    uint32_t key;
    RowRun::Op op;
  };

#if defined(__i386__) && defined(ZENTIL_PIXEL_SIMD)
  [[gnu::target("sse2")]] void drawRunsSse2(int count) { drawRuns<true>(count); }
#endif

  // An upper run that puts its rows on the same pixels as the lower run, so
  // that each upper row can be drawn over the lower tile's row as it is
  // copied. A blend whose rows read what they write goes pixel by pixel over
  // the destination, so it is not one of them.
  static bool samePixels(const RowRun& l, const RowRun& u) {
    return !u.ordered && l.dst == u.dst && l.first == u.first && l.rows == u.rows && l.n == u.n;
  }

  // The runs of one cell, lower then upper, one after the other. Cells of a
  // band cover columns of their own, so they may be done in any order.
  template <bool Prefetch>
  __attribute__((always_inline)) void drawCellRuns(int lowerRun, int upperRun) {
    const RowRun* l = lowerRun >= 0 ? &lowerRuns_[lowerRun] : nullptr;
    const RowRun* u = upperRun >= 0 ? &upperRuns_[upperRun] : nullptr;
    if (l) {
      for (int k = 0; k < l->rows; ++k) {
        if (Prefetch) prefetchRows(*l, k + kRowsAhead);
        copyRow(l->dst + ptrdiff_t(k) * l->dstStride, l->src + ptrdiff_t(k) * l->srcStride, l->n);
      }
    }
    if (u) {
      for (int k = 0; k < u->rows; ++k) {
        if (Prefetch) prefetchRows(*u, k + kRowsAhead);
        uint32_t* d = u->dst + ptrdiff_t(k) * u->dstStride;
        const uint32_t* s = u->src + ptrdiff_t(k) * u->srcStride;
        if (u->op == RowRun::Op::Key) {
          keyRow(d, s, u->n, u->key);
        } else {
          (u->ordered ? scalar::alphaBlend : blendRow_)(d, s, u->n, 255);
        }
      }
    }
  }

  // A tile's rows lie far apart in the sheet and in the destination, in
  // lines the processor does not foresee; so the rows a few ahead are asked
  // for while a row is drawn.
  static constexpr int kRowsAhead = 8;
  static void prefetchRows(const RowRun& r, int k) {
    if (k >= r.rows) return;
    const uint32_t* s = r.src + ptrdiff_t(k) * r.srcStride;
    uint32_t* d = r.dst + ptrdiff_t(k) * r.dstStride;
    // A row of at most 32 pixels spans at most three lines: its first, its
    // last, and the one 16 pixels on when those two are not neighbours.
    __builtin_prefetch(s);
    __builtin_prefetch(s + r.n - 1);
    __builtin_prefetch(d, 1);
    __builtin_prefetch(d + r.n / 2, 1);
    __builtin_prefetch(d + r.n - 1, 1);
  }
  static constexpr int kCellsAhead = 6;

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
  BlendOntoFn blendOnto_;
  bool blendable_ = false, sharing_ = false;
  PixelSurface destBlend_ = {}, upperBlend_ = {};
  bool flushed_ = false, platformDrew_ = false;
  std::array<RowRun, kBandCells> lowerRuns_, upperRuns_;
  std::array<KeyedTile, kBandCells> keyed_;
  std::array<int16_t, kBandCells> lowerRunOf_, upperRunOf_;
  std::array<AcrossCell, kBandCells> across_;
};

}  // namespace

int drawMapPass(MapPass pass, HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX, int scrollY,
                int destX, int destY) {
  // Shared for the whole pass: the map, the view size and the colour key
  // stay as they are until it ends.
  const std::shared_lock lock(settingsLock());
  const MapStateRecord& map = LibraryState.mapState;
  if (!map.cells) {
    reportNoMap(pass == MapPass::Priority ? "tmlDrawPriorityMap" : "tmlDrawMap");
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
  for (int64_t r = cells.row0; r < cells.row1; ++r) {
    const MapCell* row = map.cells + r * map.width;
    // Every visited cell touches the destination, so its position lies
    // within (-32, bounds) and fits in an int.
    const int y = int(window.cellY(r, destY));
    if (painter.sharing()) {
      for (int64_t c = cells.col0; c < cells.col1; ++c)
        painter.drawCell(int(window.cellX(c, destX)), y, row[c], drawLower, hasUpper(row[c]));
      continue;
    }
    for (int64_t c0 = cells.col0; c0 < cells.col1; c0 += TilePainter::kBandCells) {
      const int count = int(std::min<int64_t>(cells.col1 - c0, TilePainter::kBandCells));
      int xs[TilePainter::kBandCells];
      for (int i = 0; i < count; ++i) xs[i] = int(window.cellX(c0 + i, destX));
      painter.drawBand(row + c0, count, xs, y, drawLower, hasUpper);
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

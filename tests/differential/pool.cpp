/*
 * Lists the live bitmaps, DCs and fonts and numbers each kind in order of creation. Removing an
 * entry only forgets it and does not free its number or delete the GDI object; clear() deletes
 * what is still listed. Which bitmap a DC holds is asked of GDI each time and not stored.
 */
#include "pool.h"

#include <algorithm>

namespace zdiff {

BITMAP describe(HGDIOBJ handle) {
  // Zeroed first, so a handle that GetObjectA rejects gives a description of size 0.
  BITMAP bm = {};
  GetObjectA(handle, sizeof bm, &bm);
  return bm;
}

std::string Pool::addBitmap(HBITMAP handle) {
  bitmaps.push_back({nextBitmap_++, handle});
  return bitmaps.back().token();
}

std::string Pool::addDc(HDC dc) {
  // Remembers the bitmap selected at this moment as the DC's own, so add a DC before selecting a
  // pool bitmap into it.
  dcs.push_back({nextDc_++, dc, GetCurrentObject(dc, OBJ_BITMAP)});
  return dcs.back().token();
}

std::string Pool::addFont(HFONT font) {
  fonts.push_back({nextFont_++, font});
  return fonts.back().token();
}

void Pool::removeBitmap(HGDIOBJ handle) {
  // Erasing shifts later entries, so pointers from findBitmap or bitmapIn must not be kept across
  // a removal.
  std::erase_if(bitmaps, [&](const PooledBitmap& b) { return b.handle == handle; });
}

void Pool::removeDc(HDC dc) {
  std::erase_if(dcs, [&](const PooledDc& d) { return d.dc == dc; });
}

void Pool::removeFont(HGDIOBJ font) {
  std::erase_if(fonts, [&](const PooledFont& f) { return f.font == font; });
}

const PooledBitmap* Pool::findBitmap(HGDIOBJ handle) const {
  for (const PooledBitmap& b : bitmaps)
    if (b.handle == handle) return &b;
  return nullptr;
}

std::string Pool::token(HGDIOBJ handle) const {
  if (!handle) return "0";
  if (const PooledBitmap* b = findBitmap(handle)) return b->token();
  for (const PooledDc& d : dcs)
    if (d.dc == handle) return d.token();
  for (const PooledFont& f : fonts)
    if (f.font == handle) return f.token();
  return "?";
}

const PooledDc* Pool::dcHolding(HGDIOBJ bitmap) const {
  for (const PooledDc& d : dcs)
    if (GetCurrentObject(d.dc, OBJ_BITMAP) == bitmap) return &d;
  return nullptr;
}

const PooledBitmap* Pool::bitmapIn(HDC dc) const { return findBitmap(GetCurrentObject(dc, OBJ_BITMAP)); }

void Pool::clear() {
  for (const PooledDc& d : dcs) {
    // DeleteObject fails on a bitmap that is still selected into a DC, so each DC gets its own
    // bitmap back before the pool's bitmaps are deleted.
    SelectObject(d.dc, d.ownBitmap);
    DeleteDC(d.dc);
  }
  for (const PooledBitmap& b : bitmaps) DeleteObject(b.handle);
  for (const PooledFont& f : fonts) DeleteObject(f.font);
  dcs.clear();
  bitmaps.clear();
  fonts.clear();
  nextBitmap_ = nextDc_ = nextFont_ = 1;
}

}  // namespace zdiff

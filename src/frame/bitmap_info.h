// Describing bitmaps: every read goes through a zeroed BITMAP record, so a
// handle that cannot be described reads as 0 x 0, depth 0, no pixels.
#pragma once

#include "frame/platform.h"

namespace zentil {

// True for a handle the platform knows as a bitmap. GetObjectA describes
// fonts, brushes and pens too, each in a record of its own, so a handle of
// another kind must never be read as a BITMAP.
inline bool isBitmap(HGDIOBJ handle) { return handle && GetObjectType(handle) == OBJ_BITMAP; }

// The description of a bitmap; anything that is not a bitmap (0, a font, a
// DC, a stale handle) reads as width 0, height 0, depth 0 and no pixels.
inline BITMAP describeBitmap(HGDIOBJ handle) {
  BITMAP bm = {};
  if (isBitmap(handle)) GetObjectA(handle, sizeof bm, &bm);
  return bm;
}

// GDI may hold back drawing that the caller asked of it into a DIB section
// (on Windows it batches calls per thread), and the library's own code reads
// and writes the section's memory behind its back. Whatever reads or writes
// a bitmap's pixels directly therefore completes GDI's pending work first.
inline void finishPendingGdiDrawing() { GdiFlush(); }

// A width or height of 0 or less takes the bitmap's full one: never the
// part right of or below the corner that goes with it.
inline void defaultToFullSize(int fullWidth, int fullHeight, int& w, int& h) {
  if (w <= 0) w = fullWidth;
  if (h <= 0) h = fullHeight;
}
inline void defaultToFullSize(const BITMAP& bm, int& w, int& h) {
  defaultToFullSize(bm.bmWidth, bm.bmHeight, w, h);
}

}  // namespace zentil

// The two frames of the pixel operations. A frame owns every check, default,
// clip and walk; an operation supplies only a row function, which applies its
// pixel function to n consecutive pixels from left to right.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/bitmap_info.h"
#include "frame/reasons.h"
#include "pixel/clip.h"
#include "pixel/kernels.h"

namespace zentil {

// A 32-bit bitmap with addressable pixels, as the frames see it. A 32-bit
// bitmap whose pixels cannot be addressed (a device-dependent bitmap) is
// refused like one of another depth, instead of being written through null.
struct PixelSurface {
  uint32_t* bits;
  int32_t width, height;
};

inline bool describeSurface(HGDIOBJ handle, PixelSurface* out) {
  const BITMAP bm = describeBitmap(handle);
  if (bm.bmBitsPixel != 32 || !bm.bmBits) return false;
  *out = PixelSurface{static_cast<uint32_t*>(bm.bmBits), bm.bmWidth, bm.bmHeight};
  return true;
}

// GDI may hold back drawing that the caller asked of it into a DIB section
// (on Windows it batches calls per thread), and the pixel operations read
// and write the section's memory behind its back. Every frame therefore
// completes GDI's pending work once, before the first pixel it touches. Code
// that walks surfaces without a frame must do the same.
inline void finishPendingGdiDrawing() { GdiFlush(); }

// Single-surface frame: 0 for a handle of 0 or a surface that is not 32 bits
// per pixel (the reason set for `call`); w or h of 0 or less take the
// surface's full size; the clipped rectangle is walked row by row from the
// top; 1 otherwise. rowFn(uint32_t* pixels, int n).
template <class RowFn>
int runSingleSurface(const char* call, HBITMAP surface, int x, int y, int w, int h, RowFn&& rowFn) {
  PixelSurface s;
  if (!surface || !describeSurface(surface, &s)) {
    reportNotPixelSurface(call, "surface", surface);
    return 0;
  }
  defaultToFullSize(s.width, s.height, w, h);
  const ClipRect clip = ClipRectToBounds(x, y, w, h, s.width, s.height);
  if (clip.top >= clip.bottom || clip.left >= clip.right) return 1;
  finishPendingGdiDrawing();
  const int n = clip.right - clip.left;
  uint32_t* row = s.bits + int64_t(clip.top) * s.width + clip.left;
  for (int32_t py = clip.top; py < clip.bottom; ++py, row += s.width) rowFn(row, n);
  return 1;
}

// Where the pairs of a two-surface call lie once the source rectangle is
// defaulted and clipped and the pairs whose destination pixel lies outside
// the destination are dropped: `rows` rows of n pixels, the first at src and
// dst, each next one a stride (in pixels) further on. Empty when no pair is
// left.
struct TwoSurfaceRows {
  uint32_t* dst;
  const uint32_t* src;
  int n, rows;
  int32_t dstStride, srcStride;
  bool empty() const { return n <= 0 || rows <= 0; }
};

// w or h of 0 or less take the source's full size; only the source
// rectangle is clipped, and its clipped top-left lands on (dx, dy).
inline TwoSurfaceRows placeTwoSurface(const PixelSurface& d, int dx, int dy, const PixelSurface& s, int sx,
                                      int sy, int w, int h) {
  TwoSurfaceRows r = {d.bits, s.bits, 0, 0, d.width, s.width};
  defaultToFullSize(s.width, s.height, w, h);
  const ClipRect clip = ClipRectToBounds(sx, sy, w, h, s.width, s.height);
  if (clip.top >= clip.bottom || clip.left >= clip.right) return r;

  // Source (x, y) pairs with destination (dx + x - left, dy + y - top).
  // Narrow the source span to the pairs whose destination exists.
  const int64_t offsetX = int64_t(dx) - clip.left;
  const int64_t offsetY = int64_t(dy) - clip.top;
  const int64_t x0 = std::max<int64_t>(clip.left, -offsetX);
  const int64_t x1 = std::min<int64_t>(clip.right, d.width - offsetX);
  const int64_t y0 = std::max<int64_t>(clip.top, -offsetY);
  const int64_t y1 = std::min<int64_t>(clip.bottom, d.height - offsetY);
  if (x0 >= x1 || y0 >= y1) return r;
  r.n = int(x1 - x0);
  r.rows = int(y1 - y0);
  r.src = s.bits + y0 * s.width + x0;
  r.dst = d.bits + (y0 + offsetY) * d.width + (x0 + offsetX);
  return r;
}

// The walk of the two-surface frame over surfaces already described
// (walkTwoSurface): w or h of 0 or less take the source's full size; only the
// source rectangle is clipped, and its clipped top-left lands on (dx, dy);
// pairs whose destination pixel lies outside the destination are skipped.
// Rows are walked from the top, pixels from the left, each destination pixel
// written before the next source pixel is read.
//
// rowFn(uint32_t* dst, const uint32_t* src, int n, bool ordered): when
// ordered is true the source and destination spans overlap so that a later
// pixel reads what an earlier one wrote, and the function must go strictly
// pixel by pixel; otherwise it may process the span in any grouping.
//
// walkRows walks rows already placed by placeTwoSurface.
template <class RowFn>
void walkRows(const TwoSurfaceRows& r, RowFn&& rowFn) {
  for (int y = 0; y < r.rows; ++y) {
    const uint32_t* srcRow = r.src + int64_t(y) * r.srcStride;
    uint32_t* dstRow = r.dst + int64_t(y) * r.dstStride;
    // A later pixel reads what an earlier one wrote exactly when the
    // destination span starts inside the source span, after its first pixel.
    // Compared as addresses, since the spans may lie in different surfaces.
    const uintptr_t srcAt = reinterpret_cast<uintptr_t>(srcRow);
    const uintptr_t dstAt = reinterpret_cast<uintptr_t>(dstRow);
    const bool ordered = dstAt > srcAt && dstAt < srcAt + uintptr_t(r.n) * 4;
    rowFn(dstRow, srcRow, r.n, ordered);
  }
}

template <class RowFn>
void walkTwoSurface(const PixelSurface& d, int dx, int dy, const PixelSurface& s, int sx, int sy, int w,
                    int h, RowFn&& rowFn) {
  walkRows(placeTwoSurface(d, dx, dy, s, sx, sy, w, h), rowFn);
}

// The checks of the two-surface frame: 0 for a 0 handle, an opacity whose
// low 8 bits are 0, or a surface that is not 32 bits per pixel, each with
// its reason for `call`; otherwise the surfaces described, and 1. A surface
// passed as both is described once.
inline int describeTwoSurface(const char* call, HBITMAP dest, HBITMAP src, int opacity, PixelSurface* d,
                              PixelSurface* s) {
  if (!dest || !src) {
    reportNullArgument(call, dest ? "src" : "dest");
    return 0;
  }
  if ((opacity & 0xFF) == 0) {
    reportZeroOpacity(call, opacity);
    return 0;
  }
  if (!describeSurface(src, s)) {
    reportNotPixelSurface(call, "src", src);
    return 0;
  }
  if (dest == src) {
    *d = *s;
    return 1;
  }
  if (!describeSurface(dest, d)) {
    reportNotPixelSurface(call, "dest", dest);
    return 0;
  }
  return 1;
}

// Two-surface frame: the checks above, then the walk, and 1.
template <class RowFn>
int runTwoSurface(const char* call, HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                  int opacity, RowFn&& rowFn) {
  PixelSurface s, d;
  if (!describeTwoSurface(call, dest, src, opacity, &d, &s)) return 0;
  const TwoSurfaceRows r = placeTwoSurface(d, dx, dy, s, sx, sy, w, h);
  if (r.empty()) return 1;
  finishPendingGdiDrawing();
  walkRows(r, rowFn);
  return 1;
}

// Whether two surfaces' pixels share any memory. Two distinct bitmaps never
// do, unless the caller made both from one section of memory.
inline bool sharePixels(const PixelSurface& a, const PixelSurface& b) {
  const uintptr_t a0 = reinterpret_cast<uintptr_t>(a.bits), b0 = reinterpret_cast<uintptr_t>(b.bits);
  const uintptr_t a1 = a0 + uintptr_t(a.width) * uintptr_t(a.height) * 4;
  const uintptr_t b1 = b0 + uintptr_t(b.width) * uintptr_t(b.height) * 4;
  return a0 < b1 && b0 < a1;
}

// The two-surface frame for a blend given as a row set's functions: the
// whole rectangle goes to rectFn at once when the surfaces share no memory
// (no row can then read what another wrote), which spares a call a row;
// otherwise the rows are walked one by one as above, those that must go
// pixel by pixel through orderedFn.
inline int runTwoSurfaceBlend(const char* call, HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy,
                              int w, int h, int opacity, BlendRectFn rectFn, BlendRowFn rowFn,
                              BlendRowFn orderedFn) {
  PixelSurface s, d;
  if (!describeTwoSurface(call, dest, src, opacity, &d, &s)) return 0;
  const TwoSurfaceRows r = placeTwoSurface(d, dx, dy, s, sx, sy, w, h);
  if (r.empty()) return 1;
  finishPendingGdiDrawing();
  const uint32_t op = uint32_t(opacity) & 0xFF;
  if (!sharePixels(d, s)) {
    rectFn(r.dst, r.dstStride, r.src, r.srcStride, r.n, r.rows, op);
  } else {
    walkRows(r, [=](uint32_t* dstRow, const uint32_t* srcRow, int n, bool ordered) {
      (ordered ? orderedFn : rowFn)(dstRow, srcRow, n, op);
    });
  }
  return 1;
}

}  // namespace zentil

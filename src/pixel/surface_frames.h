// The two frames of the pixel operations. A frame owns every check, default,
// clip and walk; an operation supplies only a row function, which applies its
// pixel function to n consecutive pixels from left to right.
//
// The two-surface frame is three steps, each used by every caller that
// blends one surface onto another (pxlDraw32, pxlDrawAddAlpha, the batch of
// sprites, the map's blended tiles): describe the surfaces
// (describeTwoSurface, describePair), place a rectangle on them
// (placeTwoSurface) and blend the placed rows (blendPlaced).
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

// Every frame completes GDI's pending work (finishPendingGdiDrawing) once,
// before the first pixel it touches.

// Single-surface frame: 0 for a handle of 0 or a surface that is not 32 bits
// per pixel (the reason set for the running export); w or h of 0 or less take the
// surface's full size; the clipped rectangle is walked row by row from the
// top; 1 otherwise. rowFn(uint32_t* pixels, int n).
template <class RowFn>
int runSingleSurface(HBITMAP surface, int x, int y, int w, int h, RowFn&& rowFn) {
  PixelSurface s;
  if (!surface || !describeSurface(surface, &s)) {
    reportNotPixelSurface("surface", surface);
    return 0;
  }
  defaultToFullSize(s.width, s.height, w, h);
  const ClipRect clip = ClipRectToBounds(x, y, w, h, s.width, s.height);
  if (clip.empty()) return 1;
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

// The place step: w or h of 0 or less take the source's full size; only the
// source rectangle is clipped, and its clipped top-left lands on (dx, dy).
inline TwoSurfaceRows placeTwoSurface(const PixelSurface& d, int dx, int dy, const PixelSurface& s, int sx,
                                      int sy, int w, int h) {
  TwoSurfaceRows r = {d.bits, s.bits, 0, 0, d.width, s.width};
  defaultToFullSize(s.width, s.height, w, h);
  const ClipRect clip = ClipRectToBounds(sx, sy, w, h, s.width, s.height);
  if (clip.empty()) return r;

  // Source (x, y) pairs with destination (dx + x - left, dy + y - top), so
  // the destination lies at (left - dx, top - dy) in source positions; the
  // pairs whose destination exists are the clip's part inside it.
  const int64_t offsetX = int64_t(dx) - clip.left;
  const int64_t offsetY = int64_t(dy) - clip.top;
  const ClipRect pairs = clip.intersect(-offsetX, -offsetY, d.width, d.height);
  if (pairs.empty()) return r;
  r.n = pairs.right - pairs.left;
  r.rows = pairs.bottom - pairs.top;
  r.src = s.bits + int64_t(pairs.top) * s.width + pairs.left;
  r.dst = d.bits + (pairs.top + offsetY) * d.width + (pairs.left + offsetX);
  return r;
}

// Whether two surfaces' pixels share any memory. Two distinct bitmaps never
// do, unless the caller made both from one section of memory.
inline bool sharePixels(const PixelSurface& a, const PixelSurface& b) {
  const uintptr_t a0 = reinterpret_cast<uintptr_t>(a.bits), b0 = reinterpret_cast<uintptr_t>(b.bits);
  const uintptr_t a1 = a0 + uintptr_t(a.width) * uintptr_t(a.height) * 4;
  const uintptr_t b1 = b0 + uintptr_t(b.width) * uintptr_t(b.height) * 4;
  return a0 < b1 && b0 < a1;
}

// A blend as a row set gives it: the whole rectangle of distinct surfaces,
// a row, and a row that must go pixel by pixel (the scalar one).
struct TwoSurfaceBlend {
  BlendRectFn rect;
  BlendRowFn row;
  BlendRowFn ordered;
};

inline TwoSurfaceBlend alphaBlendOf(const PixelKernels& k) {
  return {k.alphaBlendRect, k.alphaBlend, scalar::alphaBlend};
}

// The blend step, over rows placed by placeTwoSurface, after GDI's pending
// work is finished; opacity is 1..255. Rows are walked from the top, pixels
// from the left, each destination pixel written before the next source
// pixel is read. When the surfaces share no memory (`shared` is
// sharePixels of the two) no row can read what another wrote, so the whole
// rectangle goes to the rectangle function at once, which spares a call a
// row. Otherwise the rows go one by one; a row whose destination span starts
// inside its source span, after its first pixel, reads what it has just
// written and goes pixel by pixel.
inline void blendPlaced(const TwoSurfaceRows& r, bool shared, uint32_t opacity,
                        const TwoSurfaceBlend& blend) {
  if (!shared) {
    blend.rect(r.dst, r.dstStride, r.src, r.srcStride, r.n, r.rows, opacity);
    return;
  }
  for (int y = 0; y < r.rows; ++y) {
    const uint32_t* srcRow = r.src + int64_t(y) * r.srcStride;
    uint32_t* dstRow = r.dst + int64_t(y) * r.dstStride;
    // Compared as addresses, since the spans may lie in different surfaces.
    const uintptr_t srcAt = reinterpret_cast<uintptr_t>(srcRow);
    const uintptr_t dstAt = reinterpret_cast<uintptr_t>(dstRow);
    const bool ordered = dstAt > srcAt && dstAt < srcAt + uintptr_t(r.n) * 4;
    (ordered ? blend.ordered : blend.row)(dstRow, srcRow, r.n, opacity);
  }
}

// The describe step for two surfaces whose handles are not 0: the source,
// then the destination, each refused with its reason when it is
// not 32 bits per pixel; a surface passed as both is described once.
inline bool describePair(HBITMAP dest, HBITMAP src, PixelSurface* d, PixelSurface* s) {
  if (!describeSurface(src, s)) {
    reportNotPixelSurface("src", src);
    return false;
  }
  if (dest == src) {
    *d = *s;
    return true;
  }
  if (!describeSurface(dest, d)) {
    reportNotPixelSurface("dest", dest);
    return false;
  }
  return true;
}

// The checks of the two-surface frame: 0 for a 0 handle, an opacity whose
// low 8 bits are 0, or a surface that is not 32 bits per pixel, each with
// its reason; otherwise the surfaces described, and 1.
inline int describeTwoSurface(HBITMAP dest, HBITMAP src, int opacity, PixelSurface* d, PixelSurface* s) {
  if (!dest || !src) {
    reportNullArgument(dest ? "src" : "dest");
    return 0;
  }
  if ((opacity & 0xFF) == 0) {
    reportZeroOpacity(opacity);
    return 0;
  }
  return describePair(dest, src, d, s) ? 1 : 0;
}

// The two-surface frame of one call: described, placed, GDI's work
// finished, blended; 1, or 0 as the checks say.
inline int runTwoSurfaceBlend(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                              int opacity, const TwoSurfaceBlend& blend) {
  PixelSurface s, d;
  if (!describeTwoSurface(dest, src, opacity, &d, &s)) return 0;
  const TwoSurfaceRows r = placeTwoSurface(d, dx, dy, s, sx, sy, w, h);
  if (r.empty()) return 1;
  finishPendingGdiDrawing();
  blendPlaced(r, sharePixels(d, s), uint32_t(opacity) & 0xFF, blend);
  return 1;
}

}  // namespace zentil

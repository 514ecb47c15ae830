// The two frames of the pixel operations. A frame owns every check, default,
// clip and walk; an operation supplies only a row function, which applies its
// pixel function to n consecutive pixels from left to right.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/bitmap_info.h"
#include "pixel/clip.h"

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

// Single-surface frame: 0 for a handle of 0 or a surface that is not 32 bits
// per pixel; w or h of 0 or less take the surface's full size; the clipped
// rectangle is walked row by row from the top; 1 otherwise.
// rowFn(uint32_t* pixels, int n).
template <class RowFn>
int runSingleSurface(HBITMAP surface, int x, int y, int w, int h, RowFn&& rowFn) {
  if (!surface) return 0;
  PixelSurface s;
  if (!describeSurface(surface, &s)) return 0;
  defaultToFullSize(s.width, s.height, w, h);
  const ClipRect clip = ClipRectToBounds(x, y, w, h, s.width, s.height);
  if (clip.top >= clip.bottom || clip.left >= clip.right) return 1;
  const int n = clip.right - clip.left;
  uint32_t* row = s.bits + int64_t(clip.top) * s.width + clip.left;
  for (int32_t py = clip.top; py < clip.bottom; ++py, row += s.width) rowFn(row, n);
  return 1;
}

// The walk of the two-surface frame over surfaces already described: w or h
// of 0 or less take the source's full size; only the source rectangle is
// clipped, and its clipped top-left lands on (dx, dy); pairs whose
// destination pixel lies outside the destination are skipped. Rows are
// walked from the top, pixels from the left, each destination pixel written
// before the next source pixel is read.
//
// rowFn(uint32_t* dst, const uint32_t* src, int n, bool ordered): when
// ordered is true the source and destination spans overlap so that a later
// pixel reads what an earlier one wrote, and the function must go strictly
// pixel by pixel; otherwise it may process the span in any grouping.
template <class RowFn>
void walkTwoSurface(const PixelSurface& d, int dx, int dy, const PixelSurface& s, int sx, int sy, int w,
                    int h, RowFn&& rowFn) {
  defaultToFullSize(s.width, s.height, w, h);
  const ClipRect clip = ClipRectToBounds(sx, sy, w, h, s.width, s.height);
  if (clip.top >= clip.bottom || clip.left >= clip.right) return;

  // Source (x, y) pairs with destination (dx + x - left, dy + y - top).
  // Narrow the source span to the pairs whose destination exists.
  const int64_t offsetX = int64_t(dx) - clip.left;
  const int64_t offsetY = int64_t(dy) - clip.top;
  const int64_t x0 = std::max<int64_t>(clip.left, -offsetX);
  const int64_t x1 = std::min<int64_t>(clip.right, d.width - offsetX);
  const int64_t y0 = std::max<int64_t>(clip.top, -offsetY);
  const int64_t y1 = std::min<int64_t>(clip.bottom, d.height - offsetY);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = int(x1 - x0);
  for (int64_t y = y0; y < y1; ++y) {
    const uint32_t* srcRow = s.bits + y * s.width + x0;
    uint32_t* dstRow = d.bits + (y + offsetY) * d.width + (x0 + offsetX);
    // A later pixel reads what an earlier one wrote exactly when the
    // destination span starts inside the source span, after its first pixel.
    // Compared as addresses, since the spans may lie in different surfaces.
    const uintptr_t srcAt = reinterpret_cast<uintptr_t>(srcRow);
    const uintptr_t dstAt = reinterpret_cast<uintptr_t>(dstRow);
    const bool ordered = dstAt > srcAt && dstAt < srcAt + uintptr_t(n) * 4;
    rowFn(dstRow, srcRow, n, ordered);
  }
}

// Two-surface frame: 0 for a 0 handle, an opacity whose low 8 bits are 0, or
// a surface that is not 32 bits per pixel; otherwise the walk above, and 1.
template <class RowFn>
int runTwoSurface(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h, int opacity,
                  RowFn&& rowFn) {
  if (!dest || !src) return 0;
  if ((opacity & 0xFF) == 0) return 0;
  PixelSurface s, d;
  if (!describeSurface(src, &s) || !describeSurface(dest, &d)) return 0;
  walkTwoSurface(d, dx, dy, s, sx, sy, w, h, rowFn);
  return 1;
}

}  // namespace zentil

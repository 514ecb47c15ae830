// Which bitmaps the map may draw on, or copy from, directly: those whose
// pixels a plain copy between two of them moves exactly as the platform's
// BitBlt does.
#pragma once

#include <cstdint>

#include "frame/bitmap_info.h"
#include "pixel/surface_frames.h"

namespace zentil {

// True, with the pixels in *out, for a 32-bit DIB section of plain BGRA
// words (BI_RGB) with addressable pixels, rows exactly width x 4 bytes
// apart, stored top row first: there pixel (x, y) as the platform's
// transfers see it is word y * width + x from the pixel address. `dc` is a
// memory device context that holds the bitmap.
//
// A negative height in the DIB section's header says top row first. The
// platform need not say so, though: the real services report the height of
// every DIB section as positive. Then the platform is asked: the first word
// in memory is given a value that neither its right-hand neighbour nor the
// first word of the last row holds, BitBlt copies the top-left pixel one to
// the right, and the word that changes tells which row is on top. The
// marked word and the two words the copy may have written are put back, so
// the bitmap is left as it was. A bitmap one pixel wide (and more than one
// high) is never taken, since the copy needs a neighbour.
inline bool describeTopDownPixels(HBITMAP bitmap, HDC dc, PixelSurface* out) {
  if (!isBitmap(bitmap) || !dc) return false;
  DIBSECTION ds = {};
  if (GetObjectA(bitmap, sizeof ds, &ds) != int(sizeof ds)) return false;
  const BITMAP& bm = ds.dsBm;
  if (bm.bmBitsPixel != 32 || ds.dsBmih.biCompression != BI_RGB || !bm.bmBits) return false;
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || int64_t(bm.bmWidthBytes) != int64_t(bm.bmWidth) * 4)
    return false;
  const PixelSurface pixels{static_cast<uint32_t*>(bm.bmBits), bm.bmWidth, bm.bmHeight};

  // One row reads the same either way up.
  bool topDown = ds.dsBmih.biHeight < 0 || bm.bmHeight == 1;
  if (!topDown) {
    if (bm.bmWidth < 2) return false;
    // Whatever the platform still has to draw into the bitmap lands first.
    finishPendingGdiDrawing();
    uint32_t* first = pixels.bits;
    uint32_t* last = pixels.bits + int64_t(bm.bmHeight - 1) * bm.bmWidth;
    const uint32_t saved[3] = {first[0], first[1], last[1]};
    // The mark differs from last[0] in every bit and from first[1] in its
    // colour, so the copy cannot look the same from either row.
    uint32_t mark = ~last[0];
    if (((mark ^ first[1]) & 0x00FFFFFFu) == 0) mark ^= 1;
    first[0] = mark;
    BitBlt(dc, 1, 0, 1, 1, dc, 0, 0, SRCCOPY);
    finishPendingGdiDrawing();
    topDown = ((first[1] ^ mark) & 0x00FFFFFFu) == 0;
    first[0] = saved[0];
    first[1] = saved[1];
    last[1] = saved[2];
  }
  if (topDown) *out = pixels;
  return topDown;
}

}  // namespace zentil

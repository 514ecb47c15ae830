// BitBlt with SRCCOPY between bitmaps of any supported depths.
#include "block_copy.h"

using namespace portgdi;

extern "C" BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  TransferDcs t;
  if (!findTransferDcs(hdc, hdcSrc, &t) || rop != SRCCOPY) return FALSE;
  auto [dstDc, srcDc, dst, src] = t;

  int64_t dx = x, dy = y, sx = x1, sy = y1, w = cx, h = cy;
  // BitBlt is StretchBlt with the same extents on both sides, so a negative
  // extent mirrors nothing and, as in StretchBlt, runs from the corner
  // backwards: the corner's own pixel and the -w - 1 before it.
  if (w < 0) {
    dx += w + 1;
    sx += w + 1;
    w = -w;
  }
  if (h < 0) {
    dy += h + 1;
    sy += h + 1;
    h = -h;
  }
  copyBlock(*dstDc, *dst, *srcDc, *src, dx, dy, w, h, sx, sy);
  return TRUE;
}

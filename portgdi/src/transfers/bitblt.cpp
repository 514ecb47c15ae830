// BitBlt with SRCCOPY between bitmaps of any supported depths.
#include "block_copy.h"

using namespace portgdi;

extern "C" BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  TransferDcs t;
  if (!findTransferDcs(hdc, hdcSrc, &t) || rop != SRCCOPY) return FALSE;
  auto [dstDc, srcDc, dst, src] = t;

  int64_t dx = x, dy = y, sx = x1, sy = y1, w = cx, h = cy;
  // A negative extent names the same block from its other corner.
  if (w < 0) {
    dx += w;
    sx += w;
    w = -w;
  }
  if (h < 0) {
    dy += h;
    sy += h;
    h = -h;
  }
  copyBlock(*dstDc, *dst, *srcDc, *src, dx, dy, w, h, sx, sy);
  return TRUE;
}

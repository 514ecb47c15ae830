// BitBlt with SRCCOPY between bitmaps of any supported depths.
#include <cstring>
#include <vector>

#include "pixel_format.h"
#include "transfer_clip.h"

namespace portgdi {
namespace {

// A monochrome device-dependent bitmap takes its colours from the DCs when
// it meets a colour bitmap: on the way in, 0 bits become the destination's
// text colour and 1 bits its background colour; on the way out, pixels of the
// source DC's background colour become 1 and all others 0.
bool isMonoDdb(const Bitmap& bm) { return !bm.isDib && bm.bitCount == 1; }

inline uint32_t colorrefToArgb(COLORREF c) {
  return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace
}  // namespace portgdi

using namespace portgdi;

extern "C" BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dstDc = findDc(hdc);
  Dc* srcDc = findDc(hdcSrc);
  if (!dstDc || !srcDc || rop != SRCCOPY) return FALSE;
  Bitmap* dst = selectedBitmap(*dstDc);
  Bitmap* src = selectedBitmap(*srcDc);
  if (!dst || !src) return FALSE;

  int64_t dx = x, dy = y, sx = x1, sy = y1, w = cx, h = cy;
  // A negative extent names the same block from its other corner.
  if (w < 0) { dx += w; sx += w; w = -w; }
  if (h < 0) { dy += h; sy += h; h = -h; }
  const BlockClip c = clipBlock(dx, dy, w, h, dst->width, dst->height, sx, sy, src->width, src->height);
  if (c.empty()) return TRUE;

  const int n = int(c.i1 - c.i0);
  const int rows = int(c.j1 - c.j0);
  const int srcX = int(sx + c.i0), dstX = int(dx + c.i0);
  const bool monoIn = isMonoDdb(*src) && !isMonoDdb(*dst);
  const bool monoOut = isMonoDdb(*dst) && !isMonoDdb(*src);
  const uint32_t fore = colorrefToArgb(dstDc->textColor), back = colorrefToArgb(dstDc->bkColor);
  const uint32_t srcBack = colorrefToArgb(srcDc->bkColor);

  // Between two distinct standard 32-bit bitmaps a row is copied as it is,
  // without the detour through a converted span: the common case of copying
  // surfaces, many small blocks at a time (tiles).
  if (src != dst && src->isStandard32() && dst->isStandard32()) {
    for (int j = 0; j < rows; ++j)
      std::memcpy(dst->row(int(dy + c.j0) + j) + size_t(dstX) * 4, src->row(int(sy + c.j0) + j) + size_t(srcX) * 4,
                  size_t(n) * 4);
    return TRUE;
  }

  // Read the whole block first when source and destination are one bitmap,
  // so an overlapping copy behaves as if it went through a buffer.
  std::vector<uint32_t> block(size_t(n) * (src == dst ? rows : 1));
  if (src == dst)
    for (int j = 0; j < rows; ++j) readSpan(*src, srcX, int(sy + c.j0) + j, n, block.data() + size_t(j) * n);
  for (int j = 0; j < rows; ++j) {
    uint32_t* span = block.data() + (src == dst ? size_t(j) * n : 0);
    if (src != dst) readSpan(*src, srcX, int(sy + c.j0) + j, n, span);
    if (monoIn) {
      for (int i = 0; i < n; ++i) span[i] = (span[i] & 0xFFFFFF) ? back : fore;
    } else if (monoOut) {
      for (int i = 0; i < n; ++i) span[i] = (span[i] & 0xFFFFFF) == srcBack ? 0xFFFFFFu : 0;
    }
    writeSpan(*dst, dstX, int(dy + c.j0) + j, n, span);
  }
  return TRUE;
}

// TransparentBlt between bitmaps of any supported depths.
#include "pixel_format.h"
#include "stretch_map.h"
#include "transfer_buffers.h"
#include "transfer_clip.h"

namespace portgdi {

namespace {

// Every pixel of `from` whose red, green and blue differ from the key
// replaces the pixel of `to`, all four bytes of it; the alpha byte plays no
// part in the comparison.
// Written as a select rather than a branch, so the compiler vectorises it
// and the key pixels, scattered over a sprite, cost no mispredictions. Kept
// out of line: inlined, the compiler loses the promise that the two rows do
// not overlap and falls back to a scalar loop (four times slower on tiles).
[[gnu::noinline]] void keyedCopy(const uint32_t* __restrict from, uint32_t* __restrict to, int n,
                                 uint32_t key) {
  for (int i = 0; i < n; ++i) {
    const uint32_t v = from[i];
    const uint32_t keep = 0u - uint32_t((v & 0x00FFFFFFu) == key);  // all ones where keyed out
    to[i] = (v & ~keep) | (to[i] & keep);
  }
}

// The unscaled transfer: the block is clipped to both bitmaps and every pixel
// taken once.
void keyBlock(Bitmap& dest, const Bitmap& src, int64_t dx, int64_t dy, int64_t w, int64_t h, int64_t sx,
              int64_t sy, uint32_t key) {
  const BlockClip c = clipBlock(dx, dy, w, h, dest.width, dest.height, sx, sy, src.width, src.height);
  if (c.empty()) return;
  const int n = int(c.i1 - c.i0);
  const int srcX = int(sx + c.i0), destX = int(dx + c.i0);
  const int srcY = int(sy + c.j0), destY = int(dy + c.j0);
  const int rows = int(c.j1 - c.j0);
  if (src.isStandard32() && dest.isStandard32()) {
    for (int j = 0; j < rows; ++j) {
      const auto* from = reinterpret_cast<const uint32_t*>(src.row(srcY + j)) + srcX;
      auto* to = reinterpret_cast<uint32_t*>(dest.row(destY + j)) + destX;
      keyedCopy(from, to, n, key);
    }
    return;
  }
  uint32_t* from = transferBuffers.sourceRow.get(size_t(n));
  uint32_t* to = transferBuffers.destinationRow.get(size_t(n));
  for (int j = 0; j < rows; ++j) {
    readSpan(src, srcX, srcY + j, n, from);
    readSpan(dest, destX, destY + j, n, to);
    keyedCopy(from, to, n, key);
    writeSpan(dest, destX, destY + j, n, to);
  }
}

}  // namespace

}  // namespace portgdi

using namespace portgdi;

extern "C" BOOL WINAPI TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                                      int xSrc, int ySrc, int wSrc, int hSrc, UINT crTransparent) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  TransferDcs t;
  if (!findTransferDcs(hdcDest, hdcSrc, &t)) return FALSE;
  auto [destDc, srcDc, dest, src] = t;
  // The services do not mirror a colour-keyed transfer: they refuse it.
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  const uint32_t key = colorrefToRgb(crTransparent);

  std::unique_ptr<Bitmap> copy;
  if (src == dest) {
    copy = snapshot(*src);
    if (!copy) return FALSE;
  }
  const Bitmap& from = copy ? *copy : *src;
  if (wDest == wSrc && hDest == hSrc) {
    keyBlock(*dest, from, xDest, yDest, wDest, hDest, xSrc, ySrc, key);
    return TRUE;
  }

  // Scaled as StretchBlt scales in BLACKONWHITE mode, whatever the DC's
  // stretch mode, and keyed after scaling: the services stretch the source
  // first and then compare what the stretch gave with the key.
  AxisMap& xs = transferBuffers.columns;
  AxisMap& ys = transferBuffers.rows;
  buildAxisMap(xDest, wDest, xSrc, wSrc, dest->width, from.width, true, xs);
  buildAxisMap(yDest, hDest, ySrc, hSrc, dest->height, from.height, true, ys);
  if (xs.empty() || ys.empty()) return TRUE;
  SourceRows rows(from, xs.sourceLow, xs.sourceHigh);
  const int n = xs.size();
  uint32_t* span = transferBuffers.sampledRow.get(size_t(n));
  uint32_t* to = transferBuffers.destinationRow.get(size_t(n));
  const bool direct = dest->isStandard32();
  for (int32_t y = ys.begin; y < ys.end; ++y) {
    sampleRow(rows, xs, ys.groups[size_t(y - ys.begin)], Combine::And, span);
    if (direct) {
      keyedCopy(span, reinterpret_cast<uint32_t*>(dest->row(y)) + xs.begin, n, key);
    } else {
      readSpan(*dest, xs.begin, y, n, to);
      keyedCopy(span, to, n, key);
      writeSpan(*dest, xs.begin, y, n, to);
    }
  }
  return TRUE;
}

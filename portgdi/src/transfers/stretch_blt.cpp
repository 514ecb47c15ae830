// StretchBlt with SRCCOPY between bitmaps of any supported depths.
#include "block_copy.h"
#include "pixel_format.h"
#include "stretch_map.h"
#include "transfer_buffers.h"

namespace portgdi {

namespace {

Combine combineFor(int stretchMode) {
  switch (stretchMode) {
    case BLACKONWHITE: return Combine::And;
    case WHITEONBLACK: return Combine::Or;
    // HALFTONE filters on the real services; here it keeps one pixel of each
    // group, as COLORONCOLOR does.
    default: return Combine::Pick;
  }
}

}  // namespace

}  // namespace portgdi

using namespace portgdi;

extern "C" BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                                  int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  TransferDcs t;
  if (!findTransferDcs(hdcDest, hdcSrc, &t) || rop != SRCCOPY) return FALSE;
  auto [destDc, srcDc, dest, src] = t;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;

  // Equal positive sizes take every source pixel once: the plain copy.
  if (wDest == wSrc && hDest == hSrc && wDest > 0 && hDest > 0) {
    copyBlock(*destDc, *dest, *srcDc, *src, xDest, yDest, wDest, hDest, xSrc, ySrc);
    return TRUE;
  }

  AxisMap& xs = transferBuffers.columns;
  AxisMap& ys = transferBuffers.rows;
  buildAxisMap(xDest, wDest, xSrc, wSrc, dest->width, src->width, true, xs);
  buildAxisMap(yDest, hDest, ySrc, hSrc, dest->height, src->height, true, ys);
  if (xs.empty() || ys.empty()) return TRUE;

  std::unique_ptr<Bitmap> copy;
  if (src == dest) {
    copy = snapshot(*src);
    if (!copy) return FALSE;
  }
  const Bitmap& from = copy ? *copy : *src;
  const MonoConversion mono(*destDc, *dest, *srcDc, *src);
  const Combine combine = combineFor(destDc->stretchMode);
  SourceRows rows(from, xs.sourceLow, xs.sourceHigh);
  uint32_t* span = transferBuffers.sampledRow.get(size_t(xs.size()));
  for (int32_t y = ys.begin; y < ys.end; ++y) {
    sampleRow(rows, xs, ys.groups[size_t(y - ys.begin)], combine, span);
    mono.apply(span, xs.size());
    writeSpan(*dest, xs.begin, y, xs.size(), span);
  }
  return TRUE;
}

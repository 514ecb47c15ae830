/*
 * Clips the block to both bitmaps and then takes one of three routes. Two different standard
 * 32-bit bitmaps are copied row by row in memory; other pairs go through a one-row buffer of
 * 32-bit pixels, with the monochrome conversion between read and write; a bitmap copied onto
 * itself is read whole before its first write.
 */
#include "block_copy.h"

#include <cstring>

#include "pixel_format.h"
#include "transfer_buffers.h"
#include "transfer_clip.h"

namespace portgdi {

namespace {
bool isMonoDdb(const Bitmap& bm) { return !bm.isDib && bm.bitCount == 1; }
}  // namespace

// in and out are never both true, and both are false when the two sides are alike, so pixels
// between two monochrome device-dependent bitmaps pass unchanged.
MonoConversion::MonoConversion(const Dc& destDc, const Bitmap& dest, const Dc& srcDc, const Bitmap& src)
    : in(isMonoDdb(src) && !isMonoDdb(dest)),
      out(isMonoDdb(dest) && !isMonoDdb(src)),
      fore(colorrefToRgb(destDc.textColor)),
      back(colorrefToRgb(destDc.bkColor)),
      sourceBack(colorrefToRgb(srcDc.bkColor)) {}

void MonoConversion::apply(uint32_t* span, int n) const {
  if (in) {
    for (int i = 0; i < n; ++i) span[i] = (span[i] & 0xFFFFFF) ? back : fore;
  } else if (out) {
    for (int i = 0; i < n; ++i) span[i] = (span[i] & 0xFFFFFF) == sourceBack ? 0xFFFFFFu : 0;
  }
}

void copyBlock(const Dc& destDc, Bitmap& dest, const Dc& srcDc, const Bitmap& src, int64_t dx, int64_t dy,
               int64_t w, int64_t h, int64_t sx, int64_t sy) {
  const BlockClip c = clipBlock(dx, dy, w, h, dest.width, dest.height, sx, sy, src.width, src.height);
  if (c.empty()) return;

  const int n = int(c.i1 - c.i0);
  const int rows = int(c.j1 - c.j0);
  // The clipped offset moves both corners alike: dx = -3 with sx = 10 gives i0 = 3, so source
  // column 13 lands on column 0.
  const int srcX = int(sx + c.i0), dstX = int(dx + c.i0);
  const MonoConversion mono(destDc, dest, srcDc, src);
  const bool same = &src == &dest;

  // memcpy does not allow overlap, so a bitmap copied onto itself must not take this route.
  if (!same && src.isStandard32() && dest.isStandard32()) {
    for (int j = 0; j < rows; ++j)
      std::memcpy(dest.row(int(dy + c.j0) + j) + size_t(dstX) * 4,
                  src.row(int(sy + c.j0) + j) + size_t(srcX) * 4, size_t(n) * 4);
    return;
  }
  // Read the whole block first when source and destination are one bitmap,
  // so an overlapping copy behaves as if it went through a buffer.
  uint32_t* block = transferBuffers.copiedRows.get(size_t(n) * size_t(same ? rows : 1));
  if (same)
    for (int j = 0; j < rows; ++j) readSpan(src, srcX, int(sy + c.j0) + j, n, block + size_t(j) * n);
  for (int j = 0; j < rows; ++j) {
    uint32_t* span = block + (same ? size_t(j) * n : 0);
    if (!same) readSpan(src, srcX, int(sy + c.j0) + j, n, span);
    mono.apply(span, n);
    writeSpan(dest, dstX, int(dy + c.j0) + j, n, span);
  }
}

}  // namespace portgdi

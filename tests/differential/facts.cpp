/*
 * Adds pixel flows and masking facts to the step's current line. blockPastEdge only computes an
 * answer, which keyFacts takes as a parameter and logs with what it learns from the source bitmap.
 */
#include "facts.h"

#include <climits>

namespace zdiff {

void addFlow(Context& ctx, const char* kind, const std::string& from, const std::string& to) {
  if (!to.empty() && !from.empty()) ctx.line.flow(kind, from, to);
}

bool blockPastEdge(const Operand& src, int64_t sx, int64_t sy, int64_t sw, int64_t sh, int64_t dw,
                   int64_t dh) {
  if (sw < 0 || sh < 0 || dw < 0 || dh < 0) return false;
  // A block that ends on the edge is inside: with width 10, sx 6 and sw 4 fit, sx 7 does not. A
  // source extent of 0 counts as past the edge.
  return !(sx >= 0 && sy >= 0 && sw > 0 && sh > 0 && sx + sw <= src.width() && sy + sh <= src.height());
}

void keyFacts(Context& ctx, const Operand& src, uint32_t keyRgb, bool pastEdge) {
  if (!src.pooled) return;
  const BITMAP& bm = src.bm;
  ctx.line.fact("keysrc", bm.bmBitsPixel);
  ctx.line.fact("pastedge", pastEdge ? 1 : 0);
  bool keyAlpha = false;
  if (bm.bmBitsPixel == 32) {
    if (!bm.bmBits) {
      keyAlpha = true;
    } else {
      // The whole bitmap rather than the block: a bottom-up DIB stores its
      // rows the other way round, and more is never less sound.
      const auto* p = static_cast<const uint32_t*>(bm.bmBits);
      // bmWidthBytes / 4 is the row length in 32-bit pixels, so the rows are scanned as one run in
      // memory order.
      const size_t n = size_t(bm.bmWidthBytes / 4) * size_t(bm.bmHeight);
      for (size_t i = 0; i < n && !keyAlpha; ++i) keyAlpha = (p[i] & 0xFFFFFF) == keyRgb && (p[i] >> 24) != 0;
    }
  }
  ctx.line.fact("keyalpha", keyAlpha ? 1 : 0);
}

void wrapFact(Context& ctx, std::initializer_list<std::pair<int64_t, int64_t>> cornersAndExtents) {
  for (const auto& [corner, extentValue] : cornersAndExtents) {
    const int64_t end = corner + extentValue;
    if (end > INT_MAX || end < INT_MIN) {
      // One fact covers the whole call; returning here keeps wrap=1 from appearing twice on a
      // line.
      ctx.line.fact("wrap", 1);
      return;
    }
  }
}

}  // namespace zdiff

// AlphaBlend between bitmaps of any supported depths.
#include "pixel_format.h"
#include "stretch_map.h"
#include "transfer_buffers.h"
#include "transfer_clip.h"

namespace portgdi {

namespace {

// The four bytes of a pixel in the four 16-bit lanes of a 64-bit word.
inline uint64_t spread(uint32_t v) {
  return uint64_t(v & 0xFF) | uint64_t(v & 0xFF00) << 8 | uint64_t(v & 0xFF0000) << 16 |
         uint64_t(v & 0xFF000000u) << 24;
}
inline uint32_t gather(uint64_t lanes) {
  return uint32_t(lanes & 0xFF) | uint32_t(lanes >> 8 & 0xFF00) | uint32_t(lanes >> 16 & 0xFF0000) |
         uint32_t(lanes >> 24 & 0xFF000000u);
}

constexpr uint64_t kLaneLow = 0x00FF00FF00FF00FFull;
constexpr uint64_t kLaneOne = 0x0001000100010001ull;

// t / 255 for every lane t <= 65152: (t + (t >> 8) + 1) >> 8 is exact there
// (checked for every such t), and no lane carries into the next.
inline uint64_t divide255(uint64_t t) { return ((t + ((t >> 8) & kLaneLow) + kLaneOne) >> 8) & kLaneLow; }

// Constant opacity a, every byte alpha included:
//   d = (s * a + d * (255 - a) + 127) / 255
// as one loop over bytes, which the compiler vectorises in 16-bit lanes:
// every intermediate value fits, s * a + d * (255 - a) + 127 <= 65152.
// Kept out of line so that the promise that the rows do not overlap holds.
[[gnu::noinline]] void blendBytes(const uint8_t* __restrict s, uint8_t* __restrict d, size_t n, uint32_t a) {
  const uint16_t a16 = uint16_t(a), rest16 = uint16_t(255 - a);
  for (size_t i = 0; i < n; ++i) {
    const uint16_t t = uint16_t(s[i] * a16 + d[i] * rest16 + 127);
    d[i] = uint8_t(t / 255);
  }
}

// Premultiplied source with per-pixel alpha, scaled by the constant a first:
//   s' = (s * a + 127) / 255 for every channel,
//   d  = s' + (d * (255 - alpha(s')) + 127) / 255,
// saturated at 255 for a source that is not truly premultiplied.
inline uint32_t blendPremultiplied(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t scaled = a == 255 ? s : gather(divide255(spread(s) * a + 127 * kLaneOne));
  const uint32_t keep = 255 - (scaled >> 24);
  const uint64_t sum = spread(scaled) + divide255(spread(d) * keep + 127 * kLaneOne);
  // A lane above 255 saturates.
  const uint64_t over = ((sum >> 8) & kLaneOne) * 0xFF;
  return gather((sum | over) & kLaneLow);
}

struct Blend {
  uint32_t opacity;
  bool perPixel;
  uint32_t forceAlpha;  // 0xFF000000 for a source without an alpha channel

  void row(const uint32_t* from, uint32_t* to, int n) const {
    if (perPixel) {
      for (int i = 0; i < n; ++i) to[i] = blendPremultiplied(from[i], to[i], opacity);
      return;
    }
    if (forceAlpha) {
      uint32_t* opaque = transferBuffers.opaqueRow.get(size_t(n));
      for (int i = 0; i < n; ++i) opaque[i] = from[i] | forceAlpha;
      from = opaque;
    }
    blendBytes(reinterpret_cast<const uint8_t*>(from), reinterpret_cast<uint8_t*>(to), size_t(n) * 4,
               opacity);
  }
};

void blendSpan(Bitmap& dest, int x, int y, int n, const uint32_t* from, const Blend& blend) {
  if (dest.isStandard32()) {
    blend.row(from, reinterpret_cast<uint32_t*>(dest.row(y)) + x, n);
    return;
  }
  uint32_t* to = transferBuffers.destinationRow.get(size_t(n));
  readSpan(dest, x, y, n, to);
  blend.row(from, to, n);
  writeSpan(dest, x, y, n, to);
}

bool overlaps(int64_t a0, int64_t a1, int64_t b0, int64_t b1) { return a0 < b1 && b0 < a1; }

}  // namespace

}  // namespace portgdi

using namespace portgdi;

extern "C" BOOL WINAPI AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                                  int xSrc, int ySrc, int wSrc, int hSrc, BLENDFUNCTION blendFunction) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  TransferDcs t;
  if (!findTransferDcs(hdcDest, hdcSrc, &t)) return FALSE;
  auto [destDc, srcDc, dest, src] = t;
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  // The source rectangle must lie wholly inside the source bitmap.
  if (xSrc < 0 || ySrc < 0 || int64_t(xSrc) + wSrc > src->width || int64_t(ySrc) + hSrc > src->height)
    return FALSE;
  const bool perPixel = (blendFunction.AlphaFormat & AC_SRC_ALPHA) != 0;
  if (perPixel && src->bitCount != 32) return FALSE;
  if (src == dest && overlaps(xDest, int64_t(xDest) + wDest, xSrc, int64_t(xSrc) + wSrc) &&
      overlaps(yDest, int64_t(yDest) + hDest, ySrc, int64_t(ySrc) + hSrc))
    return FALSE;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;

  // A source without an alpha channel blends as opaque.
  const Blend blend{blendFunction.SourceConstantAlpha, perPixel, src->isStandard32() ? 0u : 0xFF000000u};

  if (wDest == wSrc && hDest == hSrc) {
    const BlockClip c =
        clipBlock(xDest, yDest, wDest, hDest, dest->width, dest->height, xSrc, ySrc, src->width, src->height);
    if (c.empty()) return TRUE;
    const int n = int(c.i1 - c.i0);
    SourceRows rows(*src, int32_t(xSrc + c.i0), int32_t(xSrc + c.i1 - 1));
    for (int64_t j = c.j0; j < c.j1; ++j)
      blendSpan(*dest, int(xDest + c.i0), int(yDest + j), n, rows.row(int32_t(ySrc + j)), blend);
    return TRUE;
  }

  // Scaled as StretchBlt scales in COLORONCOLOR mode, whatever the DC's
  // stretch mode.
  AxisMap& xs = transferBuffers.columns;
  AxisMap& ys = transferBuffers.rows;
  buildAxisMap(xDest, wDest, xSrc, wSrc, dest->width, src->width, false, xs);
  buildAxisMap(yDest, hDest, ySrc, hSrc, dest->height, src->height, false, ys);
  if (xs.empty() || ys.empty()) return TRUE;
  SourceRows rows(*src, xs.sourceLow, xs.sourceHigh);
  uint32_t* span = transferBuffers.sampledRow.get(size_t(xs.size()));
  for (int32_t y = ys.begin; y < ys.end; ++y) {
    sampleRow(rows, xs, ys.groups[size_t(y - ys.begin)], Combine::Pick, span);
    blendSpan(*dest, xs.begin, y, xs.size(), span, blend);
  }
  return TRUE;
}

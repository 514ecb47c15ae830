// pxlDrawTransformed: sprites turned, scaled, mirrored and tinted.
//
// Each item maps destination pixel centres back into the source through the
// inverse of translate(dest) x rotate(angle) x scale x translate(-pivot):
//   px = x + 1/2 - destX,  py = y + 1/2 - destY            (destination pixels)
//   u  = pivotX + ( cos px + sin py) / scaleX               (source texels)
//   v  = pivotY + (-sin px + cos py) / scaleY
// with the library's own sine (2.30) and the four coefficients of the inverse
// held in 32.32 (cos / scaleX etc., truncated towards zero once per item).
// The destination is walked over the bounding box of the item's footprint,
// each row only over the run of pixels whose (u, v) lies in the readable
// rectangle (nearest) or within half a texel of it (bilinear), found by
// division once per row; along a run u and v step by the coefficients, so
// every value is exactly u0 + a * t and no pixel outside the footprint is
// visited. Each sampled pixel is tinted and blended by pxlDraw32's rule.
#include "pixel/transform.h"

#include <algorithm>
#include <memory>
#include <new>

#include "frame/bitmap_info.h"
#include "frame/failure.h"
#include "frame/library_state.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "pixel/surface_frames.h"
#include "pixel/kernels.h"

namespace zentil {

namespace {

// Every coordinate the walk holds stays within +-2^61, so that a sum or
// difference of two never leaves 64 bits.
constexpr int64_t kRange = int64_t(1) << 61;
// The readable rectangle is cut to this many texels across and down, so that
// its far edge in 32.32 stays within the range.
constexpr int32_t kMaxTexels = int32_t(1) << 28;
constexpr int64_t kOne = int64_t(1) << kTexelShift;
constexpr int64_t kHalf = kOne / 2;

// a + b when it stays within the range; otherwise ok becomes false.
int64_t addChecked(int64_t a, int64_t b, bool& ok) {
  const int64_t s = a + b;  // both within +-2^62 here, so no overflow
  if (s > kRange || s < -kRange) ok = false;
  return std::clamp(s, -kRange, kRange);
}

int64_t mulChecked(int64_t a, int64_t b, int shift, bool& ok) {
  const int64_t r = mulShiftSaturated(a, b, shift);
  if (r > kRange || r < -kRange) ok = false;
  return std::clamp(r, -kRange, kRange);
}

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return q * b < a ? q + 1 : q;
}

// Narrows [t0, t1) to the integers t with lo <= c + a t < hi. c, lo and hi
// lie within the range.
void narrowRun(int64_t c, int64_t a, int64_t lo, int64_t hi, int64_t& t0, int64_t& t1) {
  if (a == 0) {
    if (c < lo || c >= hi) t1 = t0;
  } else if (a > 0) {
    t0 = std::max(t0, ceilDiv(lo - c, a));
    t1 = std::min(t1, ceilDiv(hi - c, a));
  } else {
    const int64_t b = -a;
    t0 = std::max(t0, floorDiv(c - hi, b) + 1);
    t1 = std::min(t1, floorDiv(c - lo, b) + 1);
  }
}

// t / s in 32.32 for a trigonometric value t in 2.30 and a scale s in 16.16:
// t * 2^18 / s, truncated towards zero. |s| >= 1, so |result| <= 2^48.
int64_t coefficient(int32_t trig, int32_t scale) { return int64_t(trig) * (int64_t(1) << 18) / scale; }

struct ItemRange {
  int32_t x0, y0, x1, y1;  // destination pixels [x0, x1) x [y0, y1)
};

// The destination pixels whose centres may map into [lo, hi) (in 8-bit
// fixed point, relative to the pivot, already scaled axis by axis): the
// bounding box of the four corners turned and placed, one pixel wider on
// every side for the truncations of the inverse, cut to the destination.
bool footprintBox(const ZentilTransform& item, int64_t loX, int64_t hiX, int64_t loY, int64_t hiY,
                  int32_t c, int32_t s, const PixelSurface& d, ItemRange* out) {
  bool ok = true;
  const int64_t xs[2] = {mulChecked(loX, item.scaleX, 16, ok), mulChecked(hiX, item.scaleX, 16, ok)};
  const int64_t ys[2] = {mulChecked(loY, item.scaleY, 16, ok), mulChecked(hiY, item.scaleY, 16, ok)};
  int64_t minX = kRange, maxX = -kRange, minY = kRange, maxY = -kRange;
  for (const int64_t X : xs) {
    for (const int64_t Y : ys) {
      // Clockwise with y down: (X, Y) -> (cos X - sin Y, sin X + cos Y).
      const int64_t px = addChecked(mulChecked(c, X, 30, ok), -mulChecked(s, Y, 30, ok), ok);
      const int64_t py = addChecked(mulChecked(s, X, 30, ok), mulChecked(c, Y, 30, ok), ok);
      minX = std::min(minX, px), maxX = std::max(maxX, px);
      minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
  }
  if (!ok) return false;
  // Pixel x has its centre at 256 x + 128 - destX relative to the pivot.
  const int64_t x0 = ceilDiv(minX + item.destX - 128, 256) - 1, x1 = floorDiv(maxX + item.destX - 128, 256) + 2;
  const int64_t y0 = ceilDiv(minY + item.destY - 128, 256) - 1, y1 = floorDiv(maxY + item.destY - 128, 256) + 2;
  out->x0 = int32_t(std::clamp<int64_t>(x0, 0, d.width));
  out->x1 = int32_t(std::clamp<int64_t>(x1, 0, d.width));
  out->y0 = int32_t(std::clamp<int64_t>(y0, 0, d.height));
  out->y1 = int32_t(std::clamp<int64_t>(y1, 0, d.height));
  return out->x0 < out->x1 && out->y0 < out->y1;
}

constexpr int kRunChunk = 256;

// An item of angle 0, scales of 1 and a whole-pixel offset from pivot to
// position, untinted, between distinct surfaces: every pixel centre maps to
// a texel centre, so nearest reads that texel and bilinear weighs it alone
// (65536 a / 65536 and 65536 a c / 65536 a give its alpha and colour back,
// a clear texel stays clear and blends to nothing either way), and the
// pixels visited are exactly the rectangle's: pxlDraw32's rectangle blend.
bool drawnAsDraw32(const PixelSurface& d, const PixelSurface& s, const ZentilTransform& item,
                   const ClipRect& clip, uint32_t op, const PixelKernels& k, bool& flushed) {
  if (item.scaleX != 65536 || item.scaleY != 65536 || (item.angle & 0xFFFF) != 0 || item.tint != 0xFFFFFFFFu)
    return false;
  const int64_t offsetX = int64_t(item.destX) - item.pivotX, offsetY = int64_t(item.destY) - item.pivotY;
  if ((offsetX & 255) != 0 || (offsetY & 255) != 0) return false;
  // |offset| < 2^32, so offset / 256 fits 32 bits.
  const TwoSurfaceRows r = placeTwoSurface(d, int(offsetX / 256), int(offsetY / 256), s, clip.left, clip.top,
                                           clip.right - clip.left, clip.bottom - clip.top);
  if (r.empty()) return true;
  if (!flushed) {
    finishPendingGdiDrawing();
    flushed = true;
  }
  k.alphaBlendRect(r.dst, r.dstStride, r.src, r.srcStride, r.n, r.rows, op);
  return true;
}

void drawItem(const PixelSurface& d, const PixelSurface& s, bool shared, const ZentilTransform& item,
              const PixelKernels& k, const TransformRuns& runs, bool& flushed) {
  const uint32_t op = uint32_t(item.opacity) & 0xFF;
  if (op == 0 || item.scaleX == 0 || item.scaleY == 0) return;
  int w = item.srcW, h = item.srcH;
  defaultToFullSize(s.width, s.height, w, h);
  const ClipRect clip = ClipRectToBounds(item.srcX, item.srcY, w, h, s.width, s.height);
  if (clip.top >= clip.bottom || clip.left >= clip.right) return;
  if (runs.shortcuts && !shared && drawnAsDraw32(d, s, item, clip, op, k, flushed)) return;
  const int32_t tw = std::min(clip.right - clip.left, kMaxTexels);
  const int32_t th = std::min(clip.bottom - clip.top, kMaxTexels);
  // The rectangle is cut to the source first, as pxlDraw32 cuts it, and the
  // pivot is measured from the cut rectangle's corner: so an untransformed
  // item puts that corner where pxlDraw32 puts it.
  const int64_t pivotX = item.pivotX, pivotY = item.pivotY;

  const bool bilinear = (item.flags & ZENTIL_FILTER_BILINEAR) != 0;
  const int64_t margin = bilinear ? 128 : 0;  // half a texel, in 8-bit fixed point
  ItemRange box;
  const uint32_t angle = uint32_t(item.angle);
  const int32_t c = cosineQ30(angle), sn = sineQ30(angle);
  if (!footprintBox(item, -pivotX - margin, int64_t(tw) * 256 - pivotX + margin, -pivotY - margin,
                    int64_t(th) * 256 - pivotY + margin, c, sn, d, &box))
    return;

  // The inverse: du/dx, du/dy, dv/dx, dv/dy in 32.32.
  const int64_t a00 = coefficient(c, item.scaleX), a01 = coefficient(sn, item.scaleX);
  const int64_t a10 = coefficient(-sn, item.scaleY), a11 = coefficient(c, item.scaleY);
  // (u, v) at the centre of the box's top-left pixel, and a check that every
  // value over the box stays within the range.
  bool ok = true;
  const int64_t px = int64_t(box.x0) * 256 + 128 - item.destX, py = int64_t(box.y0) * 256 + 128 - item.destY;
  const int64_t u0 = addChecked(addChecked(mulChecked(a00, px, 8, ok), mulChecked(a01, py, 8, ok), ok),
                                mulChecked(pivotX, int64_t(1) << 24, 0, ok), ok);
  const int64_t v0 = addChecked(addChecked(mulChecked(a10, px, 8, ok), mulChecked(a11, py, 8, ok), ok),
                                mulChecked(pivotY, int64_t(1) << 24, 0, ok), ok);
  const int64_t bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  addChecked(addChecked(u0 < 0 ? -u0 : u0, mulChecked(a00 < 0 ? -a00 : a00, bw, 0, ok), ok),
             mulChecked(a01 < 0 ? -a01 : a01, bh, 0, ok), ok);
  addChecked(addChecked(v0 < 0 ? -v0 : v0, mulChecked(a10 < 0 ? -a10 : a10, bw, 0, ok), ok),
             mulChecked(a11 < 0 ? -a11 : a11, bh, 0, ok), ok);
  if (!ok) return;

  const int64_t uLo = bilinear ? -kHalf + 1 : 0, uHi = int64_t(tw) * kOne + (bilinear ? kHalf : 0);
  const int64_t vLo = bilinear ? -kHalf + 1 : 0, vHi = int64_t(th) * kOne + (bilinear ? kHalf : 0);

  // A surface drawn onto itself: the item reads the source as it was before
  // the item began, never pixels the item itself wrote.
  std::unique_ptr<uint32_t[]> snapshot;
  TexelRect texels{s.bits + int64_t(clip.top) * s.width + clip.left, s.width, tw, th};
  if (!flushed) {
    finishPendingGdiDrawing();
    flushed = true;
  }
  if (shared) {
    snapshot.reset(new (std::nothrow) uint32_t[size_t(tw) * size_t(th)]);
    if (!snapshot) {
      reportFailure("pxlDrawTransformed: no memory for a copy of %d x %d source pixels", tw, th);
      return;
    }
    for (int32_t y = 0; y < th; ++y)
      std::copy_n(texels.bits + int64_t(y) * texels.stride, tw, snapshot.get() + int64_t(y) * tw);
    texels = TexelRect{snapshot.get(), tw, tw, th};
  }

  const SampleRunFn sample = bilinear ? runs.bilinear : runs.nearest;
  uint32_t run[kRunChunk];
  for (int32_t y = box.y0; y < box.y1; ++y) {
    const int64_t ty = y - box.y0;
    const int64_t cu = u0 + a01 * ty, cv = v0 + a11 * ty;
    int64_t t0 = 0, t1 = bw;
    narrowRun(cu, a00, uLo, uHi, t0, t1);
    narrowRun(cv, a10, vLo, vHi, t0, t1);
    uint32_t* row = d.bits + int64_t(y) * d.width + box.x0;
    for (int64_t t = t0; t < t1;) {
      const int n = int(std::min<int64_t>(kRunChunk, t1 - t));
      sample(run, texels, cu + a00 * t, cv + a10 * t, a00, a10, n, item.tint);
      k.alphaBlend(row + t, run, n, op);
      t += n;
    }
  }
}

// The reference samplers: a pixel at a time, each position exactly
// u0 + du t.
void nearestRun(uint32_t* out, const TexelRect& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                uint32_t tint) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = sampleNearest(t, u + du * i, v + dv * i);
    out[i] = tint == 0xFFFFFFFFu ? p : tintPixel(p, tint);
  }
}

void bilinearRun(uint32_t* out, const TexelRect& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                 uint32_t tint) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = sampleBilinear(t, u + du * i, v + dv * i);
    out[i] = tint == 0xFFFFFFFFu ? p : tintPixel(p, tint);
  }
}

constexpr TransformRuns kReference{"reference", nearestRun, bilinearRun, false};
constexpr TransformRuns kScalar{"scalar", nearestRun, bilinearRun, true};

}  // namespace

const TransformRuns& referenceTransformRuns() { return kReference; }
const TransformRuns& scalarTransformRuns() { return kScalar; }

#if defined(ZENTIL_PIXEL_SIMD)
const TransformRuns* sse2TransformRuns() { return sse2Kernels() ? &sse2TransformTable() : nullptr; }
const TransformRuns* avx2TransformRuns() { return avx2Kernels() ? &avx2TransformTable() : nullptr; }
#else
const TransformRuns* sse2TransformRuns() { return nullptr; }
const TransformRuns* avx2TransformRuns() { return nullptr; }
#endif

// The AVX-512 pixel set draws transforms with the AVX2 runs, which every
// processor with AVX-512 also has.
const TransformRuns& transformRunsFor(const PixelKernels& k) {
  if (&k == &scalarKernels()) return kScalar;
  if (&k == avx2Kernels() || (&k == avx512Kernels() && avx2TransformRuns())) return *avx2TransformRuns();
  if (&k == sse2Kernels()) return *sse2TransformRuns();
  return kScalar;
}

void drawTransformedItems(const PixelSurface& d, const PixelSurface& s, const ZentilTransform* items, int count,
                          const PixelKernels& k, const TransformRuns& runs) {
  const bool shared = sharePixels(d, s);
  bool flushed = false;
  for (int i = 0; i < count; ++i) drawItem(d, s, shared, items[i], k, runs, flushed);
}

int64_t mulShiftSaturated(int64_t a, int64_t b, int shift) {
  const bool negative = (a < 0) != (b < 0);
  const uint64_t ua = a < 0 ? uint64_t(0) - uint64_t(a) : uint64_t(a);
  const uint64_t ub = b < 0 ? uint64_t(0) - uint64_t(b) : uint64_t(b);
  // The 128-bit product from 32-bit halves.
  const uint64_t al = ua & 0xFFFFFFFFu, ah = ua >> 32, bl = ub & 0xFFFFFFFFu, bh = ub >> 32;
  const uint64_t ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
  const uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  const uint64_t lo = (ll & 0xFFFFFFFFu) | mid << 32;
  const uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  // |a b| / 2^shift, and whether anything was shifted out.
  uint64_t qlo, qhi;
  bool rest;
  if (shift == 0) {
    qlo = lo, qhi = hi, rest = false;
  } else {
    qlo = lo >> shift | hi << (64 - shift);
    qhi = hi >> shift;
    rest = (lo & ((uint64_t(1) << shift) - 1)) != 0;
  }
  const uint64_t limit = uint64_t(1) << 62;
  if (qhi != 0 || qlo > limit) return negative ? -int64_t(limit) : int64_t(limit);
  // floor of a negative quotient rounds away from zero.
  const int64_t q = int64_t(qlo);
  return negative ? -q - (rest ? 1 : 0) : q;
}

uint32_t tintPixel(uint32_t s, uint32_t tint) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= uint32_t(Mul255Table[(s >> shift & 0xFF) * 256 + (tint >> shift & 0xFF)]) << shift;
  return out;
}

uint32_t sampleBilinear(const TexelRect& t, int64_t u, int64_t v) {
  const int64_t su = u - kHalf, sv = v - kHalf;
  const int64_t tx = su >> kTexelShift, ty = sv >> kTexelShift;
  const uint32_t fx = uint32_t(su >> (kTexelShift - 8)) & 0xFF, fy = uint32_t(sv >> (kTexelShift - 8)) & 0xFF;
  const uint32_t wx[2] = {256 - fx, fx}, wy[2] = {256 - fy, fy};
  uint32_t alpha = 0, blue = 0, green = 0, red = 0;
  for (int j = 0; j < 2; ++j) {
    const int64_t y = ty + j;
    if (y < 0 || y >= t.height || wy[j] == 0) continue;
    for (int i = 0; i < 2; ++i) {
      const int64_t x = tx + i;
      if (x < 0 || x >= t.width || wx[i] == 0) continue;
      const uint32_t p = t.bits[y * t.stride + x];
      const uint32_t wa = wx[i] * wy[j] * (p >> 24);  // at most 65536 * 255
      alpha += wa;
      blue += wa * (p & 0xFF);
      green += wa * (p >> 8 & 0xFF);
      red += wa * (p >> 16 & 0xFF);
    }
  }
  if (alpha == 0) return 0;
  const uint32_t half = alpha / 2;
  // The sums are at most 65536 * 255 * 255 < 2^32; rounded, so the quotient
  // never exceeds 255.
  const auto channel = [&](uint32_t sum) { return uint32_t((uint64_t(sum) + half) / alpha); };
  return ((alpha + 32768) >> 16) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDrawTransformed(HBITMAP dest, HBITMAP src, const ZentilTransform* items, int count) {
  const CallName scope("pxlDrawTransformed");
  static_assert(sizeof(ZentilTransform) == 56, "fourteen 32-bit fields, no padding");
  if (count < 0) {
    reportFailure("pxlDrawTransformed: the item count %d is negative", count);
    return 0;
  }
  if (count > 0 && !items) {
    reportFailure("pxlDrawTransformed: %d items at a null array", count);
    return 0;
  }
  PixelSurface s, d;
  if (!describePair(dest, src, &d, &s)) return 0;
  const PixelKernels& k = activeKernels();
  drawTransformedItems(d, s, items, count, k, transformRunsFor(k));
  return 1;
}

int ZENTIL_CALL pxlDrawTransformedSprite(HBITMAP dest, HBITMAP src, int x, int y, int srcX, int srcY, int srcW,
                                         int srcH, int angle, int scale, int opacity, int flags) {
  const CallName scope("pxlDrawTransformedSprite");
  const BITMAP bm = describeBitmap(src);
  int w = srcW, h = srcH;
  defaultToFullSize(bm.bmWidth, bm.bmHeight, w, h);
  // The centre of the rectangle as it is cut to the source, where the
  // record measures its pivot from.
  const ClipRect cut =
      ClipRectToBounds(srcX, srcY, w, h, std::max<int32_t>(bm.bmWidth, 0), std::max<int32_t>(bm.bmHeight, 0));
  if (!cut.empty()) w = cut.right - cut.left, h = cut.bottom - cut.top;
  constexpr int64_t kIntMax = 2147483647, kIntMin = -kIntMax - 1;
  const auto toInt = [&](int64_t v) { return int(std::clamp(v, kIntMin, kIntMax)); };
  ZentilTransform item;
  item.destX = toInt(int64_t(x) * 256);
  item.destY = toInt(int64_t(y) * 256);
  item.srcX = srcX, item.srcY = srcY, item.srcW = srcW, item.srcH = srcH;
  item.pivotX = toInt(int64_t(w) * 128);
  item.pivotY = toInt(int64_t(h) * 128);
  // Hundredths of a degree to 1/65536 of a turn, and thousandths to 16.16,
  // each rounded to nearest (a quarter turn, 1000 and its halvings exactly).
  item.angle = int(uint32_t(floorDiv(int64_t(angle) * 65536 + 18000, 36000)) & 0xFFFF);
  const int32_t s16 = toInt(floorDiv(int64_t(scale) * 65536 + 500, 1000));
  item.scaleX = item.scaleY = scale == 0 ? 0 : s16 == 0 ? (scale < 0 ? -1 : 1) : s16;
  item.opacity = opacity;
  item.tint = 0xFFFFFFFFu;
  item.flags = flags;
  return pxlDrawTransformed(dest, src, &item, 1);
}

}  // extern "C"

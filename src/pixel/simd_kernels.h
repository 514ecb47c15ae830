// The vector row functions, written once over a vector type V and included
// by one file per instruction set (kernels_sse2.cpp, kernels_avx2.cpp), each
// compiled for its own instruction set. V holds V::kPixels pixels and gives
// the few operations below; everything here has internal linkage, so no
// function compiled for one instruction set can be picked up by another file.
//
// The exact integer forms used instead of the lookup tables:
//   floor(x * y / 255) = (x * (257 y + 1)) >> 16   for x <= 255, y <= 254,
//   floor(x * a / 255) = ((257 x * (256 a + 1)) >> 16) >> 8   for all bytes,
//   floor(k / 3)       = (k * 21846) >> 16          for 0 <= k <= 765,
//   floor(c * w / 64)  = (c * w) >> 6.
// Products of two bytes fit a 16-bit lane, so pixels are split into their
// even bytes (blue, red) and odd bytes (green, alpha), one per 16-bit lane.
//
// Whole vectors are loaded before they are stored, and vectors advance left
// to right without ever revisiting a pixel, so a destination span that starts
// before its source span in the same row gives the scalar result; the frame
// sends rows whose destination starts inside the source span to the scalar
// functions. The last n mod kPixels pixels of a row go to the scalar ones.
#pragma once

#include "pixel/kernels.h"

namespace zentil {
namespace {

template <class V>
struct VectorKernels {
  using T = typename V::T;
  static constexpr int kPixels = V::kPixels;

  // Even and odd results (each <= 255 in its 16-bit lane) joined into
  // pixels, with the alpha byte taken from keep.
  static T join(T even, T odd, T keep) {
    const T rgb = V::and_(V::or_(even, V::slli16(odd, 8)), V::set32(0x00FFFFFF));
    return V::or_(rgb, V::and_(keep, V::set32(0xFF000000u)));
  }

  // floor(x * y / 255) = (x * (257 y + 1)) >> 16 for x <= 255 and y <= 254:
  // one high-half multiply per product. factor(y) = 257 y + 1.
  static T mulDiv255(T x, T factor) { return V::mulhi16(x, factor); }

  // c = S.c * a / 255 + D.c * (255 - a) / 255 per channel, each truncated;
  // a = S.A, or S.A * opacity / 255 when opacity is not 255.
  //
  // With byte shuffles each product costs one high-half multiply and needs
  // no special cases, by
  //   floor(x * a / 255) = ((257 x * (256 a + 1)) >> 16) >> 8
  // for all bytes x and a: 257 x is x in both bytes of a 16-bit lane and
  // 256 a + 1 is a over 1, and 255 - a over 1 is that factor XOR 0xFF00.
  // One vector of the blend; sourceFactor is 256 a + 1 in the two 16-bit
  // lanes of each pixel.
  static T blendByShuffles(T s, T d, T sourceFactor) {
    const T highBytes = V::set32(0xFF00FF00u);
    const T destFactor = V::xor_(sourceFactor, highBytes);
    // Blue and red doubled into 16-bit lanes; green doubled and a zero lane.
    const T sEven = V::shuffle(s, 0x02020000u), dEven = V::shuffle(d, 0x02020000u);
    const T sOdd = V::shuffle(s, 0x80800101u), dOdd = V::shuffle(d, 0x80800101u);
    const T even =
        V::add16(V::srli16(V::mulhi16(sEven, sourceFactor), 8), V::srli16(V::mulhi16(dEven, destFactor), 8));
    const T odd = V::add16(V::and_(V::mulhi16(sOdd, sourceFactor), highBytes),
                           V::and_(V::mulhi16(dOdd, destFactor), highBytes));
    return V::or_(V::or_(even, odd), V::and_(d, V::set32(0xFF000000u)));
  }

  template <bool FullOpacity>
  static T sourceFactorOf(T s, T opacityFactor) {
    if (FullOpacity) return V::or_(V::shuffle(s, 0x03800380u), V::set16(1));
    const T a = mulDiv255(V::srli32(s, 24), opacityFactor);
    return V::or_(V::shuffle(a, 0x00800080u), V::set16(1));
  }

  // Two vectors an iteration. a = 0 in both (every destination pixel stays
  // as it is) skips them; a = 255 in both (the source colour with the
  // destination's alpha) needs no products.
  template <bool FullOpacity>
  static void alphaBlendRowByShuffles(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    const T alphaMask = V::set32(0xFF000000u);
    const T opacityFactor = V::set16(int16_t(257 * opacity + 1));  // used when opacity <= 254
    int i = 0;
    for (; i + 2 * kPixels <= n; i += 2 * kPixels) {
      const T s0 = V::load(src + i), s1 = V::load(src + i + kPixels);
      const T both = V::or_(s0, s1);
      if (V::isZero(V::and_(both, alphaMask))) continue;
      const T d0 = V::load(dst + i), d1 = V::load(dst + i + kPixels);
      if (FullOpacity && V::covers(V::and_(s0, s1), alphaMask)) {
        V::store(dst + i, V::select(s0, d0, alphaMask));
        V::store(dst + i + kPixels, V::select(s1, d1, alphaMask));
        continue;
      }
      V::store(dst + i, blendByShuffles(s0, d0, sourceFactorOf<FullOpacity>(s0, opacityFactor)));
      V::store(dst + i + kPixels, blendByShuffles(s1, d1, sourceFactorOf<FullOpacity>(s1, opacityFactor)));
    }
    if (i + kPixels <= n) {
      const T s = V::load(src + i), d = V::load(dst + i);
      V::store(dst + i, blendByShuffles(s, d, sourceFactorOf<FullOpacity>(s, opacityFactor)));
      i += kPixels;
    }
    scalar::alphaBlend(dst + i, src + i, n - i, opacity);
  }

  // The same blend for instruction sets without byte shuffles (SSE2): the
  // products are formed with a low-half multiply and divided by 255 as
  //   floor(x / 255) = ((x + 1) * 257) >> 16   for 0 <= x <= 255 * 255.
  static T div255(T x) { return V::mulhi16(V::add16(x, V::set16(1)), V::set16(257)); }

  template <bool FullOpacity>
  static void alphaBlendRowByProducts(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    const T lo = V::set32(0x00FF00FF);
    const T opacityFactor = V::set16(int16_t(257 * opacity + 1));  // used when opacity <= 254
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) {
      const T s = V::load(src + i);
      T a = V::srli32(s, 24);
      if (!FullOpacity) a = mulDiv255(a, opacityFactor);
      if (V::isZero(a)) continue;
      const T d = V::load(dst + i);
      if (FullOpacity && V::covers(s, V::set32(0xFF000000u))) {
        V::store(dst + i, join(V::and_(s, lo), V::srli16(s, 8), d));
        continue;
      }
      const T a2 = V::or_(a, V::slli32(a, 16));  // a in both 16-bit lanes
      const T ia2 = V::xor_(a2, lo);             // 255 - a in both lanes
      const T even =
          V::add16(div255(V::mullo16(V::and_(s, lo), a2)), div255(V::mullo16(V::and_(d, lo), ia2)));
      const T odd =
          V::add16(div255(V::mullo16(V::srli16(s, 8), a2)), div255(V::mullo16(V::srli16(d, 8), ia2)));
      V::store(dst + i, join(even, odd, d));
    }
    scalar::alphaBlend(dst + i, src + i, n - i, opacity);
  }

  static void alphaBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    if constexpr (V::kByteShuffle) {
      if (opacity == 255) {
        alphaBlendRowByShuffles<true>(dst, src, n, opacity);
      } else {
        alphaBlendRowByShuffles<false>(dst, src, n, opacity);
      }
    } else if (opacity == 255) {
      alphaBlendRowByProducts<true>(dst, src, n, opacity);
    } else {
      alphaBlendRowByProducts<false>(dst, src, n, opacity);
    }
  }

  // v = S.c * opacity / 255 per colour channel, alpha byte 0.
  static T scaledColor(T s, uint32_t opacity) {
    if (opacity == 255) return V::and_(s, V::set32(0x00FFFFFF));
    const T factor = V::set16(int16_t(257 * opacity + 1));
    const T even = mulDiv255(V::and_(s, V::set32(0x00FF00FF)), factor);
    const T odd = mulDiv255(V::srli16(s, 8), factor);
    return V::and_(V::or_(even, V::slli16(odd, 8)), V::set32(0x00FFFFFF));
  }

  // c = D.c + v, at most 255 (a saturating byte add; alpha gets + 0).
  static void addBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    int i = 0;
    for (; i + kPixels <= n; i += kPixels)
      V::store(dst + i, V::addsu8(V::load(dst + i), scaledColor(V::load(src + i), opacity)));
    scalar::addBlend(dst + i, src + i, n - i, opacity);
  }

  // c = D.c - v, at least 0.
  static void subtractBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    int i = 0;
    for (; i + kPixels <= n; i += kPixels)
      V::store(dst + i, V::subsu8(V::load(dst + i), scaledColor(V::load(src + i), opacity)));
    scalar::subtractBlend(dst + i, src + i, n - i, opacity);
  }

  static void addColor(uint32_t* pixels, int n, uint32_t color) {
    const T c = V::set32(color & 0x00FFFFFF);
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) V::store(pixels + i, V::addsu8(V::load(pixels + i), c));
    scalar::addColor(pixels + i, n - i, color);
  }

  static void subtractColor(uint32_t* pixels, int n, uint32_t color) {
    const T c = V::set32(color & 0x00FFFFFF);
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) V::store(pixels + i, V::subsu8(V::load(pixels + i), c));
    scalar::subtractColor(pixels + i, n - i, color);
  }

  // k = B + R (a multiply-add of the even lanes by 1) + G;
  // grey = (k * 21846) >> 16, taken from the high half of a 16-bit product
  // whose upper lane is 0 * 0.
  static void monotone(uint32_t* pixels, int n) {
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) {
      const T p = V::load(pixels + i);
      const T blueRed = V::madd16(V::and_(p, V::set32(0x00FF00FF)), V::set16(1));
      const T k = V::add32(blueRed, V::and_(V::srli32(p, 8), V::set32(0xFF)));
      const T grey = V::mulhi16(k, V::set32(21846));
      const T grey3 = V::or_(V::or_(grey, V::slli32(grey, 8)), V::slli32(grey, 16));
      V::store(pixels + i, V::or_(grey3, V::and_(p, V::set32(0xFF000000u))));
    }
    scalar::monotone(pixels + i, n - i);
  }

  // Segment s fades from permutation s - 1 (weight v) to permutation s mod 3
  // (weight u); permutation 1 gives (R', G', B') = (B, R, G) and
  // permutation 2 gives (G, B, R). Each channel is
  //   (P.c * v) >> 6 + (Q.c * u) >> 6.
  template <int Segment>
  static void hueRow(uint32_t* pixels, int n, HueWeights w) {
    const T lo = V::set32(0x00FF00FF);
    const T u = V::set16(int16_t(w.u)), v = V::set16(int16_t(w.v));
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) {
      const T p = V::load(pixels + i);
      const T from = V::template permute<Segment - 1>(p);
      const T to = V::template permute<Segment % 3>(p);
      const T even = V::add16(V::srli16(V::mullo16(V::and_(from, lo), v), 6),
                              V::srli16(V::mullo16(V::and_(to, lo), u), 6));
      const T odd = V::add16(V::srli16(V::mullo16(V::srli16(from, 8), v), 6),
                             V::srli16(V::mullo16(V::srli16(to, 8), u), 6));
      V::store(pixels + i, join(even, odd, p));
    }
    scalar::hue(pixels + i, n - i, w);
  }

  static void hue(uint32_t* pixels, int n, HueWeights w) {
    switch (w.segment) {
      case 1: hueRow<1>(pixels, n, w); break;
      case 2: hueRow<2>(pixels, n, w); break;
      default: hueRow<3>(pixels, n, w); break;
    }
  }

  // The first pixel from which vectors are aligned, at most n.
  static int alignedStart(const uint32_t* pixels, int n) {
    const int misalignment = int((reinterpret_cast<uintptr_t>(pixels) / 4) % kPixels);
    const int head = misalignment == 0 ? 0 : kPixels - misalignment;
    return head < n ? head : n;
  }

  // Filling and setting alpha give the same pixel when done twice, so a row
  // of at least one vector is done as one unaligned vector at its start,
  // aligned vectors from the first aligned pixel, and one unaligned vector
  // ending at its end, the three overlapping where they meet.
  static void fill(uint32_t* pixels, int n, uint32_t value) {
    if (n < kPixels) {
      scalar::fill(pixels, n, value);
      return;
    }
    const T c = V::set32(value);
    V::store(pixels, c);
    int i = alignedStart(pixels, n);
    for (; i + 4 * kPixels <= n; i += 4 * kPixels) {
      V::storeAligned(pixels + i, c);
      V::storeAligned(pixels + i + kPixels, c);
      V::storeAligned(pixels + i + 2 * kPixels, c);
      V::storeAligned(pixels + i + 3 * kPixels, c);
    }
    for (; i + kPixels <= n; i += kPixels) V::storeAligned(pixels + i, c);
    V::store(pixels + n - kPixels, c);
  }

  // Each pixel AND 0x00FFFFFF, OR alpha << 24.
  static void changeAlpha(uint32_t* pixels, int n, uint32_t alpha) {
    if (n < kPixels) {
      scalar::changeAlpha(pixels, n, alpha);
      return;
    }
    const T keep = V::set32(0x00FFFFFF);
    const T a = V::set32(alpha);
    const T last = V::or_(V::and_(V::load(pixels + n - kPixels), keep), a);
    V::store(pixels, V::or_(V::and_(V::load(pixels), keep), a));
    int i = alignedStart(pixels, n);
    for (; i + 2 * kPixels <= n; i += 2 * kPixels) {
      const T p0 = V::loadAligned(pixels + i), p1 = V::loadAligned(pixels + i + kPixels);
      V::storeAligned(pixels + i, V::or_(V::and_(p0, keep), a));
      V::storeAligned(pixels + i + kPixels, V::or_(V::and_(p1, keep), a));
    }
    for (; i + kPixels <= n; i += kPixels)
      V::storeAligned(pixels + i, V::or_(V::and_(V::loadAligned(pixels + i), keep), a));
    V::store(pixels + n - kPixels, last);
  }

  static constexpr PixelKernels table(const char* name) {
    return PixelKernels{name,          alphaBlend, addBlend, subtractBlend, addColor,
                        subtractColor, monotone,   hue,      fill,          changeAlpha};
  }
};

}  // namespace
}  // namespace zentil

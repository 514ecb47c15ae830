// The vector rows of compositeCoverage and coverageFromMask, written once
// for a vector of V::kPixels pixels and included by the file of each
// instruction set, which gives the operations (V).
//
// coverageOver in vector form. Per pixel, with c its coverage and A its
// alpha:
//   c = 0                 the pixel stays;
//   A = 0                 c << 24 | S (c = 255 included: S opaque);
//   A = 255 or c = 255    255 << 24 | D', D' = (S c + D (255 - c) + 127) / 255
//                         per channel (c = 255 gives S);
//   otherwise             the general quotients, in single-precision floats
//                         (below).
// The scalar rule (the rows' tails) is called through the scalar set,
// compiled for no particular processor, never inlined here: an inline
// function compiled in a file for a wider instruction set may be the copy
// every caller links to.
//
// The general quotients exactly in floats: w = 255 c + A (255 - c) and the
// numerators S 255 c + D A (255 - c) + w / 2 are integers below 2^24, so
// every product and sum is exact. A quotient n / w below 256 that is not a
// whole number lies at least 1 / w >= 1 / 65025 (1.54e-5) from one, and the
// correctly rounded division errs by at most half a unit in the last place,
// 2^-17 (7.6e-6) below 256: truncating it gives the exact floor. The same
// holds for the alpha, (w + 127) / 255.
// (v + 127) / 255 for v <= 255 * 255 is computed as (t + (t >> 8)) >> 8 with
// t = v + 128, exact over that range (the tests run every v), in 16-bit lanes
// where t stays below 2^16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/coverage_composite_p.h"

namespace zentil {

template <class V>
struct CoverageRows {
  using T = typename V::T;
  static constexpr int P = V::kPixels;

  using F = typename V::F;

  // The general rule for every pixel of d (alpha a32, coverage c32):
  //   w = 255 c + A (255 - c), a' = (w + 127) / 255,
  //   D' = (255 c S + A (255 - c) D + w / 2) / w per channel.
  static T general(T d, T a32, T c32, const F* sF) {
    const F k255 = V::setf(255.0f);
    const F cF = V::toFloat(c32);
    const F ws = V::mulf(cF, k255);
    const F wd = V::mulf(V::toFloat(a32), V::subf(k255, cF));
    const F w = V::addf(ws, wd);
    const T wInt = V::toInt(w);
    const F half = V::toFloat(V::srli32(wInt, 1));
    const T byte = V::set32(0xFF);
    T out = V::slli32(V::toInt(V::divf(V::addf(w, V::setf(127.0f)), k255)), 24);
    for (int ch = 0; ch < 3; ++ch) {
      const F dF = V::toFloat(V::and_(V::srli32(d, 8 * ch), byte));
      const F n = V::addf(V::addf(V::mulf(sF[ch], ws), V::mulf(dF, wd)), half);
      out = V::or_(out, V::slli32(V::toInt(V::divf(n, w)), 8 * ch));
    }
    return out;
  }

  // The colour in the forms the vectors use.
  struct Colour {
    uint32_t rgb;
    T s16;  // S per channel in 16-bit lanes, alpha 0 (the result's alpha is set, not computed)
    T rgbV;
    F sF[3];
    explicit Colour(uint32_t color)
        : rgb(color & 0xFFFFFFu),
          s16(V::unpackLo8(V::set32(rgb), V::zero())),
          rgbV(V::set32(rgb)),
          sF{V::toFloat(V::set32(rgb & 0xFF)), V::toFloat(V::set32((rgb >> 8) & 0xFF)),
             V::toFloat(V::set32(rgb >> 16))} {}
  };

  // coverageOver of the P pixels d with their coverages c32 (32-bit lanes).
  static T over(T d, T c32, const Colour& colour) {
    const T ff = V::set32(255);
    const T zero = V::zero();
    const T c255 = V::set16(255);
    const T a32 = V::srli32(d, 24);
    // The pixels the fast forms do not cover: 0 < c < 255, 0 < A < 255.
    const T cEdge = V::or_(V::cmpeq32(c32, zero), V::cmpeq32(c32, ff));
    const T aEdge = V::or_(V::cmpeq32(a32, zero), V::cmpeq32(a32, ff));
    const T fast = V::or_(cEdge, aEdge);
    // c in the four 16-bit lanes of its pixel.
    const T c2 = V::or_(c32, V::slli32(c32, 16));
    const T cLo = V::unpackLo32(c2, c2), cHi = V::unpackHi32(c2, c2);
    const T dLo = V::unpackLo8(d, zero), dHi = V::unpackHi8(d, zero);
    auto mix = [&](T dd, T cc) {
      const T t =
          V::add16(V::add16(V::mullo16(colour.s16, cc), V::mullo16(dd, V::sub16(c255, cc))), V::set16(128));
      return V::srli16(V::add16(t, V::srli16(t, 8)), 8);
    };
    const T opaque = V::or_(V::packus16(mix(dLo, cLo), mix(dHi, cHi)), V::set32(0xFF000000u));
    const T clear = V::or_(V::slli32(c32, 24), colour.rgbV);
    const T aZero = V::cmpeq32(a32, zero);
    T out = V::or_(V::and_(aZero, clear), V::andnot(aZero, opaque));
    const T cZero = V::cmpeq32(c32, zero);
    out = V::or_(V::and_(cZero, d), V::andnot(cZero, out));
    if (!V::allSet(fast)) out = V::or_(V::and_(fast, out), V::andnot(fast, general(d, a32, c32, colour.sF)));
    return out;
  }

  static void compositeRow(uint32_t* dest, const uint8_t* coverage, int n, uint32_t color) {
    const Colour colour(color);
    int i = 0;
    for (; i + P <= n; i += P) {
      if (V::coverageZero(coverage + i)) continue;
      V::store(dest + i, over(V::load(dest + i), V::loadCoverage32(coverage + i), colour));
    }
    if (i < n) scalarCoverageKernels().compositeRow(dest + i, coverage + i, n - i, color);
  }

  // maskCoverage of each mask pixel in 32-bit lanes, by the form of
  // fromMask below (the sums below 2^16, so 16-bit products in each lane's
  // low half and zero in its high half).
  static T maskCoverage32(T m) {
    const T byte = V::set32(0xFF);
    const T sum = V::add32(V::add32(V::and_(m, byte), V::and_(V::srli32(m, 8), byte)),
                           V::add32(V::and_(V::srli32(m, 16), byte), V::set32(1)));
    return V::mulhi16(sum, V::set32(21846));
  }

  // compositeRow of the mask's coverage, read in the same pass: blocks of
  // mask with no colour bit set are passed over.
  static void compositeMaskRow(uint32_t* dest, const uint32_t* mask, int n, uint32_t color) {
    const Colour colour(color);
    const T colourBits = V::set32(0xFFFFFFu);
    int i = 0;
    for (; i + P <= n; i += P) {
      const T m = V::load(mask + i);
      if (V::isZero(V::and_(m, colourBits))) continue;
      V::store(dest + i, over(V::load(dest + i), maskCoverage32(m), colour));
    }
    if (i < n) scalarCoverageKernels().compositeMaskRow(dest + i, mask + i, n - i, color);
  }

  // (r + g + b + 1) / 3 = ((r + g + b + 1) * 21846) >> 16, exact for sums up
  // to 3 * 255 (the tests run every sum).
  static void fromMask(const uint32_t* mask, uint8_t* coverage, ptrdiff_t n) {
    const T byte = V::set32(0xFF);
    const T one = V::set32(1);
    const T third = V::set16(21846);
    auto sums = [&](const uint32_t* m) {
      const T p = V::load(m);
      return V::add32(V::add32(V::and_(p, byte), V::and_(V::srli32(p, 8), byte)),
                      V::add32(V::and_(V::srli32(p, 16), byte), one));
    };
    ptrdiff_t i = 0;
    for (; i + 4 * P <= n; i += 4 * P) {
      const T lo = V::mulhi16(V::packs32(sums(mask + i), sums(mask + i + P)), third);
      const T hi = V::mulhi16(V::packs32(sums(mask + i + 2 * P), sums(mask + i + 3 * P)), third);
      V::storeBytes(coverage + i, V::packus16Ordered(lo, hi));
    }
    if (i < n) scalarCoverageKernels().fromMask(mask + i, coverage + i, n - i);
  }

  // The outline's byte maxima, sizeof(T) bytes a vector.
  static constexpr int B = int(sizeof(T));
  static void maxOfShifted(const uint8_t* src, uint8_t* dst, int n, int j) {
    int i = 0;
    for (; i + B <= n; i += B)
      V::storeBytes(dst + i, V::maxu8(V::loadBytes(src + i - j), V::loadBytes(src + i + j)));
    if (i < n) scalarCoverageKernels().maxOfShifted(src + i, dst + i, n - i, j);
  }
  static void maxInto(uint8_t* dst, const uint8_t* src, int n) {
    int i = 0;
    for (; i + B <= n; i += B) V::storeBytes(dst + i, V::maxu8(V::loadBytes(dst + i), V::loadBytes(src + i)));
    if (i < n) scalarCoverageKernels().maxInto(dst + i, src + i, n - i);
  }

  static constexpr CoverageKernels table(const char* name) {
    return {name, compositeRow, fromMask, compositeMaskRow, maxOfShifted, maxInto};
  }
};

}  // namespace zentil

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
//   otherwise             the general quotient, taken by the scalar rule
//                         for the pixels of that vector.
// The scalar rule is called through the scalar set, compiled for no
// particular processor, never inlined here: an inline function compiled in
// a file for a wider instruction set may be the copy every caller links to.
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

  static void compositeRow(uint32_t* dest, const uint8_t* coverage, int n, uint32_t color) {
    const uint32_t rgb = color & 0xFFFFFFu;
    // S per channel in 16-bit lanes, alpha 0 (the alpha of the result is
    // set, not computed).
    const T s16 = V::unpackLo8(V::set32(rgb), V::zero());
    const T rgbV = V::set32(rgb);
    const T opaque = V::set32(0xFF000000u);
    const T ff = V::set32(255);
    const T zero = V::zero();
    const T bias = V::set16(128);
    const T c255 = V::set16(255);
    int i = 0;
    for (; i + P <= n; i += P) {
      if (V::coverageZero(coverage + i)) continue;
      const T c32 = V::loadCoverage32(coverage + i);
      const T d = V::load(dest + i);
      const T a32 = V::srli32(d, 24);
      // The pixels the fast forms do not cover: 0 < c < 255, 0 < A < 255.
      const T cEdge = V::or_(V::cmpeq32(c32, zero), V::cmpeq32(c32, ff));
      const T aEdge = V::or_(V::cmpeq32(a32, zero), V::cmpeq32(a32, ff));
      if (!V::allSet(V::or_(cEdge, aEdge))) {
        scalarCoverageKernels().compositeRow(dest + i, coverage + i, P, color);
        continue;
      }
      // c in the four 16-bit lanes of its pixel.
      const T c2 = V::or_(c32, V::slli32(c32, 16));
      const T cLo = V::unpackLo32(c2, c2), cHi = V::unpackHi32(c2, c2);
      const T dLo = V::unpackLo8(d, zero), dHi = V::unpackHi8(d, zero);
      auto mix = [&](T dd, T cc) {
        const T t = V::add16(V::add16(V::mullo16(s16, cc), V::mullo16(dd, V::sub16(c255, cc))), bias);
        return V::srli16(V::add16(t, V::srli16(t, 8)), 8);
      };
      const T over = V::or_(V::packus16(mix(dLo, cLo), mix(dHi, cHi)), opaque);
      const T clear = V::or_(V::slli32(c32, 24), rgbV);
      const T aZero = V::cmpeq32(a32, zero);
      T out = V::or_(V::and_(aZero, clear), V::andnot(aZero, over));
      const T cZero = V::cmpeq32(c32, zero);
      out = V::or_(V::and_(cZero, d), V::andnot(cZero, out));
      V::store(dest + i, out);
    }
    if (i < n) scalarCoverageKernels().compositeRow(dest + i, coverage + i, n - i, color);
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

  static constexpr CoverageKernels table(const char* name) { return {name, compositeRow, fromMask}; }
};

}  // namespace zentil

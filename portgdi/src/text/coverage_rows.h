// A row of glyph coverage over 32-bit pixels (0xAARRGGBB), what TextOut does
// on a 32-bit bitmap: overRow gives over() (coverage_blend.h) of every pixel,
// four at a time with SSE2 where the pixels of the four take one of the
// forms below or the general rule. overRowByPixel is the general path
// it is tested against.
//
// The forms, per pixel with coverage c and alpha A (s opaque, as TextOut's
// colour always is):
//   c = 0                 the pixel stays;
//   A = 0                 c << 24 | S;
//   A = 255 or c = 255    opaque, (S c + D (255 - c) + 127) / 255 a channel,
//                         which c = 255 makes S; the mask of pxlDrawTextUTF8
//                         (opaque black, white text) is all of this form.
//   otherwise             overReference's quotients in single-precision
//                         floats: w = 255 c + A (255 - c) and the numerators
//                         are integers below 2^24, so exact; a quotient below
//                         256 that is no whole number lies at least 1 / w
//                         (>= 1.54e-5) from one, more than the rounding of a
//                         division there (2^-17), so truncation is exact.
// (v + 127) / 255 for v <= 255 * 255 is (t + (t >> 8)) >> 8 with t = v + 128,
// exact over that range, in 16-bit lanes.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "coverage_blend.h"

namespace portgdi {

inline void overRowByPixel(uint32_t* d, const uint8_t* c, int n, uint32_t s) {
  for (int i = 0; i < n; ++i) d[i] = over(d[i], s, c[i]);
}

inline void overRow(uint32_t* d, const uint8_t* c, int n, uint32_t s) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i ff = _mm_set1_epi32(255);
  const __m128i rgb = _mm_set1_epi32(int(s & 0xFFFFFF));
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  const __m128i s16 = _mm_unpacklo_epi8(rgb, zero);
  const __m128i bias = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
  for (; i + 4 <= n; i += 4) {
    uint32_t cover;
    std::memcpy(&cover, c + i, 4);
    if (cover == 0) continue;
    const __m128i c32 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(cover)), zero), zero);
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i a32 = _mm_srli_epi32(p, 24);
    const __m128i fast = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(c32, zero), _mm_cmpeq_epi32(c32, ff)),
                                      _mm_or_si128(_mm_cmpeq_epi32(a32, zero), _mm_cmpeq_epi32(a32, ff)));
    const __m128i c2 = _mm_or_si128(c32, _mm_slli_epi32(c32, 16));
    auto mix = [&](__m128i dd, __m128i cc) {
      const __m128i t = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(s16, cc), _mm_mullo_epi16(dd, _mm_sub_epi16(c255, cc))), bias);
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i overOpaque =
        _mm_or_si128(_mm_packus_epi16(mix(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi32(c2, c2)),
                                      mix(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi32(c2, c2))),
                     opaque);
    const __m128i overClear = _mm_or_si128(_mm_slli_epi32(c32, 24), rgb);
    const __m128i aZero = _mm_cmpeq_epi32(a32, zero), cZero = _mm_cmpeq_epi32(c32, zero);
    __m128i out = _mm_or_si128(_mm_and_si128(aZero, overClear), _mm_andnot_si128(aZero, overOpaque));
    out = _mm_or_si128(_mm_and_si128(cZero, p), _mm_andnot_si128(cZero, out));
    if (_mm_movemask_epi8(fast) != 0xFFFF) {
      const __m128 k255 = _mm_set1_ps(255.0f);
      const __m128 cF = _mm_cvtepi32_ps(c32);
      const __m128 ws = _mm_mul_ps(cF, k255);
      const __m128 wd = _mm_mul_ps(_mm_cvtepi32_ps(a32), _mm_sub_ps(k255, cF));
      const __m128 w = _mm_add_ps(ws, wd);
      const __m128 half = _mm_cvtepi32_ps(_mm_srli_epi32(_mm_cvttps_epi32(w), 1));
      __m128i general =
          _mm_slli_epi32(_mm_cvttps_epi32(_mm_div_ps(_mm_add_ps(w, _mm_set1_ps(127.0f)), k255)), 24);
      for (int ch = 0; ch < 3; ++ch) {
        const __m128 sF = _mm_set1_ps(float((s >> (8 * ch)) & 0xFF));
        const __m128 dF = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8 * ch), ff));
        const __m128 num = _mm_add_ps(_mm_add_ps(_mm_mul_ps(sF, ws), _mm_mul_ps(dF, wd)), half);
        general = _mm_or_si128(general, _mm_slli_epi32(_mm_cvttps_epi32(_mm_div_ps(num, w)), 8 * ch));
      }
      out = _mm_or_si128(_mm_and_si128(fast, out), _mm_andnot_si128(fast, general));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  overRowByPixel(d + i, c + i, n - i, s);
}

}  // namespace portgdi

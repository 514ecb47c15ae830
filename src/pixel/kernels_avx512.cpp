// The AVX-512 row functions: sixteen pixels a vector. Compiled with
// -mavx512f -mavx512bw -mavx512vl; used only when the processor and the
// system support all three (checked by the dispatch, which is compiled
// without them). The row functions are the same as the other sets'
// (simd_kernels.h); only the operations below are this set's own.
// GCC 12 warns inside its own AVX-512 header: its placeholder for an
// undefined vector initialises a variable from itself.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "pixel/kernels.h"

namespace zentil {
namespace {

struct Avx512 {
  using T = __m512i;
  static constexpr bool kByteShuffle = true;
  // As with AVX2, the shuffle form of the blend costs about what walking a
  // row's clear and opaque runs saves, so long rows are blended in order.
  static constexpr bool kRunAware = false;
  static constexpr int kPixels = 16;
  // The last k < 16 pixels of a row are one vector with a mask: the
  // pixels past them are neither read nor written (nor can they fault).
  static constexpr bool kMaskedTail = true;
  static __mmask16 firstPixels(int k) { return __mmask16((1u << k) - 1); }
  static T loadPart(const uint32_t* p, int k) { return _mm512_maskz_loadu_epi32(firstPixels(k), p); }
  static void storePart(uint32_t* p, int k, T x) { _mm512_mask_storeu_epi32(p, firstPixels(k), x); }
  static T load(const uint32_t* p) { return _mm512_loadu_si512(p); }
  static void store(uint32_t* p, T x) { _mm512_storeu_si512(p, x); }
  static T loadAligned(const uint32_t* p) { return _mm512_load_si512(p); }
  static void storeAligned(uint32_t* p, T x) { _mm512_store_si512(p, x); }
  static T set32(uint32_t x) { return _mm512_set1_epi32(int(x)); }
  static T set16(int16_t x) { return _mm512_set1_epi16(x); }
  static T and_(T a, T b) { return _mm512_and_si512(a, b); }
  static T andnot(T a, T b) { return _mm512_andnot_si512(a, b); }  // ~a & b
  static T or_(T a, T b) { return _mm512_or_si512(a, b); }
  static T xor_(T a, T b) { return _mm512_xor_si512(a, b); }
  static T add16(T a, T b) { return _mm512_add_epi16(a, b); }
  static T add32(T a, T b) { return _mm512_add_epi32(a, b); }
  // Comparisons give mask registers here; the row functions take a vector
  // of all-ones and all-zeros lanes, as the narrower sets give.
  static T cmpeq32(T a, T b) { return _mm512_maskz_mov_epi32(_mm512_cmpeq_epi32_mask(a, b), ones()); }
  static T mullo16(T a, T b) { return _mm512_mullo_epi16(a, b); }
  static T mulhi16(T a, T b) { return _mm512_mulhi_epu16(a, b); }
  static T madd16(T a, T b) { return _mm512_madd_epi16(a, b); }
  static T srli16(T a, int n) { return _mm512_srli_epi16(a, n); }
  static T slli16(T a, int n) { return _mm512_slli_epi16(a, n); }
  static T srli32(T a, int n) { return _mm512_srli_epi32(a, n); }
  static T slli32(T a, int n) { return _mm512_slli_epi32(a, n); }
  static T addsu8(T a, T b) { return _mm512_adds_epu8(a, b); }
  static T subsu8(T a, T b) { return _mm512_subs_epu8(a, b); }
  static bool isZero(T a) { return _mm512_test_epi32_mask(a, a) == 0; }
  // Byte shuffles within each pixel; an index with the top bit set gives 0.
  // control holds the byte indices for pixel 0; pixel k of each 128-bit
  // quarter reads 4 k bytes further on (the shuffle works within quarters).
  static T shuffle(T p, uint32_t control) {
    const int c = int(control);
    const __m128i quarter = _mm_setr_epi32(c, c + 0x04040404, c + 0x08080808, c + 0x0C0C0C0C);
    return _mm512_shuffle_epi8(p, _mm512_broadcast_i32x4(quarter));
  }
  // mask ? b : a, by the top bit of each byte of mask.
  static T select(T a, T b, T mask) { return _mm512_mask_blend_epi8(_mm512_movepi8_mask(mask), a, b); }
  // Every bit of mask set in a.
  static bool covers(T a, T mask) { return isZero(andnot(a, mask)); }
  // Bit k of clear (opaque) is set when the sixteen alphas of vector k of
  // the four at p are all 0 (all 255).
  static void classifyAlpha(const uint32_t* p, uint32_t& clear, uint32_t& opaque) {
    const T alpha = set32(0xFF000000u);
    clear = opaque = 0;
    for (int k = 0; k < 4; ++k) {
      const T a = and_(load(p + k * kPixels), alpha);
      clear |= uint32_t(_mm512_test_epi32_mask(a, a) == 0) << k;
      opaque |= uint32_t(_mm512_cmpeq_epi32_mask(a, alpha) == 0xFFFF) << k;
    }
  }
  static T zero() { return _mm512_setzero_si512(); }
  static T ones() { return _mm512_set1_epi32(-1); }
};

}  // namespace
}  // namespace zentil

#include "pixel/simd_kernels.h"

namespace zentil {

namespace {
constexpr PixelKernels kAvx512Kernels = VectorKernels<Avx512>::table("avx512");
}

const PixelKernels& avx512KernelTable() { return kAvx512Kernels; }

}  // namespace zentil

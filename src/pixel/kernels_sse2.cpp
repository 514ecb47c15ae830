// The SSE2 row functions: four pixels a vector. Compiled with -msse2; used
// only when the processor has SSE2 (always on x86-64).
#include <emmintrin.h>

#include "pixel/kernels.h"

namespace zentil {
namespace {

struct Sse2 {
  using T = __m128i;
  static constexpr bool kByteShuffle = false;
  // Long rows of the alpha blend walk their clear and opaque runs: this
  // set's blend costs twice the shuffle form's, so skipping pays
  // (VectorKernels::runAware).
  static constexpr bool kRunAware = true;
  static constexpr bool kMaskedTail = false;  // the last pixels of a row go to the scalar functions
  static constexpr int kPixels = 4;
  static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void store(uint32_t* p, T x) { _mm_storeu_si128(reinterpret_cast<T*>(p), x); }
  static T loadAligned(const uint32_t* p) { return _mm_load_si128(reinterpret_cast<const T*>(p)); }
  static void storeAligned(uint32_t* p, T x) { _mm_store_si128(reinterpret_cast<T*>(p), x); }
  static T set32(uint32_t x) { return _mm_set1_epi32(int(x)); }
  static T set16(int16_t x) { return _mm_set1_epi16(x); }
  static T and_(T a, T b) { return _mm_and_si128(a, b); }
  static T andnot(T a, T b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static T or_(T a, T b) { return _mm_or_si128(a, b); }
  static T xor_(T a, T b) { return _mm_xor_si128(a, b); }
  static T add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T add32(T a, T b) { return _mm_add_epi32(a, b); }
  static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T mulhi16(T a, T b) { return _mm_mulhi_epu16(a, b); }
  static T madd16(T a, T b) { return _mm_madd_epi16(a, b); }
  static T srli16(T a, int n) { return _mm_srli_epi16(a, n); }
  static T slli16(T a, int n) { return _mm_slli_epi16(a, n); }
  static T srli32(T a, int n) { return _mm_srli_epi32(a, n); }
  static T slli32(T a, int n) { return _mm_slli_epi32(a, n); }
  static T addsu8(T a, T b) { return _mm_adds_epu8(a, b); }
  static T subsu8(T a, T b) { return _mm_subs_epu8(a, b); }
  static bool isZero(T a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF; }
  // Every bit of mask set in a.
  static bool covers(T a, T mask) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, mask), mask)) == 0xFFFF;
  }
  // mask ? b : a, bit by bit.
  static T select(T a, T b, T mask) {
    return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, a));
  }
  // Bit k of clear (opaque) is set when the four alphas of vector k of the
  // four at p are all 0 (all 255): packed to one byte a pixel, dword k holds
  // vector k's alphas. The alphas fit the signed pack.
  static void classifyAlpha(const uint32_t* p, uint32_t& clear, uint32_t& opaque) {
    const T a01 = _mm_packs_epi32(srli32(load(p), 24), srli32(load(p + 4), 24));
    const T a23 = _mm_packs_epi32(srli32(load(p + 8), 24), srli32(load(p + 12), 24));
    const T alphas = _mm_packus_epi16(a01, a23);
    clear = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alphas, _mm_setzero_si128()))));
    opaque = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(-1)))));
  }
  // Permutation 1: (R', G', B') = (B, R, G); permutation 2: (G, B, R);
  // the alpha byte becomes 0.
  template <int K>
  static T permute(T p) {
    if (K == 0) return p;
    if (K == 1) return or_(and_(srli32(p, 8), set32(0x0000FFFF)), and_(slli32(p, 16), set32(0x00FF0000)));
    return or_(and_(slli32(p, 8), set32(0x00FFFF00)), and_(srli32(p, 16), set32(0x000000FF)));
  }
};

}  // namespace
}  // namespace zentil

#include "pixel/simd_kernels.h"

namespace zentil {

namespace {
constexpr PixelKernels kSse2Kernels = VectorKernels<Sse2>::table("sse2");
}

const PixelKernels& sse2KernelTable() { return kSse2Kernels; }

}  // namespace zentil

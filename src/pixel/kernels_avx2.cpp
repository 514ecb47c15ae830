// The AVX2 row functions: eight pixels a vector. Compiled with -mavx2; used
// only when the processor and the system support AVX2 (checked by the
// dispatch, which is compiled without it).
#include <immintrin.h>

#include "pixel/kernels.h"

namespace zentil {
namespace {

struct Avx2 {
  using T = __m256i;
  static constexpr bool kByteShuffle = true;
  // Long rows of the alpha blend are blended in order, not walked by their
  // clear and opaque runs: this set's blend costs about what the walk saves
  // (VectorKernels::runAware).
  static constexpr bool kRunAware = false;
  static constexpr bool kMaskedTail = false;  // the last pixels of a row go to the scalar functions
  static constexpr int kPixels = 8;
  static T load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void store(uint32_t* p, T x) { _mm256_storeu_si256(reinterpret_cast<T*>(p), x); }
  static T loadAligned(const uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const T*>(p)); }
  static void storeAligned(uint32_t* p, T x) { _mm256_store_si256(reinterpret_cast<T*>(p), x); }
  static T set32(uint32_t x) { return _mm256_set1_epi32(int(x)); }
  static T set16(int16_t x) { return _mm256_set1_epi16(x); }
  static T and_(T a, T b) { return _mm256_and_si256(a, b); }
  static T andnot(T a, T b) { return _mm256_andnot_si256(a, b); }  // ~a & b
  static T or_(T a, T b) { return _mm256_or_si256(a, b); }
  static T xor_(T a, T b) { return _mm256_xor_si256(a, b); }
  static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
  static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T mulhi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T madd16(T a, T b) { return _mm256_madd_epi16(a, b); }
  static T srli16(T a, int n) { return _mm256_srli_epi16(a, n); }
  static T slli16(T a, int n) { return _mm256_slli_epi16(a, n); }
  static T srli32(T a, int n) { return _mm256_srli_epi32(a, n); }
  static T slli32(T a, int n) { return _mm256_slli_epi32(a, n); }
  static T addsu8(T a, T b) { return _mm256_adds_epu8(a, b); }
  static T subsu8(T a, T b) { return _mm256_subs_epu8(a, b); }
  static bool isZero(T a) { return _mm256_testz_si256(a, a) != 0; }
  // Byte shuffles within each pixel; an index with the top bit set gives 0.
  // control holds the byte indices for pixel 0; pixel k of each 128-bit
  // half reads 4 k bytes further on.
  static T shuffle(T p, uint32_t control) {
    const int c = int(control);
    return _mm256_shuffle_epi8(p, _mm256_setr_epi32(c, c + 0x04040404, c + 0x08080808, c + 0x0C0C0C0C, c,
                                                    c + 0x04040404, c + 0x08080808, c + 0x0C0C0C0C));
  }
  // mask ? b : a, by the top bit of each byte of mask.
  static T select(T a, T b, T mask) { return _mm256_blendv_epi8(a, b, mask); }
  // Every bit of mask set in a.
  static bool covers(T a, T mask) { return _mm256_testc_si256(a, mask) != 0; }
  // Bit k of clear (opaque) is set when the eight alphas of vector k of the
  // four at p are all 0 (all 255). The alphas are packed to one byte a
  // pixel; packing works within the 128-bit halves, so dword k of the low
  // half holds pixels 0-3 of vector k and dword k of the high half its
  // pixels 4-7.
  static void classifyAlpha(const uint32_t* p, uint32_t& clear, uint32_t& opaque) {
    const T a01 = _mm256_packus_epi32(srli32(load(p), 24), srli32(load(p + 8), 24));
    const T a23 = _mm256_packus_epi32(srli32(load(p + 16), 24), srli32(load(p + 24), 24));
    const T alphas = _mm256_packus_epi16(a01, a23);
    const uint32_t c = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alphas, zero()))));
    const uint32_t o = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alphas, ones()))));
    clear = c & c >> 4;
    opaque = o & o >> 4;
  }
  static T zero() { return _mm256_setzero_si256(); }
  static T ones() { return _mm256_set1_epi32(-1); }
};

}  // namespace
}  // namespace zentil

#include "pixel/simd_kernels.h"

namespace zentil {

namespace {
constexpr PixelKernels kAvx2Kernels = VectorKernels<Avx2>::table("avx2");
}

const PixelKernels& avx2KernelTable() { return kAvx2Kernels; }

}  // namespace zentil

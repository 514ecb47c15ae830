// The AVX2 rows of text compositing: eight pixels a vector. Compiled with
// -mavx2; used only when the processor has AVX2.
#include <immintrin.h>

#include "text/coverage_composite_simd.h"

namespace zentil {
namespace {

struct Avx2 {
  using T = __m256i;
  static constexpr int kPixels = 8;
  using F = __m256;
  static F toFloat(T a) { return _mm256_cvtepi32_ps(a); }
  static T toInt(F a) { return _mm256_cvttps_epi32(a); }  // truncating
  static F setf(float x) { return _mm256_set1_ps(x); }
  static F addf(F a, F b) { return _mm256_add_ps(a, b); }
  static F subf(F a, F b) { return _mm256_sub_ps(a, b); }
  static F mulf(F a, F b) { return _mm256_mul_ps(a, b); }
  static F divf(F a, F b) { return _mm256_div_ps(a, b); }
  static T load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void store(uint32_t* p, T x) { _mm256_storeu_si256(reinterpret_cast<T*>(p), x); }
  static void storeBytes(uint8_t* p, T x) { _mm256_storeu_si256(reinterpret_cast<T*>(p), x); }
  static T loadBytes(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static T maxu8(T a, T b) { return _mm256_max_epu8(a, b); }
  static T zero() { return _mm256_setzero_si256(); }
  static T set32(uint32_t x) { return _mm256_set1_epi32(int(x)); }
  static T set16(int16_t x) { return _mm256_set1_epi16(x); }
  static T and_(T a, T b) { return _mm256_and_si256(a, b); }
  static T andnot(T a, T b) { return _mm256_andnot_si256(a, b); }  // ~a & b
  static T or_(T a, T b) { return _mm256_or_si256(a, b); }
  static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
  static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T mulhi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T srli16(T a, int n) { return _mm256_srli_epi16(a, n); }
  static T srli32(T a, int n) { return _mm256_srli_epi32(a, n); }
  static T slli32(T a, int n) { return _mm256_slli_epi32(a, n); }
  // The unpacks and packs work within each 128-bit half.
  static T unpackLo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T unpackHi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T unpackLo32(T a, T b) { return _mm256_unpacklo_epi32(a, b); }
  static T unpackHi32(T a, T b) { return _mm256_unpackhi_epi32(a, b); }
  static T packus16(T a, T b) { return _mm256_packus_epi16(a, b); }
  static T packs32(T a, T b) { return _mm256_packs_epi32(a, b); }
  // Bytes of four vectors A B C D packed by halves come out as A0 B0 C0 D0
  // A1 B1 C1 D1 (each four bytes); put back in order.
  static T packus16Ordered(T a, T b) {
    return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  }
  static bool isZero(T a) { return _mm256_testz_si256(a, a) != 0; }
  static bool allSet(T m) { return _mm256_movemask_epi8(m) == -1; }
  static bool coverageZero(const uint8_t* c) {
    uint64_t v;
    std::memcpy(&v, c, sizeof v);
    return v == 0;
  }
  static T loadCoverage32(const uint8_t* c) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
  }
};

constexpr CoverageKernels kAvx2 = CoverageRows<Avx2>::table("avx2");

}  // namespace

const CoverageKernels& avx2CoverageKernelTable() { return kAvx2; }

}  // namespace zentil

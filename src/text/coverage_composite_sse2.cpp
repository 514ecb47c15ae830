// The SSE2 rows of text compositing: four pixels a vector. Compiled with
// -msse2; used only when the processor has SSE2 (always on x86-64).
#include <emmintrin.h>

#include "text/coverage_composite_simd.h"

namespace zentil {
namespace {

// Supplies the four-pixel SSE2 operations from which CoverageRows builds its row functions, so the
// compositing arithmetic itself stays in the shared template. Rows load pixels and coverage
// through it, compute in 16-bit, 32-bit or float lanes, and store the result. The finished table
// is handed out through one accessor, which sse2CoverageKernels calls after its processor check.
struct Sse2 {
  using T = __m128i;
  static constexpr int kPixels = 4;
  using F = __m128;
  static F toFloat(T a) { return _mm_cvtepi32_ps(a); }
  static T toInt(F a) { return _mm_cvttps_epi32(a); }  // truncating
  static F setf(float x) { return _mm_set1_ps(x); }
  static F addf(F a, F b) { return _mm_add_ps(a, b); }
  static F subf(F a, F b) { return _mm_sub_ps(a, b); }
  static F mulf(F a, F b) { return _mm_mul_ps(a, b); }
  static F divf(F a, F b) { return _mm_div_ps(a, b); }
  static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void store(uint32_t* p, T x) { _mm_storeu_si128(reinterpret_cast<T*>(p), x); }
  static void storeBytes(uint8_t* p, T x) { _mm_storeu_si128(reinterpret_cast<T*>(p), x); }
  static T loadBytes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static T maxu8(T a, T b) { return _mm_max_epu8(a, b); }
  static T zero() { return _mm_setzero_si128(); }
  static T set32(uint32_t x) { return _mm_set1_epi32(int(x)); }
  static T set16(int16_t x) { return _mm_set1_epi16(x); }
  static T and_(T a, T b) { return _mm_and_si128(a, b); }
  static T andnot(T a, T b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static T or_(T a, T b) { return _mm_or_si128(a, b); }
  static T add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T add32(T a, T b) { return _mm_add_epi32(a, b); }
  static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T mulhi16(T a, T b) { return _mm_mulhi_epu16(a, b); }
  // The shift must fill with zeros: in over, t reaches 65025 + 128 = 65153, which a signed shift
  // would treat as negative.
  static T srli16(T a, int n) { return _mm_srli_epi16(a, n); }
  static T srli32(T a, int n) { return _mm_srli_epi32(a, n); }
  static T slli32(T a, int n) { return _mm_slli_epi32(a, n); }
  static T unpackLo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
  static T unpackHi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
  static T unpackLo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
  static T unpackHi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
  static T packus16(T a, T b) { return _mm_packus_epi16(a, b); }
  // With a single 128-bit half the pack already leaves a's eight bytes before b's, so no permute
  // is needed as in AVX2.
  static T packus16Ordered(T a, T b) { return _mm_packus_epi16(a, b); }
  static T packs32(T a, T b) { return _mm_packs_epi32(a, b); }
  // SSE2 has no whole-register zero test, so each byte is compared with 0 and all 16 mask bits
  // must be set.
  static bool isZero(T a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF; }
  // Reads only the top bit of each byte, so m must be a comparison mask with lanes all ones or all
  // zeros.
  static bool allSet(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
  static bool coverageZero(const uint8_t* c) {
    uint32_t v;
    std::memcpy(&v, c, sizeof v);
    return v == 0;
  }
  // Reads exactly four bytes, as the last block may end at the row's end; bytes 0, 7, 128, 255
  // become four 32-bit lanes in that order.
  static T loadCoverage32(const uint8_t* c) {
    uint32_t v;
    std::memcpy(&v, c, sizeof v);
    const T z = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), z), z);
  }
};

// Being constexpr, the table is ready before kChosen is picked during static initialisation.
constexpr CoverageKernels kSse2 = CoverageRows<Sse2>::table("sse2");

}  // namespace

const CoverageKernels& sse2CoverageKernelTable() { return kSse2; }

}  // namespace zentil

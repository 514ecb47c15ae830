// Compositing text coverage onto a surface and reading coverage out of a
// mask: the scalar rows, and the choice of the vector rows by the kernel set
// the library chose (ZENTIL_KERNELS), so that the text takes the same set as
// every other pixel operation.
#include "text/coverage_composite.h"

#include <algorithm>
#include <cstring>

#include "pixel/kernels.h"
#include "text/coverage_composite_p.h"
#include "text/coverage_over.h"

namespace zentil {

namespace {

void compositeRowScalar(uint32_t* dest, const uint8_t* coverage, int n, uint32_t color) {
  for (int i = 0; i < n; ++i)
    if (coverage[i]) dest[i] = coverageOver(dest[i], color, coverage[i]);
}

void fromMaskScalar(const uint32_t* mask, uint8_t* coverage, ptrdiff_t n) {
  for (ptrdiff_t i = 0; i < n; ++i) coverage[i] = uint8_t(maskCoverage(mask[i]));
}

void compositeMaskRowScalar(uint32_t* dest, const uint32_t* mask, int n, uint32_t color) {
  for (int i = 0; i < n; ++i)
    if (const uint32_t c = maskCoverage(mask[i])) dest[i] = coverageOver(dest[i], color, c);
}

void maxOfShiftedScalar(const uint8_t* src, uint8_t* dst, int n, int j) {
  for (int i = 0; i < n; ++i) dst[i] = std::max(src[i - j], src[i + j]);
}

void maxIntoScalar(uint8_t* dst, const uint8_t* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = std::max(dst[i], src[i]);
}

constexpr CoverageKernels kScalar = {
    "scalar", compositeRowScalar, fromMaskScalar, compositeMaskRowScalar, maxOfShiftedScalar, maxIntoScalar};

const CoverageKernels* chooseCoverageKernels() {
  const char* name = activeKernels().name;
  // The AVX-512 pixel set composites text with the AVX2 rows.
  if ((std::strcmp(name, "avx2") == 0 || std::strcmp(name, "avx512") == 0) && avx2CoverageKernels())
    return avx2CoverageKernels();
  if (std::strcmp(name, "sse2") == 0 && sse2CoverageKernels()) return sse2CoverageKernels();
  return &kScalar;
}

}  // namespace

const CoverageKernels& scalarCoverageKernels() { return kScalar; }

#if defined(ZENTIL_PIXEL_SIMD)
const CoverageKernels* sse2CoverageKernels() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2") ? &sse2CoverageKernelTable() : nullptr;
}
const CoverageKernels* avx2CoverageKernels() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &avx2CoverageKernelTable() : nullptr;
}
#else
const CoverageKernels* sse2CoverageKernels() { return nullptr; }
const CoverageKernels* avx2CoverageKernels() { return nullptr; }
#endif

namespace {
// Chosen while the library is loaded, as the pixel kernels are; a call
// before that (from another file's static initialisation) chooses for
// itself.
const CoverageKernels* const kChosen = chooseCoverageKernels();
}  // namespace

const CoverageKernels& activeCoverageKernels() { return kChosen ? *kChosen : *chooseCoverageKernels(); }

void compositeCoverage(uint32_t* dest, ptrdiff_t destPitch, const uint8_t* coverage, ptrdiff_t coverageStride,
                       int w, int h, uint32_t color) {
  if (w <= 0) return;
  const auto row = activeCoverageKernels().compositeRow;
  for (int r = 0; r < h; ++r) row(dest + r * destPitch, coverage + r * coverageStride, w, color);
}

void coverageFromMask(const uint32_t* mask, uint8_t* coverage, ptrdiff_t n) {
  if (n > 0) activeCoverageKernels().fromMask(mask, coverage, n);
}

}  // namespace zentil

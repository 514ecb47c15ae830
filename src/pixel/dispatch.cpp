// Chooses the row functions once, at the first pixel operation. Builds
// without the vector files (ZENTIL_FORCE_SCALAR, or not x86) have only the
// scalar set.
#include <cstdlib>
#include <cstring>

#include "pixel/kernels.h"

namespace zentil {

#if !defined(ZENTIL_PIXEL_SIMD)
const PixelKernels* sse2Kernels() { return nullptr; }
const PixelKernels* avx2Kernels() { return nullptr; }
#endif

namespace {

bool scalarRequested() {
  const char* value = std::getenv("ZENTIL_SCALAR");
  return value && std::strcmp(value, "1") == 0;
}

const PixelKernels& chooseKernels() {
  if (scalarRequested()) return scalarKernels();
  if (const PixelKernels* k = avx2Kernels()) return *k;
  if (const PixelKernels* k = sse2Kernels()) return *k;
  return scalarKernels();
}

}  // namespace

const PixelKernels& activeKernels() {
  static const PixelKernels& kernels = chooseKernels();
  return kernels;
}

}  // namespace zentil

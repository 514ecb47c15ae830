// Chooses the row functions once, when the library is loaded. Builds
// without the vector files (ZENTIL_FORCE_SCALAR, or not x86) have only the
// scalar set.
#include <cstdlib>
#include <cstring>

#include "pixel/kernels.h"

namespace zentil {

#if defined(ZENTIL_PIXEL_SIMD)
// SSE2 is part of x86-64 but not of i686, so the 32-bit build asks too.
// __builtin_cpu_supports("avx2") also requires the system to save the
// 256-bit registers.
const PixelKernels* sse2Kernels() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2") ? &sse2KernelTable() : nullptr;
}
const PixelKernels* avx2Kernels() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &avx2KernelTable() : nullptr;
}
#else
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

// Chosen while the library is loaded (its static initialisation), so that a
// call finds the set without the guard of a function-local static. A pixel
// operation called before that (from another file's static initialisation)
// chooses for itself.
const PixelKernels* const kChosenKernels = &chooseKernels();

}  // namespace

const PixelKernels& activeKernels() { return kChosenKernels ? *kChosenKernels : chooseKernels(); }

}  // namespace zentil

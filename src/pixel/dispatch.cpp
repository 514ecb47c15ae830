// The one place a kernel set is chosen: once, when the library is loaded,
// from the sets this build and processor have and the environment's
// ZENTIL_KERNELS (or ZENTIL_SCALAR=1). Builds without the vector files
// (ZENTIL_FORCE_SCALAR, or not x86) have only the scalar set.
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
// The AVX-512 set uses byte and word operations (BW) on all three widths
// (VL); like AVX2, the check includes the system saving the registers (the
// mask and upper vector registers).
const PixelKernels* avx512Kernels() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                 __builtin_cpu_supports("avx512vl")
             ? &avx512KernelTable()
             : nullptr;
}
#else
const PixelKernels* sse2Kernels() { return nullptr; }
const PixelKernels* avx2Kernels() { return nullptr; }
const PixelKernels* avx512Kernels() { return nullptr; }
#endif

KernelChoice chooseKernels(const char* kernelsSetting, const char* scalarSetting, const PixelKernels* sse2,
                           const PixelKernels* avx2, const PixelKernels* avx512) {
  // The sets from the narrowest to the widest; a request names one of them
  // and takes it, or the widest present below it.
  const PixelKernels* const sets[] = {&scalarKernels(), sse2, avx2, avx512};
  const char* const names[] = {"scalar", "sse2", "avx2", "avx512"};
  constexpr int kWidest = 3;
  const auto widestUpTo = [&](int wanted) {
    while (!sets[wanted]) --wanted;
    return sets[wanted];
  };
  if (scalarSetting && std::strcmp(scalarSetting, "1") == 0) return {sets[0], false};
  if (kernelsSetting && *kernelsSetting) {
    for (int i = 0; i <= kWidest; ++i)
      if (std::strcmp(kernelsSetting, names[i]) == 0) return {widestUpTo(i), sets[i] == nullptr};
    return {widestUpTo(kWidest), true};
  }
  return {widestUpTo(kWidest), false};
}

namespace {

KernelChoice chooseFromEnvironment() {
  return chooseKernels(std::getenv("ZENTIL_KERNELS"), std::getenv("ZENTIL_SCALAR"), sse2Kernels(),
                       avx2Kernels(), avx512Kernels());
}

// Chosen while the library is loaded (its static initialisation), so that a
// call finds the set without the guard of a function-local static. A pixel
// operation called before that (from another file's static initialisation)
// chooses for itself.
const KernelChoice kChosen = chooseFromEnvironment();

}  // namespace

KernelChoice activeKernelChoice() { return kChosen.kernels ? kChosen : chooseFromEnvironment(); }

const PixelKernels& activeKernels() {
  return kChosen.kernels ? *kChosen.kernels : *chooseFromEnvironment().kernels;
}

}  // namespace zentil

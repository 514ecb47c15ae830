// The plain form of coverage compositing: one pixel at a time by the
// reference rules of text/coverage_over.h.
#include "text/coverage_composite.h"

#include "text/coverage_over.h"

namespace zentil {

void compositeCoverage(uint32_t* dest, ptrdiff_t destPitch, const uint8_t* coverage, ptrdiff_t coverageStride,
                       int w, int h, uint32_t color) {
  for (int r = 0; r < h; ++r) {
    uint32_t* d = dest + r * destPitch;
    const uint8_t* c = coverage + r * coverageStride;
    for (int i = 0; i < w; ++i) {
      if (c[i] != 0) d[i] = coverageOver(d[i], color, c[i]);
    }
  }
}

void coverageFromMask(const uint32_t* mask, uint8_t* coverage, ptrdiff_t n) {
  for (ptrdiff_t i = 0; i < n; ++i) coverage[i] = uint8_t(maskCoverage(mask[i]));
}

}  // namespace zentil

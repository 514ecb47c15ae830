// The row functions behind compositeCoverage and coverageFromMask, one set
// per instruction set, for the dispatch and for the tests that hold every
// set to the scalar rule.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zentil {

struct CoverageKernels {
  const char* name;
  // n pixels of one row: dest[i] = coverageOver(dest[i], color, coverage[i]).
  void (*compositeRow)(uint32_t* dest, const uint8_t* coverage, int n, uint32_t color);
  // coverage[i] = maskCoverage(mask[i]) for n pixels.
  void (*fromMask)(const uint32_t* mask, uint8_t* coverage, ptrdiff_t n);
  // The two in one pass, for pxlDrawTextUTF8's mask: dest[i] =
  // coverageOver(dest[i], color, maskCoverage(mask[i])) for n pixels.
  void (*compositeMaskRow)(uint32_t* dest, const uint32_t* mask, int n, uint32_t color);
  // The outline's passes over coverage bytes (text/outline.h), n bytes:
  // dst[i] = max(src[i - j], src[i + j]), src readable over [-j, n + j) and
  // not overlapping dst;
  void (*maxOfShifted)(const uint8_t* src, uint8_t* dst, int n, int j);
  // dst[i] = max(dst[i], src[i]), the two not overlapping.
  void (*maxInto)(uint8_t* dst, const uint8_t* src, int n);
};

const CoverageKernels& scalarCoverageKernels();
// Null where this build or this processor lacks the set.
const CoverageKernels* sse2CoverageKernels();
const CoverageKernels* avx2CoverageKernels();
// Defined in the files compiled for their instruction sets; called only
// after the processor check.
const CoverageKernels& sse2CoverageKernelTable();
const CoverageKernels& avx2CoverageKernelTable();
// The set of the same name as the library's chosen pixel kernel set.
const CoverageKernels& activeCoverageKernels();

}  // namespace zentil

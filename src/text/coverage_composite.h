// Compositing a block of text coverage onto a surface in one colour.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zentil {

// Composites colour (0xRRGGBB in its low 24 bits; the alpha byte is not
// read) over w x h surface pixels, each by coverageOver (text/coverage_over.h)
// with the coverage byte at the same place: surface row r starts at
// dest + r * destPitch (in pixels), coverage row r at coverage + r *
// coverageStride (in bytes). The caller has clipped both to the surface.
void compositeCoverage(uint32_t* dest, ptrdiff_t destPitch, const uint8_t* coverage, ptrdiff_t coverageStride,
                       int w, int h, uint32_t color);

// The coverage of n mask pixels that the platform drew white text into over
// opaque black: maskCoverage (text/coverage_over.h) of each.
void coverageFromMask(const uint32_t* mask, uint8_t* coverage, ptrdiff_t n);

}  // namespace zentil

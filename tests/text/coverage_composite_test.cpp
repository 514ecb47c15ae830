// The rows of compositeCoverage and coverageFromMask (and the two in one
// pass, as pxlDrawTextUTF8 uses them) in every kernel set
// this machine has, held to the scalar rule: every (pixel alpha, coverage)
// pair with many channel values and colours, in rows whose vectors mix the
// fast forms with the general one, at every length up to past a vector;
// every mask colour; and the outline's byte maxima.
#include "text/coverage_composite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "test_support.h"
#include "text/coverage_composite_p.h"
#include "text/coverage_over.h"

namespace {

using zentil::CoverageKernels;

std::vector<const CoverageKernels*> everySet() {
  std::vector<const CoverageKernels*> sets = {&zentil::scalarCoverageKernels()};
  if (auto* k = zentil::sse2CoverageKernels()) sets.push_back(k);
  if (auto* k = zentil::avx2CoverageKernels()) sets.push_back(k);
  return sets;
}

// For every alpha, a row of every coverage (so each vector holds a run of
// coverages over one alpha), then the same pairs shuffled so that vectors
// mix clear, opaque and half-covered pixels; channels from a table of edge
// values and seeded bytes.
TEST(CoverageComposite, EveryAlphaAndCoverageAsTheRule) {
  const uint32_t channels[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
  const uint32_t colours[] = {0xFFFFFF, 0x000000, 0xFF0080, 0x01FE7F, 0x12345678};
  for (const CoverageKernels* set : everySet()) {
    SCOPED_TRACE(set->name);
    zt::Rng rng(3);
    for (uint32_t colour : colours) {
      for (int round = 0; round < 12; ++round) {
        std::vector<uint32_t> pixels, want;
        std::vector<uint8_t> coverage;
        for (uint32_t a = 0; a < 256; ++a)
          for (uint32_t c = 0; c < 256; ++c) {
            const uint32_t r = round < 9 ? channels[round] : rng.next() & 0xFF;
            const uint32_t g = channels[(a + c + round) % 9], b = rng.next() & 0xFF;
            pixels.push_back(a << 24 | r << 16 | g << 8 | b);
            coverage.push_back(uint8_t(c));
          }
        if (round % 2) {
          for (size_t i = pixels.size() - 1; i > 0; --i) {
            const size_t j = rng.next() % (i + 1);
            std::swap(pixels[i], pixels[j]);
            std::swap(coverage[i], coverage[j]);
          }
        }
        for (size_t i = 0; i < pixels.size(); ++i)
          want.push_back(zentil::coverageOverReference(pixels[i], colour, coverage[i]));
        // The same coverages as a mask of grey (each channel the coverage),
        // the alpha byte seeded.
        std::vector<uint32_t> mask, fromMask = pixels;
        for (uint8_t c : coverage) mask.push_back(rng.next() << 24 | c * 0x010101u);
        set->compositeRow(pixels.data(), coverage.data(), int(pixels.size()), colour);
        set->compositeMaskRow(fromMask.data(), mask.data(), int(mask.size()), colour);
        for (size_t i = 0; i < pixels.size(); ++i) {
          ASSERT_EQ(pixels[i], want[i])
              << "pixel " << i << " coverage " << int(coverage[i]) << " colour " << colour;
          ASSERT_EQ(fromMask[i], want[i]) << "mask pixel " << i << " coverage " << int(coverage[i]);
        }
      }
    }
  }
}

// Rows of every length from 0 to 40, at every offset of a vector: each
// pixel written as the rule says and nothing past the row.
TEST(CoverageComposite, EveryRowLengthAndOffset) {
  for (const CoverageKernels* set : everySet()) {
    SCOPED_TRACE(set->name);
    zt::Rng rng(11);
    for (int n = 0; n <= 40; ++n)
      for (int offset = 0; offset < 8; ++offset) {
        std::vector<uint32_t> pixels(64), want;
        std::vector<uint8_t> coverage(64);
        for (auto& p : pixels) p = rng.next() | (rng.next() % 3 == 0 ? 0xFF000000u : 0);
        for (auto& c : coverage) c = rng.biasedByte();
        want = pixels;
        for (int i = offset; i < offset + n; ++i)
          want[i] = zentil::coverageOverReference(pixels[i], 0x336699, coverage[i]);
        // A mask of any colours (ClearType's), mostly black.
        std::vector<uint32_t> mask(64), fromMask = pixels, wantFromMask = pixels;
        for (auto& m : mask) m = rng.next() % 4 ? 0xFF000000u : rng.next();
        for (int i = offset; i < offset + n; ++i)
          wantFromMask[i] = zentil::coverageOverReference(pixels[i], 0x336699, zentil::maskCoverage(mask[i]));
        set->compositeRow(pixels.data() + offset, coverage.data() + offset, n, 0x336699);
        set->compositeMaskRow(fromMask.data() + offset, mask.data() + offset, n, 0x336699);
        ASSERT_EQ(pixels, want) << "length " << n << " offset " << offset;
        ASSERT_EQ(fromMask, wantFromMask) << "mask, length " << n << " offset " << offset;
      }
  }
}

// Every mask colour (the alpha byte seeded), at lengths that leave every
// tail.
TEST(CoverageComposite, EveryMaskColourAsMaskCoverage) {
  for (const CoverageKernels* set : everySet()) {
    SCOPED_TRACE(set->name);
    zt::Rng rng(5);
    std::vector<uint32_t> mask(1 << 24);
    for (uint32_t i = 0; i < mask.size(); ++i) mask[i] = i | (rng.next() << 24);
    std::vector<uint8_t> got(mask.size() + 40, 0xAA);
    const ptrdiff_t n = ptrdiff_t(mask.size()) - 37;
    set->fromMask(mask.data(), got.data(), n);
    for (ptrdiff_t i = 0; i < n; ++i)
      ASSERT_EQ(got[i], zentil::maskCoverage(mask[i])) << "mask pixel 0x" << std::hex << mask[i];
    for (size_t i = size_t(n); i < got.size(); ++i) ASSERT_EQ(got[i], 0xAA) << "past the end";
  }
}

// The public calls walk rows by their pitches and strides.
TEST(CoverageComposite, RowsByPitchAndStride) {
  std::vector<uint32_t> surface(10 * 6, 0x80102030u), want = surface;
  std::vector<uint8_t> coverage(7 * 4);
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = uint8_t(i * 37);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c)
      want[(r + 1) * 10 + 2 + c] = zentil::coverageOverReference(0x80102030u, 0xABCDEF, coverage[r * 7 + c]);
  zentil::compositeCoverage(surface.data() + 12, 10, coverage.data(), 7, 5, 4, 0xFFABCDEF);
  EXPECT_EQ(surface, want);
  const uint32_t mask[] = {0xFF000000, 0xFFFFFFFF, 0xFF010203, 0x00FF0000, 0xFF7F7F7F};
  uint8_t got[5] = {};
  zentil::coverageFromMask(mask, got, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], zentil::maskCoverage(mask[i]));
}

// The outline's byte maxima, held to their definitions at every length up
// to past two vectors, every shift up to past a vector, and seeded bytes
// biased to 0 and 255; the bytes either side of the written run stay.
TEST(CoverageComposite, ByteMaximaAsTheirDefinitions) {
  for (const CoverageKernels* set : everySet()) {
    SCOPED_TRACE(set->name);
    zt::Rng rng(41);
    for (int n = 0; n <= 70; ++n)
      for (int j = 1; j <= 40; j += (j < 3 ? 1 : 7)) {
        std::vector<uint8_t> src(size_t(n) + 2 * j), dst(size_t(n) + 2), into(size_t(n) + 2);
        for (uint8_t& b : src) b = rng.biasedByte();
        for (uint8_t& b : dst) b = rng.biasedByte();
        for (uint8_t& b : into) b = rng.biasedByte();
        std::vector<uint8_t> wantShifted = dst, wantInto = into;
        const uint8_t* centre = src.data() + j;
        for (int i = 0; i < n; ++i) {
          wantShifted[size_t(i) + 1] = std::max(centre[i - j], centre[i + j]);
          wantInto[size_t(i) + 1] = std::max(into[size_t(i) + 1], centre[i]);
        }
        set->maxOfShifted(centre, dst.data() + 1, n, j);
        set->maxInto(into.data() + 1, centre, n);
        ASSERT_EQ(dst, wantShifted) << "n " << n << " j " << j;
        ASSERT_EQ(into, wantInto) << "n " << n << " j " << j;
      }
  }
}

}  // namespace

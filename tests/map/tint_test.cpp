// The overlay's tint (the add-colour row of every set) against the plain
// rule: each of red, green and blue raised by its amount and capped at 255,
// alpha kept.
#include <algorithm>
#include <vector>

#include "pixel/kernels.h"
#include "test_support.h"

namespace {

using zentil::PixelKernels;

uint32_t reference(uint32_t p, uint32_t add) {
  uint32_t out = p & 0xFF000000u;
  for (int k = 0; k < 24; k += 8)
    out |= std::min<uint32_t>(((p >> k) & 0xFF) + ((add >> k) & 0xFF), 255) << k;
  return out;
}

std::vector<const PixelKernels*> everySet() {
  std::vector<const PixelKernels*> sets = {&zentil::scalarKernels()};
  if (const PixelKernels* k = zentil::sse2Kernels()) sets.push_back(k);
  if (const PixelKernels* k = zentil::avx2Kernels()) sets.push_back(k);
  if (const PixelKernels* k = zentil::avx512Kernels()) sets.push_back(k);
  return sets;
}

// Every pair of byte values in every colour lane, with the other lanes
// holding values that would show a carry leaking between bytes; a row of 37
// pixels, so that whole vectors and a tail both see every pair.
TEST(OverlayTint, EveryBytePairInEveryLane) {
  for (const PixelKernels* k : everySet())
    for (int lane = 0; lane < 3; ++lane)
      for (uint32_t a = 0; a < 256; ++a) {
        const uint32_t others = 0xFFFFFFFFu & ~(0xFFu << (8 * lane));
        const uint32_t add = ((a << (8 * lane)) | (0x7F0180FFu & others)) & 0x00FFFFFFu;
        for (uint32_t v0 = 0; v0 < 256; v0 += 37) {
          std::vector<uint32_t> row(37);
          for (uint32_t i = 0; i < row.size(); ++i)
            row[i] = (std::min<uint32_t>(v0 + i, 255) << (8 * lane)) | (0x80FF7F01u & others);
          const std::vector<uint32_t> before = row;
          k->addColor(row.data(), int(row.size()), add);
          for (size_t i = 0; i < row.size(); ++i)
            ASSERT_EQ(row[i], reference(before[i], add))
                << k->name << " lane " << lane << " pixel " << std::hex << before[i] << " add " << add;
        }
      }
}

TEST(OverlayTint, RandomRows) {
  zt::Rng rng(99);
  for (const PixelKernels* k : everySet())
    for (int n = 1; n <= 70; ++n) {
      std::vector<uint32_t> row(size_t(n) + 2);
      for (uint32_t& p : row) p = rng.biasedPixel();
      const uint32_t add = rng.biasedPixel() & 0x00FFFFFFu;
      const std::vector<uint32_t> before = row;
      k->addColor(row.data() + 1, n, add);
      ASSERT_EQ(row.front(), before.front()) << k->name;
      ASSERT_EQ(row.back(), before.back()) << k->name << " wrote past a row of " << n;
      for (int i = 1; i <= n; ++i)
        ASSERT_EQ(row[size_t(i)], reference(before[size_t(i)], add)) << k->name << " n " << n << " at " << i;
    }
}

}  // namespace

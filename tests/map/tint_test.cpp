// The overlay's byte-wise saturating add against the plain formula.
#include "map/tint.h"

#include <algorithm>

#include "test_support.h"

namespace {

uint32_t reference(uint32_t p, uint32_t add) {
  uint32_t out = 0;
  for (int k = 0; k < 32; k += 8)
    out |= std::min<uint32_t>(((p >> k) & 0xFF) + ((add >> k) & 0xFF), 255) << k;
  return out;
}

// Every pair of byte values in every lane, with the other lanes holding
// values that would show a carry leaking between bytes.
TEST(OverlayTint, EveryBytePairInEveryLane) {
  for (int lane = 0; lane < 4; ++lane)
    for (uint32_t v = 0; v < 256; ++v)
      for (uint32_t a = 0; a < 256; ++a) {
        const uint32_t others = 0xFFFFFFFFu & ~(0xFFu << (8 * lane));
        const uint32_t p = (v << (8 * lane)) | (0x80FF7F01u & others);
        const uint32_t add = (a << (8 * lane)) | (0x7F0180FFu & others);
        ASSERT_EQ(zentil::saturatingAddBytes(p, add), reference(p, add)) << lane << " " << v << " " << a;
      }
}

TEST(OverlayTint, RandomWords) {
  zt::Rng rng(99);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t p = rng.biasedPixel(), add = rng.biasedPixel();
    ASSERT_EQ(zentil::saturatingAddBytes(p, add), reference(p, add)) << std::hex << p << " " << add;
  }
}

}  // namespace

// pxlDraw32Batch's banded drawing against drawing its sprites one by one in
// array order: the same pixels for batches whose sprites overlap across
// band edges, hang over every edge of the destination and span several
// bands, on destinations whose height is and is not a whole number of bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pixel/draw_batch.h"
#include "pixel/kernels.h"
#include "test_support.h"

namespace zentil {
namespace {

PixelSurface surfaceOf(HBITMAP b) { return {zt::pixels(b), pxlGetWidth(b), pxlGetHeight(b)}; }

std::vector<ZentilSprite> batchFor(int destW, int destH, int count, int maxSize, zt::Rng& rng) {
  std::vector<ZentilSprite> sprites;
  for (int i = 0; i < count; ++i) {
    ZentilSprite s;
    s.destX = int(rng.next() % uint32_t(destW + 40)) - 20;
    s.destY = int(rng.next() % uint32_t(destH + 40)) - 20;
    s.srcX = int(rng.next() % 70) - 6;
    s.srcY = int(rng.next() % 70) - 6;
    // Now and then the source's full size (0 or less).
    s.width = int(rng.next() % uint32_t(maxSize + 2)) - 1;
    s.height = int(rng.next() % uint32_t(maxSize + 2)) - 1;
    const int opacities[] = {255, 255, 128, 1, 0, 256, 77};
    s.opacity = opacities[rng.next() % 7];
    sprites.push_back(s);
  }
  return sprites;
}

TEST(Draw32BatchBands, SamePixelsAsInOrder) {
  struct Case {
    int destW, destH, count, maxSize;
  } cases[] = {
      {200, 150, 300, 40},  // 150 rows: the last band is short
      {200, 160, 300, 40},  // a whole number of bands
      {120, 33, 50, 20},    // one row into a second band
      {64, 200, 40, 90},    // sprites taller than two bands
      {1, 100, 20, 8},      // one column
      {300, 31, 16, 64},    // one band, shorter than a band
  };
  const TwoSurfaceBlend blend = alphaBlendOf(activeKernels());
  for (const Case& c : cases)
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      zt::Rng rng(seed * 131 + uint64_t(c.destH));
      const zt::OwnedBitmap sheet = zt::spriteLikeSurface(64, 64, seed);
      const zt::OwnedBitmap inOrder = zt::spriteLikeSurface(c.destW, c.destH, seed + 7);
      const zt::OwnedBitmap inBands = zt::copyOfSurface(inOrder);
      const std::vector<ZentilSprite> sprites = batchFor(c.destW, c.destH, c.count, c.maxSize, rng);
      drawBatchInOrder(surfaceOf(inOrder), surfaceOf(sheet), sprites.data(), c.count, blend);
      ASSERT_TRUE(drawBatchInBands(surfaceOf(inBands), surfaceOf(sheet), sprites.data(), c.count, blend));
      const uint32_t* want = zt::pixels(inOrder);
      const uint32_t* got = zt::pixels(inBands);
      const int n = c.destW * c.destH;
      const int at = int(std::mismatch(want, want + n, got).first - want);
      EXPECT_EQ(at, n) << c.destW << " x " << c.destH << ", seed " << seed << ": first difference at ("
                       << at % c.destW << ", " << at / c.destW << ")";
    }
}

// Which batches go to the bands: enough sprites, asking for enough pixels on
// average; a size of 0 or less (the source's full size) counts as enough.
TEST(Draw32BatchBands, WhichBatchesTakeTheBands) {
  struct Case {
    const char* what;
    int count, width, height;
    bool bands;
  } cases[] = {
      {"many of 32 x 32", 1000, 32, 32, true},
      {"many of 16 x 8", 100, 16, 8, true},
      {"many just too small", 100, 127, 1, false},
      {"many of 1 x 1", 1000, 1, 1, false},
      {"too few", kBatchBandMinSprites - 1, 32, 32, false},
      {"just enough", kBatchBandMinSprites, 32, 32, true},
      {"full-size width", 100, 0, 1, true},
      {"full-size height", 100, 1, -5, true},
      {"huge sizes, whose sum would overflow", 1000, 2147483647, 2147483647, true},
  };
  for (const Case& c : cases) {
    const std::vector<ZentilSprite> sprites(size_t(c.count),
                                            ZentilSprite{0, 0, 0, 0, c.width, c.height, 255});
    EXPECT_EQ(worthBands(sprites.data(), c.count), c.bands) << c.what;
  }
}

}  // namespace
}  // namespace zentil

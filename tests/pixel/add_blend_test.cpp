// pxlDrawAddAlpha: worked examples, saturation, refusals and placement.
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

// Packs the bytes as 0xAARRGGBB without masking, so each argument must lie in 0 to 255; a larger
// one would spill into the channel above.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

TEST(PxlDrawAddAlpha, WorkedExamplesAndSaturation) {
  struct Case {
    uint32_t src, dst;
    int opacity, subtract;
    uint32_t want;
  };
  // The wanted colour bytes are source * opacity / 255, truncated, then added to or taken from the
  // destination and held within 0 to 255. At opacity 128 the source 50, 100, 200 gives 25, 50,
  // 100, so 30, 200, 100 becomes 55, 250, 200, or 5, 150, 0 when subtracting. The alpha wanted is
  // the destination's own.
  const Case cases[] = {
      {argb(0, 50, 100, 200), argb(99, 30, 200, 100), 128, 0, argb(99, 55, 250, 200)},
      {argb(0, 50, 100, 200), argb(99, 30, 200, 100), 128, 1, argb(99, 5, 150, 0)},
      {argb(77, 50, 100, 200), argb(99, 30, 200, 100), 255, 0, argb(99, 80, 255, 255)},
      {argb(255, 0, 0, 0), argb(12, 1, 2, 3), 255, 0, argb(12, 1, 2, 3)},            // black adds nothing
      {argb(255, 0, 0, 0), argb(12, 1, 2, 3), 255, 1, argb(12, 1, 2, 3)},            // and takes nothing
      {argb(0, 255, 255, 255), argb(12, 1, 2, 3), 255, 0, argb(12, 255, 255, 255)},  // alpha 0 still adds
      {argb(0, 255, 255, 255), argb(12, 1, 2, 3), 255, 256, argb(12, 0, 0, 0)},      // 256 subtracts
      {argb(0, 255, 255, 255), argb(12, 1, 2, 3), 511, -1, argb(12, 0, 0, 0)},       // 511 acts as 255
      {argb(0, 200, 100, 50), argb(0, 0, 0, 0), 300, 0, argb(0, 34, 17, 8)},         // 300 acts as 44
  };
  for (const Case& c : cases) {
    OwnedBitmap s(zt::filledSurface(3, 1, c.src));
    OwnedBitmap d(zt::filledSurface(3, 1, c.dst));
    EXPECT_EQ(pxlDrawAddAlpha(d, 0, 0, s, 0, 0, 0, 0, c.opacity, c.subtract), 1);
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(zt::pixelAt(d, x, 0), c.want) << std::hex << c.src << " onto " << c.dst << std::dec << " at "
                                              << c.opacity << " subtract " << c.subtract;
  }
}

TEST(PxlDrawAddAlpha, RefusesBadHandlesOpacityAndDepths) {
  OwnedBitmap s(zt::filledSurface(4, 4, 0xFF102030));
  OwnedBitmap d(zt::filledSurface(4, 4, 0x01020304));
  OwnedBitmap rgb(zt::makeDib(4, 4, 24));
  EXPECT_EQ(pxlDrawAddAlpha(nullptr, 0, 0, s, 0, 0, 0, 0, 255, 0), 0);
  EXPECT_EQ(pxlDrawAddAlpha(d, 0, 0, nullptr, 0, 0, 0, 0, 255, 0), 0);
  EXPECT_EQ(pxlDrawAddAlpha(d, 0, 0, s, 0, 0, 0, 0, 0, 0), 0);
  // Only the low byte of the opacity counts, so 256 acts as 0 and is refused too.
  EXPECT_EQ(pxlDrawAddAlpha(d, 0, 0, s, 0, 0, 0, 0, 256, 1), 0);
  EXPECT_EQ(pxlDrawAddAlpha(d, 0, 0, rgb, 0, 0, 0, 0, 255, 0), 0);
  EXPECT_EQ(pxlDrawAddAlpha(rgb, 0, 0, s, 0, 0, 0, 0, 255, 0), 0);
  // A refused call must not have written to the valid destination before it returned 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zt::pixels(d)[i], 0x01020304u);
}

// The same placement as pxlDraw32: a source cut at its left edge still starts
// at dx, and w = h = 0 draws the whole source from (sx, sy).
TEST(PxlDrawAddAlpha, PlacementFollowsTheTwoSurfaceFrame) {
  OwnedBitmap s(pxlNew(10, 2));
  // Blue is unique to each source pixel and never 0, so a result shows which column and row it
  // came from.
  for (int x = 0; x < 10; ++x) {
    zt::setPixel(s, x, 0, argb(0, 0, 0, uint32_t(x + 1)));
    zt::setPixel(s, x, 1, argb(0, 0, 0, uint32_t(x + 101)));
  }
  OwnedBitmap d(zt::filledSurface(30, 2, 0));
  // Source columns -3 to 6 are cut to 0 to 6, and these seven land at 20 to 26, not at 23 to 29.
  ASSERT_EQ(pxlDrawAddAlpha(d, 20, 0, s, -3, 0, 10, 1, 255, 0), 1);
  for (int x = 0; x < 30; ++x)
    EXPECT_EQ(zt::pixelAt(d, x, 0), x >= 20 && x <= 26 ? uint32_t(x - 19) : 0u) << x;
  OwnedBitmap e(zt::filledSurface(30, 2, 0));
  // From (7, 1) only columns 7 to 9 of the second row remain, with blue 108 to 110.
  ASSERT_EQ(pxlDrawAddAlpha(e, 0, 0, s, 7, 1, 0, 0, 255, 0), 1);
  for (int x = 0; x < 30; ++x) EXPECT_EQ(zt::pixelAt(e, x, 0), x < 3 ? uint32_t(x + 108) : 0u) << x;
}

}  // namespace

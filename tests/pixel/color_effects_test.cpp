// pxlAddColor, pxlMonotone and pxlHue: worked examples as tables, alpha
// kept, refusals.
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

// (R, G, B) with an alpha byte that every case must leave alone.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0x80u << 24 | r << 16 | g << 8 | b; }

// Runs op on a 5 x 1 surface of one colour and gives its middle pixel.
template <class Op>
uint32_t afterOp(uint32_t before, Op op) {
  // op must do its work on the whole surface and return 1. The surface is new for each call, so no
  // case sees the result of another.
  OwnedBitmap s(zt::filledSurface(5, 1, before));
  EXPECT_EQ(op(s.get()), 1);
  // Every pixel started equal, so all must end equal; the one returned then speaks for the whole
  // row, whichever way the operation steps through it.
  for (int x = 1; x < 5; ++x) EXPECT_EQ(zt::pixelAt(s, x, 0), zt::pixelAt(s, 0, 0));
  return zt::pixelAt(s, 2, 0);
}

TEST(PxlAddColor, AddsAndSubtractsWithSaturation) {
  struct Case {
    uint32_t before;
    int r, g, b, subtract;
    uint32_t want;
  };
  // Only the low byte of each amount counts: 256 acts as 0, -1 as 255 and 300 as 44. So 200, 100,
  // 50 becomes 200, 255, 94 when adding and 200, 0, 6 when subtracting.
  const Case cases[] = {
      {rgb(200, 100, 50), 100, 100, 100, 0, rgb(255, 200, 150)},
      {rgb(200, 100, 50), 100, 100, 100, 1, rgb(100, 0, 0)},
      {rgb(200, 100, 50), 256, -1, 300, 0, rgb(200, 255, 94)},
      {rgb(200, 100, 50), 256, -1, 300, 1, rgb(200, 0, 6)},
      {rgb(200, 100, 50), 100, 100, 100, 7, rgb(100, 0, 0)},  // 7 acts as 1
      {rgb(200, 100, 50), 0, 0, 0, 0, rgb(200, 100, 50)},
      {rgb(200, 100, 50), 0, 0, 0, 1, rgb(200, 100, 50)},
      {0xFF000000u | 0xFFFFFF, 255, 255, 255, 0, 0xFFFFFFFFu},  // alpha is not a channel
      {0x00FFFFFFu, 255, 255, 255, 1, 0x00000000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        afterOp(c.before, [&](HBITMAP s) { return pxlAddColor(s, c.r, c.g, c.b, 0, 0, 0, 0, c.subtract); }),
        c.want)
        << c.r << "," << c.g << "," << c.b << " subtract " << c.subtract;
  }
}

TEST(PxlMonotone, TurnsPixelsToTheTruncatedMean) {
  // The mean is (R + G + B) / 3 rounded down: 10 + 20 + 31 = 61 gives 20, and 764 gives 254.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {rgb(255, 255, 254), rgb(254, 254, 254)},
      {rgb(1, 1, 0), rgb(0, 0, 0)},
      {rgb(10, 20, 31), rgb(20, 20, 20)},
      {rgb(255, 0, 0), rgb(85, 85, 85)},
      {rgb(77, 77, 77), rgb(77, 77, 77)},
      {0xFFFFFFFFu, 0xFFFFFFFFu},
      {0x00000000u, 0x00000000u},
  };
  for (const auto& [before, want] : cases) {
    EXPECT_EQ(afterOp(before, [](HBITMAP s) { return pxlMonotone(s, 0, 0, 0, 0); }), want)
        << std::hex << before;
    // A grey pixel is its own mean, so running the operation on its result must change nothing.
    EXPECT_EQ(afterOp(want, [](HBITMAP s) { return pxlMonotone(s, 0, 0, 0, 0); }), want) << "a second call";
  }
}

TEST(PxlHue, RotatesThroughTheChannelPermutations) {
  struct Case {
    int hue;
    uint32_t before, want;
  };
  const uint32_t red = rgb(255, 0, 0), white = rgb(255, 255, 255);
  // Hues 1 to 191 rotate; others leave the pixel alone. At 64 red moves to green, green to blue
  // and blue to red, and at 128 the step is taken twice. Between these, two channels are mixed in
  // 64ths and each product is truncated: hue 1 turns 255 into 251 and 3, which is why white drops
  // to 254 there but stays 255 at 64 and 128.
  const Case cases[] = {
      {0, rgb(16, 32, 48), rgb(16, 32, 48)},
      {192, rgb(16, 32, 48), rgb(16, 32, 48)},
      {-5, rgb(16, 32, 48), rgb(16, 32, 48)},
      {1000, rgb(16, 32, 48), rgb(16, 32, 48)},
      {64, red, rgb(0, 255, 0)},
      {64, rgb(16, 32, 48), rgb(48, 16, 32)},
      {128, red, rgb(0, 0, 255)},
      {128, rgb(16, 32, 48), rgb(32, 48, 16)},
      {32, red, rgb(127, 127, 0)},
      {96, red, rgb(0, 127, 127)},
      {160, red, rgb(127, 0, 127)},
      {1, red, rgb(251, 3, 0)},
      {63, red, rgb(3, 251, 0)},
      {65, red, rgb(0, 251, 3)},
      {191, red, rgb(251, 0, 3)},
      {32, rgb(200, 100, 50), rgb(125, 150, 75)},
      {64, white, white},
      {128, white, white},
      {1, white, rgb(254, 254, 254)},
      {100, white, rgb(254, 254, 254)},
      {191, white, rgb(254, 254, 254)},
      {77, rgb(128, 128, 128), rgb(128, 128, 128)},
      {13, rgb(0, 0, 0), rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(afterOp(c.before, [&](HBITMAP s) { return pxlHue(s, c.hue, 0, 0, 0, 0); }), c.want)
        << "hue " << c.hue << " on " << std::hex << c.before;
  }
}

TEST(ColorEffects, GreyAndBlackStayAtEveryHue) {
  OwnedBitmap s(pxlNew(2, 1));
  // The range runs past both ends of the rotating hues. 128 survives the truncation because 128 *
  // h / 64 is a whole number for every h, which is not so for 255.
  for (int h = -1; h <= 193; ++h) {
    // Both pixels are set again for each hue, so a failure at one hue cannot carry over into the
    // next.
    zt::setPixel(s, 0, 0, rgb(128, 128, 128));
    zt::setPixel(s, 1, 0, 0x12000000);
    ASSERT_EQ(pxlHue(s, h, 0, 0, 0, 0), 1);
    EXPECT_EQ(zt::pixelAt(s, 0, 0), rgb(128, 128, 128)) << h;
    EXPECT_EQ(zt::pixelAt(s, 1, 0), 0x12000000u) << h;
  }
}

TEST(ColorEffects, RefuseWhatIsNotA32BitSurfaceAndClip) {
  OwnedBitmap bgr(zt::makeDib(4, 4, 24));
  // The cast gives both list entries the type HBITMAP, without which the list's type could not be
  // deduced.
  for (HBITMAP b : {static_cast<HBITMAP>(nullptr), bgr.get()}) {
    EXPECT_EQ(pxlAddColor(b, 1, 2, 3, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(pxlMonotone(b, 0, 0, 0, 0), 0);
    EXPECT_EQ(pxlHue(b, 64, 0, 0, 0, 0), 0);
  }
  const auto* p = static_cast<const uint8_t*>(pxlGetBits(bgr));
  // Four rows of four 3-byte pixels make 48 bytes, with no padding since 12 is a multiple of 4.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(p[i], 0);
  // A rectangle wholly outside: 1, nothing changed; one partly outside
  // changes only its part inside.
  OwnedBitmap s(zt::filledSurface(6, 2, rgb(255, 0, 0)));
  // x = 6 is the first column past the right edge.
  EXPECT_EQ(pxlHue(s, 64, 6, 0, 3, 3), 1);
  // Zero sizes mean up to the edges, but from y = 2 no row is left.
  EXPECT_EQ(pxlMonotone(s, 0, 2, 0, 0), 1);
  // Columns -9 to -1 end just before the surface.
  EXPECT_EQ(pxlAddColor(s, 9, 9, 9, -9, 0, 9, 9, 0), 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(zt::pixels(s)[i], rgb(255, 0, 0));
  // The 5 x 5 rectangle is cut to columns 4 and 5 of row 1, where red turns to 255 / 3 = 85.
  EXPECT_EQ(pxlMonotone(s, 4, 1, 5, 5), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(zt::pixelAt(s, x, y), x >= 4 && y == 1 ? rgb(85, 85, 85) : rgb(255, 0, 0)) << x << "," << y;
}

}  // namespace

// pxlDrawTransformed and pxlDrawTransformedSprite: the cases a user relies
// on to be exact, bad input, a surface drawn onto itself, refusals.
#include <gtest/gtest.h>
#include <zentil.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

constexpr int kOne = 65536;     // a scale of 1
constexpr int kQuarter = 16384;  // a quarter turn

// The first differing pixel, or "" when the surfaces are equal.
std::string firstDifference(HBITMAP got, HBITMAP want) {
  const int w = pxlGetWidth(want), h = pxlGetHeight(want);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (zt::pixelAt(got, x, y) != zt::pixelAt(want, x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): got %08X, want %08X", x, y, zt::pixelAt(got, x, y),
                      zt::pixelAt(want, x, y));
        return text;
      }
    }
  }
  return "";
}

ZentilTransform item(int destX, int destY, int srcX, int srcY, int srcW, int srcH, int pivotX, int pivotY,
                     int scaleX, int scaleY, int angle, int opacity, int flags,
                     unsigned tint = 0xFFFFFFFFu) {
  return ZentilTransform{destX, destY, srcX, srcY, srcW, srcH, pivotX, pivotY,
                         scaleX, scaleY, angle, opacity, tint, flags};
}

// Angle 0, scale 1, whole-pixel position and pivot: pxlDraw32's pixels, at
// the edges of the sprite and where dest clips it, for both filters.
TEST(DrawTransformed, UnturnedUnscaledIsDraw32) {
  struct Case {
    const char* what;
    int dx, dy;              // where pxlDraw32 puts the rectangle's corner
    int sx, sy, w, h;        // the source rectangle
    int pivotX, pivotY;      // whole pixels
    int opacity;
  } cases[] = {
      {"inside", 10, 7, 3, 4, 20, 15, 0, 0, 255},
      {"pivot inside the sprite", 10, 7, 3, 4, 20, 15, 5, 9, 255},
      {"pivot outside the sprite", 10, 7, 3, 4, 20, 15, -7, 30, 255},
      {"clipped left and top", -6, -4, 0, 0, 25, 20, 3, 2, 255},
      {"clipped right and bottom", 50, 40, 10, 10, 30, 30, 0, 0, 128},
      {"full-size default", 5, 5, 0, 0, 0, 0, 16, 16, 511},
      {"wholly off dest", 200, 5, 0, 0, 16, 16, 0, 0, 255},
      {"rectangle at the source's far edge", 2, 3, 32, 40, 16, 8, 4, 4, 77},
      // A rectangle partly outside the source is cut to it first, and the
      // cut rectangle's corner lands where pxlDraw32 puts it.
      {"rectangle partly off the source's left and top", 10, 7, -5, -3, 20, 15, 2, 3, 255},
      {"rectangle partly off the source's right and bottom", 10, 7, 40, 44, 20, 15, 0, 0, 200},
      {"rectangle larger than the source", -3, 2, -10, -20, 80, 90, 1, 1, 255},
  };
  for (const int flags : {0, ZENTIL_FILTER_BILINEAR}) {
    for (const Case& c : cases) {
      const OwnedBitmap src = zt::spriteLikeSurface(48, 48, 7);
      const OwnedBitmap want = zt::spriteLikeSurface(64, 56, 8);
      const OwnedBitmap got = zt::copyOfSurface(want);
      ASSERT_EQ(pxlDraw32(want, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h, c.opacity), 1);
      const ZentilTransform t = item((c.dx + c.pivotX) * 256, (c.dy + c.pivotY) * 256, c.sx, c.sy, c.w, c.h,
                                     c.pivotX * 256, c.pivotY * 256, kOne, kOne, 0, c.opacity, flags);
      ASSERT_EQ(pxlDrawTransformed(got, src, &t, 1), 1);
      EXPECT_EQ(firstDifference(got, want), "") << c.what << ", flags " << flags;
    }
  }
}

// Quarter turns (in any number of whole turns) and mirrors move each texel
// of an opaque source to one destination pixel, unchanged, for both filters.
// The 6 x 4 source turns about its centre, which lands on pixel corner
// (16, 16).
TEST(DrawTransformed, QuarterTurnsAndMirrorsPermuteTexels) {
  constexpr int W = 6, H = 4, C = 16;
  using Place = std::function<std::pair<int, int>(int i, int j)>;
  struct Case {
    const char* what;
    int angle, scaleX, scaleY;
    Place place;  // texel (i, j) -> destination pixel
  } cases[] = {
      {"none", 0, kOne, kOne, [](int i, int j) { return std::pair(C - W / 2 + i, C - H / 2 + j); }},
      {"a quarter", kQuarter, kOne, kOne, [](int i, int j) { return std::pair(C + H / 2 - 1 - j, C - W / 2 + i); }},
      {"a half", 2 * kQuarter, kOne, kOne,
       [](int i, int j) { return std::pair(C + W / 2 - 1 - i, C + H / 2 - 1 - j); }},
      {"three quarters", 3 * kQuarter, kOne, kOne,
       [](int i, int j) { return std::pair(C - H / 2 + j, C + W / 2 - 1 - i); }},
      {"a quarter, two turns on", kQuarter + 2 * 65536, kOne, kOne,
       [](int i, int j) { return std::pair(C + H / 2 - 1 - j, C - W / 2 + i); }},
      {"a quarter back", -kQuarter, kOne, kOne,
       [](int i, int j) { return std::pair(C - H / 2 + j, C + W / 2 - 1 - i); }},
      {"mirrored across", 0, -kOne, kOne, [](int i, int j) { return std::pair(C + W / 2 - 1 - i, C - H / 2 + j); }},
      {"mirrored down", 0, kOne, -kOne, [](int i, int j) { return std::pair(C - W / 2 + i, C + H / 2 - 1 - j); }},
      {"mirrored both ways", 0, -kOne, -kOne,
       [](int i, int j) { return std::pair(C + W / 2 - 1 - i, C + H / 2 - 1 - j); }},
      {"mirrored across, a quarter", kQuarter, -kOne, kOne,
       [](int i, int j) { return std::pair(C + H / 2 - 1 - j, C + W / 2 - 1 - i); }},
  };
  for (const int flags : {0, ZENTIL_FILTER_BILINEAR}) {
    for (const Case& c : cases) {
      const OwnedBitmap src = zt::spriteLikeSurface(W + 4, H + 4, 3, true);
      const OwnedBitmap dest = zt::filledSurface(32, 32, 0x7F000000);
      const OwnedBitmap want = zt::copyOfSurface(dest);
      for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
          const auto [x, y] = c.place(i, j);
          zt::setPixel(want, x, y, 0x7F000000 | (zt::pixelAt(src, 2 + i, 2 + j) & 0xFFFFFF));
        }
      }
      const ZentilTransform t =
          item(C * 256, C * 256, 2, 2, W, H, W * 128, H * 128, c.scaleX, c.scaleY, c.angle, 255, flags);
      ASSERT_EQ(pxlDrawTransformed(dest, src, &t, 1), 1);
      EXPECT_EQ(firstDifference(dest, want), "") << c.what << ", flags " << flags;
    }
  }
}

// A whole scale with nearest makes each texel a whole block of pixels,
// mirrored blocks included.
TEST(DrawTransformed, WholeScalesMakeWholeBlocks) {
  struct Case {
    int scaleX, scaleY;
  } cases[] = {{2, 2}, {3, 3}, {2, 5}, {1, 4}, {-3, 2}, {4, -1}, {7, 7}};
  constexpr int W = 5, H = 3, X = 20, Y = 20;
  for (const Case& c : cases) {
    const OwnedBitmap src = zt::spriteLikeSurface(W, H, 11, true);
    const OwnedBitmap dest = zt::filledSurface(64, 64, 0xFF000000);
    const OwnedBitmap want = zt::copyOfSurface(dest);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Pixel centre relative to the pivot (the source's corner), in texels.
        const int dx = x - X, dy = y - Y;
        const int i = c.scaleX > 0 ? dx / c.scaleX : (-dx - 1) / -c.scaleX;
        const int j = c.scaleY > 0 ? dy / c.scaleY : (-dy - 1) / -c.scaleY;
        const bool inside = (c.scaleX > 0 ? dx >= 0 : dx < 0) && (c.scaleY > 0 ? dy >= 0 : dy < 0) && i < W && j < H;
        if (inside) zt::setPixel(want, x, y, 0xFF000000 | zt::pixelAt(src, i, j));
      }
    }
    const ZentilTransform t = item(X * 256, Y * 256, 0, 0, 0, 0, 0, 0, c.scaleX * kOne, c.scaleY * kOne, 0, 255, 0);
    ASSERT_EQ(pxlDrawTransformed(dest, src, &t, 1), 1);
    EXPECT_EQ(firstDifference(dest, want), "") << "scale " << c.scaleX << " x " << c.scaleY;
  }
}

// A uniform opaque source stays exactly its colour wherever all four texels
// of a bilinear sample lie inside it, however it is scaled and turned; and a
// sprite with clear texels, blended over its own colour, never darkens it at
// its soft edges (colours are weighted by alpha).
TEST(DrawTransformed, UniformSourceStaysUniformUnderBilinear) {
  struct Case {
    int angle, scaleX, scaleY, destX, destY;
  } cases[] = {
      {0, kOne * 3 / 2, kOne * 3 / 2, 20 * 256 + 77, 18 * 256 + 3},
      {3000, kOne * 7 / 10, kOne * 2, 30 * 256, 30 * 256},
      {12345, kOne * 9 / 4, kOne * 9 / 4, 32 * 256 + 128, 31 * 256 + 200},
      {40000, -kOne * 5 / 3, kOne * 4 / 3, 33 * 256, 29 * 256 + 17},
      {65535, kOne, kOne, 25 * 256 + 1, 25 * 256 + 255},
  };
  constexpr int W = 10, H = 8;
  const double turn = 6.283185307179586;
  for (const Case& c : cases) {
    const OwnedBitmap src = zt::filledSurface(W, H, 0xFF336699);
    const OwnedBitmap dest = zt::filledSurface(64, 64, 0x40000000);
    const ZentilTransform t =
        item(c.destX, c.destY, 0, 0, 0, 0, W * 128, H * 128, c.scaleX, c.scaleY, c.angle, 255, ZENTIL_FILTER_BILINEAR);
    ASSERT_EQ(pxlDrawTransformed(dest, src, &t, 1), 1);
    const double a = c.angle / 65536.0 * turn, cs = std::cos(a), sn = std::sin(a);
    int inside = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const double px = x + 0.5 - c.destX / 256.0, py = y + 0.5 - c.destY / 256.0;
        const double u = W / 2.0 + (cs * px + sn * py) / (c.scaleX / 65536.0);
        const double v = H / 2.0 + (-sn * px + cs * py) / (c.scaleY / 65536.0);
        if (u > 1.01 && u < W - 1.01 && v > 1.01 && v < H - 1.01) {
          ++inside;
          EXPECT_EQ(zt::pixelAt(dest, x, y), 0x40336699u) << "angle " << c.angle << " at " << x << ", " << y;
        }
      }
    }
    EXPECT_GT(inside, 10) << "angle " << c.angle;

    // A blue sprite with a clear border, over blue: stays blue everywhere.
    const OwnedBitmap sprite = zt::filledSurface(W, H, 0);
    pxlDrawColor(sprite, 255, 0, 0, 255, 2, 2, W - 4, H - 4);
    const OwnedBitmap blue = zt::filledSurface(64, 64, 0xFF0000FF);
    const OwnedBitmap want = zt::copyOfSurface(blue);
    ASSERT_EQ(pxlDrawTransformed(blue, sprite, &t, 1), 1);
    EXPECT_EQ(firstDifference(blue, want), "") << "angle " << c.angle;
  }
}

// The tint multiplies the sampled pixel channel by channel, alpha included,
// as if the source had been tinted first.
TEST(DrawTransformed, TintMultipliesEachChannel) {
  for (const unsigned tint : {0xFFFFFFFFu, 0x80FF8040u, 0xFF000000u, 0x00FFFFFFu, 0x12345678u}) {
    const OwnedBitmap src = zt::spriteLikeSurface(16, 16, 5);
    const OwnedBitmap tinted = zt::copyOfSurface(src);
    for (int i = 0; i < 256; ++i) {
      uint32_t& p = zt::pixels(tinted)[i];
      uint32_t out = 0;
      for (int s = 0; s < 32; s += 8) out |= ((p >> s & 0xFF) * (tint >> s & 0xFF) / 255) << s;
      p = out;
    }
    const OwnedBitmap want = zt::spriteLikeSurface(24, 24, 6);
    const OwnedBitmap got = zt::copyOfSurface(want);
    pxlDraw32(want, 4, 4, tinted, 0, 0, 0, 0, 200);
    const ZentilTransform t = item(4 * 256, 4 * 256, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 200, 0, tint);
    ASSERT_EQ(pxlDrawTransformed(got, src, &t, 1), 1);
    EXPECT_EQ(firstDifference(got, want), "") << std::hex << tint;
  }
}

// The sample between an opaque texel and a clear one: straight colour and
// an alpha weighted by position, with the 8-bit fractions of the header.
TEST(DrawTransformed, BilinearWeightsAlphaAndKeepsColour) {
  const OwnedBitmap src = zt::filledSurface(2, 1, 0);
  zt::setPixel(src, 0, 0, 0xFFFF0000);  // opaque red, then clear
  const OwnedBitmap dest = zt::filledSurface(4, 2, 0xFF000000);
  // Scale 2 from the corner: pixel (x, y) samples (x + 1/2) / 2 - 1/2.
  const ZentilTransform t = item(0, 0, 0, 0, 0, 0, 0, 0, 2 * kOne, 2 * kOne, 0, 255, ZENTIL_FILTER_BILINEAR);
  ASSERT_EQ(pxlDrawTransformed(dest, src, &t, 1), 1);
  // Across, pixels 0 and 1 take 192/256 of texel 0 (sampling at -1/4 and
  // 1/4), pixel 2 takes 64/256 (at 3/4), pixel 3 only clear texels; down,
  // both rows take 192/256 of row 0. alpha = (wx wy 255 + 32768) >> 16; the
  // colour stays pure red, and red blended onto black at alpha a is a.
  const auto alphaAt = [](unsigned wx, unsigned wy) { return (wx * wy * 255 + 32768) >> 16; };
  const unsigned want[4] = {alphaAt(192, 192), alphaAt(192, 192), alphaAt(64, 192), 0};
  EXPECT_EQ(want[0], 143u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(zt::pixelAt(dest, x, y), 0xFF000000u | want[x] << 16) << x << ", " << y;
  }
}

// Bad input: any value in any field draws without crashing, overflowing or
// taking long; a zero scale or opacity draws nothing.
TEST(DrawTransformed, BadFieldsAreSafe) {
  const OwnedBitmap src = zt::spriteLikeSurface(16, 16, 9);
  const OwnedBitmap dest = zt::spriteLikeSurface(40, 30, 10);
  const ZentilTransform base = item(20 * 256, 15 * 256, 0, 0, 0, 0, 8 * 256, 8 * 256, kOne, kOne, 1234, 255, 0);
  const int extremes[] = {INT_MIN, INT_MIN + 1, -65536, -1, 0, 1, 255, 65536, INT_MAX - 1, INT_MAX};
  for (size_t field = 0; field < 14; ++field) {
    for (const int value : extremes) {
      for (const int flags : {0, ZENTIL_FILTER_BILINEAR}) {
        ZentilTransform t = base;
        t.flags = flags;
        reinterpret_cast<int*>(&t)[field] = field == 13 ? (value & ~ZENTIL_FILTER_BILINEAR) | flags : value;
        EXPECT_EQ(pxlDrawTransformed(dest, src, &t, 1), 1) << "field " << field << " = " << value;
      }
    }
  }
  // Every field at an extreme at once.
  for (const int value : extremes) {
    ZentilTransform t;
    for (size_t field = 0; field < 14; ++field) reinterpret_cast<int*>(&t)[field] = value;
    EXPECT_EQ(pxlDrawTransformed(dest, src, &t, 1), 1) << value;
  }

  struct Nothing {
    const char* what;
    int scaleX, scaleY, opacity;
  } nothing[] = {{"scale 0 across", 0, kOne, 255}, {"scale 0 down", kOne, 0, 255}, {"opacity 256", kOne, kOne, 256}};
  for (const Nothing& c : nothing) {
    const OwnedBitmap before = zt::copyOfSurface(dest);
    ZentilTransform t = base;
    t.scaleX = c.scaleX, t.scaleY = c.scaleY, t.opacity = c.opacity;
    EXPECT_EQ(pxlDrawTransformed(dest, src, &t, 1), 1) << c.what;
    EXPECT_EQ(firstDifference(dest, before), "") << c.what;
  }
}

// The largest scale covers the whole destination with the pivot's texel
// (bilinear mixes in a 256th of its neighbours, so they are red too there);
// the smallest draws nothing here.
TEST(DrawTransformed, LargestAndSmallestScales) {
  for (const int flags : {0, ZENTIL_FILTER_BILINEAR}) {
    const OwnedBitmap src = zt::filledSurface(3, 3, flags ? 0xFFFF0000 : 0xFF00FF00);
    zt::setPixel(src, 1, 1, 0xFFFF0000);
    for (const int angle : {0, 5000, kQuarter}) {
      const OwnedBitmap dest = zt::filledSurface(50, 40, 0xFF000000);
      const ZentilTransform big = item(25 * 256, 20 * 256, 0, 0, 0, 0, 384, 384, INT_MAX, INT_MAX, angle, 255, flags);
      ASSERT_EQ(pxlDrawTransformed(dest, src, &big, 1), 1);
      const OwnedBitmap red = zt::filledSurface(50, 40, 0xFFFF0000);
      EXPECT_EQ(firstDifference(dest, red), "") << "angle " << angle << ", flags " << flags;

      const OwnedBitmap before = zt::copyOfSurface(dest);
      const ZentilTransform small = item(25 * 256 + 100, 20 * 256 + 100, 0, 0, 0, 0, 0, 0, 1, 1, angle, 255, flags);
      ASSERT_EQ(pxlDrawTransformed(dest, src, &small, 1), 1);
      EXPECT_EQ(firstDifference(dest, before), "");
    }
  }
}

// A surface drawn onto itself: each item reads the surface as it was when
// the item began, and later items read what earlier ones wrote.
TEST(DrawTransformed, OntoItsOwnSourceReadsTheSurfaceBeforeEachItem) {
  const ZentilTransform items[] = {
      item(10 * 256 + 40, 12 * 256, 0, 0, 24, 20, 0, 0, kOne * 3 / 2, kOne * 3 / 2, 3000, 255, ZENTIL_FILTER_BILINEAR),
      item(14 * 256, 9 * 256, 4, 4, 20, 20, 10 * 256, 10 * 256, kOne, kOne, kQuarter, 200, 0),
      item(30 * 256, 30 * 256, 0, 0, 0, 0, 0, 0, -kOne, kOne, 0, 255, 0),
  };
  const OwnedBitmap self = zt::spriteLikeSurface(48, 40, 12);
  const OwnedBitmap want = zt::copyOfSurface(self);
  for (const ZentilTransform& t : items) {
    const OwnedBitmap before = zt::copyOfSurface(want);
    ASSERT_EQ(pxlDrawTransformed(want, before, &t, 1), 1);
  }
  ASSERT_EQ(pxlDrawTransformed(self, self, items, 3), 1);
  EXPECT_EQ(firstDifference(self, want), "");
}

TEST(DrawTransformed, RefusesWithoutDrawing) {
  const OwnedBitmap dest = zt::filledSurface(8, 8, 0xFF102030);
  const OwnedBitmap src = zt::filledSurface(8, 8, 0xFFFFFFFF);
  const ZentilTransform one = item(0, 0, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 255, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    const char* what;
    HBITMAP dest, src;
    const ZentilTransform* items;
    int count;
    int result;
    const char* reason;
  } cases[] = {
      {"null dest", nullptr, src, &one, 1, 0, "dest"},
      {"null src", dest, nullptr, &one, 1, 0, "src"},
      {"a device context as dest", reinterpret_cast<HBITMAP>(dc), src, &one, 1, 0, "dest"},
      {"null items", dest, src, nullptr, 1, 0, "null array"},
      {"negative count", dest, src, &one, -1, 0, "negative"},
      {"no items at all", dest, src, nullptr, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pxlDrawTransformed(c.dest, c.src, c.items, c.count), c.result) << c.what;
    EXPECT_EQ(zt::pixelAt(dest, 3, 3), 0xFF102030u) << c.what;
    if (c.result == 0) {
      EXPECT_NE(std::string(zentilGetError()).find(c.reason), std::string::npos) << c.what << ": " << zentilGetError();
    }
  }
  EXPECT_EQ(pxlDrawTransformedSprite(nullptr, src, 0, 0, 0, 0, 0, 0, 0, 1000, 255, 0), 0);
  DeleteDC(dc);
}

TEST(DrawTransformed, RecordIsFourteenPlainInts) {
  EXPECT_EQ(sizeof(ZentilTransform), 56u);
  EXPECT_EQ(offsetof(ZentilTransform, pivotX), 24u);
  EXPECT_EQ(offsetof(ZentilTransform, angle), 40u);
  EXPECT_EQ(offsetof(ZentilTransform, tint), 48u);
  EXPECT_EQ(offsetof(ZentilTransform, flags), 52u);
}

// The plain-int form is the record with the centre as pivot, hundredths of
// a degree and thousandths of a scale.
TEST(DrawTransformed, SpriteFormIsTheRecordInPlainUnits) {
  struct Case {
    int x, y, sx, sy, w, h, angle, scale, opacity, flags;
    int wantAngle, wantScale;
  } cases[] = {
      {20, 18, 2, 3, 10, 8, 9000, 2000, 255, 0, kQuarter, 2 * kOne},
      {20, 18, 0, 0, 0, 0, 4500, 500, 128, ZENTIL_FILTER_BILINEAR, 8192, kOne / 2},
      {-3, 40, 4, 4, 7, 5, -18000, -1000, 255, 0, 32768, -kOne},
      {15, 15, 0, 0, 12, 12, 3333, 1234, 255, ZENTIL_FILTER_BILINEAR, 6068, 80871},
  };
  for (const Case& c : cases) {
    const OwnedBitmap src = zt::spriteLikeSurface(16, 16, 13);
    const OwnedBitmap want = zt::spriteLikeSurface(40, 40, 14);
    const OwnedBitmap got = zt::copyOfSurface(want);
    const int w = c.w > 0 ? c.w : 16, h = c.h > 0 ? c.h : 16;
    const ZentilTransform t = item(c.x * 256, c.y * 256, c.sx, c.sy, c.w, c.h, w * 128, h * 128, c.wantScale,
                                   c.wantScale, c.wantAngle, c.opacity, c.flags);
    ASSERT_EQ(pxlDrawTransformed(want, src, &t, 1), 1);
    ASSERT_EQ(pxlDrawTransformedSprite(got, src, c.x, c.y, c.sx, c.sy, c.w, c.h, c.angle, c.scale, c.opacity,
                                       c.flags),
              1);
    EXPECT_EQ(firstDifference(got, want), "") << c.angle << ", " << c.scale;
  }
  // Actual size and no turn, centred: pxlDraw32 at the corner.
  const OwnedBitmap src = zt::spriteLikeSurface(10, 6, 15);
  const OwnedBitmap want = zt::spriteLikeSurface(30, 30, 16);
  const OwnedBitmap got = zt::copyOfSurface(want);
  pxlDraw32(want, 7, 9, src, 0, 0, 0, 0, 255);
  ASSERT_EQ(pxlDrawTransformedSprite(got, src, 12, 12, 0, 0, 0, 0, 0, 1000, 255, 0), 1);
  EXPECT_EQ(firstDifference(got, want), "");
  // A rectangle partly off the source is centred as it is cut: the 8 x 4
  // texels left of a 12 x 6 rectangle at (-4, 3) of the 10 x 6 source.
  const OwnedBitmap wantCut = zt::spriteLikeSurface(30, 30, 16);
  const OwnedBitmap gotCut = zt::copyOfSurface(wantCut);
  pxlDraw32(wantCut, 16, 18, src, -4, 3, 12, 6, 255);
  ASSERT_EQ(pxlDrawTransformedSprite(gotCut, src, 20, 20, -4, 3, 12, 6, 0, 1000, 255, 0), 1);
  EXPECT_EQ(firstDifference(gotCut, wantCut), "");
}

}  // namespace

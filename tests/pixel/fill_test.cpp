// Solid fill and alpha setting, and the single-surface frame they share.
#include <climits>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

// Which pixels of a w x h surface a call changed, as a string of rows
// ('#' changed, '.' untouched), for readable failures.
std::string changedMap(HBITMAP s, uint32_t untouched) {
  std::string out;
  for (int y = 0; y < pxlGetHeight(s); ++y) {
    for (int x = 0; x < pxlGetWidth(s); ++x) out += zt::pixelAt(s, x, y) == untouched ? '.' : '#';
    out += '\n';
  }
  return out;
}

struct RectCase {
  int x, y, w, h;
  int left, top, right, bottom;  // expected changed area, right/bottom exclusive
};

TEST(SingleSurfaceFrame, DefaultsAndClipsTheRectangle) {
  const RectCase cases[] = {
      {0, 0, 0, 0, 0, 0, 12, 6},    // whole surface
      {10, 5, 0, 0, 10, 5, 12, 6},  // to the right and bottom edges
      {-5, 0, 10, 1, 0, 0, 5, 1},   // cut at the left
      {7, 2, 10, 1, 7, 2, 12, 3},   // cut at the right
      {12, 0, 10, 1, 0, 0, 0, 0},   // wholly right
      {-20, 0, 10, 1, 0, 0, 0, 0},  // wholly left
      {0, -3, 2, 4, 0, 0, 2, 1},    // cut at the top
      {0, 6, 2, 2, 0, 0, 0, 0},     // wholly below
      {INT_MAX, 0, INT_MAX, 1, 0, 0, 0, 0},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
      {-1, -1, INT_MAX, INT_MAX, 0, 0, 12, 6},
      {3, 1, -4, 1, 3, 1, 12, 2},  // negative width defaults to the full width
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x=" << c.x << " y=" << c.y << " w=" << c.w << " h=" << c.h);
    for (int op = 0; op < 2; ++op) {
      OwnedBitmap s(zt::filledSurface(12, 6, 0x11223344));
      const int r = op == 0 ? pxlDrawColor(s, 1, 2, 3, 4, c.x, c.y, c.w, c.h)
                            : pxlChangeAlpha(s, 0x99, c.x, c.y, c.w, c.h);
      EXPECT_EQ(r, 1);
      std::string want;
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x)
          want += (x >= c.left && x < c.right && y >= c.top && y < c.bottom) ? '#' : '.';
        want += '\n';
      }
      EXPECT_EQ(changedMap(s, 0x11223344), want) << (op == 0 ? "pxlDrawColor" : "pxlChangeAlpha");
    }
  }
}

TEST(SingleSurfaceFrame, RefusesWhatIsNotAnAddressable32BitSurface) {
  OwnedBitmap rgb(zt::makeDib(4, 4, 24));
  OwnedBitmap pal(zt::makeDib(4, 4, 8));
  OwnedBitmap ddb(CreateBitmap(4, 4, 1, 32, nullptr));  // 32 bits, but no addressable pixels
  EXPECT_EQ(pxlDrawColor(nullptr, 1, 2, 3, 4, 0, 0, 0, 0), 0);
  EXPECT_EQ(pxlChangeAlpha(nullptr, 1, 0, 0, 0, 0), 0);
  for (HBITMAP b : {rgb.get(), pal.get(), ddb.get()}) {
    EXPECT_EQ(pxlDrawColor(b, 1, 2, 3, 4, 0, 0, 0, 0), 0);
    EXPECT_EQ(pxlChangeAlpha(b, 1, 0, 0, 0, 0), 0);
  }
  const auto* p = static_cast<const uint8_t*>(pxlGetBits(rgb));
  for (int i = 0; i < 48; ++i) EXPECT_EQ(p[i], 0);
  HDC dc = CreateCompatibleDC(nullptr);  // not a bitmap at all
  EXPECT_EQ(pxlDrawColor(reinterpret_cast<HBITMAP>(dc), 1, 2, 3, 4, 0, 0, 0, 0), 0);
  DeleteDC(dc);
}

TEST(PxlDrawColor, WritesThePackedValueWithOnlyTheLowBytes) {
  struct Case {
    int a, r, g, b;
    uint32_t want;
  };
  const Case cases[] = {
      {128, 16, 32, 48, 0x80102030},  // bytes 48, 32, 16, 128 in memory
      {300, 256, -1, 511, 0x2C00FFFF},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    OwnedBitmap s(zt::filledSurface(3, 2, 0xDEADBEEF));
    ASSERT_EQ(pxlDrawColor(s, c.a, c.r, c.g, c.b, 0, 0, 0, 0), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(zt::pixels(s)[i], c.want);
  }
  OwnedBitmap s(zt::filledSurface(1, 1, 0));
  pxlDrawColor(s, 128, 16, 32, 48, 0, 0, 0, 0);
  const auto* bytes = static_cast<const uint8_t*>(pxlGetBits(s));
  EXPECT_EQ(bytes[0], 48);
  EXPECT_EQ(bytes[3], 128);
}

TEST(PxlChangeAlpha, SetsAlphaOfEveryPixelOfEachRowLength) {
  for (int width : {1, 3, 4, 5, 7, 8, 9, 16, 17}) {
    OwnedBitmap s(zt::filledSurface(width + 2, 3, 0));
    zt::Rng rng{uint64_t(width)};
    for (int i = 0; i < (width + 2) * 3; ++i) zt::pixels(s)[i] = rng.biasedPixel();
    std::vector<uint32_t> before(zt::pixels(s), zt::pixels(s) + (width + 2) * 3);
    ASSERT_EQ(pxlChangeAlpha(s, 0x1FF, 1, 1, width, 1), 1);  // 0x1FF acts as 255
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width + 2; ++x) {
        const uint32_t old = before[size_t(y) * (width + 2) + x];
        const bool inside = y == 1 && x >= 1 && x <= width;
        EXPECT_EQ(zt::pixelAt(s, x, y), inside ? (old & 0xFFFFFF) | 0xFF000000u : old)
            << "width " << width << " at " << x << "," << y;
      }
  }
}

}  // namespace

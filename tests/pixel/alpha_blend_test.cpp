// pxlDraw32 and the two-surface frame it runs in.
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

TEST(PxlDraw32, WorkedExamples) {
  struct Case {
    uint32_t src, dst;
    int opacity;
    uint32_t want;
  };
  const Case cases[] = {
      {argb(128, 50, 100, 200), argb(77, 255, 0, 0), 255, argb(77, 152, 50, 100)},
      {argb(128, 50, 100, 200), argb(77, 255, 0, 0), 128, argb(77, 203, 25, 50)},
      {argb(128, 100, 100, 100), argb(0, 100, 100, 100), 255, argb(0, 99, 99, 99)},  // each product truncated
      {argb(128, 255, 255, 255), argb(9, 255, 255, 255), 255, argb(9, 255, 255, 255)},
      {argb(0, 255, 255, 255), argb(200, 1, 2, 3), 255, argb(200, 1, 2, 3)},  // alpha 0 leaves D
      {argb(0, 255, 255, 255), argb(200, 1, 2, 3), 100, argb(200, 1, 2, 3)},
      {argb(255, 10, 20, 30), argb(66, 1, 2, 3), 255, argb(66, 10, 20, 30)},  // alpha 255 replaces colour
      {argb(255, 10, 20, 30), argb(66, 1, 2, 3), 511, argb(66, 10, 20, 30)},  // 511 acts as 255
      {argb(255, 200, 100, 50), argb(1, 0, 0, 0), 300, argb(1, 34, 17, 8)},   // 300 acts as 44
  };
  for (const Case& c : cases) {
    OwnedBitmap s(zt::filledSurface(1, 1, c.src));
    OwnedBitmap d(zt::filledSurface(1, 1, c.dst));
    EXPECT_EQ(pxlDraw32(d, 0, 0, s, 0, 0, 0, 0, c.opacity), 1);
    EXPECT_EQ(zt::pixelAt(d, 0, 0), c.want)
        << std::hex << c.src << " over " << c.dst << " at " << std::dec << c.opacity;
  }
}

TEST(PxlDraw32, RefusesBadHandlesOpacityAndDepths) {
  OwnedBitmap s(zt::filledSurface(4, 4, 0xFF102030));
  OwnedBitmap d(zt::filledSurface(4, 4, 0x01020304));
  OwnedBitmap rgb(zt::makeDib(4, 4, 24));
  OwnedBitmap ddb(CreateBitmap(4, 4, 1, 32, nullptr));
  EXPECT_EQ(pxlDraw32(nullptr, 0, 0, s, 0, 0, 0, 0, 255), 0);
  EXPECT_EQ(pxlDraw32(d, 0, 0, nullptr, 0, 0, 0, 0, 255), 0);
  EXPECT_EQ(pxlDraw32(d, 0, 0, s, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(pxlDraw32(d, 0, 0, s, 0, 0, 0, 0, 256), 0);
  EXPECT_EQ(pxlDraw32(d, 0, 0, rgb, 0, 0, 0, 0, 255), 0);
  EXPECT_EQ(pxlDraw32(rgb, 0, 0, s, 0, 0, 0, 0, 255), 0);
  EXPECT_EQ(pxlDraw32(d, 0, 0, ddb, 0, 0, 0, 0, 255), 0);
  EXPECT_EQ(pxlDraw32(ddb, 0, 0, s, 0, 0, 0, 0, 255), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zt::pixels(d)[i], 0x01020304u);
  const auto* p = static_cast<const uint8_t*>(pxlGetBits(rgb));
  for (int i = 0; i < 48; ++i) EXPECT_EQ(p[i], 0);
}

// Objects of every other kind, passed where a surface goes, are refused and
// nothing is drawn: the frames tell a surface from them by its description,
// so none may be read as one. On Windows this includes an extended pen of 14
// style entries, whose record is exactly as long as a DIB section's in a
// 32-bit process, with entries that look like a bitmap header.
TEST(PxlDraw32, RefusesObjectsOfOtherKinds) {
  OwnedBitmap s(zt::filledSurface(4, 4, 0xFF102030));
  OwnedBitmap d(zt::filledSurface(4, 4, 0x01020304));
  std::vector<std::pair<const char*, HGDIOBJ>> others = {
      {"font", zt::makeTestFont()},
      {"device context", CreateCompatibleDC(nullptr)},
  };
#if defined(_WIN32)
  const LOGBRUSH brush = {BS_SOLID, RGB(1, 2, 3), 0};
  DWORD styles[14];
  for (DWORD& e : styles) e = 40;  // the size of a bitmap header, wherever it is looked for
  others.push_back({"pen", CreatePen(PS_SOLID, 1, RGB(1, 2, 3))});
  others.push_back({"brush", CreateSolidBrush(RGB(1, 2, 3))});
  others.push_back({"extended pen", ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &brush, 14, styles)});
  others.push_back({"region", CreateRectRgn(0, 0, 4, 4)});
#endif
  for (const auto& [name, object] : others) {
    ASSERT_NE(object, nullptr) << name;
    const auto asBitmap = reinterpret_cast<HBITMAP>(object);
    EXPECT_EQ(pxlDraw32(d, 0, 0, asBitmap, 0, 0, 0, 0, 255), 0) << name;
    EXPECT_EQ(pxlDraw32(asBitmap, 0, 0, s, 0, 0, 0, 0, 255), 0) << name;
    const ZentilSprite sprite = {0, 0, 0, 0, 4, 4, 255};
    EXPECT_EQ(pxlDraw32Batch(d, asBitmap, &sprite, 1), 0) << name;
    EXPECT_EQ(pxlDrawColor(asBitmap, 255, 1, 2, 3, 0, 0, 0, 0), 0) << name;
    if (GetObjectType(object) == OBJ_DC || GetObjectType(object) == OBJ_MEMDC) {
      DeleteDC(reinterpret_cast<HDC>(object));
    } else {
      DeleteObject(object);
    }
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zt::pixels(d)[i], 0x01020304u);
}

// Source pixel (x, y) of a 10 x 3 source carries x + 1 in blue and y + 1 in
// green at alpha 255, so the destination shows where each pixel came from.
struct PlacementCase {
  int dx, dy, sx, sy, w, h;
  // Expected rows of a 12 x 4 destination: '.' untouched, otherwise the
  // source column (0-9 as a digit) that landed there; the source row is
  // checked to be the one the same offset gives.
  const char* rows[4];
};

TEST(TwoSurfaceFrame, PlacesAndClipsTheSourceRectangle) {
  const PlacementCase cases[] = {
      {0, 0, 0, 0, 0, 0, {"0123456789..", "0123456789..", "0123456789..", "............"}},
      {20, 0, -3, 0, 10, 1, {"............", "............", "............", "............"}},
      {2, 1, -3, 0, 10, 1, {"............", "..0123456...", "............", "............"}},
      {-10, 0, 0, 0, 32, 1, {"............", "............", "............", "............"}},
      {-4, 0, 0, 0, 0, 1, {"456789......", "............", "............", "............"}},
      {5, 2, 0, 0, 0, 0, {"............", "............", ".....0123456", ".....0123456"}},
      {0, 0, 7, 2, 0, 0, {"789.........", "............", "............", "............"}},
      {0, 0, 10, 0, 5, 1, {"............", "............", "............", "............"}},
      {INT_MAX, 0, 0, 0, 0, 0, {"............", "............", "............", "............"}},
      {INT_MIN, INT_MIN, 0, 0, 0, 0, {"............", "............", "............", "............"}},
      // INT_MIN + INT_MAX ends the rectangle at -1: nothing is drawn.
      {0,
       0,
       INT_MIN,
       INT_MIN,
       INT_MAX,
       INT_MAX,
       {"............", "............", "............", "............"}},
      {3, 0, INT_MAX, 0, INT_MAX, 0, {"............", "............", "............", "............"}},
      {0, 0, -1, -1, INT_MAX, INT_MAX, {"0123456789..", "0123456789..", "0123456789..", "............"}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dx=" << c.dx << " dy=" << c.dy << " sx=" << c.sx << " sy=" << c.sy
                                      << " w=" << c.w << " h=" << c.h);
    OwnedBitmap s(pxlNew(10, 3));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 10; ++x) zt::setPixel(s, x, y, argb(255, 0, uint32_t(y + 1), uint32_t(x + 1)));
    OwnedBitmap d(zt::filledSurface(12, 4, 0x7F000000));
    EXPECT_EQ(pxlDraw32(d, c.dx, c.dy, s, c.sx, c.sy, c.w, c.h, 255), 1);
    std::string got, want;
    int rowOffset = INT_MIN;  // destination row - source row, the same for every row
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 12; ++x) {
        const uint32_t p = zt::pixelAt(d, x, y);
        EXPECT_EQ(p >> 24, 0x7Fu);  // the destination keeps its alpha
        const uint32_t col = p & 0xFF, row = p >> 8 & 0xFF;
        got += col == 0 ? '.' : char('0' + col - 1);
        if (col != 0) {
          if (rowOffset == INT_MIN) rowOffset = y - int(row - 1);
          EXPECT_EQ(y - int(row - 1), rowOffset);
        }
      }
      got += '\n';
      want += std::string(c.rows[y]) + '\n';
    }
    EXPECT_EQ(got, want);
  }
}

// Blending a surface onto itself with an offset: later pixels read what the
// same call already wrote, row by row from the top and left to right.
TEST(TwoSurfaceFrame, SelfOverlapReadsWhatTheCallWrote) {
  // Rows long enough for the vector paths.
  const int w = 40;
  OwnedBitmap s(pxlNew(w, 3));
  for (int i = 0; i < 3 * w; ++i) zt::pixels(s)[i] = argb(255, 0, 0, uint32_t(i));
  // Shifted one pixel right: every pixel of row 0 becomes the first one.
  ASSERT_EQ(pxlDraw32(s, 1, 0, s, 0, 0, w - 1, 1, 255), 1);
  for (int x = 0; x < w; ++x) EXPECT_EQ(zt::pixelAt(s, x, 0), argb(255, 0, 0, 0)) << x;
  // One row down: rows 1 and 2 both become what row 0 now holds.
  ASSERT_EQ(pxlDraw32(s, 0, 1, s, 0, 0, w, 2, 255), 1);
  for (int x = 0; x < w; ++x) EXPECT_EQ(zt::pixelAt(s, x, 2), argb(255, 0, 0, 0)) << x;
  // Shifted left: each pixel takes its right neighbour as it was.
  OwnedBitmap t(pxlNew(w, 1));
  for (int i = 0; i < w; ++i) zt::pixels(t)[i] = argb(255, 0, 0, uint32_t(i));
  ASSERT_EQ(pxlDraw32(t, 0, 0, t, 1, 0, w - 1, 1, 255), 1);
  for (int x = 0; x < w - 1; ++x) EXPECT_EQ(zt::pixelAt(t, x, 0), argb(255, 0, 0, uint32_t(x + 1))) << x;
  EXPECT_EQ(zt::pixelAt(t, w - 1, 0), argb(255, 0, 0, uint32_t(w - 1)));
  // Adding a row onto itself shifted right by 3 doubles along the chain.
  OwnedBitmap u(zt::filledSurface(w, 1, argb(7, 0, 0, 1)));
  ASSERT_EQ(pxlDrawAddAlpha(u, 3, 0, u, 0, 0, w - 3, 1, 255, 0), 1);
  for (int x = 0; x < w; ++x) {
    const uint32_t blue = std::min<uint32_t>(255, uint32_t(x / 3 + 1));
    EXPECT_EQ(zt::pixelAt(u, x, 0), argb(7, 0, 0, blue)) << x;
  }
}

// A map tile: 32 x 32 at dx = -10 changes only destination columns 0 to 21,
// from tile columns 10 to 31.
TEST(PxlDraw32, TileAtNegativeDestination) {
  OwnedBitmap sheet(pxlNew(64, 32));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) zt::setPixel(sheet, x, y, argb(255, 1, uint32_t(y), uint32_t(x)));
  OwnedBitmap d(zt::filledSurface(40, 40, 0x80000000));
  ASSERT_EQ(pxlDraw32(d, -10, 3, sheet, 32, 0, 32, 32, 255), 1);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x <= 21 && y >= 3 && y < 35;
      EXPECT_EQ(zt::pixelAt(d, x, y),
                inside ? argb(0x80, 1, uint32_t(y - 3), uint32_t(32 + x + 10)) : 0x80000000u)
          << x << "," << y;
    }
}

// No description of a surface is kept from one call to the next: a bitmap
// that the caller deleted with DeleteObject, and a new, smaller one that the
// system hands the same handle (Wine gives a slot's handle value out again
// after some 250 creations, with the same pixel address), are described
// afresh, so nothing is written past the new bitmap's pixels.
TEST(PxlDraw32, DescribesTheSurfacesOfEveryCallAfresh) {
  OwnedBitmap src(zt::filledSurface(64, 64, argb(255, 10, 20, 30)));
  HBITMAP first = pxlNew(64, 64);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(pxlDraw32(first, 0, 0, src, 0, 0, 0, 0, 255), 1);
  ASSERT_EQ(pxlDrawAddAlpha(first, 0, 0, src, 0, 0, 0, 0, 255, 0), 1);
  ASSERT_NE(DeleteObject(first), 0);
  OwnedBitmap reused;
  for (int i = 0; i < 5000 && !reused; ++i) {
    HBITMAP h = pxlNew(2, 2);
    if (h == first) {
      reused.reset(h);
    } else {
      DeleteObject(h);
    }
  }
  // Where handles do not come back so soon (the stand-in), a new bitmap
  // made after the deletion stands in for it.
  if (!reused) reused.reset(pxlNew(2, 2));
  for (int i = 0; i < 4; ++i) zt::pixels(reused)[i] = argb(7, 1, 1, 1);
  EXPECT_EQ(pxlDraw32(reused, 0, 0, src, 0, 0, 0, 0, 255), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(zt::pixels(reused)[i], argb(7, 10, 20, 30)) << i;
  EXPECT_EQ(pxlDrawAddAlpha(reused, 0, 0, src, 0, 0, 0, 0, 255, 1), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(zt::pixels(reused)[i], argb(7, 0, 0, 0)) << i;
}

// Drawing that GDI was asked to do into a surface just before is part of the
// pixels the next pixel operation reads (GDI on Windows may batch it; the
// operations complete it first).
TEST(TwoSurfaceFrame, SeesWhatGdiDrewJustBefore) {
  OwnedBitmap d(zt::filledSurface(8, 8, 0));
  OwnedBitmap copied(zt::filledSurface(8, 8, argb(255, 100, 50, 25)));
  OwnedBitmap added(zt::filledSurface(8, 8, argb(0, 1, 2, 3)));
  zt::SelectedDc into(d), from(copied);
  BitBlt(into.dc, 0, 0, 8, 8, from.dc, 0, 0, SRCCOPY);
  ASSERT_EQ(pxlDrawAddAlpha(d, 0, 0, added, 0, 0, 0, 0, 255, 0), 1);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zt::pixels(d)[i] & 0xFFFFFF, 0x65341Cu) << i;
}

}  // namespace

// What the calls do with handles a caller can hand them by mistake or on
// purpose: handles of another kind than a bitmap, bitmaps that the caller's
// own device context still holds, and a surface drawn onto itself. Nothing
// may be reported as done that was not done, and nothing may be written
// through a record that describes something else.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

// Handles of every kind a host has at hand that are not bitmaps. Each is
// released by the fixture.
class ForeignHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = zt::makeTestFont();
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(font_);
    ASSERT_TRUE(dc_);
  }
  void TearDown() override {
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  struct Named {
    const char* name;
    HBITMAP handle;
  };
  std::vector<Named> handles() const {
    return {{"font", reinterpret_cast<HBITMAP>(font_)},
            {"memory DC", reinterpret_cast<HBITMAP>(dc_)},
            {"stock brush", reinterpret_cast<HBITMAP>(GetStockObject(WHITE_BRUSH))},
            {"stock font", reinterpret_cast<HBITMAP>(GetStockObject(DEFAULT_GUI_FONT))}};
  }
  HFONT font_ = nullptr;
  HDC dc_ = nullptr;
};

// A font's LOGFONT, a brush's LOGBRUSH or nothing at all: none of them may
// read as a surface's width, height, depth or pixel address.
TEST_F(ForeignHandles, AreNotDescribedAsBitmaps) {
  for (const Named& h : handles()) {
    SCOPED_TRACE(h.name);
    EXPECT_EQ(pxlGetWidth(h.handle), 0);
    EXPECT_EQ(pxlGetHeight(h.handle), 0);
    EXPECT_EQ(pxlGetBPP(h.handle), 0);
    EXPECT_EQ(pxlGetBits(h.handle), nullptr);
    EXPECT_EQ(pxlGet32bppDIB(h.handle, 0, 0, 0, 0), nullptr);
  }
}

TEST_F(ForeignHandles, AreRefusedByEveryPixelOperation) {
  OwnedBitmap surface(zt::filledSurface(16, 16, 0x80402010));
  const std::vector<uint32_t> before = std::vector<uint32_t>(zt::pixels(surface), zt::pixels(surface) + 256);
  for (const Named& h : handles()) {
    SCOPED_TRACE(h.name);
    HBITMAP f = h.handle;
    EXPECT_EQ(pxlDrawColor(f, 1, 2, 3, 4, 0, 0, 0, 0), 0);
    EXPECT_EQ(pxlChangeAlpha(f, 9, 0, 0, 0, 0), 0);
    EXPECT_EQ(pxlAddColor(f, 1, 2, 3, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(pxlMonotone(f, 0, 0, 0, 0), 0);
    EXPECT_EQ(pxlHue(f, 64, 0, 0, 0, 0), 0);
    for (bool fAsDest : {true, false}) {
      HBITMAP d = fAsDest ? f : surface.get(), s = fAsDest ? surface.get() : f;
      EXPECT_EQ(pxlDraw32(d, 0, 0, s, 0, 0, 0, 0, 255), 0);
      EXPECT_EQ(pxlDrawAddAlpha(d, 0, 0, s, 0, 0, 0, 0, 255, 0), 0);
      EXPECT_EQ(pxlDraw(d, 0, 0, s, 0, 0, 0, 0), 0);
      EXPECT_EQ(pxlDrawEx(d, 0, 0, 8, 8, s, 0, 0, 0, 0), 0);
      EXPECT_EQ(pxlDrawKey(d, 0, 0, s, 0, 0, 0, 0, 1, 2, 3), 0);
      EXPECT_EQ(pxlDrawAlpha(d, 0, 0, s, 0, 0, 0, 0, 128), 0);
    }
    EXPECT_EQ(pxlDrawFont(f, "text", 12, 0, 0, 255, 255, 255), 0);
    EXPECT_EQ(pxlReload(f, ZENTIL_TEST_BMP_DIR "/g/rgb24.bmp", 0, 0, 0, 0), 0);
    EXPECT_EQ(tmlDrawHitJudge(f, 0, 0, 0, 0, 1, 1, 1), 0);  // no map loaded
  }
  EXPECT_EQ(std::vector<uint32_t>(zt::pixels(surface), zt::pixels(surface) + 256), before);
}

// A w x h surface whose pixel (x, y) is 0xFF000000 | y << 8 | x.
OwnedBitmap numbered(int w, int h) {
  OwnedBitmap s(pxlNew(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) zt::setPixel(s, x, y, 0xFF000000u | uint32_t(y) << 8 | uint32_t(x));
  return s;
}

std::vector<uint32_t> snapshot(HBITMAP s) {
  return std::vector<uint32_t>(zt::pixels(s), zt::pixels(s) + size_t(pxlGetWidth(s)) * pxlGetHeight(s));
}

// Every call that selects a bitmap into a context of its own, with the
// bitmap it selects as `held`.
struct Selecting {
  const char* name;
  std::function<int(HBITMAP held, HBITMAP other)> call;
};

const std::vector<Selecting>& selectingCalls() {
  static const std::vector<Selecting> all = {
      {"pxlDraw dest", [](HBITMAP h, HBITMAP o) { return pxlDraw(h, 0, 0, o, 0, 0, 0, 0); }},
      {"pxlDraw src", [](HBITMAP h, HBITMAP o) { return pxlDraw(o, 0, 0, h, 0, 0, 0, 0); }},
      {"pxlDrawEx dest", [](HBITMAP h, HBITMAP o) { return pxlDrawEx(h, 0, 0, 8, 8, o, 0, 0, 0, 0); }},
      {"pxlDrawEx src", [](HBITMAP h, HBITMAP o) { return pxlDrawEx(o, 0, 0, 8, 8, h, 0, 0, 0, 0); }},
      {"pxlDrawKey dest", [](HBITMAP h, HBITMAP o) { return pxlDrawKey(h, 0, 0, o, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawKey src", [](HBITMAP h, HBITMAP o) { return pxlDrawKey(o, 0, 0, h, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawKeyEx dest",
       [](HBITMAP h, HBITMAP o) { return pxlDrawKeyEx(h, 0, 0, 0, 0, o, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawKeyEx src",
       [](HBITMAP h, HBITMAP o) { return pxlDrawKeyEx(o, 0, 0, 0, 0, h, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawAlpha dest", [](HBITMAP h, HBITMAP o) { return pxlDrawAlpha(h, 0, 0, o, 0, 0, 0, 0, 128); }},
      {"pxlDrawAlpha src", [](HBITMAP h, HBITMAP o) { return pxlDrawAlpha(o, 0, 0, h, 0, 0, 0, 0, 128); }},
      {"pxlDrawAlphaEx dest",
       [](HBITMAP h, HBITMAP o) { return pxlDrawAlphaEx(h, 0, 0, 0, 0, o, 0, 0, 0, 0, 128); }},
      {"pxlDrawAlphaEx src",
       [](HBITMAP h, HBITMAP o) { return pxlDrawAlphaEx(o, 0, 0, 0, 0, h, 0, 0, 0, 0, 128); }},
      {"pxlDrawFont", [](HBITMAP h, HBITMAP) { return pxlDrawFont(h, "WWWW", 12, 0, 0, 255, 0, 0); }},
      {"pxlReload",
       [](HBITMAP h, HBITMAP) { return pxlReload(h, ZENTIL_TEST_BMP_DIR "/g/rgb24.bmp", 0, 0, 0, 0); }},
  };
  return all;
}

// A bitmap is selected into one device context at a time. While the
// caller's own DC holds it, no call can select it, so none may draw on the
// context's own 1 x 1 bitmap instead and report 1: each reports 0 and
// changes nothing, and the caller's DC still holds the bitmap afterwards.
TEST(CheckedSelections, ABitmapTheCallersDcHoldsIsRefused) {
  for (const Selecting& c : selectingCalls()) {
    SCOPED_TRACE(c.name);
    OwnedBitmap held(numbered(8, 8));
    OwnedBitmap other(zt::filledSurface(8, 8, 0xFF336699));
    const std::vector<uint32_t> heldBefore = snapshot(held), otherBefore = snapshot(other);
    zt::SelectedDc caller(held);
    EXPECT_EQ(c.call(held, other), 0);
    EXPECT_EQ(snapshot(held), heldBefore);
    EXPECT_EQ(snapshot(other), otherBefore);
    EXPECT_EQ(GetCurrentObject(caller.dc, OBJ_BITMAP), static_cast<HGDIOBJ>(held.get()));
  }
}

TEST(CheckedSelections, AConversionOfAHeldBitmapIsNoSurface) {
  OwnedBitmap held(numbered(8, 8));
  zt::SelectedDc caller(held);
  EXPECT_EQ(pxlGet32bppDIB(held, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(pxlGet32bppDIB(held, 0, 0, 4, 4), nullptr);
}

// Once the caller has selected it back out, the same calls work again.
TEST(CheckedSelections, ABitmapReleasedByTheCallerIsDrawnAgain) {
  OwnedBitmap src(numbered(8, 8));
  OwnedBitmap dest(zt::filledSurface(8, 8, 0));
  { zt::SelectedDc caller(src); }
  EXPECT_EQ(pxlDraw(dest, 0, 0, src, 0, 0, 0, 0), 1);
  EXPECT_EQ(snapshot(dest), snapshot(src));
}

// A surface drawn onto itself goes through one context that holds it, where
// the platform's transfer copies overlapping blocks as if through a buffer:
// scrolling a background by a few pixels works.
TEST(CheckedSelections, ASurfaceDrawnOntoItselfScrolls) {
  struct Case {
    int dx, dy, sx, sy, w, h;
  };
  for (const Case c : {Case{0, 0, 3, 0, 13, 16},
                       {3, 0, 0, 0, 13, 16},
                       {0, 2, 0, 0, 16, 14},
                       {0, 0, 0, 5, 16, 11},
                       {4, 4, 2, 2, 8, 8}}) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " <- " << c.sx << "," << c.sy);
    OwnedBitmap s(numbered(16, 16));
    std::vector<uint32_t> expected = snapshot(s);
    const std::vector<uint32_t> before = expected;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        expected[size_t(c.dy + y) * 16 + c.dx + x] = before[size_t(c.sy + y) * 16 + c.sx + x];
    EXPECT_EQ(pxlDraw(s, c.dx, c.dy, s, c.sx, c.sy, c.w, c.h), 1);
    EXPECT_EQ(snapshot(s), expected);
  }
}

// The other members on one bitmap: each issues its transfer through the one
// context and reports 1. The top-left block lands on the bottom-right one,
// at twice its size for the stretching members.
TEST(CheckedSelections, EveryMemberDrawsASurfaceOntoItself) {
  struct Case {
    const char* name;
    std::function<int(HBITMAP)> call;
    uint32_t at15;  // the source pixel (x, y) as y << 8 | x that lands on (15, 15)
  };
  const std::vector<Case> cases = {
      {"pxlDrawEx", [](HBITMAP s) { return pxlDrawEx(s, 8, 8, 8, 8, s, 0, 0, 4, 4); }, 0x0303},
      {"pxlDrawKey", [](HBITMAP s) { return pxlDrawKey(s, 8, 8, s, 0, 0, 8, 8, 1, 2, 3); }, 0x0707},
      {"pxlDrawKeyEx", [](HBITMAP s) { return pxlDrawKeyEx(s, 8, 8, 8, 8, s, 0, 0, 4, 4, 1, 2, 3); }, 0x0303},
      {"pxlDrawAlpha", [](HBITMAP s) { return pxlDrawAlpha(s, 8, 8, s, 0, 0, 8, 8, 255); }, 0x0707},
      {"pxlDrawAlphaEx", [](HBITMAP s) { return pxlDrawAlphaEx(s, 8, 8, 8, 8, s, 0, 0, 4, 4, 255); }, 0x0303},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedBitmap s(numbered(16, 16));
    EXPECT_EQ(c.call(s), 1);
    // Colours only: some platforms write their own alpha under a keyed copy.
    EXPECT_EQ(zt::pixelAt(s, 8, 8) & 0xFFFFFF, 0u);
    EXPECT_EQ(zt::pixelAt(s, 15, 15) & 0xFFFFFF, c.at15);
    EXPECT_EQ(zt::pixelAt(s, 0, 0) & 0xFFFFFF, 0u);
  }
}

// A DC member whose source the caller's DC itself holds reads the source
// from that DC, since no second context can hold it.
TEST(CheckedSelections, ADcMemberReadsASourceTheHostDcHolds) {
  OwnedBitmap s(numbered(16, 16));
  zt::SelectedDc host(s);
  EXPECT_EQ(pxlDrawDC(host.dc, 8, 0, s, 0, 0, 8, 16), 1);
  EXPECT_EQ(zt::pixelAt(s, 8, 3), zt::pixelAt(s, 0, 3));
  EXPECT_EQ(zt::pixelAt(s, 15, 9), zt::pixelAt(s, 7, 9));
  EXPECT_EQ(GetCurrentObject(host.dc, OBJ_BITMAP), static_cast<HGDIOBJ>(s.get()));
}

// Extents whose ends do not fit in 32 bits cannot be drawn by any platform;
// a stretched transfer refuses them before handing them on. Sizes of 0 or
// less default for the source, and for the destination of the keyed and
// blended members, so only pxlDrawEx sees a destination size of INT_MIN.
TEST(StretchedTransfers, RefuseEndsBeyond32Bits) {
  struct Case {
    int dx, dw, sx, sw;
    bool everyMember;
  };
  for (const Case c : {Case{0, INT32_MIN, 0, 4, false},
                       {INT32_MIN, -2, 0, 4, false},
                       {INT32_MAX, 2, 0, 4, true},
                       {0, 4, INT32_MAX - 1, 4, true},
                       {1, INT32_MAX, 0, 4, true},
                       {-1, 4, 1, INT32_MAX, true}}) {
    SCOPED_TRACE(::testing::Message() << c.dx << " " << c.dw << " " << c.sx << " " << c.sw);
    OwnedBitmap src(numbered(4, 4));
    OwnedBitmap dest(zt::filledSurface(8, 8, 0x11223344));
    const std::vector<uint32_t> before = snapshot(dest);
    EXPECT_EQ(pxlDrawEx(dest, c.dx, 0, c.dw, 4, src, c.sx, 0, c.sw, 4), 0);
    EXPECT_EQ(pxlDrawEx(dest, 0, c.dx, 4, c.dw, src, 0, c.sx, 4, c.sw), 0);
    if (c.everyMember) {
      EXPECT_EQ(pxlDrawKeyEx(dest, c.dx, 0, c.dw, 4, src, c.sx, 0, c.sw, 4, 1, 2, 3), 0);
      EXPECT_EQ(pxlDrawAlphaEx(dest, 0, c.dx, 4, c.dw, src, 0, c.sx, 4, c.sw, 128), 0);
    }
    EXPECT_EQ(snapshot(dest), before);
  }
}

}  // namespace

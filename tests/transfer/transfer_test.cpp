// The transfer family's own behaviour: handle and opacity tests, sizes that
// default, the colour key and the opacity as the calls build them, and what
// the DC members leave behind.
#include <functional>
#include <optional>
#include <string>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

// Each channel, alpha included: (s * a + d * (255 - a) + 127) / 255.
uint32_t blend255(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a) + 127) / 255) << shift;
  return out;
}

// A w x h surface whose pixel (x, y) is 0xAA000000 | y << 8 | x, so a pixel
// names where it came from.
OwnedBitmap numberedSurface(int w, int h, uint32_t alpha = 0xAA) {
  OwnedBitmap s(pxlNew(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) zt::setPixel(s, x, y, alpha << 24 | uint32_t(y) << 8 | uint32_t(x));
  return s;
}

// The host's device context in these tests: a memory DC holding a surface.
struct HostDc {
  explicit HostDc(HBITMAP surface) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, surface)) {}
  ~HostDc() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  HDC dc;
  HGDIOBJ old;
};

// Every member, called with a destination (surface or DC) and a source.
struct Member {
  const char* name;
  std::function<int(HBITMAP dest, HDC hdc, HBITMAP src)> call;
};

const std::vector<Member>& members() {
  static const std::vector<Member> all = {
      {"pxlDraw", [](HBITMAP d, HDC, HBITMAP s) { return pxlDraw(d, 0, 0, s, 0, 0, 0, 0); }},
      {"pxlDrawDC", [](HBITMAP, HDC h, HBITMAP s) { return pxlDrawDC(h, 0, 0, s, 0, 0, 0, 0); }},
      {"pxlDrawEx", [](HBITMAP d, HDC, HBITMAP s) { return pxlDrawEx(d, 0, 0, 4, 4, s, 0, 0, 0, 0); }},
      {"pxlDrawKey", [](HBITMAP d, HDC, HBITMAP s) { return pxlDrawKey(d, 0, 0, s, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawKeyDC",
       [](HBITMAP, HDC h, HBITMAP s) { return pxlDrawKeyDC(h, 0, 0, s, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawKeyEx",
       [](HBITMAP d, HDC, HBITMAP s) { return pxlDrawKeyEx(d, 0, 0, 0, 0, s, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawAlpha", [](HBITMAP d, HDC, HBITMAP s) { return pxlDrawAlpha(d, 0, 0, s, 0, 0, 0, 0, 128); }},
      {"pxlDrawAlphaDC",
       [](HBITMAP, HDC h, HBITMAP s) { return pxlDrawAlphaDC(h, 0, 0, s, 0, 0, 0, 0, 128); }},
      {"pxlDrawAlphaEx",
       [](HBITMAP d, HDC, HBITMAP s) { return pxlDrawAlphaEx(d, 0, 0, 0, 0, s, 0, 0, 0, 0, 128); }},
  };
  return all;
}

bool isDcMember(const Member& m) {
  return std::string(m.name).size() > 2 && std::string(m.name).ends_with("DC");
}

TEST(TransferFamily, AHandleOfZeroIsRefusedAndDrawsNothing) {
  OwnedBitmap dest(zt::filledSurface(4, 4, 0x01020304));
  OwnedBitmap src(zt::filledSurface(4, 4, 0xFFFFFFFF));
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.call(nullptr, nullptr, src), 0);
    {
      std::optional<HostDc> host;
      if (isDcMember(m)) host.emplace(dest);
      EXPECT_EQ(m.call(dest, host ? host->dc : nullptr, nullptr), 0);
    }
    for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(dest)[i], 0x01020304u);
  }
}

TEST(TransferFamily, EveryMemberDrawsAndReturnsOne) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    OwnedBitmap dest(zt::filledSurface(4, 4, 0x01020304));
    OwnedBitmap src(zt::filledSurface(4, 4, 0x00F0E0D0));
    {
      std::optional<HostDc> host;
      if (isDcMember(m)) host.emplace(dest);
      EXPECT_EQ(m.call(dest, host ? host->dc : nullptr, src), 1);
    }
    EXPECT_NE(zt::pixelAt(dest, 3, 3) & 0xFFFFFF, 0x020304u);
  }
}

// A handle of another kind is no source: a DC, a font or a stock brush would
// leave the transfer reading a context's own 1 x 1 bitmap, so nothing is
// issued and the call reports 0.
TEST(TransferFamily, ASourceThatIsNotABitmapIsRefused) {
  OwnedBitmap dest(zt::filledSurface(4, 4, 0x01020304));
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA lf = {};
  lf.lfHeight = 12;
  HFONT font = CreateFontIndirectA(&lf);
  for (HGDIOBJ notABitmap : {HGDIOBJ(dc), HGDIOBJ(font), GetStockObject(WHITE_BRUSH)}) {
    for (const Member& m : members()) {
      SCOPED_TRACE(m.name);
      std::optional<HostDc> host;
      if (isDcMember(m)) host.emplace(dest);
      EXPECT_EQ(m.call(dest, host ? host->dc : nullptr, static_cast<HBITMAP>(notABitmap)), 0);
      for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(dest)[i], 0x01020304u);
    }
  }
  DeleteObject(font);
  DeleteDC(dc);
}

TEST(PxlDraw, ZeroSizesCopyTheWholeSource) {
  OwnedBitmap src(numberedSurface(5, 3));
  OwnedBitmap dest(zt::filledSurface(20, 30, 0x11111111));
  EXPECT_EQ(pxlDraw(dest, 10, 20, src, 0, 0, 0, 0), 1);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
      ASSERT_EQ(zt::pixelAt(dest, x, y), inside ? zt::pixelAt(src, x - 10, y - 20) : 0x11111111u)
          << x << "," << y;
    }
}

// The defaulted size is the source's full size, not what lies right of or
// below the corner: from (2, 1) the block runs past the source and is cut.
TEST(PxlDraw, DefaultedSizesAreTheFullSourceSizeWhateverTheCorner) {
  OwnedBitmap src(numberedSurface(5, 3));
  OwnedBitmap dest(zt::filledSurface(10, 10, 0));
  EXPECT_EQ(pxlDraw(dest, 0, 0, src, 2, 1, 0, -7), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x < 3 && y < 2;  // what exists of the 5 x 3 block from (2, 1)
      ASSERT_EQ(zt::pixelAt(dest, x, y), inside ? zt::pixelAt(src, x + 2, y + 1) : 0u) << x << "," << y;
    }
}

TEST(PxlDrawAlpha, AnOpacityWhoseLowByteIsZeroIsRefused) {
  OwnedBitmap src(zt::filledSurface(2, 2, 0xFFFFFFFF));
  OwnedBitmap dest(zt::filledSurface(2, 2, 0x10203040));
  HostDc host(dest);
  for (int opacity : {0, 256, -256, 512, INT32_MIN}) {
    SCOPED_TRACE(opacity);
    EXPECT_EQ(pxlDrawAlpha(dest, 0, 0, src, 0, 0, 0, 0, opacity), 0);
    EXPECT_EQ(pxlDrawAlphaDC(host.dc, 0, 0, src, 0, 0, 0, 0, opacity), 0);
    EXPECT_EQ(pxlDrawAlphaEx(dest, 0, 0, 0, 0, src, 0, 0, 0, 0, opacity), 0);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(zt::pixels(dest)[i], 0x10203040u);
  }
}

// Opacity 300 acts as 44: every channel, alpha included, becomes
// (s * 44 + d * 211 + 127) / 255.
TEST(PxlDrawAlpha, OnlyTheLowByteOfTheOpacityCounts) {
  struct Case {
    int opacity;
    uint32_t expected;
  };
  // source 0xC8FF6400 over 0x32000064
  const Case cases[] = {
      {300, 0x4C2C1153},                      // 44
      {44, 0x4C2C1153},  {-212, 0x4C2C1153},  // low byte 44 as well
      {255, 0xC8FF6400},                      // full opacity still blends: the source unchanged
      {1, 0x33010064},   {128, 0x7D803232},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacity);
    OwnedBitmap src(zt::filledSurface(3, 2, 0xC8FF6400));
    OwnedBitmap dest(zt::filledSurface(3, 2, 0x32000064));
    EXPECT_EQ(pxlDrawAlpha(dest, 0, 0, src, 0, 0, 0, 0, c.opacity), 1);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(zt::pixels(dest)[i], c.expected) << std::hex << zt::pixels(dest)[i];
  }
}

// The opacity is constant: pixels that differ only in their alpha byte get
// the same colour, and the alpha byte blends as one more channel.
TEST(PxlDrawAlpha, TheSourcesAlphaBytesDoNotWeightTheBlend) {
  OwnedBitmap src(pxlNew(4, 1));
  const uint32_t alphas[] = {0x00, 0x01, 0x80, 0xFF};
  for (int x = 0; x < 4; ++x) zt::setPixel(src, x, 0, alphas[x] << 24 | 0xC0A060);
  OwnedBitmap dest(zt::filledSurface(4, 1, 0x40204060));
  EXPECT_EQ(pxlDrawAlpha(dest, 0, 0, src, 0, 0, 0, 0, 100), 1);
  for (int x = 0; x < 4; ++x) {
    const uint32_t v = zt::pixelAt(dest, x, 0);
    EXPECT_EQ(v & 0xFFFFFF, 0x5F6660u) << x;  // e.g. red (192 * 100 + 32 * 155 + 127) / 255 = 95
    EXPECT_EQ(v >> 24, (alphas[x] * 100 + 0x40 * 155 + 127) / 255) << x;
  }
}

// A source block that leaves the source is declined by the platform; the
// call still reports that it issued the transfer.
TEST(PxlDrawAlpha, ASourceBlockOutsideTheSourceDrawsNothingButReturnsOne) {
  OwnedBitmap src(zt::filledSurface(4, 4, 0xFFFFFFFF));
  OwnedBitmap dest(zt::filledSurface(4, 4, 0x01020304));
  EXPECT_EQ(pxlDrawAlpha(dest, 0, 0, src, 1, 0, 4, 4, 200), 1);
  EXPECT_EQ(pxlDrawAlpha(dest, 0, 0, src, -1, 0, 2, 2, 200), 1);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(dest)[i], 0x01020304u);
}

// r = 255, g = 0, b = 255 is magenta, the COLORREF 0x00FF00FF; only the low
// 8 bits of each count. Key pixels have alpha 0 here, where Wine (which
// compares the whole word) and Win32 (red, green and blue only) agree.
TEST(PxlDrawKey, KeysOutTheColourOfTheLowBytes) {
  struct Case {
    int r, g, b;
  };
  for (const Case c : {Case{255, 0, 255}, {511, 0, 255}, {-1, 256, 255}, {255, 0, 767}}) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    OwnedBitmap src(zt::filledSurface(3, 1, 0x00FF00FF));
    zt::setPixel(src, 1, 0, 0x00FE00FF);  // near magenta is drawn
    OwnedBitmap dest(zt::filledSurface(3, 1, 0x00123456));
    EXPECT_EQ(pxlDrawKey(dest, 0, 0, src, 0, 0, 0, 0, c.r, c.g, c.b), 1);
    EXPECT_EQ(zt::pixelAt(dest, 0, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(zt::pixelAt(dest, 1, 0) & 0xFFFFFF, 0xFE00FFu);
    EXPECT_EQ(zt::pixelAt(dest, 2, 0) & 0xFFFFFF, 0x123456u);
  }
}

// Win32 compares red, green and blue alone and copies a drawn pixel with all
// four bytes.
TEST(PxlDrawKey, TheAlphaByteIsNeitherComparedNorLost) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine compares the whole 32-bit word with the key and writes alpha 0 into the destination "
                  "rectangle; Win32 compares red, green and blue and keeps the pixel's four bytes";
#endif
  OwnedBitmap src(pxlNew(3, 1));
  zt::setPixel(src, 0, 0, 0x80FF00FF);  // magenta with alpha: still the key
  zt::setPixel(src, 1, 0, 0x7F102030);
  zt::setPixel(src, 2, 0, 0xFF00FF00);
  OwnedBitmap dest(zt::filledSurface(3, 1, 0x11123456));
  EXPECT_EQ(pxlDrawKey(dest, 0, 0, src, 0, 0, 0, 0, 255, 0, 255), 1);
  EXPECT_EQ(zt::pixelAt(dest, 0, 0), 0x11123456u);
  EXPECT_EQ(zt::pixelAt(dest, 1, 0), 0x7F102030u);
  EXPECT_EQ(zt::pixelAt(dest, 2, 0), 0xFF00FF00u);
}

TEST(PxlDrawEx, ADestinationSizeOfZeroDrawsNothing) {
  OwnedBitmap src(numberedSurface(3, 3));
  OwnedBitmap dest(zt::filledSurface(6, 6, 0x01020304));
  EXPECT_EQ(pxlDrawEx(dest, 0, 0, 0, 6, src, 0, 0, 3, 3), 1);
  EXPECT_EQ(pxlDrawEx(dest, 0, 0, 6, 0, src, 0, 0, 3, 3), 1);
  for (int i = 0; i < 36; ++i) ASSERT_EQ(zt::pixels(dest)[i], 0x01020304u);
}

TEST(PxlDrawEx, TwiceTheSizeRepeatsEveryPixelTwiceEachWay) {
  OwnedBitmap src(numberedSurface(5, 4));
  OwnedBitmap dest(zt::filledSurface(8, 6, 0));
  EXPECT_EQ(pxlDrawEx(dest, 1, 1, 6, 4, src, 1, 2, 3, 2), 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
      const uint32_t want = inside ? zt::pixelAt(src, 1 + (x - 1) / 2, 2 + (y - 1) / 2) : 0u;
      ASSERT_EQ(zt::pixelAt(dest, x, y), want) << x << "," << y;
    }
}

// A negative destination width mirrors: the rectangle runs from dx leftwards.
TEST(PxlDrawEx, ANegativeDestinationWidthMirrors) {
  OwnedBitmap src(numberedSurface(3, 1));
  OwnedBitmap dest(zt::filledSurface(5, 1, 0));
  EXPECT_EQ(pxlDrawEx(dest, 3, 0, -3, 1, src, 0, 0, 0, 0), 1);
  const uint32_t want[] = {0, zt::pixelAt(src, 2, 0), zt::pixelAt(src, 1, 0), zt::pixelAt(src, 0, 0), 0};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(zt::pixelAt(dest, x, 0), want[x]) << x;
}

// The default stretch mode of a memory DC, BLACKONWHITE, ANDs the pixels
// that shrinking puts together: 3 columns onto 2 put columns 0 and 1
// together, 4 rows onto 2 rows 0 and 1 and rows 2 and 3. Shrinking onto a
// single pixel leaves the last source pixel out, as the services do.
TEST(PxlDrawEx, ShrinkingAndsThePixelsThatFallTogether) {
  const uint32_t p[4][3] = {{0xFF0F0FF0, 0xF0FF0F0F, 0x12345678},
                            {0x0FF0FFFF, 0xFFFFF0FF, 0x87654321},
                            {0xFFFFFFFF, 0x7F7F7F7F, 0xFFFF0000},
                            {0xFEFEFEFE, 0xFFFFFFFF, 0xFF00FF00}};
  OwnedBitmap src(pxlNew(3, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) zt::setPixel(src, x, y, p[y][x]);
  OwnedBitmap dest(zt::filledSurface(3, 3, 0x55555555));
  EXPECT_EQ(pxlDrawEx(dest, 0, 0, 2, 2, src, 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(dest, 0, 0), p[0][0] & p[0][1] & p[1][0] & p[1][1]);
  EXPECT_EQ(zt::pixelAt(dest, 1, 0), p[0][2] & p[1][2]);
  EXPECT_EQ(zt::pixelAt(dest, 0, 1), p[2][0] & p[2][1] & p[3][0] & p[3][1]);
  EXPECT_EQ(zt::pixelAt(dest, 1, 1), p[2][2] & p[3][2]);
  EXPECT_EQ(zt::pixelAt(dest, 2, 2), 0x55555555u);
  // 3 x 1 onto 1 x 1: columns 0 and 1 only.
  EXPECT_EQ(pxlDrawEx(dest, 2, 2, 1, 1, src, 0, 0, 3, 1), 1);
  EXPECT_EQ(zt::pixelAt(dest, 2, 2), p[0][0] & p[0][1]);
}

// dw = dh = 0 take the destination's full size: the source part covers the
// whole surface, or from dx = 10 a rectangle of the full width that runs
// past the right edge.
TEST(PxlDrawKeyExAndAlphaEx, ZeroDestinationSizesTakeTheDestinationsFullSize) {
  struct Case {
    int dx;
  };
  for (const Case c : {Case{0}, {10}}) {
    for (bool key : {true, false}) {
      SCOPED_TRACE(testing::Message() << "dx " << c.dx << (key ? " pxlDrawKeyEx" : " pxlDrawAlphaEx"));
      OwnedBitmap src(numberedSurface(4, 4, 0));
      OwnedBitmap dest(zt::filledSurface(16, 8, 0x00ABCDEF));
      // the 2 x 2 block at (1, 1) stretched to 16 x 8
      const int result = key ? pxlDrawKeyEx(dest, c.dx, 0, 0, 0, src, 1, 1, 2, 2, 1, 2, 3)
                             : pxlDrawAlphaEx(dest, c.dx, 0, 0, -5, src, 1, 1, 2, 2, 255);
      EXPECT_EQ(result, 1);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
          const uint32_t want = x < c.dx ? 0x00ABCDEFu : zt::pixelAt(src, 1 + (x - c.dx) / 8, 1 + y / 4);
          ASSERT_EQ(zt::pixelAt(dest, x, y) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
        }
    }
  }
}

// Every transfer takes sources of any depth: here 8 and 24 bits per pixel
// onto a 32-bit surface.
TEST(TransferFamily, SourcesOfOtherDepths) {
  const std::vector<RGBQUAD> palette = {{0x30, 0x20, 0x10, 0}, {0xFF, 0x00, 0xFF, 0}, {0x60, 0x50, 0x40, 0}};
  OwnedBitmap pal(zt::makeDib(3, -1, 8, palette));
  OwnedBitmap rgb(zt::makeDib(3, -1, 24));
  for (int x = 0; x < 3; ++x) {
    zt::setRawPixel(pal, x, 0, uint32_t(x));
    zt::setRawPixel(rgb, x, 0, x == 1 ? 0xFF00FFu : 0x102030u * uint32_t(x + 1));
  }
  for (HBITMAP src : {pal.get(), rgb.get()}) {
    SCOPED_TRACE(pxlGetBPP(src));
    uint32_t colours[3];
    {
      OwnedBitmap copy(zt::filledSurface(3, 1, 0xFFFFFFFF));
      EXPECT_EQ(pxlDraw(copy, 0, 0, src, 0, 0, 0, 0), 1);
      for (int x = 0; x < 3; ++x) colours[x] = zt::pixelAt(copy, x, 0);
      EXPECT_EQ(colours[1], 0x00FF00FFu);  // alpha 0 from a depth without alpha
    }
    {
      OwnedBitmap dest(zt::filledSurface(6, 1, 0x00777777));
      EXPECT_EQ(pxlDrawEx(dest, 0, 0, 6, 1, src, 0, 0, 0, 0), 1);
      for (int x = 0; x < 6; ++x) EXPECT_EQ(zt::pixelAt(dest, x, 0), colours[x / 2]) << x;
    }
    {
      OwnedBitmap dest(zt::filledSurface(3, 1, 0x00777777));
      EXPECT_EQ(pxlDrawKey(dest, 0, 0, src, 0, 0, 0, 0, 255, 0, 255), 1);
      EXPECT_EQ(zt::pixelAt(dest, 0, 0) & 0xFFFFFF, colours[0]);
      EXPECT_EQ(zt::pixelAt(dest, 1, 0) & 0xFFFFFF, 0x777777u);
      EXPECT_EQ(zt::pixelAt(dest, 2, 0) & 0xFFFFFF, colours[2]);
    }
    {
      // A source without alpha channel blends as opaque.
      OwnedBitmap dest(zt::filledSurface(3, 1, 0x40777777));
      EXPECT_EQ(pxlDrawAlpha(dest, 0, 0, src, 0, 0, 0, 0, 100), 1);
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(zt::pixelAt(dest, x, 0), blend255(colours[x] | 0xFF000000u, 0x40777777u, 100)) << x;
    }
  }
}

// What a DC member may not change on the host's DC: its selected objects and
// its drawing settings.
struct DcState {
  HGDIOBJ bitmap, font, brush, pen;
  int bkMode, stretchMode;
  COLORREF textColor, bkColor;
  UINT textAlign;
  static DcState of(HDC dc) {
    return {GetCurrentObject(dc, OBJ_BITMAP),
            GetCurrentObject(dc, OBJ_FONT),
            GetCurrentObject(dc, OBJ_BRUSH),
            GetCurrentObject(dc, OBJ_PEN),
            GetBkMode(dc),
            GetStretchBltMode(dc),
            GetTextColor(dc),
            GetBkColor(dc),
            GetTextAlign(dc)};
  }
  bool operator==(const DcState&) const = default;
};

TEST(TransferFamily, DcMembersLeaveTheHostsDcAsItWas) {
  OwnedBitmap dest(zt::filledSurface(8, 8, 0));
  OwnedBitmap src(numberedSurface(4, 4));
  HostDc host(dest);
  SetBkMode(host.dc, TRANSPARENT);
  SetTextColor(host.dc, RGB(1, 2, 3));
  SetBkColor(host.dc, RGB(4, 5, 6));
  SetStretchBltMode(host.dc, COLORONCOLOR);
  SetTextAlign(host.dc, TA_BASELINE);
  const DcState before = DcState::of(host.dc);
  EXPECT_EQ(pxlDrawDC(host.dc, 1, 1, src, 0, 0, 0, 0), 1);
  EXPECT_TRUE(DcState::of(host.dc) == before);
  EXPECT_EQ(pxlDrawKeyDC(host.dc, 2, 2, src, 0, 0, 0, 0, 1, 2, 3), 1);
  EXPECT_TRUE(DcState::of(host.dc) == before);
  EXPECT_EQ(pxlDrawAlphaDC(host.dc, 3, 3, src, 0, 0, 0, 0, 255), 1);
  EXPECT_TRUE(DcState::of(host.dc) == before);
  // Each drew onto the surface that the host's DC holds.
  EXPECT_EQ(zt::pixelAt(dest, 3, 1), zt::pixelAt(src, 2, 0));
  EXPECT_EQ(zt::pixelAt(dest, 2, 2) & 0xFFFFFF, zt::pixelAt(src, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(zt::pixelAt(dest, 6, 6), zt::pixelAt(src, 3, 3));
}

// The surface members leave no surface selected anywhere: both bitmaps can
// be selected into a new DC straight after the call.
TEST(TransferFamily, NoSurfaceStaysSelected) {
  OwnedBitmap dest(zt::filledSurface(4, 4, 0));
  OwnedBitmap src(zt::filledSurface(4, 4, 0x00FFFFFF));
  for (const Member& m : members()) {
    if (isDcMember(m)) continue;
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.call(dest, nullptr, src), 1);
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HGDIOBJ oldA = SelectObject(a, dest);
    HGDIOBJ oldB = SelectObject(b, src);
    EXPECT_NE(oldA, nullptr);
    EXPECT_NE(oldB, nullptr);
    SelectObject(a, oldA);
    SelectObject(b, oldB);
    DeleteDC(a);
    DeleteDC(b);
  }
}

}  // namespace

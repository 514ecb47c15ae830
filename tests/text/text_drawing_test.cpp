// Drawing text with pxlDrawFont and pxlDrawFontDC. These run against the
// real services on Windows too, so they check where ink goes, its colour and
// its weight, never the exact shapes of the glyphs.
#include <cstring>
#include <string>

#include "ink.h"
#include "test_support.h"

namespace {

using zt::Ink;
using zt::inkOf;
using zt::OwnedBitmap;
using zt::TextDc;

constexpr uint32_t kWhite = 0xFFFFFFFF;
const char kNihongo[] = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語 in Shift-JIS
const char kNihon[] = "\x93\xfa\x96\x7b";            // 日本

class TextDrawing : public testing::Test {
 protected:
  void TearDown() override { zt::restoreDefaultFont(); }
};

TEST_F(TextDrawing, NullHandlesAreRefused) {
  EXPECT_EQ(pxlDrawFont(nullptr, "abc", -16, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(pxlDrawFontDC(nullptr, "abc", -16, 0, 0, 0, 0, 0), 0);
}

TEST_F(TextDrawing, NullAndEmptyTextDrawNothingAndSucceed) {
  OwnedBitmap s = zt::filledSurface(40, 20, 0x12345678);
  EXPECT_EQ(pxlDrawFont(s, nullptr, -16, 2, 2, 255, 0, 0), 1);
  EXPECT_EQ(pxlDrawFont(s, "", -16, 2, 2, 255, 0, 0), 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, s);
  EXPECT_EQ(pxlDrawFontDC(dc, nullptr, -16, 2, 2, 255, 0, 0), 1);
  EXPECT_EQ(pxlDrawFontDC(dc, "", -16, 2, 2, 255, 0, 0), 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  for (int i = 0; i < 40 * 20; ++i) ASSERT_EQ(zt::pixels(s)[i], 0x12345678u) << i;
  EXPECT_EQ(lstrlenA(nullptr), 0);
}

TEST_F(TextDrawing, InkLiesInTheTextBoxInTheCallsColour) {
  struct Case {
    int x, y, height;
    const char* text;
  };
  const Case cases[] = {
      {10, 6, -16, "Ag"},    {0, 0, -24, "WM"},   {3, 2, 20, "Hello"},
      {5, 5, -16, kNihongo}, {-7, -5, -16, "Ag"},  // partly off the top left: clipped
      {70, 30, -24, "WWWW"},                       // partly off the bottom right
  };
  const uint8_t r = 200, g = 30, b = 60;
  for (const Case& c : cases) {
    OwnedBitmap s = zt::filledSurface(100, 48, kWhite);
    ASSERT_EQ(pxlDrawFont(s, c.text, c.height, c.x, c.y, r, g, b), 1);
    TextDc measure(nullptr, zt::defaultFont(c.height));
    const SIZE box = measure.extent(c.text);
    const Ink ink = inkOf(s, kWhite);
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_GT(ink.count, 0);
    EXPECT_TRUE(ink.inside(c.x, c.y, c.x + box.cx, c.y + box.cy))
        << "ink " << ink.left << ".." << ink.right << " x " << ink.top << ".." << ink.bottom << ", box "
        << box.cx << " x " << box.cy;
    // Every inked pixel lies between the background and the text colour,
    // and solid parts are the text colour itself.
    bool solid = false;
    for (int i = 0; i < 100 * 48; ++i) {
      const uint32_t p = zt::pixels(s)[i] & 0xFFFFFF;
      if (p == 0xFFFFFF) continue;
      const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
      ASSERT_TRUE(pr >= r && pg >= g && pb >= b) << std::hex << p;
      solid |= p == (uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    }
    EXPECT_TRUE(solid);
  }
}

TEST_F(TextDrawing, ColourUsesTheLowEightBits) {
  OwnedBitmap a = zt::filledSurface(60, 24, kWhite), b = zt::filledSurface(60, 24, kWhite);
  pxlDrawFont(a, "Text", -16, 2, 2, 256, 255, 0);
  pxlDrawFont(b, "Text", -16, 2, 2, 0, 255, 0);
  EXPECT_EQ(std::memcmp(zt::pixels(a), zt::pixels(b), 60 * 24 * 4), 0);
  EXPECT_FALSE(inkOf(a, kWhite).empty());
}

Ink inkWith(const char* text, int weight, int underline, int strikeOut, int height = -24) {
  pxlSetFont("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", weight, 128, 0x31, 4, 0, underline,
             strikeOut);
  OwnedBitmap s = zt::filledSurface(160, 40, kWhite);
  pxlDrawFont(s, text, height, 4, 4, 0, 0, 0);
  return inkOf(s, kWhite);
}

TEST_F(TextDrawing, BoldIsHeavierThanRegular) {
  for (const char* text : {"ABCD", "abcd", kNihongo}) {
    const Ink regular = inkWith(text, 400, 0, 0), bold = inkWith(text, 700, 0, 0);
    EXPECT_GT(bold.weight * 100, regular.weight * 115) << text;
  }
}

// Rows of a surface where at least `span` pixels differ from `base`.
std::vector<int> barRows(HBITMAP s, HBITMAP base, int span) {
  std::vector<int> rows;
  for (int y = 0; y < pxlGetHeight(s); ++y) {
    int changed = 0;
    for (int x = 0; x < pxlGetWidth(s); ++x)
      changed += ((zt::pixelAt(s, x, y) ^ zt::pixelAt(base, x, y)) & 0xFFFFFF) != 0;
    if (changed >= span) rows.push_back(y);
  }
  return rows;
}

TEST_F(TextDrawing, UnderlineRunsBelowTheBaselineAndStrikeOutAboveIt) {
  // Spaces have no ink of their own, so every pixel of a bar is new.
  const char* text = "    ";
  const int x = 4, y = 4, height = -24;
  OwnedBitmap plain = zt::filledSurface(160, 40, kWhite);
  pxlSetFont("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 400, 128, 0x31, 4, 0, 0, 0);
  pxlDrawFont(plain, text, height, x, y, 0, 0, 0);
  LOGFONTA lf = zt::defaultFont(height);
  lf.lfWeight = 400;
  TextDc measure(nullptr, lf);
  const SIZE box = measure.extent(text);
  const TEXTMETRICA tm = measure.metrics();
  const int baseline = y + tm.tmAscent;

  struct Case {
    int underline, strikeOut;
    int top, bottom;  // where the bar's rows must lie, [top, bottom)
  };
  const Case cases[] = {{1, 0, baseline, y + box.cy}, {0, 1, y + int(tm.tmInternalLeading), baseline}};
  for (const Case& c : cases) {
    pxlSetFont("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 400, 128, 0x31, 4, 0, c.underline,
               c.strikeOut);
    OwnedBitmap s = zt::filledSurface(160, 40, kWhite);
    pxlDrawFont(s, text, height, x, y, 0, 0, 0);
    // A bar runs across (nearly) the whole advance width.
    const std::vector<int> rows = barRows(s, plain, box.cx * 9 / 10);
    ASSERT_FALSE(rows.empty()) << "underline " << c.underline;
    for (int row : rows) {
      EXPECT_GE(row, c.top) << "underline " << c.underline;
      EXPECT_LT(row, c.bottom) << "underline " << c.underline;
    }
    EXPECT_TRUE(inkOf(s, kWhite).inside(x, y, x + box.cx, y + box.cy));
  }
}

TEST_F(TextDrawing, JapaneseTextIsReadAsShiftJis) {
  // Three kanji at a 32-pixel em: each a full-width glyph about as tall as
  // the em. Read as single bytes the six bytes would give small marks.
  OwnedBitmap s = zt::filledSurface(140, 48, kWhite);
  ASSERT_EQ(pxlDrawFont(s, kNihongo, -32, 4, 4, 0, 0, 0), 1);
  const Ink ink = inkOf(s, kWhite);
  TextDc measure(nullptr, zt::defaultFont(-32));
  EXPECT_GE(measure.extent(kNihongo).cx, 3 * 32);
  EXPECT_GE(ink.right - ink.left + 1, 80);
  EXPECT_GE(ink.bottom - ink.top + 1, 22);
}

TEST_F(TextDrawing, DoubleByteTextIsDrawnWithItsLengthInBytes) {
  OwnedBitmap viaLibrary = zt::filledSurface(80, 30, kWhite);
  pxlDrawFont(viaLibrary, kNihon, -16, 3, 3, 0, 0, 0);
  auto direct = [&](int length) {
    OwnedBitmap s = zt::filledSurface(80, 30, kWhite);
    TextDc dc(s, zt::defaultFont(-16));
    SetBkMode(dc.dc(), TRANSPARENT);
    TextOutA(dc.dc(), 3, 3, kNihon, length);
    return s;
  };
  OwnedBitmap four = direct(4), two = direct(2);
  EXPECT_EQ(std::memcmp(zt::pixels(viaLibrary), zt::pixels(four), 80 * 30 * 4), 0);
  EXPECT_NE(std::memcmp(zt::pixels(viaLibrary), zt::pixels(two), 80 * 30 * 4), 0);
}

TEST_F(TextDrawing, DcKeepsItsFontAndGetsTransparentModeAndTheColour) {
  OwnedBitmap s = zt::filledSurface(80, 40, kWhite);
  LOGFONTA lf = zt::defaultFont(-12);
  TextDc dc(s, lf);
  SetBkMode(dc.dc(), OPAQUE);
  SetBkColor(dc.dc(), RGB(0, 0, 255));
  SetTextColor(dc.dc(), RGB(1, 2, 3));
  ASSERT_EQ(pxlDrawFontDC(dc.dc(), "AB", -16, 5, 5, 300, 20, 10), 1);
  EXPECT_EQ(GetCurrentObject(dc.dc(), OBJ_FONT), dc.font());
  EXPECT_EQ(GetBkMode(dc.dc()), TRANSPARENT);
  EXPECT_EQ(GetTextColor(dc.dc()), RGB(44, 20, 10));
  EXPECT_EQ(GetCurrentObject(dc.dc(), OBJ_BITMAP), s.get());
  // Drawn in transparent mode: no blue background cell.
  for (int i = 0; i < 80 * 40; ++i) ASSERT_NE(zt::pixels(s)[i] & 0xFFFFFF, 0x0000FFu) << i;
  EXPECT_FALSE(inkOf(s, kWhite).empty());
}

TEST_F(TextDrawing, DcTextFollowsTheDcsAlignment) {
  OwnedBitmap s = zt::filledSurface(100, 60, kWhite);
  {
    TextDc dc(s, zt::defaultFont(-12));
    SetTextAlign(dc.dc(), TA_BASELINE | TA_RIGHT);
    ASSERT_EQ(pxlDrawFontDC(dc.dc(), "HH", -20, 90, 40, 0, 0, 0), 1);
  }
  TextDc measure(nullptr, zt::defaultFont(-20));
  const SIZE box = measure.extent("HH");
  const Ink ink = inkOf(s, kWhite);
  // "H" sits on the baseline: all its ink is above row 40 and left of 90.
  EXPECT_FALSE(ink.empty());
  EXPECT_TRUE(ink.inside(90 - box.cx, 40 - box.cy, 90, 41));
  EXPECT_LT(ink.top, 40 - 8);
}

TEST_F(TextDrawing, SurfaceIsFreeAfterwards) {
  HBITMAP s = pxlNew(30, 20);
  ASSERT_EQ(pxlDrawFont(s, "ab", -12, 0, 0, 0, 0, 0), 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, s);
  EXPECT_NE(old, nullptr);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(pxlDelete(s), 1);
}

TEST_F(TextDrawing, DrawsOnBitmapsOfOtherDepths) {
  // A 24-bit DIB, white: the depth is not tested, so text lands there too.
  HBITMAP dib = zt::makeDib(60, -24, 24);
  ASSERT_NE(dib, nullptr);
  BITMAP bm = {};
  GetObjectA(dib, sizeof bm, &bm);
  auto* bits = static_cast<uint8_t*>(bm.bmBits);
  std::memset(bits, 0xFF, size_t(bm.bmWidthBytes) * 24);
  EXPECT_EQ(pxlDrawFont(dib, "Ag", -16, 4, 3, 0, 0, 0), 1);
  TextDc measure(nullptr, zt::defaultFont(-16));
  const SIZE box = measure.extent("Ag");
  int inked = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x) {
      const uint8_t* p = bits + size_t(y) * bm.bmWidthBytes + size_t(x) * 3;
      if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) continue;
      ++inked;
      EXPECT_TRUE(x >= 4 && x < 4 + box.cx && y >= 3 && y < 3 + box.cy) << x << "," << y;
    }
  EXPECT_GT(inked, 10);
  DeleteObject(dib);
}

}  // namespace

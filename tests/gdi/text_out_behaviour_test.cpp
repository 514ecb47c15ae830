// TextOutA and the font calls as the library and its hosts use them. These
// run against the real services on Windows and the stand-in elsewhere.
#include <cstring>
#include <initializer_list>
#include <string>

#include "../text/ink.h"
#include "test_support.h"

namespace {

using zt::Ink;
using zt::inkOf;
using zt::OwnedBitmap;
using zt::TextDc;

constexpr uint32_t kWhite = 0xFFFFFFFF;

LOGFONTA regularFont(LONG height, BYTE quality = ANTIALIASED_QUALITY) {
  LOGFONTA lf = zt::defaultFont(height);
  lf.lfWeight = FW_NORMAL;
  lf.lfQuality = quality;
  return lf;
}

TEST(TextOutput, AlignmentPlacesTheTextAroundTheReferencePoint) {
  struct Case {
    UINT align;
    const char* what;
  };
  const Case cases[] = {
      {TA_LEFT | TA_TOP, "left top"},
      {TA_RIGHT | TA_TOP, "right top"},
      {TA_CENTER | TA_TOP, "centre top"},
      {TA_LEFT | TA_BASELINE, "left baseline"},
      {TA_LEFT | TA_BOTTOM, "left bottom"},
      {TA_RIGHT | TA_BOTTOM, "right bottom"},
      {TA_CENTER | TA_BASELINE, "centre baseline"},
  };
  const int x = 60, y = 30;
  const char* text = "HgH";
  for (const Case& c : cases) {
    OwnedBitmap s = zt::filledSurface(120, 60, kWhite);
    TextDc dc(s, regularFont(-20));
    SetBkMode(dc.dc(), TRANSPARENT);
    SetTextAlign(dc.dc(), c.align);
    ASSERT_TRUE(TextOutA(dc.dc(), x, y, text, 3)) << c.what;
    const SIZE box = dc.extent(text);
    const TEXTMETRICA tm = dc.metrics();
    int left = x, top = y;
    if ((c.align & TA_CENTER) == TA_RIGHT) left = x - box.cx;
    if ((c.align & TA_CENTER) == TA_CENTER) left = x - box.cx / 2;
    if ((c.align & TA_BASELINE) == TA_BASELINE) top = y - tm.tmAscent;
    if ((c.align & TA_BASELINE) == TA_BOTTOM) top = y - box.cy;
    const Ink ink = inkOf(s, kWhite);
    EXPECT_FALSE(ink.empty()) << c.what;
    // One pixel of slack across for the centred case's rounding.
    const int slack = (c.align & TA_CENTER) == TA_CENTER ? 1 : 0;
    EXPECT_TRUE(ink.inside(left - slack, top, left + box.cx + slack, top + box.cy))
        << c.what << ": ink " << ink.left << ".." << ink.right << " x " << ink.top << ".." << ink.bottom
        << ", box from " << left << "," << top << " size " << box.cx << " x " << box.cy;
  }
}

TEST(TextOutput, UpdateCpDrawsAtTheCurrentPositionAndMovesIt) {
  struct Case {
    UINT align;
    int moveBy;  // in advance widths
  };
  for (const Case c : {Case{TA_LEFT, 1}, Case{TA_RIGHT, -1}, Case{TA_CENTER, 0}}) {
    OwnedBitmap s = zt::filledSurface(120, 40, kWhite);
    TextDc dc(s, regularFont(-16));
    SetTextAlign(dc.dc(), c.align | TA_UPDATECP);
    MoveToEx(dc.dc(), 60, 10, nullptr);
    // The x and y arguments are not used.
    ASSERT_TRUE(TextOutA(dc.dc(), 0, 0, "AB", 2));
    const SIZE box = dc.extent("AB");
    POINT p = {};
    ASSERT_TRUE(GetCurrentPositionEx(dc.dc(), &p));
    EXPECT_EQ(p.x, 60 + c.moveBy * box.cx) << c.align;
    EXPECT_EQ(p.y, 10);
    const Ink ink = inkOf(s, kWhite);
    EXPECT_GE(ink.top, 10);
    EXPECT_GE(ink.left, 60 - box.cx - 1);
  }
}

TEST(TextOutput, OpaqueModeFillsTheCellWithTheBackgroundColour) {
  OwnedBitmap s = zt::filledSurface(80, 40, kWhite);
  TextDc dc(s, regularFont(-16));
  SetBkMode(dc.dc(), OPAQUE);
  SetBkColor(dc.dc(), RGB(0, 0, 255));
  SetTextColor(dc.dc(), RGB(255, 0, 0));
  ASSERT_TRUE(TextOutA(dc.dc(), 10, 5, "ab", 2));
  const SIZE box = dc.extent("ab");
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      const uint32_t p = zt::pixelAt(s, x, y) & 0xFFFFFF;
      const bool inCell = x >= 10 && x < 10 + box.cx && y >= 5 && y < 5 + box.cy;
      // Inside the cell every pixel is background, text or a mix of them:
      // no green and no white is left.
      if (inCell)
        ASSERT_TRUE((p & 0x00FF00) == 0 && p != 0) << x << "," << y << " " << std::hex << p;
      else
        ASSERT_EQ(p, 0xFFFFFFu) << x << "," << y;
    }
}

TEST(TextOutput, NonAntialiasedTextIsSolid) {
  OwnedBitmap s = zt::filledSurface(100, 40, kWhite);
  TextDc dc(s, regularFont(-20, NONANTIALIASED_QUALITY));
  SetBkMode(dc.dc(), TRANSPARENT);
  SetTextColor(dc.dc(), RGB(10, 100, 200));
  ASSERT_TRUE(TextOutA(dc.dc(), 2, 2, "Sow", 3));
  int inked = 0;
  for (int i = 0; i < 100 * 40; ++i) {
    const uint32_t p = zt::pixels(s)[i] & 0xFFFFFF;
    if (p == 0xFFFFFF) continue;
    ++inked;
    ASSERT_EQ(p, 0x0A64C8u) << i;
  }
  EXPECT_GT(inked, 20);
}

TEST(TextOutput, RefusesBadArguments) {
  OwnedBitmap s = zt::filledSurface(20, 20, kWhite);
  TextDc dc(s, regularFont(-12));
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
  EXPECT_FALSE(TextOutA(dc.dc(), 0, 0, "a", -1));
  EXPECT_TRUE(TextOutA(dc.dc(), 0, 0, "", 0));
  EXPECT_TRUE(TextOutA(dc.dc(), 0, 0, nullptr, 0));
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST(TextOutput, HeightKeepsItsLogfontMeaning) {
  // Negative: the em, so the cell is at least that tall; 0: a default size.
  for (LONG h : {-12L, -16L, -32L}) {
    TextDc dc(nullptr, regularFont(h));
    const TEXTMETRICA tm = dc.metrics();
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h) << h;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  }
  TextDc dc(nullptr, regularFont(0));
  EXPECT_GT(dc.metrics().tmHeight, 8);
}

TEST(TextOutput, WidthScalesTheGlyphsAcross) {
  LOGFONTA narrow = regularFont(-20), wide = narrow;
  narrow.lfWidth = 5;
  wide.lfWidth = 15;
  TextDc n(nullptr, narrow), w(nullptr, wide), plain(nullptr, regularFont(-20));
  const LONG cxNarrow = n.extent("abcd").cx, cxWide = w.extent("abcd").cx;
  EXPECT_GT(cxWide, cxNarrow * 2);
  // The height does not change with the width.
  EXPECT_EQ(n.metrics().tmHeight, plain.metrics().tmHeight);
  EXPECT_EQ(w.metrics().tmHeight, plain.metrics().tmHeight);
}

TEST(TextOutput, FontIsAGdiObject) {
  LOGFONTA lf = regularFont(-12);
  HFONT f = CreateFontIndirectA(&lf);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetObjectType(f), DWORD(OBJ_FONT));
  LOGFONTA back = {};
  EXPECT_EQ(GetObjectA(f, sizeof back, &back), int(sizeof back));
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
  EXPECT_TRUE(DeleteObject(f));
}

// The wide forms against the multibyte ones: text that decodes to the same
// characters draws the same pixels and measures the same.
std::u16string utf16(std::initializer_list<char16_t> units) { return std::u16string(units); }
LPCWSTR wide(const std::u16string& s) { return reinterpret_cast<LPCWSTR>(s.c_str()); }

SIZE wideExtent(const TextDc& dc, const std::u16string& s) {
  SIZE size = {-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(dc.dc(), wide(s), int(s.size()), &size));
  return size;
}

TEST(TextOutputWide, DrawsAndMeasuresAsTheMultibyteForm) {
  struct Case {
    const char* multibyte;  // in the font's code page, 932
    std::u16string wideText;
  };
  const Case cases[] = {
      {"Hello, Ag!", u"Hello, Ag!"},
      {"\x93\xfa\x96\x7b\x8c\xea", u"\u65E5\u672C\u8A9E"},  // 日本語
      {"x\x82\xA0y", u"x\u3042y"},                          // xあy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multibyte);
    OwnedBitmap a = zt::filledSurface(140, 40, kWhite), w = zt::filledSurface(140, 40, kWhite);
    TextDc da(a, regularFont(-20)), dw(w, regularFont(-20));
    for (const TextDc* dc : {&da, &dw}) {
      SetBkMode(dc->dc(), TRANSPARENT);
      SetTextColor(dc->dc(), RGB(20, 40, 160));
    }
    ASSERT_TRUE(TextOutA(da.dc(), 4, 5, c.multibyte, lstrlenA(c.multibyte)));
    ASSERT_TRUE(TextOutW(dw.dc(), 4, 5, wide(c.wideText), int(c.wideText.size())));
    GdiFlush();
    EXPECT_EQ(std::memcmp(zt::pixels(a), zt::pixels(w), 140 * 40 * 4), 0);
    EXPECT_FALSE(inkOf(w, kWhite).empty());
    const SIZE ea = da.extent(c.multibyte), ew = wideExtent(dw, c.wideText);
    EXPECT_EQ(ew.cx, ea.cx);
    EXPECT_EQ(ew.cy, ea.cy);
  }
}

TEST(TextOutputWide, EmptyTextIsZeroWide) {
  // The height of no text is the platform's (the stand-in gives the cell
  // height, Wine 0), so only the width is checked.
  TextDc dc(nullptr, regularFont(-16));
  const std::u16string empty;
  SIZE a = {-1, -1};
  ASSERT_TRUE(GetTextExtentPoint32A(dc.dc(), "", 0, &a));
  const SIZE w = wideExtent(dc, empty);
  EXPECT_EQ(a.cx, 0);
  EXPECT_EQ(w.cx, 0);
  EXPECT_EQ(w.cy, a.cy);
  EXPECT_TRUE(TextOutW(dc.dc(), 0, 0, wide(empty), 0));
  EXPECT_FALSE(TextOutW(nullptr, 0, 0, wide(u"a"), 1));
  EXPECT_FALSE(GetTextExtentPoint32W(nullptr, wide(u"a"), 1, &a));
}

TEST(TextOutputWide, SurrogatePairIsOneCharacter) {
  // U+20B9F, a CJK character outside the Basic Multilingual Plane: its pair
  // advances as one character, whatever glyph the font gives it, so text
  // around it moves by the same amount wherever the pair stands.
  TextDc dc(nullptr, regularFont(-20));
  const std::u16string pair = utf16({0xD842, 0xDF9F});
  const LONG one = wideExtent(dc, pair).cx, ab = wideExtent(dc, u"ab").cx;
  EXPECT_GT(one, 0);
  EXPECT_EQ(wideExtent(dc, utf16({u'a', 0xD842, 0xDF9F, u'b'})).cx, ab + one);
  EXPECT_EQ(wideExtent(dc, utf16({0xD842, 0xDF9F, 0xD842, 0xDF9F})).cx, 2 * one);
}

TEST(TextOutputWide, LoneSurrogateDrawsTheDefaultGlyph) {
  // A high or a low surrogate without its partner is no character: each
  // draws the font's default glyph, so both draw alike, and a pair in the
  // wrong order is two of them.
  OwnedBitmap hi = zt::filledSurface(80, 30, kWhite), lo = zt::filledSurface(80, 30, kWhite);
  TextDc dh(hi, regularFont(-20)), dl(lo, regularFont(-20));
  const std::u16string high = utf16({u'a', 0xD842, u'b'}), low = utf16({u'a', 0xDF9F, u'b'});
  ASSERT_TRUE(TextOutW(dh.dc(), 2, 2, wide(high), 3));
  ASSERT_TRUE(TextOutW(dl.dc(), 2, 2, wide(low), 3));
  GdiFlush();
  EXPECT_EQ(std::memcmp(zt::pixels(hi), zt::pixels(lo), 80 * 30 * 4), 0);
  const LONG one = wideExtent(dh, utf16({0xD842})).cx;
  EXPECT_GT(one, 0);
  EXPECT_EQ(wideExtent(dh, utf16({0xDF9F})).cx, one);
  EXPECT_EQ(wideExtent(dh, utf16({0xDF9F, 0xD842})).cx, 2 * one);
}

}  // namespace

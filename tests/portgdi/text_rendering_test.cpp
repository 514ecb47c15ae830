// The stand-in's own text rendering: what it documents beyond what the
// library relies on (the alpha it leaves, code pages, face matching and
// synthesis), and where it follows Win32 where Wine does not.
#include <gtest/gtest.h>
#include <zentil.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../text/ink.h"
#include "code_page.h"
#include "coverage_blend.h"
#include "coverage_rows.h"
#include "objects.h"
#include "test_support.h"

namespace {

using zt::inkOf;
using zt::OwnedBitmap;
using zt::TextDc;

LOGFONTA fontNamed(const char* face, BYTE charSet, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTA lf = {};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charSet;
  lf.lfQuality = ANTIALIASED_QUALITY;
  std::memcpy(lf.lfFaceName, face, std::min<size_t>(std::strlen(face), LF_FACESIZE - 1));
  return lf;
}

OwnedBitmap render(const LOGFONTA& lf, const char* text, uint32_t background, COLORREF color, int w = 120,
                   int h = 48) {
  OwnedBitmap s = zt::filledSurface(w, h, background);
  TextDc dc(s, lf);
  SetBkMode(dc.dc(), TRANSPARENT);
  SetTextColor(dc.dc(), color);
  TextOutA(dc.dc(), 4, 4, text, lstrlenA(text));
  return s;
}

TEST(TextAlpha, CoverageIsCompositedOverThePixel) {
  const LOGFONTA lf = fontNamed("DejaVu Sans", ANSI_CHARSET, -20);
  // On a clear surface the alpha is the coverage and the colour is the
  // text colour wherever anything was covered.
  OwnedBitmap clear = render(lf, "Sample", 0, RGB(0x20, 0x80, 0xF0));
  int partial = 0;
  for (int i = 0; i < 120 * 48; ++i) {
    const uint32_t p = zt::pixels(clear)[i];
    if (p == 0) continue;
    ASSERT_EQ(p & 0xFFFFFF, 0x2080F0u) << i;
    partial += (p >> 24) != 255;
  }
  EXPECT_GT(partial, 0);

  // Over a half-transparent red, each pixel follows the "over" rule with
  // the coverage c read from the clear surface:
  //   alpha = c + A (1 - c), colour = (S c + D A (1 - c)) / alpha.
  const uint32_t background = 0x80FF0000;
  OwnedBitmap over = render(lf, "Sample", background, RGB(0x20, 0x80, 0xF0));
  for (int i = 0; i < 120 * 48; ++i) {
    const uint32_t c = zt::pixels(clear)[i] >> 24, a = background >> 24;
    const uint32_t ws = c * 255, wd = a * (255 - c), den = ws + wd;
    uint32_t want = background;
    if (c == 255) want = 0xFF2080F0;
    if (c > 0 && c < 255) {
      want = ((den + 127) / 255) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (0x2080F0u >> shift) & 0xFF, dc = (background >> shift) & 0xFF;
        want |= ((sc * ws + dc * wd + den / 2) / den) << shift;
      }
    }
    ASSERT_EQ(zt::pixels(over)[i], want) << i << " coverage " << c;
  }
}

TEST(TextAlpha, OpaqueCellIsOpaque) {
  OwnedBitmap s = zt::filledSurface(60, 30, 0);
  TextDc dc(s, fontNamed("DejaVu Sans", ANSI_CHARSET, -16));
  SetBkColor(dc.dc(), RGB(1, 2, 3));
  ASSERT_TRUE(TextOutA(dc.dc(), 0, 0, "ab", 2));
  const SIZE box = dc.extent("ab");
  for (int y = 0; y < box.cy; ++y)
    for (int x = 0; x < box.cx; ++x) ASSERT_EQ(zt::pixelAt(s, x, y) >> 24, 255u) << x << "," << y;
  EXPECT_EQ(zt::pixelAt(s, box.cx, 0), 0u);
}

TEST(TextOnOtherDepths, LandsThroughTheBitmapsFormat) {
  const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
  std::vector<RGBQUAD> grey(256);
  for (int i = 0; i < 256; ++i) grey[size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
  struct Case {
    HBITMAP dib;
    const char* what;
  };
  const Case cases[] = {{zt::makeDib(50, -20, 16, {}, BI_BITFIELDS, masks565), "16-bit 5-6-5"},
                        {zt::makeDib(50, -20, 8, grey), "8-bit grey"},
                        {zt::makeDib(50, 20, 24), "24-bit bottom-up"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.dib, nullptr) << c.what;
    BITMAP bm = {};
    GetObjectA(c.dib, sizeof bm, &bm);
    std::memset(bm.bmBits, 0xFF, size_t(bm.bmWidthBytes) * 20);
    {
      TextDc dc(c.dib, fontNamed("DejaVu Sans", ANSI_CHARSET, -16));
      SetBkMode(dc.dc(), TRANSPARENT);
      ASSERT_TRUE(TextOutA(dc.dc(), 2, 2, "Hi", 2));
    }
    const auto* bytes = static_cast<const uint8_t*>(bm.bmBits);
    int changed = 0;
    for (int i = 0; i < bm.bmWidthBytes * 20; ++i) changed += bytes[i] != 0xFF;
    EXPECT_GT(changed, 10) << c.what;
    DeleteObject(c.dib);
  }
}

TEST(StandInFonts, SelectedFontCannotBeDeletedAndFontsAreCounted) {
  // Wine differs: it deletes a selected font (DeleteObject returns 1), and
  // GetGuiResources answers 0.
  const DWORD before = zt::gdiObjectCount();
  LOGFONTA lf = fontNamed("DejaVu Sans", ANSI_CHARSET, -12);
  HFONT f = CreateFontIndirectA(&lf);
  EXPECT_EQ(zt::gdiObjectCount(), before + 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, f);
  EXPECT_FALSE(DeleteObject(f));
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(f));
  DeleteDC(dc);
  EXPECT_EQ(zt::gdiObjectCount(), before);
}

TEST(StandInCodePage, AnsiCodePageIsShiftJis) {
  EXPECT_EQ(GetACP(), 932u);
  struct Case {
    BYTE b;
    bool lead;
  };
  for (const Case c : {Case{0x00, false},
                       {0x41, false},
                       {0x7F, false},
                       {0x80, false},
                       {0x81, true},
                       {0x9F, true},
                       {0xA0, false},
                       {0xA5, false},
                       {0xDF, false},
                       {0xE0, true},
                       {0xFC, true},
                       {0xFD, false},
                       {0xFF, false}})
    EXPECT_EQ(IsDBCSLeadByte(c.b), c.lead ? TRUE : FALSE) << int(c.b);
  // The table agrees with the code page's converter: a lead byte and a
  // trail byte make one character, any other byte is a character alone.
  std::lock_guard<std::mutex> guard(portgdi::ObjectTable::lock());
  for (int b = 1; b < 256; ++b) {
    const char pair[2] = {char(b), '\x40'};
    const std::u32string decoded = portgdi::decodeText(pair, 2, 932);
    EXPECT_EQ(decoded.size(), portgdi::isLeadByte(932, BYTE(b)) ? 1u : 2u) << b;
  }
}

TEST(StandInCodePage, TextIsDecodedByTheFontsCharacterSet) {
  std::lock_guard<std::mutex> guard(portgdi::ObjectTable::lock());
  EXPECT_EQ(portgdi::decodeText("\x93\xfa\x96\x7b", 4, portgdi::codePageOfCharset(SHIFTJIS_CHARSET)),
            U"日本");
  EXPECT_EQ(portgdi::decodeText("\x93\xfa", 2, portgdi::codePageOfCharset(ANSI_CHARSET)), U"日");
  EXPECT_EQ(portgdi::decodeText("\x93\xfa", 2, portgdi::codePageOfCharset(DEFAULT_CHARSET)), U"日");
  EXPECT_EQ(portgdi::decodeText("\xc0\xe1", 2, portgdi::codePageOfCharset(RUSSIAN_CHARSET)), U"Аб");
  EXPECT_EQ(portgdi::decodeText("\xc1", 1, portgdi::codePageOfCharset(GREEK_CHARSET)), U"Α");
  EXPECT_EQ(portgdi::decodeText("\x41\xb1", 2, portgdi::codePageOfCharset(SYMBOL_CHARSET)), U"\u0041\u00b1");
  // Half-width katakana are single bytes; a lone lead byte at the end and a
  // lead byte with no valid trail become the default character.
  EXPECT_EQ(portgdi::decodeText("\xb1"
                                "a\x81",
                                3, 932),
            U"ｱa\u30FB");
  EXPECT_EQ(portgdi::decodeText("\x81\x20"
                                "b",
                                3, 932),
            U"\u30FB b");
}

TEST(StandInFonts, HeightsFollowLogfont) {
  struct Case {
    LONG height;
    int cell;  // 0: not fixed, the em is checked instead
  };
  for (const Case c : {Case{16, 16}, {21, 21}, {0, 16}, {1, 1}, {-16, 0}, {-1, 0}}) {
    TextDc dc(nullptr, zt::defaultFont(c.height));
    const TEXTMETRICA tm = dc.metrics();
    if (c.cell) {
      EXPECT_EQ(tm.tmHeight, c.cell) << c.height;
    } else {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height) << c.height;
    }
  }
  // Sizes beyond what is drawn are refused, not drawn huge.
  for (LONG h : {LONG(INT_MIN), LONG(-5000), LONG(INT_MAX)}) {
    OwnedBitmap s = zt::filledSurface(10, 10, 0);
    {
      TextDc dc(s, zt::defaultFont(h));
      EXPECT_FALSE(TextOutA(dc.dc(), 0, 0, "a", 1)) << h;
    }
    EXPECT_EQ(pxlDrawFont(s, "a", h, 0, 0, 255, 255, 255), 1) << h;
    EXPECT_TRUE(inkOf(s, 0).empty()) << h;
  }
}

TEST(StandInFonts, JapaneseFacesFindAJapaneseFont) {
  // "MS Gothic" in either spelling, a face that is not installed, or a
  // Latin face without kanji (they come from a face that has them), with
  // SHIFTJIS_CHARSET: the kanji come out as distinct, full-size glyphs.
  const char kanjiSun[] = "\x93\xfa", kanjiEye[] = "\x96\xda";  // 日, 目
  for (const char* face : {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "MS Gothic",
                           "No Such Face", "", "DejaVu Sans"}) {
    const LOGFONTA lf = fontNamed(face, SHIFTJIS_CHARSET, -32);
    OwnedBitmap sun = render(lf, kanjiSun, 0xFFFFFFFF, 0), eye = render(lf, kanjiEye, 0xFFFFFFFF, 0);
    const zt::Ink ink = inkOf(sun, 0xFFFFFFFF);
    EXPECT_GE(ink.bottom - ink.top + 1, 22) << face;
    EXPECT_NE(std::memcmp(zt::pixels(sun), zt::pixels(eye), 120 * 48 * 4), 0) << face;
  }
  // Both spellings of the default face choose the same font.
  const LOGFONTA a = fontNamed("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", SHIFTJIS_CHARSET, -24);
  const LOGFONTA b = fontNamed("MS Gothic", SHIFTJIS_CHARSET, -24);
  OwnedBitmap ra = render(a, "Ab\x93\xfa", 0, 0xFFFFFF), rb = render(b, "Ab\x93\xfa", 0, 0xFFFFFF);
  EXPECT_EQ(std::memcmp(zt::pixels(ra), zt::pixels(rb), 120 * 48 * 4), 0);
}

// The mean column of the ink in the upper and the lower half of its rows.
double slant(HBITMAP s, uint32_t background) {
  const zt::Ink ink = inkOf(s, background);
  const int middle = (ink.top + ink.bottom) / 2;
  double sum[2] = {0, 0}, n[2] = {0, 0};
  for (int y = ink.top; y <= ink.bottom; ++y)
    for (int x = ink.left; x <= ink.right; ++x)
      if ((zt::pixelAt(s, x, y) ^ background) & 0xFFFFFF) {
        sum[y > middle] += x;
        n[y > middle] += 1;
      }
  return sum[0] / n[0] - sum[1] / n[1];
}

TEST(StandInFonts, ItalicIsSynthesisedOnAnUprightFace) {
  LOGFONTA upright = zt::defaultFont(-32), italic = upright;
  italic.lfItalic = 1;
  const double u = slant(render(upright, "III", 0xFFFFFFFF, 0), 0xFFFFFFFF);
  const double i = slant(render(italic, "III", 0xFFFFFFFF, 0), 0xFFFFFFFF);
  EXPECT_GT(i - u, 2.0);
}

TEST(StandInFonts, AntialiasedTextHasPartialCoverage) {
  LOGFONTA lf = zt::defaultFont(-20);
  OwnedBitmap s = render(lf, "Sow", 0, RGB(255, 255, 255));
  int partial = 0;
  for (int i = 0; i < 120 * 48; ++i) partial += (zt::pixels(s)[i] >> 24) % 255 != 0;
  EXPECT_GT(partial, 10);
}

}  // namespace

namespace {

TEST(CoverageBlend, FastCasesGiveTheReferenceValues) {
  // Every coverage over every pixel alpha, with channel values at the
  // edges and in between, for a few text colours.
  const uint32_t channels[] = {0, 1, 2, 64, 127, 128, 129, 200, 253, 254, 255};
  for (uint32_t s : {0xFF000000u, 0xFFFFFFFFu, 0xFF2080F0u, 0xFF01FE7Fu})
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t c = 0; c < 256; ++c)
        for (uint32_t ch : channels) {
          const uint32_t d = a << 24 | ch << 16 | (255 - ch) << 8 | (ch * 7 & 0xFF);
          ASSERT_EQ(portgdi::over(d, s, c), portgdi::overReference(d, s, c))
              << std::hex << "d " << d << " s " << s << " c " << c;
        }
}

// The row of TextOut on 32-bit bitmaps against its pixel-by-pixel path:
// every (alpha, coverage) pair with edge and seeded channels, in order (runs
// of one alpha) and shuffled (vectors mixing the forms), at every length and
// offset of a vector.
TEST(CoverageBlend, RowGivesWhatEachPixelGives) {
  const uint32_t channels[] = {0, 1, 127, 128, 254, 255};
  zt::Rng rng(9);
  for (uint32_t s : {0xFFFFFFFFu, 0xFF000000u, 0xFF2080F0u}) {
    for (int round = 0; round < 8; ++round) {
      std::vector<uint32_t> row, want;
      std::vector<uint8_t> cover;
      for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
          const uint32_t ch = round < 6 ? channels[round] : rng.next() & 0xFF;
          row.push_back(a << 24 | ch << 16 | (rng.next() & 0xFF) << 8 | (255 - ch));
          cover.push_back(uint8_t(c));
        }
      if (round % 2) {
        for (size_t i = row.size() - 1; i > 0; --i) {
          const size_t j = rng.next() % (i + 1);
          std::swap(row[i], row[j]);
          std::swap(cover[i], cover[j]);
        }
      }
      want = row;
      portgdi::overRowByPixel(want.data(), cover.data(), int(want.size()), s);
      portgdi::overRow(row.data(), cover.data(), int(row.size()), s);
      ASSERT_EQ(row, want) << std::hex << "s " << s << " round " << round;
    }
  }
  for (int n = 0; n <= 20; ++n)
    for (int offset = 0; offset < 4; ++offset) {
      std::vector<uint32_t> row(32), want;
      std::vector<uint8_t> cover(32);
      for (auto& p : row) p = rng.next() | (rng.next() % 2 ? 0xFF000000u : 0);
      for (auto& c : cover) c = rng.biasedByte();
      want = row;
      portgdi::overRowByPixel(want.data() + offset, cover.data() + offset, n, 0xFFFFFFFFu);
      portgdi::overRow(row.data() + offset, cover.data() + offset, n, 0xFFFFFFFFu);
      ASSERT_EQ(row, want) << "length " << n << " offset " << offset;
    }
}

}  // namespace

// The compositing rule of pxlDrawTextUTF8 on single pixels: a table of
// cases worked out by hand, a sweep against a real-number reference, and the
// common-case form against the general one. Also what the UTF-8 text calls
// do to the font record.
#include "text/coverage_over.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "frame/library_state.h"

namespace {

using zentil::coverageOver;
using zentil::coverageOverReference;
using zentil::maskCoverage;

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

TEST(CoverageOver, TableOfCases) {
  struct Case {
    uint32_t c, color, pixel, want;
    const char* what;
  };
  const Case cases[] = {
      {0, argb(0, 255, 0, 0), argb(77, 1, 2, 3), argb(77, 1, 2, 3), "no coverage: untouched"},
      {0, argb(0, 255, 0, 0), argb(0, 9, 9, 9), argb(0, 9, 9, 9), "no coverage over clear: untouched"},
      {255, argb(0, 10, 20, 30), argb(0, 200, 200, 200), argb(255, 10, 20, 30), "full over clear"},
      {255, argb(0, 10, 20, 30), argb(128, 200, 200, 200), argb(255, 10, 20, 30), "full over half"},
      {255, argb(0, 10, 20, 30), argb(255, 200, 200, 200), argb(255, 10, 20, 30), "full over opaque"},
      {1, argb(0, 10, 20, 30), argb(0, 200, 200, 200), argb(1, 10, 20, 30), "over clear: S at alpha c"},
      {128, argb(0, 255, 255, 255), argb(0, 0, 0, 0), argb(128, 255, 255, 255), "white over clear"},
      // Over opaque: (S c + D (255 - c) + 127) / 255; 255 * 128 / 255 = 128.
      {128, argb(0, 255, 0, 0), argb(255, 0, 255, 0), argb(255, 128, 127, 0), "half over opaque"},
      {100, argb(0, 255, 255, 255), argb(255, 0, 0, 0), argb(255, 100, 100, 100), "white over opaque black"},
      // A = 128, c = 128: w = 255 * 128 + 128 * 127 = 48896, a' = 192 (191.75);
      // red = 255 * 128 * 200 / 48896 = 133.5 -> 134 (halves up),
      // green = 128 * 127 * 100 / 48896 = 33.25 -> 33.
      {128, argb(0, 200, 0, 0), argb(128, 0, 100, 0), argb(192, 134, 33, 0), "half over half"},
      // A = 1, c = 1: w = 255 + 254 = 509, a' = 2 (1.996);
      // 255 * 255 / 509 = 127.75 -> 128, 254 * 255 / 509 = 127.25 -> 127.
      {1, argb(0, 255, 0, 0), argb(1, 0, 255, 0), argb(2, 128, 127, 0), "faint over faint"},
      // c = 254 over opaque: the pixel keeps 1/255 of its weight.
      {254, argb(0, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 1, 1, 1), "nearly full over opaque"},
      // The text colour's alpha byte is never read.
      {128, argb(0xAB, 255, 255, 255), argb(0, 0, 0, 0), argb(128, 255, 255, 255), "colour alpha ignored"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coverageOver(c.pixel, c.color, c.c), c.want) << c.what;
    EXPECT_EQ(coverageOverReference(c.pixel, c.color, c.c), c.want) << c.what;
  }
}

// Real-number straight-alpha "over", rounded to nearest. Exact halves (the
// only place where the integer rule's halves-up choice shows) are left to
// either neighbour, as a real reference cannot say which side it rounds to.
bool nearestOf(double value, uint32_t got) {
  const double frac = value - std::floor(value);
  if (std::fabs(frac - 0.5) < 1e-9)
    return got == uint32_t(std::floor(value)) || got == uint32_t(std::ceil(value));
  return got == uint32_t(std::floor(value + 0.5));
}

TEST(CoverageOver, MatchesTheRealNumberRuleOverASweep) {
  const uint32_t levels[] = {0, 1, 2, 17, 64, 127, 128, 129, 200, 253, 254, 255};
  for (uint32_t c = 1; c < 256; ++c)
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t s : levels)
        for (uint32_t d : levels) {
          const uint32_t pixel = argb(a, d, 255 - d, d / 2), color = argb(0, s, 255 - s, s / 3);
          const uint32_t out = coverageOver(pixel, color, c);
          const double cf = c / 255.0, af = a / 255.0;
          const double alpha = cf + af * (1 - cf);
          ASSERT_TRUE(nearestOf(alpha * 255, out >> 24)) << c << " " << a << " " << s << " " << d;
          for (int shift = 0; shift < 24; shift += 8) {
            const double sc = (color >> shift) & 0xFF, dc = (pixel >> shift) & 0xFF;
            const double want = (sc * cf + dc * af * (1 - cf)) / alpha;
            ASSERT_TRUE(nearestOf(want, (out >> shift) & 0xFF))
                << "c " << c << " A " << a << " S " << sc << " D " << dc << " got "
                << ((out >> shift) & 0xFF);
          }
        }
}

TEST(CoverageOver, CommonCasesGiveTheGeneralRulesValues) {
  // Every coverage and alpha, with channel values at the edges and between.
  const uint32_t levels[] = {0, 1, 127, 128, 254, 255, 3, 99, 201};
  for (uint32_t c = 0; c < 256; ++c)
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t s : levels)
        for (uint32_t d : levels) {
          const uint32_t pixel = argb(a, d, s, 255 - d), color = argb(a ^ 0x5A, s, d, 255 - s);
          ASSERT_EQ(coverageOver(pixel, color, c), coverageOverReference(pixel, color, c))
              << c << " " << a << " " << s << " " << d;
        }
}

TEST(CoverageOver, ColourStaysBetweenPixelAndText) {
  // The rule divides by the unrounded new alpha, so no channel can pass the
  // larger of S and D (255 over 255 stays 255 at every c and A).
  for (uint32_t c = 1; c < 256; ++c)
    for (uint32_t a = 0; a < 256; ++a) {
      const uint32_t out = coverageOverReference(argb(a, 255, 0, 255), argb(0, 255, 0, 0), c);
      ASSERT_EQ((out >> 16) & 0xFF, 255u) << c << " " << a;
      ASSERT_EQ((out >> 8) & 0xFF, 0u) << c << " " << a;
      ASSERT_GE(out >> 24, std::max(c, a)) << c << " " << a;
    }
}

TEST(MaskCoverage, IsTheRoundedMeanOfTheColourChannels) {
  struct Case {
    uint32_t mask, want;
  };
  const Case cases[] = {
      {0xFF000000, 0},  {0x00000000, 0},   {0xFFFFFFFF, 255}, {0x00FFFFFF, 255}, {0xFF808080, 128},
      {0xFF010000, 0},  {0xFF010100, 1},   {0xFF020000, 1},   {0xFFFF0000, 85},  {0xFF00FFFF, 170},
      {0xFF102030, 32}, {0x12FEFEFF, 254}, {0xFF000001, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(maskCoverage(c.mask), c.want) << std::hex << c.mask;
}

// The extensions make their font from a copy of the record at their own
// height and never write the record; pxlDrawFont and pxlDrawFontDC store
// theirs, as they always have.
TEST(TextUtf8Record, OnlyTheClassicCallsStoreTheHeight) {
  const LONG before = zentil::LibraryState.fontRecord.lfHeight;
  zentil::LibraryState.fontRecord.lfHeight = -11;
  int w = 0, h = 0;
  EXPECT_EQ(pxlMeasureTextUTF8("abc", -23, &w, &h), 1);
  EXPECT_EQ(pxlMeasureText("abc", -23, &w, &h), 1);
  EXPECT_EQ(zentil::LibraryState.fontRecord.lfHeight, -11);
  HBITMAP s = pxlNew(8, 8);
  EXPECT_EQ(pxlDrawTextUTF8(s, "", -23, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(pxlDrawTextUTF8(s, "a", -24, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(pxlDrawTextUTF8(nullptr, "a", -31, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(zentil::LibraryState.fontRecord.lfHeight, -11);
  EXPECT_EQ(pxlDrawFont(s, "a", -25, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(zentil::LibraryState.fontRecord.lfHeight, -25);
  pxlDelete(s);
  zentil::LibraryState.fontRecord.lfHeight = before;
}

}  // namespace

// pxlDrawTextUTF8, pxlMeasureTextUTF8 and pxlMeasureText through the
// exports. The same tests run against the real services under Wine, whose
// glyph shapes are their own, so they check the properties that hold on
// every target: where pixels change, that alpha is the coverage and colour
// the text colour, that the surface's own pixels blend by the header's rule,
// and that measuring agrees with drawing.
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../text/ink.h"
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

const char kNihongoUtf8[] = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
const char kNihongoSjis[] = "\x93\xfa\x96\x7b\x8c\xea";
const char kDefaultFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

class TextUtf8 : public testing::Test {
 protected:
  void TearDown() override { zt::restoreDefaultFont(); }
};

std::vector<uint32_t> pixelsOf(HBITMAP s) {
  return std::vector<uint32_t>(zt::pixels(s), zt::pixels(s) + size_t(pxlGetWidth(s)) * pxlGetHeight(s));
}

// The coverage that pxlDrawTextUTF8 finds for each pixel, read back from
// white text drawn over opaque black, where the rule gives every channel
// (255 c + 127) / 255 = c.
std::vector<uint32_t> coverageOf(const char* text, int height, int x, int y, int w, int h) {
  const OwnedBitmap s = zt::filledSurface(w, h, 0xFF000000);
  EXPECT_EQ(pxlDrawTextUTF8(s, text, height, x, y, 255, 255, 255), 1);
  std::vector<uint32_t> c = pixelsOf(s);
  for (uint32_t& p : c) {
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF)) << std::hex << p;
    p &= 0xFF;
  }
  return c;
}

uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

TEST_F(TextUtf8, ClearSurfaceGetsTheColourWithCoverageAsAlpha) {
  const int w = 120, h = 40;
  const std::vector<uint32_t> cover = coverageOf("Hello, Ag!", -24, 4, 6, w, h);
  const OwnedBitmap s(pxlNew(w, h));
  ASSERT_EQ(pxlDrawTextUTF8(s, "Hello, Ag!", -24, 4, 6, 200, 30, 60), 1);
  int covered = 0, solid = 0;
  for (int i = 0; i < w * h; ++i) {
    const uint32_t p = zt::pixels(s)[i];
    if (cover[i] == 0) {
      ASSERT_EQ(p, 0u) << i;
      continue;
    }
    ++covered;
    solid += cover[i] == 255;
    ASSERT_EQ(p, cover[i] << 24 | 0xC81E3Cu) << i;
  }
  EXPECT_GT(covered, 50);
  EXPECT_GT(solid, 10);

  // Blending the text onto an opaque background afterwards gives what
  // pxlDraw32's rule gives for that alpha.
  const uint32_t bg = 0xFF508CF0;
  const OwnedBitmap back = zt::filledSurface(w, h, bg);
  ASSERT_EQ(pxlDraw32(back, 0, 0, s, 0, 0, 0, 0, 255), 1);
  for (int i = 0; i < w * h; ++i) {
    const uint32_t a = cover[i];
    const uint32_t text = 0xC81E3C;
    uint32_t want = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      want |= (channel(text, shift) * a / 255 + channel(bg, shift) * (255 - a) / 255) << shift;
    ASSERT_EQ(zt::pixels(back)[i], want) << i;
  }
}

TEST_F(TextUtf8, SurfacePixelsBlendByTheHeadersRule) {
  // Over a pixel of colour D and alpha A (0, half, opaque, and a different
  // one in every pixel), each channel becomes
  // (255 c S + A (255 - c) D) / (255 c + A (255 - c)), rounded to nearest,
  // and alpha c + A (255 - c) / 255, rounded.
  const int w = 100, h = 36;
  const char* text = "W\xC3\xA9g \xE6\x97\xA5";  // Wég 日
  const std::vector<uint32_t> cover = coverageOf(text, -22, 3, 4, w, h);
  zt::Rng rng(7);
  for (const int mode : {0, 128, 255, -1}) {
    OwnedBitmap s(pxlNew(w, h));
    for (int i = 0; i < w * h; ++i) {
      const uint32_t alpha = mode >= 0 ? uint32_t(mode) : rng.biasedByte();
      zt::pixels(s)[i] = alpha << 24 | (rng.biasedPixel() & 0xFFFFFF);
    }
    const std::vector<uint32_t> before = pixelsOf(s);
    ASSERT_EQ(pxlDrawTextUTF8(s, text, -22, 3, 4, 0x12, 0xF0, 0x80 + 256), 1);
    const uint32_t color = 0x12F080;
    for (int i = 0; i < w * h; ++i) {
      const uint32_t c = cover[i], d = before[i], got = zt::pixels(s)[i];
      if (c == 0) {
        ASSERT_EQ(got, d) << i;
        continue;
      }
      const double a = d >> 24;
      const double weight = 255.0 * c + a * (255 - c);
      ASSERT_EQ(got >> 24, uint32_t(std::floor(weight / 255 + 0.5))) << "mode " << mode << " at " << i;
      if (mode == 255) {
        ASSERT_EQ(got >> 24, 255u);
      }
      for (int shift = 0; shift < 24; shift += 8) {
        const double v = (255.0 * c * channel(color, shift) + a * (255 - c) * channel(d, shift)) / weight;
        ASSERT_LE(std::fabs(channel(got, shift) - v), 0.5 + 1e-9)
            << "mode " << mode << " at " << i << " shift " << shift << " c " << c;
      }
    }
  }
}

TEST_F(TextUtf8, InvalidSequencesDrawAsTheReplacementCharacter) {
  struct Case {
    const char* bad;
    const char* replaced;
  };
  const Case cases[] = {
      {"A\xFF"
       "B",
       "A\xEF\xBF\xBD"
       "B"},  // a byte that never starts a character
      {"A\xE2\x82"
       "B",
       "A\xEF\xBF\xBD"
       "B"},  // a cut three-byte character
      {"A\xC0\x80"
       "B",
       "A\xEF\xBF\xBD\xEF\xBF\xBD"
       "B"},                                                     // an overlong form: two
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate: three
      {"\x80"
       "x",
       "\xEF\xBF\xBD"
       "x"},  // a stray continuation byte
  };
  for (const Case& c : cases) {
    const OwnedBitmap a(pxlNew(80, 30)), b(pxlNew(80, 30));
    ASSERT_EQ(pxlDrawTextUTF8(a, c.bad, -18, 2, 2, 255, 255, 0), 1);
    ASSERT_EQ(pxlDrawTextUTF8(b, c.replaced, -18, 2, 2, 255, 255, 0), 1);
    EXPECT_EQ(pixelsOf(a), pixelsOf(b)) << c.replaced;
    EXPECT_FALSE(zt::inkOf(a, 0).empty()) << c.replaced;
    int wBad = 0, wReplaced = 0;
    EXPECT_EQ(pxlMeasureTextUTF8(c.bad, -18, &wBad, nullptr), 1);
    EXPECT_EQ(pxlMeasureTextUTF8(c.replaced, -18, &wReplaced, nullptr), 1);
    EXPECT_EQ(wBad, wReplaced) << c.replaced;
  }
}

TEST_F(TextUtf8, LeadByteRightBeforeTheTerminatorIsNotReadPast) {
  // The text ends in the lead byte of a three-byte character, at the very
  // end of its heap block: the sanitizer build catches any read past it.
  const std::unique_ptr<char[]> text(new char[3]{'A', '\xE3', '\0'});
  const OwnedBitmap a(pxlNew(60, 30)), b(pxlNew(60, 30));
  ASSERT_EQ(pxlDrawTextUTF8(a, text.get(), -18, 1, 1, 0, 255, 0), 1);
  ASSERT_EQ(pxlDrawTextUTF8(b, "A\xEF\xBF\xBD", -18, 1, 1, 0, 255, 0), 1);
  EXPECT_EQ(pixelsOf(a), pixelsOf(b));
  int w1 = 0, w2 = 0;
  EXPECT_EQ(pxlMeasureTextUTF8(text.get(), -18, &w1, nullptr), 1);
  EXPECT_EQ(pxlMeasureTextUTF8("A\xEF\xBF\xBD", -18, &w2, nullptr), 1);
  EXPECT_EQ(w1, w2);
}

TEST_F(TextUtf8, JapaneseInTheDefaultFont) {
  const OwnedBitmap s(pxlNew(100, 40));
  ASSERT_EQ(pxlDrawTextUTF8(s, kNihongoUtf8, -20, 5, 5, 255, 255, 255), 1);
  int w = 0, h = 0;
  ASSERT_EQ(pxlMeasureTextUTF8(kNihongoUtf8, -20, &w, &h), 1);
  const zt::Ink ink = zt::inkOf(s, 0);
  EXPECT_GT(ink.count, 60);
  EXPECT_TRUE(ink.inside(5, 5, 5 + w, 5 + h));
  // Three full-width characters, each wider than a half-width one.
  int wA = 0;
  ASSERT_EQ(pxlMeasureTextUTF8("AAA", -20, &wA, nullptr), 1);
  EXPECT_GT(w, wA);
}

TEST_F(TextUtf8, SameCharactersMeasureAndDrawAsPxlDrawFont) {
  struct Case {
    const char* utf8;
    const char* ansi;
    int height;
  };
  const Case cases[] = {
      {"Hello", "Hello", -16},
      {"WMW ij", "WMW ij", 20},
      {kNihongoUtf8, kNihongoSjis, -18},
      {"A\xE3\x81\x82"
       "z",
       "A\x82\xA0z", -24},  // Aあz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    int wu = 0, hu = 0, wa = 0, ha = 0;
    ASSERT_EQ(pxlMeasureTextUTF8(c.utf8, c.height, &wu, &hu), 1);
    ASSERT_EQ(pxlMeasureText(c.ansi, c.height, &wa, &ha), 1);
    EXPECT_EQ(wu, wa);
    EXPECT_EQ(hu, ha);
    EXPECT_GT(wu, 0);
    // White over opaque black: pxlDrawFont leaves the platform's blend,
    // which is the coverage; pxlDrawTextUTF8 composites that coverage to
    // the same colour. Alpha is the platform's in pxlDrawFont, so only
    // colour is compared.
    const OwnedBitmap a = zt::filledSurface(140, 50, 0xFF000000), b = zt::filledSurface(140, 50, 0xFF000000);
    ASSERT_EQ(pxlDrawTextUTF8(a, c.utf8, c.height, 6, 7, 255, 255, 255), 1);
    ASSERT_EQ(pxlDrawFont(b, c.ansi, c.height, 6, 7, 255, 255, 255), 1);
    for (int i = 0; i < 140 * 50; ++i)
      ASSERT_EQ(zt::pixels(a)[i] & 0xFFFFFF, zt::pixels(b)[i] & 0xFFFFFF) << i;
  }
}

TEST_F(TextUtf8, EveryChangedPixelLiesInTheMeasuredBox) {
  struct Case {
    const char* text;
    int height, x, y;
  };
  const Case cases[] = {
      {"Ag", -16, 10, 6},        {"jQy|", -24, 3, 2},        {"WWWW", 30, 12, 9},
      {kNihongoUtf8, -20, 4, 4}, {"f\xC3\xA9j_", -28, 1, 1}, {"\xF0\x9F\x98\x80 x", -18, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const OwnedBitmap s = zt::filledSurface(160, 64, 0x80404040);
    ASSERT_EQ(pxlDrawTextUTF8(s, c.text, c.height, c.x, c.y, 255, 0, 0), 1);
    int w = 0, h = 0;
    ASSERT_EQ(pxlMeasureTextUTF8(c.text, c.height, &w, &h), 1);
    int changed = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 160; ++x) {
        if (zt::pixelAt(s, x, y) == 0x80404040) continue;
        ++changed;
        ASSERT_TRUE(x >= c.x && x < c.x + w && y >= c.y && y < c.y + h)
            << x << "," << y << " outside " << w << " x " << h;
      }
    EXPECT_GT(changed, 0);
  }
}

TEST_F(TextUtf8, MarginsHoldWhatGlyphsDrawOutsideTheirBox) {
  // pxlDrawFont draws straight onto the surface, so its colour shows every
  // pixel the glyphs reach, italic slant and bars included; the mask of
  // pxlDrawTextUTF8 must not cut any of them off.
  struct Case {
    const char* what;
    int weight, italic, underline, strikeOut;
  };
  const Case cases[] = {
      {"italic", 400, 1, 0, 0},
      {"bold italic", 700, 1, 0, 0},
      {"underlined and struck out", 700, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The default face, slanted where it has no italic of its own; the
    // text ends in strokes that reach up to the right.
    pxlSetFont(kDefaultFace, c.weight, 128, 0x31, ANTIALIASED_QUALITY, c.italic, c.underline, c.strikeOut);
    const OwnedBitmap a = zt::filledSurface(160, 50, 0xFF000000), b = zt::filledSurface(160, 50, 0xFF000000);
    ASSERT_EQ(pxlDrawTextUTF8(a, "j/|WW", -28, 4, 6, 255, 255, 255), 1);
    ASSERT_EQ(pxlDrawFont(b, "j/|WW", -28, 4, 6, 255, 255, 255), 1);
    EXPECT_FALSE(zt::inkOf(a, 0xFF000000).empty());
    for (int i = 0; i < 160 * 50; ++i)
      ASSERT_EQ(zt::pixels(a)[i] & 0xFFFFFF, zt::pixels(b)[i] & 0xFFFFFF) << i;
  }
}

TEST_F(TextUtf8, OffSurfaceTextIsClippedOrDrawsNothing) {
  // Partly off: the pixels that remain are those of the same text drawn
  // wholly on a larger surface, shifted.
  const int w = 90, h = 40;
  const OwnedBitmap whole(pxlNew(w + 40, h + 40));
  ASSERT_EQ(pxlDrawTextUTF8(whole, "Ag\xE6\x97\xA5W", -24, 20, 20, 9, 99, 199), 1);
  struct Shift {
    int x, y;
  };
  for (const Shift sh : {Shift{-7, -5}, Shift{-20, 10}, Shift{70, 25}, Shift{40, -12}}) {
    const OwnedBitmap part(pxlNew(w, h));
    ASSERT_EQ(pxlDrawTextUTF8(part, "Ag\xE6\x97\xA5W", -24, sh.x, sh.y, 9, 99, 199), 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int wx = x - sh.x + 20, wy = y - sh.y + 20;
        const bool inWhole = wx >= 0 && wx < w + 40 && wy >= 0 && wy < h + 40;
        ASSERT_EQ(zt::pixelAt(part, x, y), inWhole ? zt::pixelAt(whole, wx, wy) : 0u)
            << sh.x << "," << sh.y << " at " << x << "," << y;
      }
  }
  // Wholly off, however far: done, nothing drawn.
  struct Place {
    int x, y;
  };
  const Place places[] = {{-500, 0},          {0, -500},          {w + 1, 0},   {0, h},
                          {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, 0}, {0, INT_MAX}};
  for (const Place p : places) {
    const OwnedBitmap s = zt::filledSurface(w, h, 0x11223344);
    EXPECT_EQ(pxlDrawTextUTF8(s, "WWWW\xE6\x97\xA5", -24, p.x, p.y, 255, 255, 255), 1) << p.x << "," << p.y;
    EXPECT_TRUE(zt::inkOf(s, 0x11223344).empty()) << p.x << "," << p.y;
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(zt::pixels(s)[i], 0x11223344u);
  }
}

TEST_F(TextUtf8, NullAndEmptyText) {
  const OwnedBitmap s = zt::filledSurface(20, 20, 0x12345678);
  EXPECT_EQ(pxlDrawTextUTF8(s, nullptr, -16, 2, 2, 255, 0, 0), 1);
  EXPECT_EQ(pxlDrawTextUTF8(s, "", -16, 2, 2, 255, 0, 0), 1);
  for (int i = 0; i < 20 * 20; ++i) ASSERT_EQ(zt::pixels(s)[i], 0x12345678u);
  // 0 wide and the font's cell height high, as a character's box is.
  int hA = 0;
  ASSERT_EQ(pxlMeasureTextUTF8("A", -16, nullptr, &hA), 1);
  EXPECT_GE(hA, 16);
  for (auto measure : {pxlMeasureTextUTF8, pxlMeasureText}) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
      int w = -1, h = -1;
      EXPECT_EQ(measure(text, -16, &w, &h), 1);
      EXPECT_EQ(w, 0);
      EXPECT_EQ(h, hA);
      EXPECT_EQ(measure(text, -16, nullptr, nullptr), 1);
    }
  }
}

TEST_F(TextUtf8, RefusesWhatIsNoPixelSurface) {
  HBITMAP dib24 = zt::makeDib(16, 16, 24);
  const OwnedBitmap owned24(dib24);
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    const char* what;
    HBITMAP surface;
  } cases[] = {
      {"a null handle", nullptr},
      {"a 24-bit bitmap", dib24},
      {"a device context", reinterpret_cast<HBITMAP>(dc)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pxlDrawTextUTF8(c.surface, "abc", -16, 0, 0, 255, 255, 255), 0) << c.what;
    EXPECT_STRNE(zentilGetError(), "") << c.what;
  }
  DeleteDC(dc);
  // The 24-bit bitmap is untouched.
  const auto* bits = static_cast<const unsigned char*>(pxlGetBits(dib24));
  for (int i = 0; i < 16 * 16 * 3; ++i) ASSERT_EQ(bits[i], 0) << i;
}

TEST_F(TextUtf8, DrawsOnASurfaceTheCallersDcHolds) {
  // The surface is written directly, never selected, so a DC of the
  // caller's that holds it does not stop the drawing.
  const OwnedBitmap s(pxlNew(60, 30));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, s);
  EXPECT_EQ(pxlDrawTextUTF8(s, "Hi", -20, 2, 2, 255, 255, 255), 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_FALSE(zt::inkOf(s, 0).empty());
}

TEST_F(TextUtf8, UsesTheFontRecord) {
  // A non-antialiased font gives coverage 0 or 255 only; the record's
  // weight shows as wider text.
  pxlSetFont("", 400, 0, 0, NONANTIALIASED_QUALITY, 0, 0, 0);
  const std::vector<uint32_t> cover = coverageOf("Sow Ag", -20, 2, 2, 90, 30);
  int solid = 0;
  for (uint32_t c : cover) {
    ASSERT_TRUE(c == 0 || c == 255) << c;
    solid += c == 255;
  }
  EXPECT_GT(solid, 30);
  int thin = 0, bold = 0;
  ASSERT_EQ(pxlMeasureTextUTF8("Sow Ag", -20, &thin, nullptr), 1);
  pxlSetFont("", 900, 0, 0, NONANTIALIASED_QUALITY, 0, 0, 0);
  const std::vector<uint32_t> heavy = coverageOf("Sow Ag", -20, 2, 2, 90, 30);
  ASSERT_EQ(pxlMeasureTextUTF8("Sow Ag", -20, &bold, nullptr), 1);
  EXPECT_GE(bold, thin);
  int heavySolid = 0;
  for (uint32_t c : heavy) heavySolid += c == 255;
  EXPECT_GT(heavySolid, solid);
}

}  // namespace

namespace {

// Heights within +-2048 are drawn and measured on every target; beyond it
// the extensions refuse (0, nothing drawn, sizes 0) on every target alike,
// where the platforms would disagree (one draws nothing, one draws small).
TEST_F(TextUtf8, HeightsBeyond2048AreRefusedAlike) {
  for (int height : {2048, -2048}) {
    int w = 0, h = 0;
    EXPECT_EQ(pxlMeasureTextUTF8("ab", height, &w, &h), 1) << height;
    EXPECT_GT(w, 0) << height;
    EXPECT_GE(h, 2048 * 3 / 4) << height;
    const OwnedBitmap s = zt::filledSurface(64, 64, 0xFF000000);
    EXPECT_EQ(pxlDrawTextUTF8(s, "\xE2\x96\xA0", height, -100, -100, 255, 255, 255), 1) << height;
  }
  for (int height : {2049, -2049, 5000, -5000, INT_MAX, INT_MIN}) {
    for (auto measure : {pxlMeasureTextUTF8, pxlMeasureText}) {
      int w = -1, h = -1;
      EXPECT_EQ(measure("ab", height, &w, &h), 0) << height;
      EXPECT_EQ(w, 0) << height;
      EXPECT_EQ(h, 0) << height;
      EXPECT_NE(std::strstr(zentilGetError(), "font height"), nullptr) << zentilGetError();
    }
    const OwnedBitmap s = zt::filledSurface(64, 64, 0x11223344);
    EXPECT_EQ(pxlDrawTextUTF8(s, "ab", height, 0, 0, 255, 255, 255), 0) << height;
    EXPECT_NE(std::strstr(zentilGetError(), "font height"), nullptr) << zentilGetError();
    for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(zt::pixels(s)[i], 0x11223344u) << height;
  }
}

}  // namespace

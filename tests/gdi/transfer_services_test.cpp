// What StretchBlt, TransparentBlt and AlphaBlend do, as the real services
// were seen to do it. These run against the real services on Windows and
// against the stand-in elsewhere, so the stand-in is held to the services.
#include <string>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

using zt::SelectedDc;

enum class Call { Stretch, Transparent, Alpha };

// One transfer between a source whose pixels are given and a destination
// filled with `fill`; returns the destination's pixels.
struct Transfer {
  Call call = Call::Stretch;
  int mode = 0;  // stretch mode of the destination DC, 0 to keep the default
  int sw0 = 1, sh0 = 1, dw0 = 1, dh0 = 1;
  uint32_t fill = 0xEEEEEEEE;
  BYTE opacity = 255;
  COLORREF key = RGB(1, 2, 3);

  std::vector<uint32_t> operator()(const std::vector<uint32_t>& source, int dx, int dy, int dw, int dh,
                                   int sx, int sy, int sw, int sh, BOOL* result = nullptr) const {
    OwnedBitmap src(pxlNew(sw0, sh0));
    for (int i = 0; i < sw0 * sh0; ++i) zt::pixels(src)[i] = source[size_t(i)];
    OwnedBitmap dst(zt::filledSurface(dw0, dh0, fill));
    BOOL r;
    {
      SelectedDc d(dst), s(src);
      if (mode) SetStretchBltMode(d.dc, mode);
      const BLENDFUNCTION blend = {AC_SRC_OVER, 0, opacity, 0};
      switch (call) {
        case Call::Stretch: r = StretchBlt(d.dc, dx, dy, dw, dh, s.dc, sx, sy, sw, sh, SRCCOPY); break;
        case Call::Transparent: r = TransparentBlt(d.dc, dx, dy, dw, dh, s.dc, sx, sy, sw, sh, key); break;
        default: r = AlphaBlend(d.dc, dx, dy, dw, dh, s.dc, sx, sy, sw, sh, blend); break;
      }
    }
    if (result) *result = r;
    return std::vector<uint32_t>(zt::pixels(dst), zt::pixels(dst) + size_t(dw0) * dh0);
  }
};

std::vector<uint32_t> numbered(int n) {
  std::vector<uint32_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = uint32_t(i);
  return v;
}

// Which source index each destination pixel took (-1: untouched).
std::string indices(const std::vector<uint32_t>& px) {
  std::string s;
  for (uint32_t v : px) {
    if (!s.empty()) s.push_back(' ');
    s.append(v == 0xEEEEEEEE ? std::string("-") : std::to_string(v));
  }
  return s;
}

// Enlarging takes the source pixel under each destination pixel's centre (a
// centre on a boundary goes to the lower pixel); shrinking in COLORONCOLOR
// keeps the last column of the pixels that fall together, and onto one
// pixel it leaves the last source column out.
TEST(StretchBlt, SamplesColumnsByTheirCentres) {
  struct Case {
    int sx, sw, dx, dw;
    const char* expected;
  };
  const Case cases[] = {
      {0, 3, 0, 7, "0 0 1 1 1 2 2 - -"},
      {0, 2, 0, 3, "0 0 1 - - - - - -"},
      {0, 5, 0, 8, "0 0 1 2 2 3 4 4 -"},
      {0, 4, 1, 4, "- 0 1 2 3 - - - -"},
      {0, 7, 0, 3, "1 4 6 - - - - - -"},
      {0, 8, 0, 5, "1 2 4 5 7 - - - -"},
      {0, 5, 0, 1, "3 - - - - - - - -"},
      {2, 7, 0, 2, "5 8 - - - - - - -"},
      // Mirrored: a negative extent counts from its corner to the left.
      {0, 3, 6, -7, "2 2 1 1 1 0 0 - -"},
      {6, -7, 0, 3, "5 2 0 - - - - - -"},
      {4, -5, 0, 1, "0 - - - - - - - -"},  // mirrored onto one pixel keeps the last
      {2, -3, 4, -3, "- - 0 1 2 - - - -"},
      // Clipped to both bitmaps, the sampling stays that of the whole rectangle.
      {0, 4, -3, 8, "1 2 2 3 3 - - - -"},
      {0, 16, -5, 10, "9 10 12 13 15 - - - -"},
      {-1, 5, 0, 3, "0 1 3 - - - - - -"},
      {13, 5, 0, 3, "14 15 - - - - - - -"},
      {0, 3, 5, 8, "- - - - - 0 0 0 1"},
  };
  Transfer run;
  run.mode = COLORONCOLOR;
  run.sw0 = 16;
  run.dw0 = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sx " << c.sx << " sw " << c.sw << " dx " << c.dx << " dw " << c.dw);
    EXPECT_EQ(indices(run(numbered(16), c.dx, 0, c.dw, 1, c.sx, 0, c.sw, 1)), c.expected);
  }
}

// Rows sample as columns do, but shrinking in COLORONCOLOR keeps the first
// row of those that fall together.
TEST(StretchBlt, SamplesRowsByTheirCentresKeepingTheFirst) {
  struct Case {
    int sh, dh;
    const char* expected;
  };
  const Case cases[] = {{7, 3, "0 2 5 -"}, {8, 3, "0 3 5 -"}, {3, 4, "0 1 1 2"}, {5, 1, "0 - - -"}};
  Transfer run;
  run.mode = COLORONCOLOR;
  run.sh0 = 8;
  run.dh0 = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sh << " rows onto " << c.dh);
    EXPECT_EQ(indices(run(numbered(8), 0, 0, 1, c.dh, 0, 0, 1, c.sh)), c.expected);
  }
}

// BLACKONWHITE ANDs and WHITEONBLACK ORs the pixels that fall together.
// Source pixel i has every bit set but bit i, so the result names the group.
TEST(StretchBlt, TheStretchModeCombinesThePixelsThatFallTogether) {
  struct Case {
    int sx, sw, dw;
    std::vector<std::vector<int>> groups;
  };
  const Case cases[] = {
      {0, 7, 3, {{0, 1}, {2, 3, 4}, {5, 6}}},
      {0, 9, 4, {{0, 1}, {2, 3, 4}, {5, 6}, {7, 8}}},
      {0, 5, 1, {{0, 1, 2, 3}}},  // onto one pixel, the last left out
      {4, -5, 1, {{4, 3, 2, 1, 0}}},
      {-2, 6, 2, {{0}, {1, 2, 3}}},  // only pixels inside the source
  };
  std::vector<uint32_t> src(16);
  for (int i = 0; i < 16; ++i) src[size_t(i)] = ~(1u << i);
  for (const int mode : {BLACKONWHITE, WHITEONBLACK}) {
    Transfer run;
    run.mode = mode;
    run.sw0 = 16;
    run.dw0 = 4;
    run.fill = mode == BLACKONWHITE ? 0xEEEEEEEE : 0;
    std::vector<uint32_t> source = src;
    if (mode == WHITEONBLACK)
      for (uint32_t& v : source) v = ~v;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << " sx " << c.sx << " sw " << c.sw << " dw " << c.dw);
      const std::vector<uint32_t> px = run(source, 0, 0, c.dw, 1, c.sx, 0, c.sw, 1);
      for (size_t k = 0; k < c.groups.size(); ++k) {
        uint32_t want = mode == BLACKONWHITE ? 0xFFFFFFFFu : 0u;
        for (int i : c.groups[k])
          want = mode == BLACKONWHITE ? want & src[size_t(i)] : want | ~src[size_t(i)];
        EXPECT_EQ(px[k], want) << k;
      }
    }
  }
}

TEST(StretchBlt, ASizeOfZeroDrawsNothing) {
  struct Case {
    int dw, dh, sw, sh;
  };
  Transfer run;
  run.sw0 = run.sh0 = run.dw0 = run.dh0 = 2;
  for (const Case c : {Case{0, 2, 2, 2}, {2, 0, 2, 2}, {2, 2, 0, 2}, {2, 2, 2, 0}, {0, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.dw << " " << c.dh << " " << c.sw << " " << c.sh);
    EXPECT_EQ(indices(run(numbered(4), 0, 0, c.dw, c.dh, 0, 0, c.sw, c.sh)), "- - - -");
  }
}

// A destination DC's stretch mode plays no part in TransparentBlt: it
// stretches as in BLACKONWHITE and keys what the stretch gave.
TEST(TransparentBlt, ScalesAsBlackOnWhiteAndKeysAfterScaling) {
  const uint32_t key = 0x00FF00FF;  // alpha 0: Wine compares the whole word
  const std::vector<uint32_t> src = {key, 0x00FFFFFF, key, 0x00FF0000, 0x00123456, 0x00FFFFFF};
  for (const int mode : {0, COLORONCOLOR}) {
    SCOPED_TRACE(mode);
    Transfer run;
    run.call = Call::Transparent;
    run.mode = mode;
    run.sw0 = 6;
    run.dw0 = 3;
    run.key = RGB(255, 0, 255);
    // pairs (0, 1), (2, 3), (4, 5): key & white is the key, key & red is red
    const std::vector<uint32_t> px = run(src, 0, 0, 3, 1, 0, 0, 6, 1);
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xEEEEEEu);  // Wine writes alpha 0 over the destination rectangle
    EXPECT_EQ(px[1] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(px[2] & 0xFFFFFF, 0x123456u);
  }
}

TEST(TransparentBlt, RefusesNegativeSizes) {
  struct Case {
    int dw, dh, sw, sh;
  };
  Transfer run;
  run.call = Call::Transparent;
  run.sw0 = run.sh0 = run.dw0 = run.dh0 = 3;
  for (const Case c : {Case{-2, 2, 2, 2}, {2, -2, 2, 2}, {2, 2, -2, 2}, {2, 2, 2, -2}, {-2, 2, -2, 2}}) {
    SCOPED_TRACE(testing::Message() << c.dw << " " << c.dh << " " << c.sw << " " << c.sh);
    BOOL r = TRUE;
    const std::vector<uint32_t> px = run(numbered(9), 2, 2, c.dw, c.dh, 2, 2, c.sw, c.sh, &r);
    EXPECT_FALSE(r);
    for (uint32_t v : px) EXPECT_EQ(v, 0xEEEEEEEEu);
  }
}

// Every channel, alpha included: (s * a + d * (255 - a) + 127) / 255, for
// every pair of source and destination bytes.
TEST(AlphaBlend, RoundsEveryChannelOfEveryPair) {
  OwnedBitmap src(pxlNew(256, 256));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) zt::setPixel(src, x, y, uint32_t(x) * 0x01010101u);
  OwnedBitmap dst(pxlNew(256, 256));
  for (const int a : {1, 2, 44, 127, 128, 200, 254, 255}) {
    SCOPED_TRACE(a);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) zt::setPixel(dst, x, y, uint32_t(y) * 0x01010101u);
    {
      SelectedDc d(dst), s(src);
      const BLENDFUNCTION blend = {AC_SRC_OVER, 0, BYTE(a), 0};
      ASSERT_TRUE(AlphaBlend(d.dc, 0, 0, 256, 256, s.dc, 0, 0, 256, 256, blend));
    }
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const uint32_t want = (uint32_t(x) * a + uint32_t(y) * (255 - a) + 127) / 255;
        ASSERT_EQ(zt::pixelAt(dst, x, y), want * 0x01010101u) << "source " << x << ", destination " << y;
      }
  }
}

TEST(AlphaBlend, RefusesNegativeSizesAndSourcesOutsideTheSource) {
  struct Case {
    const char* name;
    int sx, sy, sw, sh, dw, dh;
    BOOL expected;
  };
  const Case cases[] = {
      {"inside", 1, 1, 3, 3, 3, 3, TRUE},
      {"touching the right edge", 3, 0, 3, 2, 3, 3, TRUE},
      {"whole source", 0, 0, 6, 5, 3, 3, TRUE},
      {"negative source width", 4, 1, -3, 3, 3, 3, FALSE},
      {"negative source height", 1, 4, 3, -3, 3, 3, FALSE},
      {"negative destination width", 1, 1, 3, 3, -3, 3, FALSE},
      {"negative destination height", 1, 1, 3, 3, 3, -3, FALSE},
      {"left of the source", -1, 1, 3, 3, 3, 3, FALSE},
      {"above the source", 1, -1, 3, 3, 3, 3, FALSE},
      {"past the right edge", 4, 1, 3, 3, 3, 3, FALSE},
      {"past the bottom edge", 1, 3, 3, 3, 3, 3, FALSE},
      {"width 0 at the edge", 6, 0, 0, 3, 3, 3, TRUE},
      {"width 0 beyond the edge", 7, 0, 0, 3, 3, 3, FALSE},
      {"width 0 left of the source", -1, 0, 0, 3, 3, 3, FALSE},
      {"destination size 0", 1, 1, 3, 3, 0, 3, TRUE},
  };
  Transfer run;
  run.call = Call::Alpha;
  run.sw0 = 6;
  run.sh0 = 5;
  run.dw0 = run.dh0 = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BOOL r = !c.expected;
    const std::vector<uint32_t> px =
        run(std::vector<uint32_t>(30, 0x01020304), 0, 0, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, &r);
    EXPECT_EQ(r, c.expected);
    if (!c.expected || c.sw == 0 || c.dw == 0) {
      for (uint32_t v : px) EXPECT_EQ(v, 0xEEEEEEEEu);
    }
  }
}

// Scaled, AlphaBlend samples as StretchBlt does in COLORONCOLOR, whatever
// the DC's stretch mode, but onto one pixel it keeps the last source column.
TEST(AlphaBlend, ScalesAsColorOnColor) {
  struct Case {
    int sw, dw;
    const char* expected;
  };
  const Case cases[] = {{7, 3, "1 4 6 -"}, {5, 1, "4 - - -"}, {2, 1, "1 - - -"}, {3, 4, "0 1 1 2"}};
  Transfer run;
  run.call = Call::Alpha;
  run.sw0 = 8;
  run.dw0 = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << " onto " << c.dw);
    EXPECT_EQ(indices(run(numbered(8), 0, 0, c.dw, 1, 0, 0, c.sw, 1)), c.expected);
  }
}

// A source without alpha channel counts as alpha 255; per-pixel alpha needs
// a 32-bit source.
TEST(AlphaBlend, ASourceWithoutAlphaIsOpaque) {
  OwnedBitmap rgb(zt::makeDib(2, -2, 24));
  for (int i = 0; i < 4; ++i) zt::setRawPixel(rgb, i % 2, i / 2, 0x102030);
  OwnedBitmap dst(zt::filledSurface(2, 2, 0x40C0A080));
  SelectedDc d(dst), s(rgb);
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(d.dc, 0, 0, 2, 2, s.dc, 0, 0, 2, 2, blend));
  // alpha (255 * 128 + 64 * 127 + 127) / 255 = 160, red (16 * 128 + 192 * 127 + 127) / 255 = 104
  EXPECT_EQ(zt::pixelAt(dst, 1, 1), 0xA0686058u);
  blend.AlphaFormat = AC_SRC_ALPHA;
  EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 2, 2, s.dc, 0, 0, 2, 2, blend));
  EXPECT_EQ(zt::pixelAt(dst, 1, 1), 0xA0686058u);
}

// Per-pixel alpha on a premultiplied source (every colour at most its
// alpha): s' = (s * a + 127) / 255 for every channel, then
// d = s' + (d * (255 - alpha') + 127) / 255.
TEST(AlphaBlend, PerPixelAlphaOnAPremultipliedSource) {
  OwnedBitmap src(pxlNew(256, 1));
  OwnedBitmap dst(pxlNew(256, 1));
  for (const int sca : {255, 128, 77}) {
    for (const uint32_t d : {0u, 1u, 100u, 128u, 254u, 255u}) {
      for (const uint32_t alpha : {0u, 1u, 2u, 127u, 128u, 200u, 254u, 255u}) {
        SCOPED_TRACE(testing::Message()
                     << "constant " << sca << ", destination " << d << ", alpha " << alpha);
        for (uint32_t c = 0; c < 256; ++c) {
          const uint32_t v = c <= alpha ? c : alpha;
          zt::setPixel(src, int(c), 0, alpha << 24 | v << 16 | v << 8 | v);
          zt::setPixel(dst, int(c), 0, d * 0x01010101u);
        }
        {
          SelectedDc dd(dst), ss(src);
          const BLENDFUNCTION blend = {AC_SRC_OVER, 0, BYTE(sca), AC_SRC_ALPHA};
          ASSERT_TRUE(AlphaBlend(dd.dc, 0, 0, 256, 1, ss.dc, 0, 0, 256, 1, blend));
        }
        const uint32_t a2 = (alpha * uint32_t(sca) + 127) / 255;
        for (uint32_t c = 0; c < 256; ++c) {
          const uint32_t v = c <= alpha ? c : alpha;
          const uint32_t v2 = (v * uint32_t(sca) + 127) / 255;
          const uint32_t keep = (d * (255 - a2) + 127) / 255;
          ASSERT_EQ(zt::pixelAt(dst, int(c), 0), (a2 + keep) << 24 | (v2 + keep) * 0x010101u) << c;
        }
      }
    }
  }
}

// Within one bitmap, a scaled copy reads the source as it was before the
// copy began, even where the rectangles overlap.
TEST(StretchBlt, WithinOneBitmapReadsTheSourceAsItWas) {
  OwnedBitmap s(pxlNew(8, 1));
  for (int x = 0; x < 8; ++x) zt::setPixel(s, x, 0, uint32_t(x));
  {
    SelectedDc d(s);
    SetStretchBltMode(d.dc, COLORONCOLOR);
    StretchBlt(d.dc, 0, 0, 8, 1, d.dc, 0, 0, 4, 1, SRCCOPY);
  }
  std::vector<uint32_t> px(zt::pixels(s), zt::pixels(s) + 8);
  EXPECT_EQ(indices(px), "0 0 1 1 2 2 3 3");
}

// Onto a 24-bit destination the transfers give the colours that they give
// onto a 32-bit one.
TEST(Transfers, OntoA24BitDestination) {
  OwnedBitmap src(pxlNew(4, 2));
  const uint32_t colours[8] = {0x00FF00FF, 0x80102030, 0x00405060, 0xFFFFFFFF,
                               0x00000000, 0x7F7F7F7F, 0x00FF00FF, 0x00ABCDEF};
  for (int i = 0; i < 8; ++i) zt::setPixel(src, i % 4, i / 4, colours[i]);
  for (const Call call : {Call::Stretch, Call::Transparent, Call::Alpha}) {
    SCOPED_TRACE(int(call));
    OwnedBitmap wide(zt::filledSurface(6, 3, 0x00332211));
    OwnedBitmap rgb(zt::makeDib(6, -3, 24));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) zt::setRawPixel(rgb, x, y, 0x332211);
    for (HBITMAP dst : {wide.get(), rgb.get()}) {
      SelectedDc d(dst), s(src);
      const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 100, 0};
      switch (call) {
        case Call::Stretch: StretchBlt(d.dc, 0, 0, 6, 3, s.dc, 0, 0, 4, 2, SRCCOPY); break;
        case Call::Transparent: TransparentBlt(d.dc, 0, 0, 6, 3, s.dc, 0, 0, 4, 2, RGB(255, 0, 255)); break;
        default: AlphaBlend(d.dc, 0, 0, 6, 3, s.dc, 0, 0, 4, 2, blend); break;
      }
    }
    const auto* row = static_cast<const uint8_t*>(pxlGetBits(rgb));
    BITMAP bm = {};
    GetObjectA(rgb, sizeof bm, &bm);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) {
        const uint8_t* p = row + y * bm.bmWidthBytes + 3 * x;
        const uint32_t got = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        EXPECT_EQ(got, zt::pixelAt(wide, x, y) & 0xFFFFFF) << x << "," << y;
      }
  }
}

}  // namespace

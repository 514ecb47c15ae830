// Every pixel that pxlDrawTextUTF8 and pxlDrawFont draw, held to checksums
// of what they drew before their compositing was made faster: a table of
// texts, fonts, heights, colours and places (clipped at each edge) over
// clear, opaque, half-transparent and mixed surfaces. The checksums are of
// the stand-in with the fonts the setup script installs, so the test runs
// where the stand-in draws.
#include <gtest/gtest.h>
#include <zentil.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

constexpr char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
constexpr int kW = 96, kH = 40;

struct Font {
  int weight, quality, italic;
};
constexpr Font kFonts[] = {{700, 4, 0}, {400, 3, 0}, {400, 4, 1}};
constexpr int kHeights[] = {-16, 12, -23};
struct Place {
  int x, y;
};
// Inside, and across the left, top, right and bottom edges.
constexpr Place kPlaces[] = {{3, 6}, {-9, 4}, {2, -7}, {kW - 30, 5}, {4, kH - 9}};
struct Colour {
  int r, g, b;
};
constexpr Colour kColours[] = {{255, 255, 255}, {200, 100, 31}};

using TextCall = int(ZENTIL_CALL*)(HBITMAP, const char*, int, int, int, int, int, int);

// One checksum over every font, height, place and colour of a text drawn by
// `draw` over background `kind`.
uint64_t drawAll(TextCall draw, const char* text, int kind) {
  uint64_t h = 0xCBF29CE484222325ull;
  zt::OwnedBitmap s(pxlNew(kW, kH));
  for (const Font& f : kFonts) {
    pxlSetFont(kGothic, f.weight, 128, 0x31, f.quality, f.italic, 0, 0);
    for (int height : kHeights)
      for (const Place& at : kPlaces)
        for (const Colour& c : kColours) {
          zt::fillBackground(s, zt::Background(kind), 17);
          EXPECT_EQ(draw(s, text, height, at.x, at.y, c.r, c.g, c.b), 1);
          h = zt::pixelChecksum(s, h);
        }
  }
  pxlSetFont(kGothic, 700, 128, 0x31, 4, 0, 0, 0);
  return h;
}

struct Case {
  const char* what;
  bool utf8;  // pxlDrawTextUTF8, else pxlDrawFont (Shift-JIS)
  const char* text;
  uint64_t sums[4];  // clear, opaque, half, mixed; the same for both calls, which draw alike
};

const Case kCases[] = {
    {"ASCII, UTF-8",
     true,
     "Score 012345 Lv 99 !",
     {0x92ab7366917b89c5u, 0x041c979ba4cb7785u, 0xabd621fcdaeb3e07u, 0xa35047222a4eb6f2u}},
    {"Japanese, UTF-8",
     true,
     "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE3\x80\x81\xE4\xB8\x96"
     "\xE7\x95\x8C\xE3\x80\x82"
     "Ag",
     {0x31af2df1857ed335u, 0x8b09c8dc487ca4d7u, 0x252ea65631cd191cu, 0xedbddd107587a361u}},
    {"ASCII, Shift-JIS",
     false,
     "Score 012345 Lv 99 !",
     {0x92ab7366917b89c5u, 0x041c979ba4cb7785u, 0xabd621fcdaeb3e07u, 0xa35047222a4eb6f2u}},
    {"Japanese, Shift-JIS",
     false,
     "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45\x81\x42"
     "Ag",
     {0x31af2df1857ed335u, 0x8b09c8dc487ca4d7u, 0x252ea65631cd191cu, 0xedbddd107587a361u}},
};

TEST(TextPixels, EveryPixelAsBeforeOverEveryBackground) {
#if defined(_WIN32)
  GTEST_SKIP() << "the checksums are of the stand-in's drawing";
#endif
  for (const Case& c : kCases) {
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(std::string(c.what) + ", background " + std::to_string(kind));
      const uint64_t got = drawAll(c.utf8 ? pxlDrawTextUTF8 : pxlDrawFont, c.text, kind);
      EXPECT_EQ(got, c.sums[kind]) << std::hex << "0x" << got;
    }
  }
}

}  // namespace

// Every pixel that pxlDrawTextBox draws, held to checksums of what it drew
// before its outline and compositing were made faster: a table of styles
// (outlines thin and wide, translucent layers, shadows with and without an
// outline), alignments and boxes clipped at each edge of the surface, over
// clear, opaque and mixed surfaces. The checksums are of the stand-in with
// the fonts the setup script installs, so the test runs where the stand-in
// draws.
#include <gtest/gtest.h>
#include <zentil.h>

#include <cstdint>
#include <string>

#include "test_support.h"

namespace {

constexpr int kW = 160, kH = 72;
constexpr zt::Background kBackgrounds[] = {zt::Background::kClear, zt::Background::kOpaque,
                                           zt::Background::kSeeded};

// English words, Japanese prose with its punctuation and a line feed.
constexpr char kText[] =
    "Hello, traveller. \xE3\x80\x8C\xE6\x97\x85\xE3\x81\xAE\xE4\xBA\xBA\xE3\x81\x8B\xE3\x80\x82\xE3\x80\x8D\n"
    "Rest here tonight, the inn is warm. \xE3\x82\x88\xE3\x81\x8F\xE6\x9D\xA5\xE3\x81\x9F\xE3\x80\x82";

struct Box {
  int x, y, w, h;
};
// Inside, and across the left, top, right and bottom edges.
constexpr Box kBoxes[] = {
    {4, 3, 150, 66}, {-23, 5, 140, 60}, {6, -17, 148, 70}, {70, 2, 130, 64}, {3, 40, 150, 50}};

struct Case {
  const char* what;
  ZentilTextStyle style;
  uint64_t sum;  // over every box and background
};

// height, color, outlineColor, outlineWidth, shadowColor, shadowX, shadowY, lineSpacing, flags, reserved
const Case kCases[] = {
    {"plain", {-16, 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, 0, 0}, 0xab7ca67294f48cf4u},
    {"outline 1", {-16, 0xFFFFFFFFu, 0xFF000000u, 1, 0, 0, 0, 0, 0, 0}, 0x936ad53ac8d51a6eu},
    {"outline 2, centred",
     {-16, 0xFFFFFFFFu, 0xFF102030u, 2, 0, 0, 0, 0, ZENTIL_ALIGN_CENTER, 0},
     0x23ff2f003588f1adu},
    {"outline 3, right, bottom",
     {-16, 0xFFE0C040u, 0xFF000000u, 3, 0, 0, 0, 2, ZENTIL_ALIGN_RIGHT | ZENTIL_VALIGN_BOTTOM, 0},
     0xc677638dfb7f9e3eu},
    {"outline 7, translucent, middle",
     {-14, 0xC0FFFFFFu, 0x80400000u, 7, 0, 0, 0, -2, ZENTIL_VALIGN_MIDDLE, 0},
     0x94ebe9a84abafa60u},
    {"outline 15", {12, 0xFFFFFFFFu, 0xFF0000FFu, 15, 0, 0, 0, 0, 0, 0}, 0x8ed437eda3f21389u},
    {"shadow only", {-16, 0xFFFFFFFFu, 0, 0, 0xA0000000u, 2, 3, 0, 0, 0}, 0x529204a16e586478u},
    {"shadow under outline",
     {-16, 0xFFFFFFFFu, 0xFF000000u, 2, 0x80000000u, -3, 2, 1, ZENTIL_ALIGN_CENTER | ZENTIL_VALIGN_MIDDLE, 0},
     0x417973568454ec14u},
    {"invisible outline under a shadow",
     {-18, 0x80FFFFFFu, 0x00FF0000u, 4, 0xFF303030u, 4, -4, 0, 0, 0},
     0xcaeea366ab2b33bbu},
    {"large, outline 5",
     {-28, 0xFFFFFFFFu, 0xFF000000u, 5, 0, 0, 0, 0, ZENTIL_ALIGN_RIGHT, 0},
     0xae6e2c331b50f1ffu},
};

TEST(TextBoxPixels, EveryPixelAsBeforeOverEveryBackground) {
#if defined(_WIN32)
  GTEST_SKIP() << "the checksums are of the stand-in's drawing";
#endif
  zt::OwnedBitmap s(pxlNew(kW, kH));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    uint64_t h = 0xCBF29CE484222325ull;
    for (const Box& b : kBoxes)
      for (int kind = 0; kind < 3; ++kind) {
        zt::fillBackground(s, kBackgrounds[kind], 23);
        EXPECT_GE(pxlDrawTextBox(s, b.x, b.y, b.w, b.h, kText, &c.style), 0) << zentilGetError();
        h = zt::pixelChecksum(s, h);
      }
    EXPECT_EQ(h, c.sum) << std::hex << "0x" << h;
  }
}

}  // namespace

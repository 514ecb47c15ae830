// pxlDraw32Batch against the same pxlDraw32 calls one by one.
#include <gtest/gtest.h>
#include <zentil.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

// The count comes from a alone, so b must hold at least as many pixels. Callers pass a surface and
// its copy, which have the same size.
bool samePixels(HBITMAP a, HBITMAP b) {
  const int n = pxlGetWidth(a) * pxlGetHeight(a);
  return std::equal(zt::pixels(a), zt::pixels(a) + n, zt::pixels(b));
}

// Sprites that overlap each other, hang over every edge, take the full-size
// default (w or h of 0 or less), carry opacities whose low byte is 0 or
// 255, and lie wholly outside.
std::vector<ZentilSprite> scatteredSprites(uint64_t seed, int count) {
  zt::Rng rng(seed);
  std::vector<ZentilSprite> sprites;
  for (int i = 0; i < count; ++i) {
    ZentilSprite s;
    // Each remainder becomes an int before the offset is taken off, so results can go below zero:
    // destX runs from -30 to 89 and destY from -30 to 69, against a 90 x 70 destination.
    s.destX = int(rng.next() % 120) - 30;
    s.destY = int(rng.next() % 100) - 30;
    s.srcX = int(rng.next() % 80) - 10;
    s.srcY = int(rng.next() % 80) - 10;
    // Sizes run from -4 to 35, so remainders 0 to 4 give the full-size default.
    s.width = int(rng.next() % 40) - 4;
    s.height = int(rng.next() % 40) - 4;
    const int opacities[] = {255, 128, 1, 0, 256, 511, -1, 77};
    s.opacity = opacities[rng.next() % 8];
    sprites.push_back(s);
  }
  return sprites;
}

TEST(Draw32Batch, GivesThePixelsOfOneCallPerSprite) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const OwnedBitmap sheet = zt::spriteLikeSurface(64, 64, seed);
    const OwnedBitmap single = zt::spriteLikeSurface(90, 70, seed + 100);
    // The copy has to be taken before the loop draws on single, so that both start from the same
    // pixels.
    const OwnedBitmap batch = zt::copyOfSurface(single);
    const std::vector<ZentilSprite> sprites = scatteredSprites(seed, 200);
    for (const ZentilSprite& s : sprites)
      pxlDraw32(single, s.destX, s.destY, sheet, s.srcX, s.srcY, s.width, s.height, s.opacity);
    ASSERT_EQ(pxlDraw32Batch(batch, sheet, sprites.data(), int(sprites.size())), 1);
    EXPECT_TRUE(samePixels(single, batch)) << "seed " << seed;
  }
}

// Order matters here: a sprite may read pixels that an earlier one changed. A batch that read from
// a snapshot of the source, or reordered its sprites, could differ from the single calls.
TEST(Draw32Batch, OntoItsOwnSourceReadsWhatEarlierSpritesWrote) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const OwnedBitmap single = zt::spriteLikeSurface(90, 70, seed);
    const OwnedBitmap batch = zt::copyOfSurface(single);
    const std::vector<ZentilSprite> sprites = scatteredSprites(seed + 50, 100);
    for (const ZentilSprite& s : sprites)
      pxlDraw32(single, s.destX, s.destY, single, s.srcX, s.srcY, s.width, s.height, s.opacity);
    ASSERT_EQ(pxlDraw32Batch(batch, batch, sprites.data(), int(sprites.size())), 1);
    EXPECT_TRUE(samePixels(single, batch)) << "seed " << seed;
  }
}

TEST(Draw32Batch, RefusesWithoutDrawing) {
  const OwnedBitmap dest = zt::filledSurface(8, 8, 0xFF102030);
  const OwnedBitmap src = zt::filledSurface(8, 8, 0xFFFFFFFF);
  // Zero width and height mean full size, so this sprite would cover dest with opaque white if a
  // call drew it. Pixel (3, 3) would then no longer be 0xFF102030.
  const ZentilSprite one = {0, 0, 0, 0, 0, 0, 255};
  // A live handle of the wrong kind, to be refused as src although it is not null.
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    const char* what;
    HBITMAP dest, src;
    const ZentilSprite* sprites;
    int count;
    int result;
    const char* reason;  // a part of the reason the refusal must give
  } cases[] = {
      {"null dest", nullptr, src, &one, 1, 0, "dest"},
      {"null src", dest, nullptr, &one, 1, 0, "src"},
      {"a device context as src", dest, reinterpret_cast<HBITMAP>(dc), &one, 1, 0, "src"},
      {"null sprites", dest, src, nullptr, 1, 0, "null array"},
      {"negative count", dest, src, &one, -1, 0, "negative"},
      {"negative count, no array", dest, src, nullptr, -5, 0, "negative"},
      {"no sprites at all", dest, src, nullptr, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pxlDraw32Batch(c.dest, c.src, c.sprites, c.count), c.result) << c.what;
    EXPECT_EQ(zt::pixelAt(dest, 3, 3), 0xFF102030u) << c.what;
    // The row with no sprites succeeds and has a null reason, which must not reach find().
    if (c.result == 0) {
      EXPECT_NE(std::string(zentilGetError()).find(c.reason), std::string::npos)
          << c.what << ": " << zentilGetError();
    }
  }
  DeleteDC(dc);
}

TEST(Draw32Batch, SpriteRecordIsSevenPlainInts) {
  // Seven 4-byte ints make 28 bytes, and opacity, the last, starts after six of them, at 24. A
  // new, wider or reordered field would change the layout callers pass in.
  EXPECT_EQ(sizeof(ZentilSprite), 28u);
  EXPECT_EQ(offsetof(ZentilSprite, opacity), 24u);
}

TEST(Version, MacrosAndCallAgree) {
  EXPECT_STREQ(zentilVersion(), ZENTIL_VERSION_STRING);
  // Builds the string from the three numbers, so that raising one without the other fails.
  const std::string composed = std::to_string(ZENTIL_VERSION_MAJOR) + "." +
                               std::to_string(ZENTIL_VERSION_MINOR) + "." +
                               std::to_string(ZENTIL_VERSION_PATCH);
  EXPECT_EQ(composed, ZENTIL_VERSION_STRING);
}

}  // namespace

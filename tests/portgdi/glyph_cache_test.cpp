// The stand-in's glyph caches: they let go of the least recently used
// glyphs rather than all of them, a call renders each of its characters at
// most once however many distinct ones it has, and a character that no
// installed face has is searched for once.
#include "glyph_cache.h"

#include <memory>
#include <string>

#include "../text/ink.h"
#include "test_support.h"

namespace {

using portgdi::GlyphCache;
using portgdi::GlyphImage;

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
  }
  s += char(0x80 | ((c >> 6) & 0x3F));
  s += char(0x80 | (c & 0x3F));
  return s;
}

// `count` consecutive characters from `first`, each once.
std::string run(char32_t first, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += utf8(first + char32_t(i));
  return s;
}

TEST(GlyphCaches, AFullCacheLetsGoOfTheLeastRecentlyUsed) {
  constexpr size_t kFull = 65536;  // one font's bound
  GlyphCache cache;
  GlyphCache::Spill spill;
  for (char32_t c = 0; c < kFull; ++c) cache.keep(c, std::make_shared<GlyphImage>(), c + 1, &spill);
  ASSERT_EQ(cache.size(), kFull);
  // The first kept, used again last of all, stays; the next oldest go.
  cache.find(0)->lastUse = kFull + 1;
  cache.keep(char32_t(kFull), std::make_shared<GlyphImage>(), kFull + 2, &spill);
  EXPECT_NE(cache.find(0), nullptr);
  EXPECT_NE(cache.find(char32_t(kFull)), nullptr);
  EXPECT_EQ(cache.find(1), nullptr);
  EXPECT_EQ(cache.find(kFull / 8), nullptr);
  EXPECT_NE(cache.find(kFull / 8 + 1), nullptr);
  EXPECT_NE(cache.find(char32_t(kFull - 1)), nullptr);
  EXPECT_EQ(cache.size(), kFull - kFull / 8 + 1);
  // None of them was the current call's, so nothing was spilled to it.
  EXPECT_TRUE(spill.empty());
}

TEST(GlyphCaches, ImagesOfTheCurrentCallThatGoAreHandedToIt) {
  GlyphCache cache;
  GlyphCache::Spill spill;
  for (char32_t c = 0; c < 65536; ++c) cache.keep(c, std::make_shared<GlyphImage>(), 7, &spill);
  cache.keep(70000, std::make_shared<GlyphImage>(), 7, &spill);
  EXPECT_EQ(spill.size(), 65536u / 8);
  for (const auto& [c, image] : spill) EXPECT_EQ(cache.find(c), nullptr);
}

// A line of more distinct characters than the caches once held (4,096) is
// rendered once when measured and drawn, and not again when drawn again.
TEST(GlyphCaches, ManyDistinctCharactersAreRenderedOncePerCall) {
  const int height = -13;  // a size no other test draws, so its cache starts empty
  const std::string line = run(0x4E00, 4200);
  const zt::OwnedBitmap s = zt::filledSurface(320, 40, 0xFF000000);
  const size_t before = portgdi::testing::charactersRendered();
  ASSERT_EQ(pxlDrawTextUTF8(s, line.c_str(), height, 0, 4, 255, 255, 255), 1);
  EXPECT_EQ(portgdi::testing::charactersRendered() - before, 4200u);
  const size_t second = portgdi::testing::charactersRendered();
  ASSERT_EQ(pxlDrawTextUTF8(s, line.c_str(), height, 0, 4, 255, 255, 255), 1);
  int w = 0;
  ASSERT_EQ(pxlMeasureTextUTF8(line.c_str(), height, &w, nullptr), 1);
  EXPECT_EQ(portgdi::testing::charactersRendered() - second, 0u);
  EXPECT_GT(w, 4200 * 10);
  EXPECT_FALSE(zt::inkOf(s, 0xFF000000).empty());
}

// Characters in a plane of private use that no installed face has: one
// search each, whatever the weight, the size or how often they are drawn.
TEST(GlyphCaches, ACharacterNoFaceHasIsSearchedForOnce) {
  const std::string text = run(0xFFF00, 40);
  const size_t before = portgdi::testing::fallbackSearches();
  int w = 0;
  ASSERT_EQ(pxlMeasureTextUTF8(text.c_str(), -15, &w, nullptr), 1);
  EXPECT_EQ(portgdi::testing::fallbackSearches() - before, 40u);
  const size_t searched = portgdi::testing::fallbackSearches();
  pxlSetFont("", 400, 0, 0, 4, 1, 0, 0);
  for (int height : {-15, -17, 20}) ASSERT_EQ(pxlMeasureTextUTF8(text.c_str(), height, &w, nullptr), 1);
  zt::restoreDefaultFont();
  ASSERT_EQ(pxlMeasureTextUTF8(text.c_str(), -19, &w, nullptr), 1);
  EXPECT_EQ(portgdi::testing::fallbackSearches() - searched, 0u);
  EXPECT_GT(w, 0);
}

// A character the chosen face lacks is drawn from an installed face that has
// it, at the same size: hiragana in DejaVu Sans as IPAGothic draws them,
// Georgian in IPAGothic as DejaVu Sans draws it (the same ink, wherever each
// face's baseline puts it), and neither as the missing-glyph image, which a
// character no installed face has (a private-use code point) still draws.
TEST(GlyphCaches, ACharacterTheFaceLacksComesFromAFaceThatHasIt) {
  struct Case {
    const char* text;  // one character, UTF-8
    const char* lacking;
    const char* having;
  };
  const Case cases[] = {
      {"\xE3\x81\x82", "DejaVu Sans", "IPAGothic"},  // U+3042 HIRAGANA LETTER A
      {"\xE1\x83\x90", "IPAGothic", "DejaVu Sans"},  // U+10D0 GEORGIAN LETTER AN
  };
  auto inkIn = [](const char* face, const char* text) {
    pxlSetFont(face, 400, 1, 0, 4, 0, 0, 0);
    zt::OwnedBitmap s(pxlNew(40, 40));
    EXPECT_EQ(pxlDrawTextUTF8(s, text, -20, 8, 8, 255, 255, 255), 1);
    return zt::inkOf(s, 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const zt::Ink fallback = inkIn(c.lacking, c.text), own = inkIn(c.having, c.text);
    const zt::Ink missing = inkIn(c.lacking, "\xF3\xBF\xBC\x80");  // U+FFF00
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(fallback.count, own.count);
    EXPECT_EQ(fallback.weight, own.weight);
    EXPECT_EQ(fallback.right - fallback.left, own.right - own.left);
    EXPECT_EQ(fallback.bottom - fallback.top, own.bottom - own.top);
    EXPECT_NE(fallback.weight, missing.weight);
  }
  zt::restoreDefaultFont();
}

}  // namespace


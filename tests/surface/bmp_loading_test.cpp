// Loading surfaces from BMP files, against the real-file corpus in
// tests/data/bmp: g/ good files, q/ questionable ones, b/ bad ones. Most show
// one 127 x 64 picture in different encodings, so the decoded pixels of one
// encoding are checked against another's.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "test_files.h"
#include "test_support.h"

#ifndef ZENTIL_TEST_BMP_DIR
#error "ZENTIL_TEST_BMP_DIR must name the folder of the BMP test files"
#endif

namespace {

using zt::OwnedBitmap;

std::string bmpPath(const std::string& name) { return std::string(ZENTIL_TEST_BMP_DIR) + "/" + name; }

std::vector<uint8_t> fileBytes(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(bmpPath(name).c_str(), "rb")) {
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  }
  return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A loaded surface and a copy of its pixels, row 0 first.
struct Image {
  OwnedBitmap surface;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Image load(const std::string& name, int sx = 0, int sy = 0, int w = 0, int h = 0) {
  Image im;
  im.surface.reset(pxlLoad(bmpPath(name).c_str(), sx, sy, w, h));
  if (!im.surface) return im;
  im.width = pxlGetWidth(im.surface);
  im.height = pxlGetHeight(im.surface);
  const uint32_t* p = zt::pixels(im.surface);
  im.pixels.assign(p, p + size_t(im.width) * im.height);
  return im;
}

// The depth of the bitmap the platform loads the file into, 0 when refused.
int loadedDepth(const std::string& name) {
  OwnedBitmap b(static_cast<HBITMAP>(
      LoadImageA(nullptr, bmpPath(name).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
  return b ? pxlGetBPP(b) : 0;
}

// The largest difference of red, green and blue between two pictures.
int maxChannelDifference(const Image& a, const Image& b) {
  int most = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    for (int shift : {0, 8, 16})
      most =
          std::max(most, std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)));
  return most;
}

bool allOpaque(const Image& im) {
  return std::all_of(im.pixels.begin(), im.pixels.end(), [](uint32_t p) { return p >> 24 == 0xFF; });
}

// Pixels where two pictures differ, ignoring alpha.
size_t colourMismatches(const Image& a, const Image& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += (a.pixels[i] ^ b.pixels[i]) & 0xFFFFFF ? 1 : 0;
  return n;
}

// The platforms under test differ only where Wine is known to mis-decode a
// file; those cases run on the stand-in alone.
#if defined(_WIN32)
constexpr bool kOnWine = true;
#else
constexpr bool kOnWine = false;
#endif

struct GoodFile {
  const char* name;
  int width, height, depth;
  // A file that must decode to exactly the same colours, or null.
  const char* sameAs;
  // Why Wine cannot load the file correctly, or null.
  const char* wineDifference;
};

const GoodFile kGoodFiles[] = {
    {"g/pal1.bmp", 127, 64, 1, nullptr, nullptr},
    {"g/pal1wb.bmp", 127, 64, 1, "g/pal1.bmp", nullptr},  // inverted table and indices
    {"g/pal1bg.bmp", 127, 64, 1, nullptr, nullptr},
    {"g/pal4.bmp", 127, 64, 4, nullptr, nullptr},
    {"g/pal4rle.bmp", 127, 64, 4, "g/pal4.bmp", nullptr},
    {"g/pal4gs.bmp", 127, 64, 4, nullptr, nullptr},
    {"g/pal8.bmp", 127, 64, 8, nullptr, nullptr},
    {"g/pal8-0.bmp", 127, 64, 8, "g/pal8.bmp", nullptr},
    {"g/pal8rle.bmp", 127, 64, 8, "g/pal8.bmp", nullptr},
    {"g/pal8v4.bmp", 127, 64, 8, "g/pal8.bmp", nullptr},
    {"g/pal8v5.bmp", 127, 64, 8, "g/pal8.bmp", nullptr},
    {"g/pal8topdown.bmp", 127, 64, 8, "g/pal8.bmp", "Wine loads a top-down BMP as all zeros"},
    {"g/pal8os2.bmp", 127, 64, 8, "g/pal8.bmp", "Wine corrupts two colours of an OS/2 1.x colour table"},
    {"g/pal8gs.bmp", 127, 64, 8, nullptr, nullptr},
    {"g/pal8nonsquare.bmp", 127, 32, 8, nullptr, nullptr},
    {"g/pal8w124.bmp", 124, 61, 8, nullptr, nullptr},
    {"g/pal8w125.bmp", 125, 62, 8, nullptr, nullptr},
    {"g/pal8w126.bmp", 126, 63, 8, nullptr, nullptr},
    {"g/rgb16.bmp", 127, 64, 16, nullptr, nullptr},
    {"g/rgb16bfdef.bmp", 127, 64, 16, "g/rgb16.bmp", nullptr},
    {"g/rgb16-565.bmp", 127, 64, 16, nullptr, "Wine converts 5-6-5 pixels to 5-5-5"},
    {"g/rgb16-565pal.bmp", 127, 64, 16, "g/rgb16-565.bmp", "Wine converts 5-6-5 pixels to 5-5-5"},
    {"g/rgb24.bmp", 127, 64, 24, nullptr, nullptr},
    {"g/rgb24pal.bmp", 127, 64, 24, "g/rgb24.bmp", nullptr},
    {"g/rgb32.bmp", 127, 64, 32, "g/rgb24.bmp", nullptr},
    {"g/rgb32bf.bmp", 127, 64, 32, "g/rgb24.bmp", nullptr},
    {"g/rgb32bfdef.bmp", 127, 64, 32, "g/rgb24.bmp", nullptr},
};

TEST(PxlLoad, EveryGoodFileLoadsAtItsSizeAndDepth) {
  for (const GoodFile& f : kGoodFiles) {
    SCOPED_TRACE(f.name);
    if (kOnWine && f.wineDifference) continue;  // f.wineDifference says why
    const Image im = load(f.name);
    ASSERT_TRUE(im.surface);
    EXPECT_EQ(im.width, f.width);
    EXPECT_EQ(im.height, f.height);
    EXPECT_EQ(pxlGetBPP(im.surface), 32);
    EXPECT_EQ(loadedDepth(f.name), f.depth);
    // Below 32 bits the image has no alpha, so the surface is opaque.
    if (f.depth < 32) {
      EXPECT_TRUE(allOpaque(im));
    }
    if (f.sameAs) {
      const Image ref = load(f.sameAs);
      ASSERT_EQ(ref.pixels.size(), im.pixels.size());
      EXPECT_EQ(colourMismatches(im, ref), 0u) << "against " << f.sameAs;
    }
  }
}

// rgb24.bmp holds bottom-up rows of blue, green, red bytes after a 54-byte
// header; the surface must show exactly those colours, opaque.
TEST(PxlLoad, TwentyFourBitFileGivesItsOwnColoursOpaque) {
  const std::vector<uint8_t> file = fileBytes("g/rgb24.bmp");
  ASSERT_EQ(file.size(), 54u + 384 * 64);  // rows of 381 bytes padded to 384
  const Image im = load("g/rgb24.bmp");
  ASSERT_EQ(im.width, 127);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 127; ++x) {
      const uint8_t* p = &file[54 + size_t(63 - y) * 384 + size_t(x) * 3];
      const uint32_t want = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      ASSERT_EQ(im.at(x, y), want) << x << "," << y;
    }
  }
}

// A 32-bit file keeps its fourth bytes as alpha, whatever they hold.
TEST(PxlLoad, ThirtyTwoBitFileKeepsItsAlphaBytes) {
  for (const char* name : {"g/rgb32.bmp", "q/rgb32fakealpha.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = fileBytes(name);
    ASSERT_GE(file.size(), 54u + 127 * 4 * 64);
    const Image im = load(name);
    ASSERT_EQ(im.width, 127);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 127; ++x) ASSERT_EQ(im.at(x, y), le32(file, 54 + (size_t(63 - y) * 127 + x) * 4));
  }
}

// Encodings with fewer bits per channel hold the same picture up to their
// precision: 5 bits within 4 of the 8-bit value, 6 bits within 2.
TEST(PxlLoad, SixteenBitFilesMatchTheFullColourPicture) {
  const Image full = load("g/rgb24.bmp");
  const Image rgb555 = load("g/rgb16.bmp");
  EXPECT_LE(maxChannelDifference(rgb555, full), 4);
  if (!kOnWine) {  // Wine converts 5-6-5 pixels to 5-5-5
    const Image rgb565 = load("g/rgb16-565.bmp");
    EXPECT_LE(maxChannelDifference(rgb565, full), 4);
    for (size_t i = 0; i < full.pixels.size(); ++i)
      ASSERT_LE(std::abs(int((rgb565.pixels[i] >> 8) & 0xFF) - int((full.pixels[i] >> 8) & 0xFF)), 2) << i;
  }
}

TEST(PxlLoad, PalettedVariantsUseTheirOwnColourTables) {
  // The grey-scale files show only greys.
  for (const char* name : {"g/pal8gs.bmp", "g/pal4gs.bmp"}) {
    const Image im = load(name);
    ASSERT_TRUE(im.surface) << name;
    for (uint32_t p : im.pixels) {
      ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF) << name;
      ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF) << name;
    }
  }
  // pal1bg is pal1 with two other colours: one colour for each of pal1's.
  const Image bw = load("g/pal1.bmp"), bg = load("g/pal1bg.bmp");
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (size_t i = 0; i < bw.pixels.size(); ++i) pairs.insert({bw.pixels[i], bg.pixels[i]});
  EXPECT_EQ(pairs.size(), 2u);
  EXPECT_EQ(std::set<uint32_t>(bg.pixels.begin(), bg.pixels.end()).size(), 2u);
  // The other sizes of the 8-bit picture use pal8's colours.
  const Image pal8 = load("g/pal8.bmp");
  const std::set<uint32_t> colours(pal8.pixels.begin(), pal8.pixels.end());
  for (const char* name : {"g/pal8nonsquare.bmp", "g/pal8w124.bmp", "g/pal8w125.bmp", "g/pal8w126.bmp"}) {
    const Image im = load(name);
    ASSERT_TRUE(im.surface) << name;
    for (uint32_t p : im.pixels) ASSERT_TRUE(colours.count(p)) << name;
  }
}

// What the reader does with each questionable and bad file. Accepted files
// that show the common picture must decode to it; RLE files may leave pixels
// undefined, which show colour-table entry 0.
struct OddFile {
  const char* name;
  bool accepted;       // by the stand-in
  const char* sameAs;  // exact colours expected, or null
  bool undefinedPixels;
};

const OddFile kOddFiles[] = {
    {"q/pal1huffmsb.bmp", false, nullptr, false},  // OS/2 Huffman 1D compression
    {"q/pal1p1.bmp", true, nullptr, false},        // 1-colour table: index 1 is black
    {"q/pal2.bmp", true, nullptr, false},          // 2 bits per pixel, loaded as 4
    {"q/pal2color.bmp", true, nullptr, false},
    {"q/pal4rlecut.bmp", true, "g/pal4.bmp", true},
    {"q/pal4rletrns.bmp", true, "g/pal4.bmp", true},
    {"q/pal8offs.bmp", true, "g/pal8.bmp", false},
    {"q/pal8os2-hs.bmp", true, "g/pal8.bmp", false},
    {"q/pal8os2-sz.bmp", true, "g/pal8.bmp", false},
    {"q/pal8os2sp.bmp", true, "g/pal8.bmp", false},
    {"q/pal8os2v2-16.bmp", true, "g/pal8.bmp", false},
    {"q/pal8os2v2-40sz.bmp", true, "g/pal8.bmp", false},
    {"q/pal8os2v2-sz.bmp", true, "g/pal8.bmp", false},
    {"q/pal8os2v2.bmp", true, "g/pal8.bmp", false},
    {"q/pal8oversizepal.bmp", true, "g/pal8.bmp", false},
    {"q/pal8rlecut.bmp", true, "g/pal8.bmp", true},
    {"q/pal8rletrns.bmp", true, "g/pal8.bmp", true},
    {"q/rgb16-231.bmp", true, nullptr, false},
    {"q/rgb16-3103.bmp", true, nullptr, false},
    {"q/rgb16faketrns.bmp", true, "g/rgb16.bmp", false},
    {"q/rgb24jpeg.bmp", false, nullptr, false},
    {"q/rgb24largepal.bmp", true, "g/rgb24.bmp", false},
    {"q/rgb24lprof.bmp", true, "g/rgb24.bmp", false},
    {"q/rgb24png.bmp", false, nullptr, false},
    {"q/rgb24rle24.bmp", false, nullptr, false},  // OS/2 24-bit RLE
    {"q/rgb32-111110.bmp", true, nullptr, false},
    {"q/rgb32-7187.bmp", true, nullptr, false},
    {"q/rgb32-xbgr.bmp", true, "g/rgb24.bmp", false},
    {"q/rgb32fakealpha.bmp", true, "g/rgb24.bmp", false},
    {"q/rgb32h52.bmp", true, "g/rgb24.bmp", false},
    {"q/rgba16-1924.bmp", true, nullptr, false},
    {"q/rgba16-4444.bmp", true, nullptr, false},
    {"q/rgba16-5551.bmp", true, "g/rgb16.bmp", false},
    {"q/rgba32-1.bmp", true, nullptr, false},
    {"q/rgba32-1010102.bmp", true, nullptr, false},
    {"q/rgba32-2.bmp", true, "q/rgba32-1.bmp", false},
    {"q/rgba32-61754.bmp", true, nullptr, false},
    {"q/rgba32-81284.bmp", true, nullptr, false},
    {"q/rgba32abf.bmp", true, "q/rgba32-1.bmp", false},
    {"q/rgba32h56.bmp", true, "q/rgba32-1.bmp", false},
    {"q/rgba64.bmp", false, nullptr, false},
    {"b/badbitcount.bmp", false, nullptr, false},
    {"b/badbitssize.bmp", true, "g/pal1.bmp", false},  // biSizeImage is not used
    {"b/baddens1.bmp", true, "g/pal1.bmp", false},
    {"b/baddens2.bmp", true, "g/pal1.bmp", false},
    {"b/badfilesize.bmp", true, "g/pal1.bmp", false},  // nor is bfSize
    {"b/badheadersize.bmp", false, nullptr, false},
    {"b/badpalettesize.bmp", true, "g/pal8.bmp", false},  // biClrUsed bounded by bfOffBits
    {"b/badplanes.bmp", false, nullptr, false},
    {"b/badrle.bmp", true, nullptr, false},  // runs past a row end lose their excess
    {"b/badrle4.bmp", true, nullptr, false},
    {"b/badrle4bis.bmp", true, nullptr, false},
    {"b/badrle4ter.bmp", true, nullptr, false},
    {"b/badrlebis.bmp", true, nullptr, false},
    {"b/badrleter.bmp", true, nullptr, false},
    {"b/badwidth.bmp", false, nullptr, false},
    {"b/pal8badindex.bmp", true, nullptr, false},  // indices past the table are black
    {"b/reallybig.bmp", false, nullptr, false},
    {"b/rgb16-880.bmp", false, nullptr, false},   // no blue mask
    {"b/rletopdown.bmp", false, nullptr, false},  // RLE cannot be top-down
    {"b/shortfile.bmp", false, nullptr, false},
};

// The colour of table entry 0 of a file with a 40-byte header.
uint32_t firstTableColour(const std::string& name) {
  const std::vector<uint8_t> file = fileBytes(name);
  return 0xFF000000u | (le32(file, 54) & 0xFFFFFF);
}

TEST(PxlLoad, QuestionableAndBadFilesAreDecodedSensiblyOrRefused) {
  for (const OddFile& f : kOddFiles) {
    SCOPED_TRACE(f.name);
    const Image im = load(f.name);
    // Under Wine only the absence of a crash or leak is checked: which odd
    // files a platform accepts is its own choice.
    if (kOnWine) continue;
    ASSERT_EQ(bool(im.surface), f.accepted);
    if (!im.surface) continue;
    EXPECT_EQ(im.width, 127);
    EXPECT_EQ(im.height, 64);
    if (!f.sameAs) continue;
    const Image ref = load(f.sameAs);
    ASSERT_EQ(ref.pixels.size(), im.pixels.size());
    const uint32_t undefined = f.undefinedPixels ? firstTableColour(f.name) : 0;
    size_t mismatches = 0, undefinedCount = 0;
    for (size_t i = 0; i < im.pixels.size(); ++i) {
      if (!((im.pixels[i] ^ ref.pixels[i]) & 0xFFFFFF)) continue;
      if (f.undefinedPixels && im.pixels[i] == undefined) {
        ++undefinedCount;
      } else {
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0u);
    if (f.undefinedPixels) {
      EXPECT_GT(undefinedCount, 0u);
    }
  }
}

// How the platform treats RLE runs and deltas past a row or the image, RLE
// pixels left undefined, indices past the colour table and a one-colour
// table is its own choice, but the stand-in decodes these files exactly as
// Wine's LoadImageA does. The pictures are pinned by an FNV-1a hash of the
// loaded surface's bytes, the same on both targets.
TEST(PxlLoad, OddPalettedFilesGiveThePlatformsCommonPicture) {
  const struct {
    const char* name;
    uint32_t hash;
  } cases[] = {
      {"b/badrle.bmp", 0x412289CFu},       {"b/badrle4.bmp", 0xB961A707u},
      {"b/badrle4bis.bmp", 0x55AB3C06u},   {"b/badrle4ter.bmp", 0xC410F9FEu},
      {"b/badrlebis.bmp", 0x58BC441Bu},    {"b/badrleter.bmp", 0x0A6F8752u},
      {"b/pal8badindex.bmp", 0xEB749B07u}, {"q/pal1p1.bmp", 0xFF910E45u},
      {"q/pal8rletrns.bmp", 0xE4FF85CCu},  {"q/pal8rlecut.bmp", 0x2CACBABEu},
      {"q/pal4rletrns.bmp", 0x6E2F61B5u},  {"q/pal4rlecut.bmp", 0x1E0FE3C5u},
  };
  for (const auto& c : cases) {
    const Image im = load(c.name);
    ASSERT_TRUE(im.surface) << c.name;
    uint32_t hash = 2166136261u;
    for (uint32_t p : im.pixels) {
      for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((p >> shift) & 0xFF)) * 16777619u;
    }
    EXPECT_EQ(hash, c.hash) << c.name;
  }
}

TEST(PxlLoad, TakesTheGivenRectangleOfTheImage) {
  const Image full = load("g/rgb24.bmp");
  const Image part = load("g/rgb24.bmp", 32, 0, 32, 32);
  ASSERT_EQ(part.width, 32);
  ASSERT_EQ(part.height, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(part.at(x, y), full.at(32 + x, y)) << x << "," << y;

  // The size defaults to the whole image, not to what lies right of sx: the
  // last 10 columns receive nothing but are opaque.
  const Image shifted = load("g/rgb24.bmp", 10, 0, 0, 0);
  ASSERT_EQ(shifted.width, 127);
  ASSERT_EQ(shifted.height, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 117; ++x) ASSERT_EQ(shifted.at(x, y), full.at(x + 10, y));
    for (int x = 117; x < 127; ++x) ASSERT_EQ(shifted.at(x, y), 0xFF000000u);
  }
}

TEST(PxlLoad, RefusesWhatCannotBeLoaded) {
  EXPECT_EQ(pxlLoad(bmpPath("g/no-such-file.bmp").c_str(), 0, 0, 0, 0), nullptr);
  EXPECT_EQ(pxlLoad(nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(pxlLoad(bmpPath("README.md").c_str(), 0, 0, 0, 0), nullptr);
  // The image loads but no surface of that size can be made; the image is
  // released all the same (the test main checks the object count).
  EXPECT_EQ(pxlLoad(bmpPath("g/rgb24.bmp").c_str(), 0, 0, 100000, 100000), nullptr);
}

TEST(PxlReload, CutsALargerImageAtTheTargetsEdges) {
  const Image full = load("g/rgb24.bmp");
  OwnedBitmap target(zt::filledSurface(100, 40, 0x00123456));
  EXPECT_EQ(pxlReload(target, bmpPath("g/rgb24.bmp").c_str(), 0, 0, 0, 0), 1);
  ASSERT_EQ(pxlGetWidth(target), 100);
  ASSERT_EQ(pxlGetHeight(target), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(zt::pixelAt(target, x, y), full.at(x, y));
}

TEST(PxlReload, SmallerImageLeavesTheRestButMakesAllOpaque) {
  const Image full = load("g/rgb24.bmp");
  OwnedBitmap target(zt::filledSurface(200, 100, 0x00123456));
  EXPECT_EQ(pxlReload(target, bmpPath("g/rgb24.bmp").c_str(), 0, 0, 0, 0), 1);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t want = (x < 127 && y < 64) ? full.at(x, y) : 0xFF123456u;
      ASSERT_EQ(zt::pixelAt(target, x, y), want) << x << "," << y;
    }
  }
  // A part of the image at (sx, sy); sizes default to the image's.
  EXPECT_EQ(pxlReload(target, bmpPath("g/rgb24.bmp").c_str(), 20, 10, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(target, 0, 0), full.at(20, 10));
  EXPECT_EQ(zt::pixelAt(target, 106, 53), full.at(126, 63));
  EXPECT_EQ(zt::pixelAt(target, 107, 0), full.at(107, 0)) << "beyond the image: from the first reload";
}

TEST(PxlReload, ThirtyTwoBitImageKeepsTheTargetsOtherAlpha) {
  const Image fake = load("q/rgb32fakealpha.bmp");
  OwnedBitmap target(zt::filledSurface(130, 66, 0x00123456));
  EXPECT_EQ(pxlReload(target, bmpPath("q/rgb32fakealpha.bmp").c_str(), 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(target, 5, 5), fake.at(5, 5));
  EXPECT_EQ(zt::pixelAt(target, 128, 65), 0x00123456u);
}

TEST(PxlReload, RefusesAndTouchesNothingWhenNothingCanBeCopied) {
  OwnedBitmap target(zt::filledSurface(8, 8, 0x00123456));
  EXPECT_EQ(pxlReload(target, bmpPath("g/no-such-file.bmp").c_str(), 0, 0, 0, 0), 0);
  EXPECT_EQ(pxlReload(target, bmpPath("README.md").c_str(), 0, 0, 0, 0), 0);
  EXPECT_EQ(pxlReload(target, nullptr, 0, 0, 0, 0), 0);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(zt::pixels(target)[i], 0x00123456u);
  // No target, or a handle that is no bitmap, receives nothing: 0, not a
  // reported copy.
  EXPECT_EQ(pxlReload(nullptr, bmpPath("g/rgb24.bmp").c_str(), 0, 0, 0, 0), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(pxlReload(reinterpret_cast<HBITMAP>(dc), bmpPath("g/rgb24.bmp").c_str(), 0, 0, 0, 0), 0);
  DeleteDC(dc);
}

// A BMP file of 2 x 2 pixels with a 40-byte header, written as inline
// bytes: `extra` 32-bit words (bit masks or colour-table entries) follow the
// header, then the pixel bytes; the pixel offset points right after the
// words unless given. A height of -2 stores the top row first.
struct TinyBmp {
  uint16_t bitCount = 24;
  uint32_t compression = BI_RGB, clrUsed = 0;
  std::vector<uint32_t> extra;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(16, 0x80);  // 2 rows of 6 bytes, padded to 8
  int64_t offBits = -1;
  int32_t height = 2;

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> b;
    auto u16 = [&b](uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](uint32_t v) { u16(v), u16(v >> 16); };
    const uint32_t start = uint32_t(14 + 40 + 4 * extra.size());
    b.insert(b.end(), {'B', 'M'});
    u32(start + uint32_t(pixels.size()));
    u32(0);
    u32(offBits < 0 ? start : uint32_t(offBits));
    u32(40), u32(2), u32(uint32_t(height)), u16(1), u16(bitCount), u32(compression);
    u32(uint32_t(pixels.size())), u32(2835), u32(2835), u32(clrUsed), u32(0);
    for (uint32_t e : extra) u32(e);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

// Tests that write their files; the files go when the test ends.
class BmpFile : public ::testing::Test {
 protected:
  void TearDown() override { zt::removeTempFiles(); }
};

// Wine's LoadImageA reads the pixels from wherever the file's pixel offset
// points, and crashes when that lies well past the end of the file or just
// past the end of a file that fills its last memory page. No image has
// pixels beyond its file, so pxlLoad and pxlReload refuse such a file (the
// target untouched) before the platform sees it.
TEST_F(BmpFile, PixelOffsetPastTheEndIsRefused) {
  const TinyBmp good;
  const int64_t length = int64_t(good.bytes().size());
  const struct {
    const char* what;
    int64_t offBits;
  } cases[] = {
      {"0xFFFFFFF0", 0xFFFFFFF0},  {"0x80000000", 0x80000000},        {"the file's length", length},
      {"one past it", length + 1}, {"a page past it", length + 4096},
  };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const auto& c : cases) {
    TinyBmp bmp;
    bmp.offBits = c.offBits;
    files.push_back({c.what, bmp.bytes()});
  }
  TinyBmp page;  // a file of exactly one page whose pixels would start at its end
  page.pixels.resize(4096 - 54);
  page.offBits = 4096;
  files.push_back({"the end of a one-page file", page.bytes()});

  OwnedBitmap target(zt::filledSurface(4, 4, 0x00123456));
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const std::string path = zt::writeTempFile("offset.bmp", bytes);
    EXPECT_EQ(OwnedBitmap(pxlLoad(path.c_str(), 0, 0, 0, 0)).get(), nullptr);
    EXPECT_EQ(pxlReload(target, path.c_str(), 0, 0, 0, 0), 0);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(target)[i], 0x00123456u);
  }

  // The same file with its pixels inside loads on both platforms.
  const std::string path = zt::writeTempFile("good.bmp", good.bytes());
  const OwnedBitmap loaded(pxlLoad(path.c_str(), 0, 0, 0, 0));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(zt::pixelAt(loaded, 1, 1), 0xFF808080u);
  EXPECT_EQ(pxlReload(target, path.c_str(), 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(target, 1, 1), 0xFF808080u);
}

// A 100 x 100 BMP file with a 40-byte header: 24 bits (rows of 300 bytes),
// or 8 bits with a grey colour table of 256 entries (rows of 100 bytes),
// followed by `pixelBytes` bytes of pixels.
std::vector<uint8_t> squareBmp(uint16_t bitCount, size_t pixelBytes) {
  std::vector<uint32_t> table;
  if (bitCount == 8)
    for (uint32_t i = 0; i < 256; ++i) table.push_back(i * 0x010101u);
  const uint32_t start = uint32_t(54 + 4 * table.size());
  std::vector<uint8_t> b = {'B', 'M'};
  auto u16 = [&b](uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  auto u32 = [&](uint32_t v) { u16(v), u16(v >> 16); };
  u32(start + uint32_t(pixelBytes)), u32(0), u32(start);
  u32(40), u32(100), u32(100), u16(1), u16(bitCount), u32(BI_RGB);
  u32(0), u32(2835), u32(2835), u32(0), u32(0);
  for (uint32_t e : table) u32(e);
  for (size_t i = 0; i < pixelBytes; ++i) b.push_back(uint8_t(i * 7));
  return b;
}

// Pixel data shorter than the header says: Wine's LoadImageA reads the
// missing rows from whatever memory follows the file, and crashes when that
// runs past the mapped pages. Every loader refuses such a file before the
// platform sees it, on every target, and says by how much it falls short;
// pxlReload leaves its target untouched.
TEST_F(BmpFile, PixelDataShorterThanTheHeaderSaysIsRefused) {
  TinyBmp tiny;  // 2 x 2 at 24 bits: 14 bytes at least, 16 with the last row's padding
  tiny.pixels.resize(6);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"24 bits, 100 of 30000 bytes", squareBmp(24, 100),
       "from offset 54 holds 100 bytes, the header claims 30000"},
      {"24 bits, 1000 bytes short", squareBmp(24, 29000),
       "from offset 54 holds 29000 bytes, the header claims 30000"},
      {"24 bits, one byte short", squareBmp(24, 29999),
       "from offset 54 holds 29999 bytes, the header claims 30000"},
      {"8 bits, 100 of 10000 bytes", squareBmp(8, 100),
       "from offset 1078 holds 100 bytes, the header claims 10000"},
      {"8 bits, 1000 bytes short", squareBmp(8, 9000),
       "from offset 1078 holds 9000 bytes, the header claims 10000"},
      {"8 bits, no pixels at all", squareBmp(8, 1),
       "from offset 1078 holds 1 bytes, the header claims 10000"},
      {"2 x 2, one row", tiny.bytes(), "from offset 54 holds 6 bytes, the header claims 16"},
  };
  OwnedBitmap target(zt::filledSurface(4, 4, 0x00123456));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = zt::writeTempFile("short.bmp", c.bytes);
    const struct {
      const char* call;
      std::function<bool()> refused;
    } calls[] = {
        {"pxlLoad", [&] { return !OwnedBitmap(pxlLoad(path.c_str(), 0, 0, 0, 0)); }},
        {"pxlReload", [&] { return pxlReload(target, path.c_str(), 0, 0, 0, 0) == 0; }},
        {"pxlLoadImage", [&] { return !OwnedBitmap(pxlLoadImage(path.c_str(), 0, 0, 0, 0)); }},
    };
    for (const auto& call : calls) {
      SCOPED_TRACE(call.call);
      EXPECT_TRUE(call.refused());
      const std::string reason = zentilGetError();
      EXPECT_EQ(reason.rfind(std::string(call.call) + ": '", 0), 0u) << reason;
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
      for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(target)[i], 0x00123456u);
    }
  }

  // The same files whole load on every target, as does one whose last row
  // lacks only its padding.
  tiny.pixels.resize(14, 0x80);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int width;
  } whole[] = {
      {"24 bits", squareBmp(24, 30000), 100},
      {"8 bits", squareBmp(8, 10000), 100},
      {"2 x 2 without the last padding", tiny.bytes(), 2},
  };
  for (const auto& c : whole) {
    SCOPED_TRACE(c.what);
    const std::string path = zt::writeTempFile("whole.bmp", c.bytes);
    const OwnedBitmap loaded(pxlLoad(path.c_str(), 0, 0, 0, 0)),
        image(pxlLoadImage(path.c_str(), 0, 0, 0, 0));
    EXPECT_EQ(pxlGetWidth(loaded), c.width);
    EXPECT_EQ(pxlGetWidth(image), c.width);
  }
  const std::string path = zt::writeTempFile("whole.bmp", squareBmp(24, 30000));
  EXPECT_EQ(pxlReload(target, path.c_str(), 0, 0, 0, 0), 1);
  // Row 0 of the surface is the file's last row: bytes 29700 to 29711.
  EXPECT_EQ(zt::pixelAt(target, 0, 0), 0xFF000000u | uint32_t(uint8_t(29702 * 7)) << 16 |
                                           uint32_t(uint8_t(29701 * 7)) << 8 | uint8_t(29700 * 7));
}

// A folder, a FIFO or a pipe holds no image: each counts as a file that
// cannot be read, and one with no writer does not hold the call up.
TEST(PxlLoad, PathsThatNameNoRegularFileAreRefused) {
  zt::NonRegularPaths paths;
  OwnedBitmap target(zt::filledSurface(4, 4, 0x00123456));
  for (const zt::NonRegularPaths::Entry& p : paths.entries()) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(OwnedBitmap(paths.call([&] { return pxlLoad(p.path.c_str(), 0, 0, 0, 0); })).get(), nullptr);
    EXPECT_EQ(paths.call([&] { return pxlReload(target, p.path.c_str(), 0, 0, 0, 0); }), 0);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(target)[i], 0x00123456u);
  }
  EXPECT_FALSE(paths.waited()) << "a load waited for a writer";
}

// Files that Wine's LoadImageA accepts and the stand-in refuses, as
// docs/bmp.md records. The library leaves these judgements to the platform,
// so pxlLoad gives a surface under Wine and 0 on the stand-in.
TEST_F(BmpFile, FilesThatOnlyWineAccepts) {
  const uint32_t kPalette[] = {0x000000, 0xFF0000, 0x00FF00};
  const struct {
    const char* what;
    TinyBmp bmp;
  } cases[] = {
      {"RLE8 at 24 bits", {24, BI_RLE8, 0, {}, {2, 1, 0, 0, 2, 2, 0, 1}}},
      {"RLE4 at 24 bits", {24, BI_RLE4, 0, {}, {2, 0x12, 0, 0, 2, 0x21, 0, 1}}},
      {"bit fields at 8 bits", {8, BI_BITFIELDS, 0, {0xE0, 0x1C, 0x03}, {0, 1, 0, 0, 1, 0, 0, 0}}},
      {"bit fields at 24 bits", {24, BI_BITFIELDS, 0, {0xFF0000, 0x00FF00, 0x0000FF}}},
      {"overlapping masks", {16, BI_BITFIELDS, 0, {0xFC00, 0x07E0, 0x001F}, std::vector<uint8_t>(8, 0x80)}},
      {"a zero mask", {16, BI_BITFIELDS, 0, {0xF800, 0x07E0, 0}, std::vector<uint8_t>(8, 0x80)}},
      {"no masks at all", {16, BI_BITFIELDS, 0, {0, 0, 0}, std::vector<uint8_t>(8, 0x80)}},
      {"RLE data that ends before its end-of-bitmap code",
       {8, BI_RLE8, 3, {kPalette[0], kPalette[1], kPalette[2]}, {2, 1, 0, 0}}},
      {"RLE data that ends inside a code",
       {8, BI_RLE8, 3, {kPalette[0], kPalette[1], kPalette[2]}, {2, 1, 0}}},
      {"a pixel offset inside the header", {24, BI_RGB, 0, {}, std::vector<uint8_t>(16, 0x80), 20}},
      {"top-down RLE",
       {8, BI_RLE8, 3, {kPalette[0], kPalette[1], kPalette[2]}, {2, 1, 0, 0, 2, 2, 0, 1}, -1, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OwnedBitmap loaded(pxlLoad(zt::writeTempFile("odd.bmp", c.bmp.bytes()).c_str(), 0, 0, 0, 0));
    EXPECT_EQ(bool(loaded), kOnWine);
    if (loaded) {
      EXPECT_EQ(pxlGetWidth(loaded), 2);
      EXPECT_EQ(pxlGetHeight(loaded), 2);
    }
  }
}

}  // namespace

// pxlLoadImage and pxlSavePNG against PNG files made by the tests' own
// writer, with the pixels each should give worked out here from the
// samples written, so both targets' codecs are held to the same bytes.
#include <gtest/gtest.h>
#include <zentil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "png_writer.h"
#include "test_files.h"
#include "test_support.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using zt::OwnedBitmap;
using zt::PngPicture;

// ---- The pixels a file should give, worked out from its samples ----------

uint8_t to8(uint32_t v, int depth) {
  // Rounds to the nearest level instead of keeping the high byte: 0x00FF is 255 * 255 / 65535 =
  // 0.99, which gives 1.
  if (depth == 16) return uint8_t(std::lround(v * 255.0 / 65535.0));
  if (depth == 8) return uint8_t(v);
  // Bit replication: 1 bit 0xFF, 2 bits 0x55, 4 bits 0x11 times the level.
  return uint8_t(v * (depth == 1 ? 0xFF : depth == 2 ? 0x55 : 0x11));
}

// PNG stores its multi-byte values with the high byte first.
uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

// Gives pixel i as 0xAARRGGBB, the layout of the library's 32-bit surfaces, so tests can compare
// the two directly. The samples hold one value per channel, so pixel i starts at i * n whatever
// the bit depth.
uint32_t expectedPixel(const PngPicture& p, size_t i) {
  const int n = zt::pngChannels(p.colorType);
  const uint16_t* s = p.samples.data() + i * n;
  const int d = p.bitDepth;
  uint32_t r = 0, g = 0, b = 0, a = 255;
  switch (p.colorType) {
    case 0:
      r = g = b = to8(s[0], d);
      // The key is compared with the sample as stored, before it is reduced to 8 bits: two 16-bit
      // samples that round to the same byte are still different colours to tRNS.
      if (p.trns.size() == 2 && s[0] == be16(p.trns, 0)) a = 0;
      break;
    case 2:
      r = to8(s[0], d), g = to8(s[1], d), b = to8(s[2], d);
      if (p.trns.size() == 6 && s[0] == be16(p.trns, 0) && s[1] == be16(p.trns, 2) && s[2] == be16(p.trns, 4))
        a = 0;
      break;
    case 3:
      r = p.palette[3 * s[0]], g = p.palette[3 * s[0] + 1], b = p.palette[3 * s[0] + 2];
      // A tRNS chunk may be shorter than the palette; entries past its end stay opaque.
      if (s[0] < p.trns.size()) a = p.trns[s[0]];
      break;
    case 4: r = g = b = to8(s[0], d), a = to8(s[1], d); break;
    case 6: r = to8(s[0], d), g = to8(s[1], d), b = to8(s[2], d), a = to8(s[3], d); break;
  }
  return b | g << 8 | r << 16 | a << 24;
}

// Samples biased to the ends of the range and, at 16 bits, to values whose
// rounding and truncation to 8 bits differ (0x00FF rounds to 1, truncates
// to 0; 0x7F80 rounds to 127, 0x80FF to 128).
uint16_t sample(zt::Rng& rng, int depth) {
  const uint32_t max = (1u << depth) - 1;
  switch (rng.next() % 4) {
    case 0: return 0;
    case 1: return uint16_t(max);
    case 2:
      // Below 16 bits there are no such values, so this case falls through and half of the samples
      // are plain random ones.
      if (depth == 16) {
        const uint16_t tricky[] = {0x00FF, 0x0080, 0x7F80, 0x80FF, 0xFF7F, 0x017F, 0x0180, 0xFE80};
        return tricky[rng.next() % 8];
      }
      [[fallthrough]];
    default: return uint16_t(rng.next() & max);
  }
}

// Builds a picture from its seed alone, so a failing case can be made again. Palette pictures draw
// their samples from the entries that exist, since an index past the palette would have no
// expected colour.
PngPicture picture(int colorType, int depth, uint32_t w, uint32_t h, bool interlaced, uint64_t seed) {
  zt::Rng rng(seed);
  PngPicture p;
  p.width = w, p.height = h, p.colorType = colorType, p.bitDepth = depth, p.interlaced = interlaced;
  const size_t count = size_t(w) * h * zt::pngChannels(colorType);
  if (colorType == 3) {
    // At 8 bits the palette stops at 200 of the 256 possible entries; at lower depths it is full,
    // such as 16 entries for 4 bits.
    const uint32_t entries = depth == 8 ? 200 : 1u << depth;
    for (uint32_t i = 0; i < entries * 3; ++i) p.palette.push_back(uint8_t(rng.next()));
    for (size_t i = 0; i < count; ++i) p.samples.push_back(uint16_t(rng.next() % entries));
  } else {
    for (size_t i = 0; i < count; ++i) p.samples.push_back(sample(rng, depth));
  }
  return p;
}

// Gives the picture a tRNS chunk: palette alphas for fewer entries than the
// palette holds, or the colour of its first pixel as the key (also written
// into a few more pixels, so the key is met more than once).
void addTransparency(PngPicture& p, zt::Rng& rng) {
  if (p.colorType == 3) {
    // Half the entries, rounded up, get an alpha: 100 of 200, or 1 of 2 at 1 bit.
    const size_t entries = p.palette.size() / 3;
    for (size_t i = 0; i < (entries + 1) / 2; ++i) p.trns.push_back(uint8_t(rng.next()));
    return;
  }
  const int n = zt::pngChannels(p.colorType);
  // Each key sample takes two bytes at any depth, so grey gives a chunk of 2 bytes and RGB one of
  // 6, the sizes that expectedPixel looks for.
  for (int c = 0; c < n; ++c) {
    p.trns.push_back(uint8_t(p.samples[c] >> 8));
    p.trns.push_back(uint8_t(p.samples[c]));
  }
  const size_t pixels = p.samples.size() / n;
  for (int k = 0; k < 3; ++k) {
    const size_t at = rng.next() % pixels;
    for (int c = 0; c < n; ++c) p.samples[at * n + c] = p.samples[c];
  }
  // A neighbour of the key in one sample only stays opaque.
  if (pixels > 1) {
    // Done after the random copies, which may have hit pixel 1 and would otherwise undo it.
    // Flipping the lowest bit keeps the sample within its depth, even at 1 bit.
    for (int c = 0; c < n; ++c) p.samples[n + c] = p.samples[c];
    p.samples[n] ^= 1;
  }
}

// Loads a file, or a region of it, and copies its pixels out, since the surface is released on
// return. On failure the result is empty and width and height are left as they were, so callers
// start them at 0 and check the size before they index.
std::vector<uint32_t> loadedPixels(const std::string& path, int sx = 0, int sy = 0, int w = 0, int h = 0,
                                   int* width = nullptr, int* height = nullptr) {
  OwnedBitmap s(pxlLoadImage(path.c_str(), sx, sy, w, h));
  if (!s) return {};
  EXPECT_EQ(pxlGetBPP(s), 32);
  if (width) *width = pxlGetWidth(s);
  if (height) *height = pxlGetHeight(s);
  const uint32_t* p = zt::pixels(s);
  return std::vector<uint32_t>(p, p + size_t(pxlGetWidth(s)) * pxlGetHeight(s));
}

struct Kind {
  int colorType, depth;
};
// The fifteen pairs of colour type and bit depth that PNG allows.
const Kind kKinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                       {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

TEST(PxlLoadImage, EveryColourTypeAndDepthGivesItsExactPixels) {
  struct Size {
    uint32_t w, h;
  };
  // At 1 bit, 13 pixels end in the middle of a byte. Interlaced, 1 x 1 leaves every Adam7 pass but
  // the first empty, and a width of 3 leaves the second empty, as that pass starts at column 4.
  const Size sizes[] = {{1, 1}, {13, 7}, {3, 17}};
  uint64_t seed = 1;
  for (const Kind& kind : kKinds)
    for (const Size& size : sizes)
      for (bool interlaced : {false, true})
        for (bool transparency : {false, true}) {
          // These types carry alpha in their samples, and PNG allows no tRNS chunk with them.
          if (transparency && (kind.colorType == 4 || kind.colorType == 6)) continue;
          PngPicture p = picture(kind.colorType, kind.depth, size.w, size.h, interlaced, seed++);
          zt::Rng rng(seed);
          if (transparency) addTransparency(p, rng);
          const std::string what = "type " + std::to_string(kind.colorType) + " depth " +
                                   std::to_string(kind.depth) + " " + std::to_string(size.w) + "x" +
                                   std::to_string(size.h) + (interlaced ? " interlaced" : "") +
                                   (transparency ? " tRNS" : "");
          const std::string path = zt::writeTempFile("kind.png", zt::makePng(p));
          int w = 0, h = 0;
          const std::vector<uint32_t> got = loadedPixels(path, 0, 0, 0, 0, &w, &h);
          // Comes before the pixel loop, which would otherwise pass without a comparison on an
          // empty result.
          ASSERT_EQ(got.size(), size_t(size.w) * size.h) << what << ": " << zentilGetError();
          ASSERT_EQ(w, int(size.w)) << what;
          ASSERT_EQ(h, int(size.h)) << what;
          for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expectedPixel(p, i)) << what << ", pixel " << i % size.w << "," << i / size.w;
        }
}

TEST(PxlLoadImage, GammaAndColourProfilesChangeNoValue) {
  PngPicture p = picture(2, 8, 16, 4, false, 77);
  const std::vector<uint8_t> gamma = {0x00, 0x00, 0xB1, 0x8F};        // 45455: 1 / 2.2
  const std::vector<uint8_t> strongGamma = {0x00, 0x00, 0x27, 0x10};  // 10000: 1 / 10
  for (const auto& g : {gamma, strongGamma}) {
    // The picture is the same in both rounds and only the chunks change, so the expected pixels do
    // too not depend on gamma. The cHRM data is eight 4-byte numbers, 32 bytes in all.
    p.extraChunks = {{"gAMA", g}, {"cHRM", std::vector<uint8_t>(32, 1)}};
    const std::vector<uint32_t> got = loadedPixels(zt::writeTempFile("gamma.png", zt::makePng(p)));
    ASSERT_EQ(got.size(), p.samples.size() / 3) << zentilGetError();
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expectedPixel(p, i)) << i;
  }
}

TEST(PxlLoadImage, TakesTheRegionAsPxlLoadDoes) {
  const PngPicture p = picture(6, 8, 20, 12, true, 5);
  const std::string path = zt::writeTempFile("region.png", zt::makePng(p));
  struct Case {
    int sx, sy, w, h;
  };
  // Inside; over the right and bottom edges; the full-size default with an
  // offset; an offset before the image; the whole image asked for by its
  // sizes, and at the corner a pixel wider, taller or smaller than it (a
  // whole image is the decoded surface itself, anything else a cut).
  const Case cases[] = {{3, 2, 5, 4}, {15, 8, 10, 10}, {6, 3, 0, 0}, {-4, -2, 8, 6}, {0, 0, -1, 5},
                        {0, 0, 20, 12}, {0, 0, 0, 12}, {0, 0, 21, 12}, {0, 0, 20, 13}, {0, 0, 19, 0},
                        {0, 0, 20, 11}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    const std::vector<uint32_t> got = loadedPixels(path, c.sx, c.sy, c.w, c.h, &w, &h);
    ASSERT_EQ(w, c.w > 0 ? c.w : 20) << c.sx << "," << c.sy;
    ASSERT_EQ(h, c.h > 0 ? c.h : 12);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int ix = c.sx + x, iy = c.sy + y;
        const bool inside = ix >= 0 && iy >= 0 && ix < 20 && iy < 12;
        ASSERT_EQ(got[size_t(y) * w + x], inside ? expectedPixel(p, size_t(iy) * 20 + ix) : 0u)
            << "case " << c.sx << "," << c.sy << "," << c.w << "," << c.h << " at " << x << "," << y;
      }
  }
}

TEST(PxlLoadImage, ReadsBmpFilesAsPxlLoadDoes) {
  const std::string bmp = std::string(ZENTIL_TEST_BMP_DIR) + "/g/rgb24.bmp";
  // The same region goes to both calls: an offset, a fixed width of 40 and the default height, so
  // the clipping must agree as well as the decoding.
  OwnedBitmap a(pxlLoad(bmp.c_str(), 5, 3, 40, 0));
  OwnedBitmap b(pxlLoadImage(bmp.c_str(), 5, 3, 40, 0));
  ASSERT_TRUE(a);
  ASSERT_TRUE(b) << zentilGetError();
  ASSERT_EQ(pxlGetWidth(b), 40);
  ASSERT_EQ(pxlGetHeight(b), pxlGetHeight(a));
  const size_t n = size_t(40) * pxlGetHeight(a);
  EXPECT_TRUE(std::equal(zt::pixels(a), zt::pixels(a) + n, zt::pixels(b)));
}

// ---- Hostile files ----------------------------------------------------------

std::vector<uint8_t> withChunkAt(std::vector<uint8_t> file, size_t chunkStart, size_t dataOffset,
                                 uint8_t value) {
  // Changes one data byte of the chunk at chunkStart and gives it a right CRC.
  const uint32_t n = uint32_t(file[chunkStart]) << 24 | uint32_t(file[chunkStart + 1]) << 16 |
                     uint32_t(file[chunkStart + 2]) << 8 | file[chunkStart + 3];
  // A chunk is a 4-byte length, a 4-byte name, n data bytes and a 4-byte CRC, so the data starts 8
  // bytes in. The CRC covers name and data, n + 4 bytes, but not the length. With it put right,
  // the loader gets past the CRC check and has to find the fault in the data itself.
  file[chunkStart + 8 + dataOffset] = value;
  const uint32_t crc = zt::crc32(file.data() + chunkStart + 4, n + 4);
  for (int i = 0; i < 4; ++i) file[chunkStart + 8 + n + i] = uint8_t(crc >> (24 - 8 * i));
  return file;
}

// A refusal must return null and leave an error that names both the file and the cause, so that a
// file refused for another reason does not pass as the case meant.
void expectRefused(const std::string& what, const std::vector<uint8_t>& bytes, const std::string& cause) {
  const std::string path = zt::writeTempFile("hostile.png", bytes);
  EXPECT_EQ(pxlLoadImage(path.c_str(), 0, 0, 0, 0), nullptr) << what;
  const std::string reason = zentilGetError();
  EXPECT_NE(reason.find(path), std::string::npos) << what << ": " << reason;
  EXPECT_NE(reason.find(cause), std::string::npos) << what << ": " << reason;
}

TEST(PxlLoadImage, RefusesDamagedFilesWithAReason) {
  const PngPicture p = picture(6, 8, 16, 16, false, 9);
  const std::vector<uint8_t> good = zt::makePng(p);
  // Signature, IHDR (33 bytes with its frame), then IDAT's length and name.
  const size_t idat = 8 + 25;
  // The cuts fall inside the signature, right after it, inside IHDR, right after IHDR, inside
  // IDAT's name and inside its data. The last two drop the whole 12-byte IEND chunk and only its
  // final CRC byte.
  for (size_t cut : {size_t(4), size_t(8), size_t(20), size_t(33), idat + 6, idat + 200, good.size() - 12,
                     good.size() - 1}) {
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + long(cut));
    // A file cut before the end of IHDR need only give a message with a quote mark in it; from 33
    // bytes on the message must say that the file ends.
    expectRefused("cut at " + std::to_string(cut), truncated, cut < 33 ? "'" : "ends");
  }
  std::vector<uint8_t> badCrc = good;
  badCrc[idat + 8 + 300] ^= 0x40;
  expectRefused("IDAT CRC", badCrc, "CRC");
  std::vector<uint8_t> badHeaderCrc = good;
  // Skips the signature, then the length and name, to byte 12 of IHDR, the interlace flag. Turning
  // 0 into 1 leaves a legal header, so only the CRC gives the change away.
  badHeaderCrc[8 + 8 + 12] ^= 1;
  expectRefused("IHDR CRC", badHeaderCrc, "CRC");
  // The first stored block's type bits made 11, which deflate reserves.
  expectRefused("bad deflate block", withChunkAt(good, idat, 2, 0x07), "damaged");
  // A zlib header whose check bits are wrong.
  expectRefused("bad zlib header", withChunkAt(good, idat, 1, 0x02), "damaged");
  // The stream ends (final block, right Adler-32) with rows still missing.
  PngPicture shortRows = p;
  std::vector<uint8_t> rows = zt::pngRawRows(p);
  rows.resize(rows.size() / 2);
  std::vector<uint8_t> fewRows(good.begin(), good.begin() + long(idat));
  // The signature and IHDR are kept from the good file and the new chunks get their own CRCs, so
  // the missing rows are the only damage.
  const std::vector<uint8_t> data = zt::pngChunk("IDAT", zt::zlibStored(rows)),
                             end = zt::pngChunk("IEND", {});
  fewRows.insert(fewRows.end(), data.begin(), data.end());
  fewRows.insert(fewRows.end(), end.begin(), end.end());
  expectRefused("too few rows", fewRows, "damaged");
  expectRefused("not an image", {'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0, 0}, "neither a PNG nor a BMP");
}

TEST(PxlLoadImage, RefusesDeclaredSizesBeforeAllocatingThem) {
  auto withSize = [](uint32_t w, uint32_t h) {
    PngPicture p = picture(0, 8, 2, 2, false, 3);
    std::vector<uint8_t> file = zt::makePng(p);
    for (int i = 0; i < 4; ++i) {
      file[16 + i] = uint8_t(w >> (24 - 8 * i));
      file[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    const uint32_t crc = zt::crc32(file.data() + 12, 17);
    for (int i = 0; i < 4; ++i) file[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return file;
  };
  // A size inside the limits of every target (a 32-bit one takes 2^28 bytes).
  const uint32_t side = sizeof(void*) >= 8 ? 16000 : 8000;
  const std::vector<uint8_t> claims = withSize(side, side);
  const std::string size = std::to_string(side) + " x " + std::to_string(side);
  expectRefused(size + " in a small file", claims,
                "header claims " + size + " pixels, file holds " + std::to_string(claims.size()) + " bytes");
  expectRefused("too wide", withSize(16385, 1), "over the limit");
  expectRefused("too tall", withSize(1, 16385), "over the limit");
  expectRefused("zero width", withSize(0, 4), "no valid PNG size");
}

// Inserts a whole chunk before the first chunk of the given type.
std::vector<uint8_t> insertBefore(std::vector<uint8_t> file, const char* type,
                                  const std::vector<uint8_t>& chunk) {
  size_t at = 8;
  while (at + 12 <= file.size() && std::memcmp(file.data() + at + 4, type, 4) != 0) {
    const uint32_t n =
        uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
    at += 12 + n;
  }
  file.insert(file.begin() + long(at), chunk.begin(), chunk.end());
  return file;
}

// A tRNS chunk that libpng ignores (out of place, too long for the palette,
// the wrong length for the colour type, a second one) gives no alpha on any
// target: each codec must give the same pixels for the same bytes.
TEST(PxlLoadImage, TakesTrnsOnlyWhereLibpngTakesIt) {
  enum class Where { BeforePlte, AfterPlte, AfterIdat, Twice };
  struct Case {
    const char* what;
    int colorType, depth;
    size_t paletteEntries;  // for colour type 3
    Where where;
    size_t entries;  // palette alphas; 0 for a colour key
    bool applies;
  };
  const Case cases[] = {
      {"palette alphas after PLTE", 3, 8, 200, Where::AfterPlte, 100, true},
      {"as many alphas as palette entries", 3, 2, 4, Where::AfterPlte, 4, true},
      {"palette alphas before PLTE", 3, 8, 200, Where::BeforePlte, 100, false},
      {"more alphas than palette entries", 3, 8, 200, Where::AfterPlte, 201, false},
      {"more alphas than a small palette", 3, 2, 4, Where::AfterPlte, 5, false},
      {"300 alphas", 3, 8, 256, Where::AfterPlte, 300, false},
      {"more alphas than the depth has indices", 3, 1, 4, Where::AfterPlte, 3, false},
      {"no alphas at all", 3, 8, 200, Where::AfterPlte, 0, false},
      {"palette alphas after IDAT", 3, 4, 16, Where::AfterIdat, 8, false},
      {"two palette tRNS chunks: the first counts", 3, 4, 16, Where::Twice, 8, true},
      {"grey key", 0, 8, 0, Where::AfterPlte, 0, true},
      {"grey key after IDAT", 0, 8, 0, Where::AfterIdat, 0, false},
      {"two grey keys: the first counts", 0, 4, 0, Where::Twice, 0, true},
      {"RGB key", 2, 16, 0, Where::AfterPlte, 0, true},
      {"RGB key before a suggested palette", 2, 8, 0, Where::BeforePlte, 0, false},
      {"grey key before a palette that grey ignores", 0, 8, 0, Where::BeforePlte, 0, true},
  };
  uint64_t seed = 300;
  for (const Case& c : cases) {
    PngPicture p = picture(c.colorType, c.depth, 9, 5, false, seed++);
    zt::Rng rng(seed);
    std::vector<uint8_t> trns;
    if (c.colorType == 3) {
      p.palette.resize(c.paletteEntries * 3);
      for (uint8_t& v : p.palette) v = uint8_t(rng.next());
      for (uint16_t& s : p.samples)
        s = uint16_t(rng.next() % std::min<size_t>(c.paletteEntries, 1u << c.depth));
      for (size_t i = 0; i < c.entries; ++i) trns.push_back(uint8_t(rng.next() % 255));
    } else {
      addTransparency(p, rng);
      trns = p.trns;
      p.trns.clear();
      // A suggested palette for a truecolour image, which voids a key
      // before it; a grey image's palette is ignored, and its key kept.
      if (c.where == Where::BeforePlte) p.palette.assign(3 * 4, 0x40);
    }
    std::vector<uint8_t> file;
    switch (c.where) {
      case Where::BeforePlte:
        p.extraChunks = {{"tRNS", trns}};
        file = zt::makePng(p);
        break;
      case Where::AfterPlte: file = insertBefore(zt::makePng(p), "IDAT", zt::pngChunk("tRNS", trns)); break;
      case Where::AfterIdat: file = insertBefore(zt::makePng(p), "IEND", zt::pngChunk("tRNS", trns)); break;
      case Where::Twice: {
        // The second chunk would make every pixel clear.
        std::vector<uint8_t> other(trns.size(), 0);
        if (c.colorType != 3)
          for (size_t i = 0; i < other.size(); i += 2) other[i + 1] = uint8_t(p.samples[i / 2 + 1] & 0xFF);
        file = insertBefore(zt::makePng(p), "IDAT", zt::pngChunk("tRNS", trns));
        file = insertBefore(file, "IDAT", zt::pngChunk("tRNS", other));
        break;
      }
    }
    if (c.applies) p.trns = trns;
    const std::vector<uint32_t> got = loadedPixels(zt::writeTempFile("trns.png", file));
    ASSERT_EQ(got.size(), size_t(9 * 5)) << c.what << ": " << zentilGetError();
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i], expectedPixel(p, i)) << c.what << ", pixel " << i % 9 << "," << i / 9;
  }
}

// Damage that the chunk walk finds, and damage inside the compressed image
// data that only the decoder finds: the same file gets the same reason from
// every target's codec.
TEST(PxlLoadImage, GivesEveryTargetTheSameReasonForTheSameDamage) {
  const PngPicture p = picture(2, 8, 12, 10, false, 21);
  const std::vector<uint8_t> good = zt::makePng(p);
  const size_t idat = 8 + 25;
  const std::string compressed = "the compressed image data is damaged";
  std::vector<uint8_t> rows = zt::pngRawRows(p);
  auto withRows = [&](const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> file(good.begin(), good.begin() + long(idat));
    const std::vector<uint8_t> data = zt::pngChunk("IDAT", zt::zlibStored(raw)),
                               end = zt::pngChunk("IEND", {});
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), end.begin(), end.end());
    return file;
  };
  std::vector<uint8_t> badFilter = rows;
  badFilter[(rows.size() / 10) * 3] = 5;  // the fourth row's filter type: 0 to 4 exist
  std::vector<uint8_t> shortRows(rows.begin(), rows.begin() + long(rows.size() / 2));
  // The Adler-32 at the end of the zlib stream, wrong.
  std::vector<uint8_t> badAdler = good;
  {
    const uint32_t n = uint32_t(good[idat]) << 24 | uint32_t(good[idat + 1]) << 16 |
                       uint32_t(good[idat + 2]) << 8 | good[idat + 3];
    badAdler = withChunkAt(good, idat, n - 1, uint8_t(good[idat + 8 + n - 1] ^ 0x5A));
  }
  // A palette image whose PLTE is missing.
  PngPicture noPalette = picture(3, 4, 6, 4, false, 22);
  noPalette.palette.clear();
  PngPicture noData = picture(0, 8, 4, 4, false, 23);
  std::vector<uint8_t> noIdat = zt::makePng(noData);
  noIdat.erase(noIdat.begin() + long(idat), noIdat.end() - 12);
  const std::vector<uint8_t> critical =
      insertBefore(good, "IDAT", zt::pngChunk("ZZZZ", {1, 2, 3}));  // a critical chunk no reader knows
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"reserved deflate block type", withChunkAt(good, idat, 2, 0x07), compressed},
      {"zlib header check bits", withChunkAt(good, idat, 1, 0x02), compressed},
      {"zlib method", withChunkAt(good, idat, 0, 0x79), compressed},
      {"Adler-32", badAdler, compressed},
      {"unknown filter type", withRows(badFilter), compressed},
      {"too few rows", withRows(shortRows), compressed},
      {"palette image without PLTE", zt::makePng(noPalette), "no palette (PLTE chunk) before its image data"},
      {"no IDAT", noIdat, "no image data (IDAT chunk)"},
      {"unknown critical chunk", critical, "unknown critical chunk 'ZZZZ'"},
  };
  for (const Case& c : cases) {
    const std::string path = zt::writeTempFile("damage.png", c.bytes);
    EXPECT_EQ(pxlLoadImage(path.c_str(), 0, 0, 0, 0), nullptr) << c.what;
    EXPECT_EQ(std::string(zentilGetError()), "pxlLoadImage: '" + path + "': " + c.reason) << c.what;
  }
}

// The largest image each target can hold: the pixels of one image take at
// most 2^30 bytes in a 64-bit process and 2^28 in a 32-bit one, where the
// image and the caller's surface cut from it share 2 GiB of address space.
TEST(PxlLoadImage, TakesTheLargestImageItsTargetHoldsAndNamesItsLimit) {
  const bool is32 = sizeof(void*) == 4;
  auto header = [](uint32_t w, uint32_t h) {
    PngPicture p = picture(0, 1, 1, 1, false, 4);
    std::vector<uint8_t> file = zt::makePng(p);
    for (int i = 0; i < 4; ++i) {
      file[16 + i] = uint8_t(w >> (24 - 8 * i));
      file[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    const uint32_t crc = zt::crc32(file.data() + 12, 17);
    for (int i = 0; i < 4; ++i) file[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return file;
  };
  if (is32) {
    expectRefused("16384 x 16384 on a 32-bit target", header(16384, 16384),
                  "16384 x 16384 pixels is over the limit of 16384 x 16384 and 2^28 bytes");
    expectRefused("16384 x 4097 on a 32-bit target", header(16384, 4097), "and 2^28 bytes");
    // 16384 x 4096 at one bit a pixel, stored: about 8 MiB of file.
    PngPicture big;
    big.width = 16384, big.height = 4096, big.colorType = 0, big.bitDepth = 1;
    big.samples.assign(size_t(big.width) * big.height, 0);
    for (uint32_t y = 0; y < big.height; y += 97)
      big.samples[size_t(y) * big.width + (y * 7) % big.width] = 1;
    int w = 0, h = 0;
    const std::string path = zt::writeTempFile("largest.png", zt::makePng(big));
    OwnedBitmap s(pxlLoadImage(path.c_str(), 0, 0, 0, 0));
    ASSERT_TRUE(s) << zentilGetError();
    w = pxlGetWidth(s), h = pxlGetHeight(s);
    ASSERT_EQ(w, 16384);
    ASSERT_EQ(h, 4096);
    for (uint32_t y = 0; y < big.height; y += 97)
      ASSERT_EQ(zt::pixelAt(s, int((y * 7) % big.width), int(y)), 0xFFFFFFFFu) << y;
    EXPECT_EQ(zt::pixelAt(s, 1, 0), 0xFF000000u);
  } else {
    expectRefused("16385 x 16384", header(16385, 16384),
                  "16385 x 16384 pixels is over the limit of 16384 x 16384 and 2^30 bytes");
  }
  zt::removeTempFiles();
}

TEST(PxlLoadImage, RefusesPathsThatCannotBeRead) {
  EXPECT_EQ(pxlLoadImage(nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_NE(std::string(zentilGetError()).find("null"), std::string::npos);
  const std::string missing = ::testing::TempDir() + "zentil-no-such-image.png";
  EXPECT_EQ(pxlLoadImage(missing.c_str(), 0, 0, 0, 0), nullptr);
  EXPECT_NE(std::string(zentilGetError()).find("cannot open '" + missing + "'"), std::string::npos)
      << zentilGetError();
  // A folder exists but is no image file; only the null result is checked here, not the wording.
  EXPECT_EQ(pxlLoadImage(::testing::TempDir().c_str(), 0, 0, 0, 0), nullptr);
}

// ---- Saving -----------------------------------------------------------------

std::string tempName(const std::string& name) { return ::testing::TempDir() + "zentil_png_" + name; }

bool fileExists(const std::string& utf8) {
#if defined(_WIN32)
  // With a length of -1 the count includes the terminating null, so the second call fills the
  // whole buffer, null included.
  std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), int(wide.size()));
  return GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  // Existence is tested by opening for reading, so a file that cannot be read counts as missing.
  std::ifstream f(utf8);
  return bool(f);
#endif
}

void removeFile(const std::string& utf8) {
#if defined(_WIN32)
  std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), int(wide.size()));
  DeleteFileW(wide.c_str());
#else
  std::remove(utf8.c_str());
#endif
}

TEST(PxlSavePNG, WritesStraightAlphaThatReadsBackTheSame) {
  // Every alpha, with colours under alpha 0 and 1 that premultiplying would
  // lose; a non-ASCII UTF-8 name; an existing file replaced.
  const int w = 37, h = 9;
  OwnedBitmap s(pxlNew(w, h));
  zt::Rng rng(11);
  // The 37 x 9 surface has 333 pixels: the first 256 take the alphas 0 to 255 in order, and the
  // next loop gives the other 77 a biased one. It can use OR because their alpha is still 0.
  for (int i = 0; i < w * h; ++i)
    zt::pixels(s)[i] = (i < 256 ? uint32_t(i) << 24 : 0) | (rng.next() & 0xFFFFFF);
  for (int i = 256; i < w * h; ++i) zt::pixels(s)[i] |= uint32_t(rng.biasedByte()) << 24;
  for (const std::string name :
       {"round.png", "\xC3\xA9t\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x8E\xA8.png"}) {
    const std::string path = tempName(name);
    {
      // The inner block closes this stream before the save, so the older file is complete on disk
      // and no longer held open.
      std::ofstream old(path, std::ios::binary);
      old << "an older file, longer than nothing";
    }
    ASSERT_EQ(pxlSavePNG(s, path.c_str()), 1) << zentilGetError();
    int lw = 0, lh = 0;
    const std::vector<uint32_t> got = loadedPixels(path, 0, 0, 0, 0, &lw, &lh);
    ASSERT_EQ(lw, w) << name << ": " << zentilGetError();
    ASSERT_EQ(lh, h);
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(got[size_t(i)], zt::pixels(s)[i]) << name << " pixel " << i;
    // The part file must be gone once the save has succeeded.
    EXPECT_FALSE(fileExists(path + ".zentil-part"));
    removeFile(path);
    EXPECT_FALSE(fileExists(path)) << name;
  }
}

TEST(PxlSavePNG, WritesOtherDepthsOpaqueAndBottomUpBitmapsTopRowFirst) {
  const int w = 5, h = 3;
  OwnedBitmap rgb(zt::makeDib(w, h, 24));
  OwnedBitmap bottomUp(pxlNew(w, -h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) zt::setRawPixel(rgb, x, y, uint32_t(0x102030 * (x + 1) + y));
  uint32_t* up = zt::pixels(bottomUp);
  // Filled in memory order, whichever row comes first there. The largest colour is 14 * 0x010203 =
  // 0x0E1C2A, so the alpha stays 0x80.
  for (int i = 0; i < w * h; ++i) up[i] = 0x80000000u | uint32_t(i * 0x010203);
  for (HBITMAP source : {rgb.get(), bottomUp.get()}) {
    // The library's own 32-bit copy serves as the expected picture, so the test need not know the
    // row order or depth of the source.
    OwnedBitmap copy(pxlGet32bppDIB(source, 0, 0, 0, 0));
    ASSERT_TRUE(copy);
    const std::string path = tempName("depth.png");
    ASSERT_EQ(pxlSavePNG(source, path.c_str()), 1) << zentilGetError();
    const std::vector<uint32_t> got = loadedPixels(path);
    ASSERT_EQ(got.size(), size_t(w * h));
    // A bitmap without alpha comes out opaque; a 32-bit one keeps its alpha.
    const uint32_t alpha = pxlGetBPP(source) < 32 ? 0xFF000000u : 0;
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(got[size_t(i)], zt::pixels(copy)[i] | alpha) << i;
    removeFile(path);
  }
}

TEST(PxlSavePNG, RefusesWithAReasonAndLeavesNoFileBehind) {
  OwnedBitmap s(pxlNew(4, 4));
  const std::string inMissingFolder = tempName("no-such-folder/x.png");
  EXPECT_EQ(pxlSavePNG(s, inMissingFolder.c_str()), 0);
  EXPECT_NE(std::string(zentilGetError()).find("cannot write '" + inMissingFolder + "'"), std::string::npos)
      << zentilGetError();
  EXPECT_FALSE(fileExists(inMissingFolder + ".zentil-part"));
  EXPECT_EQ(pxlSavePNG(nullptr, tempName("none.png").c_str()), 0);
  EXPECT_STREQ(zentilGetError(), "pxlSavePNG: surface is null");
  // A device context is a live handle of the wrong kind, so a null check alone would not refuse
  // it.
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(pxlSavePNG(reinterpret_cast<HBITMAP>(dc), tempName("dc.png").c_str()), 0);
  EXPECT_NE(std::string(zentilGetError()).find("not a bitmap"), std::string::npos) << zentilGetError();
  EXPECT_FALSE(fileExists(tempName("dc.png")));
  DeleteDC(dc);
  // The surface is valid here, so the null path is the only cause to report.
  EXPECT_EQ(pxlSavePNG(s, nullptr), 0);
  EXPECT_STREQ(zentilGetError(), "pxlSavePNG: path is null");
}

}  // namespace

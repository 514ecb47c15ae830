// The stand-in's BMP reader on small files built in memory: the variants it
// decodes, and the documented result of each malformed case.
#include "bmp_reader.h"

#include <climits>
#include <initializer_list>
#include <string>

#include "bitmaps.h"
#include "load_image.h"
#include "pixel_format.h"
#include "test_files.h"
#include "test_support.h"

namespace {

using portgdi::BmpStatus;

// Little-endian bytes, appended.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(uint32_t x) {
    v.push_back(uint8_t(x));
    return *this;
  }
  Bytes& u16(uint32_t x) { return u8(x).u8(x >> 8); }
  Bytes& u32(uint32_t x) { return u16(x).u16(x >> 16); }
  Bytes& raw(std::initializer_list<uint8_t> b) {
    v.insert(v.end(), b);
    return *this;
  }
};

// A file with a 40-byte header; `extra` (colour table entries or masks, one
// 32-bit word each) follows the header, then the pixel data.
struct Bmp {
  int32_t width = 2, height = 2;
  uint16_t planes = 1, bitCount = 24;
  uint32_t compression = BI_RGB, clrUsed = 0;
  std::vector<uint32_t> extra;
  std::vector<uint8_t> pixels;
  int64_t offBits = -1;  // -1: right after the extra words
  uint32_t sizeImage = 0;

  std::vector<uint8_t> bytes() const {
    const uint32_t start = uint32_t(14 + 40 + 4 * extra.size());
    Bytes b;
    b.raw({'B', 'M'})
        .u32(uint32_t(start + pixels.size()))
        .u32(0)
        .u32(offBits < 0 ? start : uint32_t(offBits));
    b.u32(40).u32(uint32_t(width)).u32(uint32_t(height)).u16(planes).u16(bitCount).u32(compression);
    b.u32(sizeImage).u32(2835).u32(2835).u32(clrUsed).u32(0);
    for (uint32_t e : extra) b.u32(e);
    b.v.insert(b.v.end(), pixels.begin(), pixels.end());
    return b.v;
  }
};

// What the reader makes of a file: its status, and for an accepted file the
// DIB's geometry and its pixels as 0xAARRGGBB, top row first.
struct Decoded {
  BmpStatus status = BmpStatus::kOk;
  int width = 0, height = 0, bitCount = 0;
  bool topDown = false;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Decoded decode(const std::vector<uint8_t>& file) {
  Decoded d;
  std::lock_guard<std::mutex> guard(portgdi::ObjectTable::lock());
  HBITMAP h = portgdi::loadBmpFromMemory(file.data(), file.size(), &d.status);
  const portgdi::Bitmap* bm = portgdi::findBitmap(h);
  EXPECT_EQ(bm != nullptr, d.status == BmpStatus::kOk);
  if (!bm) return d;
  d.width = bm->width;
  d.height = bm->height;
  d.bitCount = bm->bitCount;
  d.topDown = bm->topDown;
  d.pixels.resize(size_t(d.width) * d.height);
  for (int y = 0; y < d.height; ++y)
    portgdi::readSpan(*bm, 0, y, d.width, d.pixels.data() + size_t(y) * d.width);
  portgdi::ObjectTable::instance().remove(h);
  return d;
}

BmpStatus statusOf(const std::vector<uint8_t>& file) { return decode(file).status; }

// Two colours for paletted tests.
constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF, kGreen = 0x0000FF00;

TEST(BmpReader, RefusesWhatIsNoBmp) {
  EXPECT_EQ(statusOf({}), BmpStatus::kNotBmp);
  EXPECT_EQ(statusOf({'B'}), BmpStatus::kNotBmp);
  EXPECT_EQ(statusOf({'B', 'M'}), BmpStatus::kNotBmp);
  EXPECT_EQ(statusOf({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}), BmpStatus::kNotBmp);
  std::vector<uint8_t> png = Bmp{}.bytes();
  png[0] = 0x89;
  EXPECT_EQ(statusOf(png), BmpStatus::kNotBmp);
}

TEST(BmpReader, HeaderFaults) {
  struct Case {
    const char* what;
    Bmp bmp;
    BmpStatus want;
  };
  auto with = [](auto change) {
    Bmp b;
    b.pixels.assign(16, 0);
    change(b);
    return b;
  };
  const Case cases[] = {
      {"height INT_MIN", with([](Bmp& b) { b.height = INT32_MIN; }), BmpStatus::kMalformed},
      {"height 0", with([](Bmp& b) { b.height = 0; }), BmpStatus::kMalformed},
      {"width 0", with([](Bmp& b) { b.width = 0; }), BmpStatus::kMalformed},
      {"negative width", with([](Bmp& b) { b.width = -2; }), BmpStatus::kMalformed},
      {"width past the limit", with([](Bmp& b) { b.width = portgdi::kMaxBmpDimension + 1; }),
       BmpStatus::kTooLarge},
      {"height past the limit", with([](Bmp& b) { b.height = -(portgdi::kMaxBmpDimension + 1); }),
       BmpStatus::kTooLarge},
      {"pixels past 2^31 - 1 bytes", with([](Bmp& b) {
         b.width = b.height = 32768;
         b.bitCount = 32;
       }),
       BmpStatus::kTooLarge},
      {"big image, tiny file", with([](Bmp& b) { b.width = b.height = 20000; }), BmpStatus::kTruncated},
      {"2 planes", with([](Bmp& b) { b.planes = 2; }), BmpStatus::kMalformed},
      {"3 bits per pixel", with([](Bmp& b) { b.bitCount = 3; }), BmpStatus::kUnsupported},
      {"64 bits per pixel", with([](Bmp& b) { b.bitCount = 64; }), BmpStatus::kUnsupported},
      {"JPEG", with([](Bmp& b) {
         b.compression = BI_JPEG;
         b.bitCount = 0;
       }),
       BmpStatus::kUnsupported},
      {"PNG", with([](Bmp& b) {
         b.compression = BI_PNG;
         b.bitCount = 0;
       }),
       BmpStatus::kUnsupported},
      {"unknown compression", with([](Bmp& b) { b.compression = 7; }), BmpStatus::kMalformed},
      {"RLE8 at 4 bits", with([](Bmp& b) {
         b.compression = BI_RLE8;
         b.bitCount = 4;
       }),
       BmpStatus::kMalformed},
      {"RLE4 at 8 bits", with([](Bmp& b) {
         b.compression = BI_RLE4;
         b.bitCount = 8;
       }),
       BmpStatus::kMalformed},
      {"top-down RLE", with([](Bmp& b) {
         b.compression = BI_RLE8;
         b.bitCount = 8;
         b.height = -2;
       }),
       BmpStatus::kMalformed},
      {"RLE past its pixel limit", with([](Bmp& b) {
         b.compression = BI_RLE8;
         b.bitCount = 8;
         b.width = b.height = 16384;
       }),
       BmpStatus::kTooLarge},
      {"bit fields at 24 bits", with([](Bmp& b) {
         b.compression = BI_BITFIELDS;
         b.extra = {0xFF0000, 0xFF00, 0xFF};
       }),
       BmpStatus::kMalformed},
      {"bit fields at 8 bits", with([](Bmp& b) {
         b.bitCount = 8;
         b.compression = BI_BITFIELDS;
         b.extra = {0xE0, 0x1C, 0x03};
       }),
       BmpStatus::kMalformed},
      {"RLE8 at 24 bits", with([](Bmp& b) { b.compression = BI_RLE8; }), BmpStatus::kMalformed},
      {"RLE4 at 24 bits", with([](Bmp& b) { b.compression = BI_RLE4; }), BmpStatus::kMalformed},
      {"data offset inside the header", with([](Bmp& b) { b.offBits = 20; }), BmpStatus::kMalformed},
      {"data offset past the end", with([](Bmp& b) { b.offBits = 1000; }), BmpStatus::kTruncated},
      {"data offset at the end", with([](Bmp& b) { b.offBits = 14 + 40 + 16; }), BmpStatus::kTruncated},
      {"pixels cut short", with([](Bmp& b) { b.pixels.resize(12); }), BmpStatus::kTruncated},
  };
  for (const Case& c : cases) EXPECT_EQ(statusOf(c.bmp.bytes()), c.want) << c.what;

  // Header sizes other than the known ones, and headers longer than the file.
  for (uint32_t size : {0u, 11u, 20u, 41u, 66u, 200u}) {
    std::vector<uint8_t> f = with([](Bmp&) {}).bytes();
    f[14] = uint8_t(size);
    EXPECT_EQ(statusOf(f), BmpStatus::kUnsupported) << size;
  }
  for (size_t cut : {15u, 18u, 30u, 53u, 54u}) {
    std::vector<uint8_t> f = with([](Bmp&) {}).bytes();
    f.resize(cut);
    EXPECT_NE(statusOf(f), BmpStatus::kOk) << cut;
  }
}

TEST(BmpReader, RefusesUnusableBitMasks) {
  const struct {
    int bitCount;
    uint32_t r, g, b;
    BmpStatus want;
  } cases[] = {
      {16, 0xF800, 0x07E0, 0x001F, BmpStatus::kOk},
      {16, 0x7C00, 0x03E0, 0x0000, BmpStatus::kMalformed},    // a zero mask
      {16, 0x7C00, 0x07E0, 0x001F, BmpStatus::kMalformed},    // red and green overlap
      {16, 0x7C00, 0x03E0, 0x0015, BmpStatus::kMalformed},    // not one run of bits
      {16, 0x1F0000, 0x03E0, 0x001F, BmpStatus::kMalformed},  // outside the 16-bit pixel
      {32, 0xFFE00000, 0x001FFC00, 0x000003FF, BmpStatus::kOk},
      {32, 0xFF000000, 0xFF000000, 0x000000FF, BmpStatus::kMalformed},
  };
  for (const auto& c : cases) {
    Bmp b;
    b.bitCount = uint16_t(c.bitCount);
    b.compression = BI_BITFIELDS;
    b.extra = {c.r, c.g, c.b};
    b.pixels.assign(16, 0);
    EXPECT_EQ(statusOf(b.bytes()), c.want) << std::hex << c.r << " " << c.g << " " << c.b;
  }
  // The masks themselves cut off.
  Bmp b;
  b.bitCount = 16;
  b.compression = BI_BITFIELDS;
  std::vector<uint8_t> f = b.bytes();
  f.resize(14 + 40 + 6);
  EXPECT_EQ(statusOf(f), BmpStatus::kTruncated);
}

TEST(BmpReader, UncompressedDepthsAndRowOrder) {
  // 24 bits, bottom-up, rows padded to 4 bytes: the first file row is the
  // bottom row.
  Bmp b24;
  b24.pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, /**/ 0, 0, 0xFF, 1, 2, 3, 0, 0};
  Decoded d = decode(b24.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.bitCount, 24);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kRed, 0x030201, kBlue, kGreen}));

  // The same picture top-down.
  Bmp top = b24;
  top.height = -2;
  top.pixels = {0, 0, 0xFF, 1, 2, 3, 0, 0, /**/ 0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
  d = decode(top.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_TRUE(d.topDown);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kRed, 0x030201, kBlue, kGreen}));

  // The last row may leave out its padding, but no pixel byte.
  b24.pixels.resize(14);
  EXPECT_EQ(statusOf(b24.bytes()), BmpStatus::kOk);
  b24.pixels.resize(13);
  EXPECT_EQ(statusOf(b24.bytes()), BmpStatus::kTruncated);

  // 32 bits keep the fourth byte.
  Bmp b32;
  b32.bitCount = 32;
  b32.width = 1;
  b32.height = 1;
  b32.pixels = {0x10, 0x20, 0x30, 0x40};
  d = decode(b32.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{0x40302010}));

  // 16 bits without masks are 5-5-5; with masks the DIB keeps them.
  Bmp b16;
  b16.bitCount = 16;
  b16.width = 2;
  b16.height = 1;
  b16.pixels = {0x00, 0x7C, 0xE0, 0x07};  // 0x7C00, 0x07E0
  d = decode(b16.bytes());
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kRed, 0x0008FF00}));  // 0x07E0: red 1, green 31
  b16.compression = BI_BITFIELDS;
  b16.extra = {0xF800, 0x07E0, 0x001F};
  b16.offBits = -1;
  d = decode(b16.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{0x007B8200, kGreen}));  // 0x7C00: red 15, green 32
}

TEST(BmpReader, ColourTables) {
  // 8 bits with a 2-entry table: indices past the table are black.
  Bmp b8;
  b8.bitCount = 8;
  b8.width = 4;
  b8.height = 1;
  b8.clrUsed = 2;
  b8.extra = {kRed, kBlue};
  b8.pixels = {0, 1, 2, 255};
  Decoded d = decode(b8.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kRed, kBlue, 0, 0}));

  // A huge biClrUsed is bounded by 2^n and by the data offset.
  b8.clrUsed = 0x12345678;
  EXPECT_EQ(decode(b8.bytes()).pixels, (std::vector<uint32_t>{kRed, kBlue, 0, 0}));
  // biClrUsed 0 means 2^n entries, which this file does not hold before its
  // pixels: the table ends at the data offset.
  b8.clrUsed = 0;
  EXPECT_EQ(decode(b8.bytes()).pixels, (std::vector<uint32_t>{kRed, kBlue, 0, 0}));
  // With no data offset the table has its 2^n entries and must be there.
  b8.offBits = 0;
  EXPECT_EQ(statusOf(b8.bytes()), BmpStatus::kTruncated);

  // 1 bit, leftmost pixel in the high bit.
  Bmp b1;
  b1.bitCount = 1;
  b1.width = 9;
  b1.height = 1;
  b1.extra = {kRed, kBlue};
  b1.pixels = {0xA0, 0x80, 0, 0};
  d = decode(b1.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kBlue, kRed, kBlue, kRed, kRed, kRed, kRed, kRed, kBlue}));

  // 2 bits become a 4-bit DIB with the same colours.
  Bmp b2;
  b2.bitCount = 2;
  b2.width = 5;
  b2.height = 1;
  b2.extra = {kRed, kBlue, kGreen, 0x123456};
  b2.pixels = {0x1B, 0x40, 0, 0};  // 0 1 2 3 | 1
  d = decode(b2.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.bitCount, 4);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kRed, kBlue, kGreen, 0x123456, kBlue}));
}

TEST(BmpReader, Os2Headers) {
  // OS/2 1.x: 12-byte header with 16-bit sizes and 3-byte table entries.
  Bytes core;
  core.raw({'B', 'M'}).u32(0).u32(0).u32(14 + 12 + 6);
  core.u32(12).u16(3).u16(1).u16(1).u16(1);
  core.raw({0, 0, 0xFF, 0xFF, 0, 0});  // red, blue
  core.raw({0x40, 0, 0, 0});           // 0 1 0
  Decoded d = decode(core.v);
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kRed, kBlue, kRed}));

  // OS/2 2.x, 16-byte header: the fields it leaves out read as 0.
  Bytes v2;
  v2.raw({'B', 'M'}).u32(0).u32(0).u32(14 + 16 + 8);
  v2.u32(16).u32(2).u32(1).u16(1).u16(1);
  v2.u32(kGreen).u32(kBlue);
  v2.raw({0x40, 0, 0, 0});
  d = decode(v2.v);
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{kGreen, kBlue}));

  // In OS/2 2.x headers compression 3 is Huffman 1D, which is refused.
  Bytes huff;
  huff.raw({'B', 'M'}).u32(0).u32(0).u32(14 + 64 + 8);
  huff.u32(64).u32(2).u32(1).u16(1).u16(1).u32(3);
  huff.v.resize(14 + 64, 0);
  huff.u32(kGreen).u32(kBlue).raw({0x40, 0, 0, 0});
  EXPECT_EQ(statusOf(huff.v), BmpStatus::kUnsupported);
}

// RLE files: a 4 x 3 picture, so runs can cross row ends and the image end.
Bmp rle8(std::initializer_list<uint8_t> stream) {
  Bmp b;
  b.bitCount = 8;
  b.compression = BI_RLE8;
  b.width = 4;
  b.height = 3;
  b.extra = {0x000000, kRed, kGreen, kBlue};
  b.pixels = stream;
  return b;
}

// The pictures as rows of indices, top row first: 0 black, 1 red, 2 green,
// 3 blue (also what index 0 shows for undefined pixels).
std::vector<uint32_t> picture(std::initializer_list<int> indices) {
  const uint32_t colours[] = {0, kRed, kGreen, kBlue};
  std::vector<uint32_t> out;
  for (int i : indices) out.push_back(colours[i]);
  return out;
}

TEST(BmpReader, Rle8) {
  const struct {
    const char* what;
    Bmp bmp;
    BmpStatus want;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"runs and end of line", rle8({4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 1, 1, 0, 1}), BmpStatus::kOk,
       picture({1, 0, 0, 0, 2, 2, 3, 3, 1, 1, 1, 1})},
      {"absolute block with padding", rle8({0, 3, 1, 2, 3, 0, 0, 1}), BmpStatus::kOk,
       picture({0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0})},
      {"a run past the row end loses the excess", rle8({9, 2, 0, 0, 1, 3, 0, 1}), BmpStatus::kOk,
       picture({0, 0, 0, 0, 3, 0, 0, 0, 2, 2, 2, 2})},
      {"an absolute block past the row end", rle8({0, 5, 1, 2, 3, 1, 2, 0, 0, 1}), BmpStatus::kOk,
       picture({0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1})},
      {"delta", rle8({0, 2, 1, 1, 1, 3, 0, 1}), BmpStatus::kOk,
       picture({0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0})},
      {"delta past the right edge drops the rest of the row", rle8({0, 2, 200, 0, 2, 1, 0, 0, 1, 2, 0, 1}),
       BmpStatus::kOk, picture({0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})},
      {"delta past the last row ends the image", rle8({1, 1, 0, 2, 0, 255, 4, 3}), BmpStatus::kOk,
       picture({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})},
      {"end of line past the last row ends the image", rle8({0, 0, 0, 0, 0, 0, 4, 3}), BmpStatus::kOk,
       picture({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"the stream ends without end of bitmap", rle8({4, 1}), BmpStatus::kTruncated, {}},
      {"the stream ends inside a code", rle8({4, 1, 0}), BmpStatus::kTruncated, {}},
      {"the stream ends inside a delta", rle8({0, 2, 1}), BmpStatus::kTruncated, {}},
      {"the stream ends inside an absolute block", rle8({0, 4, 1, 2}), BmpStatus::kTruncated, {}},
      {"the stream ends before the padding", rle8({0, 3, 1, 2, 3}), BmpStatus::kTruncated, {}},
  };
  for (const auto& c : cases) {
    const Decoded d = decode(c.bmp.bytes());
    EXPECT_EQ(d.status, c.want) << c.what;
    if (c.want == BmpStatus::kOk) {
      EXPECT_EQ(d.bitCount, 8) << c.what;
      EXPECT_EQ(d.pixels, c.pixels) << c.what;
    }
  }
}

// biSizeImage gives the length of RLE data; a file that holds less is cut
// off, even where the stream it holds ends properly. The length must be no
// more than the bytes from bfOffBits; 0 gives none.
TEST(BmpReader, RleDataShorterThanItsClaimedLengthIsTruncated) {
  const std::vector<uint8_t> stream = {4, 1, 0, 0, 4, 2, 0, 1};
  for (uint32_t compression : {uint32_t(BI_RLE8), uint32_t(BI_RLE4)}) {
    const struct {
      uint32_t sizeImage;
      BmpStatus want;
    } cases[] = {{0, BmpStatus::kOk},
                 {8, BmpStatus::kOk},
                 {9, BmpStatus::kTruncated},
                 {0xFFFFFFFF, BmpStatus::kTruncated}};
    for (const auto& c : cases) {
      Bmp b = rle8({});
      b.pixels = stream;
      if (compression == BI_RLE4) b.bitCount = 4;
      b.compression = compression;
      b.sizeImage = c.sizeImage;
      EXPECT_EQ(decode(b.bytes()).status, c.want) << compression << " " << c.sizeImage;
    }
  }
}

TEST(BmpReader, Rle4) {
  Bmp b = rle8({});
  b.bitCount = 4;
  b.compression = BI_RLE4;
  // A run alternates its two nibbles; an absolute block of 3 nibbles takes
  // 2 bytes, padded to 2; a run past the row end loses the excess.
  b.pixels = {3, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0, 7, 0x23, 0, 1};
  const Decoded d = decode(b.bytes());
  ASSERT_EQ(d.status, BmpStatus::kOk);
  EXPECT_EQ(d.bitCount, 4);
  EXPECT_EQ(d.pixels, picture({2, 3, 2, 3, 3, 1, 2, 0, 1, 2, 1, 0}));
}

}  // namespace

namespace {

// LoadImageA supports BMP files at their own size as DIB sections only.
TEST(LoadImageA, RefusesWhatItDoesNotSupport) {
  const std::string path = std::string(ZENTIL_TEST_BMP_DIR) + "/g/pal8.bmp";
  const std::string missing = path + ".missing";
  const UINT flags = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
  struct Case {
    const char* what;
    HINSTANCE instance;
    const char* name;
    UINT type, flags;
    int cx, cy;
  };
  HINSTANCE someInstance = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));
  const Case cases[] = {
      {"a module instance", someInstance, path.c_str(), IMAGE_BITMAP, flags, 0, 0},
      {"no name", nullptr, nullptr, IMAGE_BITMAP, flags, 0, 0},
      {"an icon", nullptr, path.c_str(), 1, flags, 0, 0},
      {"not from a file", nullptr, path.c_str(), IMAGE_BITMAP, LR_CREATEDIBSECTION, 0, 0},
      {"a device-dependent bitmap", nullptr, path.c_str(), IMAGE_BITMAP, LR_LOADFROMFILE, 0, 0},
      {"another size", nullptr, path.c_str(), IMAGE_BITMAP, flags, 16, 16},
      {"a missing file", nullptr, missing.c_str(), IMAGE_BITMAP, flags, 0, 0},
      {"a folder", nullptr, ZENTIL_TEST_BMP_DIR, IMAGE_BITMAP, flags, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadImageA(c.instance, c.name, c.type, c.cx, c.cy, c.flags), nullptr) << c.what;
  zt::OwnedBitmap ok(static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags)));
  ASSERT_TRUE(ok);
  DIBSECTION ds = {};
  ASSERT_EQ(GetObjectA(ok, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
  EXPECT_EQ(ds.dsBmih.biHeight, 64) << "bottom-up, as the file";
  EXPECT_EQ(ds.dsBmih.biClrUsed, 256u);
}

// A folder or a FIFO holds no image; a FIFO with no writer does not hold the
// call up.
TEST(LoadImageA, RefusesPathsThatNameNoRegularFile) {
  zt::NonRegularPaths paths;
  for (const zt::NonRegularPaths::Entry& p : paths.entries()) {
    HANDLE loaded = paths.call([&] {
      return LoadImageA(nullptr, p.path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    });
    EXPECT_EQ(loaded, nullptr) << p.what;
    if (loaded) DeleteObject(loaded);
  }
  EXPECT_FALSE(paths.waited()) << "LoadImageA waited for a writer";
}

}  // namespace

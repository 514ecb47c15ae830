// The check that a BMP file holds the pixel data its headers describe, made
// before the platform sees the file, and the reason it gives: small heads
// built in memory, each with the length of the file they start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/failure.h"
#include "surface/image/bmp_diagnosis.h"

namespace {

// The first bytes of a BMP file: a 40-byte info header (or a 12-byte core
// one), pixels at `offBits`.
struct Head {
  uint32_t headerSize = 40, offBits = 54;
  int32_t width = 2, height = 2;
  uint16_t bitCount = 24;
  uint32_t compression = 0, sizeImage = 0;

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(i < 4 ? uint8_t(v >> (8 * i)) : 0);
    };
    put('B' | 'M' << 8, 2), put(0, 4), put(0, 4), put(offBits, 4), put(headerSize, 4);
    if (headerSize == 12) {
      put(uint32_t(width), 2), put(uint32_t(height), 2), put(1, 2), put(bitCount, 2);
    } else {
      put(uint32_t(width), 4), put(uint32_t(height), 4), put(1, 2), put(bitCount, 2);
      put(compression, 4), put(sizeImage, 4), put(0, 16);
    }
    return b;
  }
};

TEST(BmpCheck, PixelDataMustBeInTheFile) {
  Head topDown, core, twoBit, rle, rleNoSize, noOffset, jpeg, huge, past;
  topDown.height = -2;
  core.headerSize = 12, core.offBits = 26;
  twoBit.bitCount = 2, twoBit.width = 5;  // rows of 4 bytes, the last needs 2
  rle.compression = 1, rle.bitCount = 8, rle.sizeImage = 10;
  rleNoSize.compression = 1, rleNoSize.bitCount = 8;
  noOffset.offBits = 0;  // right after the headers
  jpeg.compression = 4, jpeg.bitCount = 0, jpeg.sizeImage = 5000;
  huge.width = huge.height = 0x7FFFFFFF, huge.bitCount = 32;
  past.offBits = 70;
  const struct {
    const char* what;
    Head head;
    int64_t fileSize;
    bool holds;
    const char* reason;  // part of the reason, where the check refuses
  } cases[] = {
      {"2 x 2 at 24 bits, whole", {}, 54 + 16, true, nullptr},
      {"without the last row's padding", {}, 54 + 14, true, nullptr},
      {"one byte short", {}, 54 + 13, false, "from offset 54 holds 13 bytes, the header claims 16"},
      {"top-down, one byte short", topDown, 54 + 13, false, "holds 13 bytes, the header claims 16"},
      {"core header", core, 26 + 14, true, nullptr},
      {"core header, one byte short", core, 26 + 13, false, "holds 13 bytes, the header claims 16"},
      {"2 bits, whole", twoBit, 54 + 6, true, nullptr},
      {"2 bits, short", twoBit, 54 + 5, false, "holds 5 bytes, the header claims 8"},
      {"RLE that holds its length", rle, 54 + 10, true, nullptr},
      {"RLE shorter than its length", rle, 54 + 9, false, "holds 9 bytes, the header claims 10"},
      {"RLE of no given length", rleNoSize, 54 + 1, true, nullptr},
      {"an offset of 0, whole", noOffset, 54 + 14, true, nullptr},
      {"an offset of 0, short", noOffset, 54 + 13, false, "holds 13 bytes"},
      {"JPEG, the platform's to judge", jpeg, 54 + 1, true, nullptr},
      {"a length beyond 64 bits", huge, 1000, false, "the header claims more than 9223372036854775807"},
      {"pixels past the end", past, 70, false, "the pixel data offset 70 lies at or past the end"},
  };
  // The reasons name the export whose scope is open, as they do in pxlLoad.
  const zentil::CallName scope("pxlLoad");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = c.head.bytes();
    EXPECT_EQ(zentil::bmpHoldsItsPixels(bytes.data(), bytes.size(), c.fileSize), c.holds);
    if (c.holds) continue;
    zentil::reportRefusedBmpHead("x.bmp", bytes.data(), bytes.size(), c.fileSize);
    const std::string reason = zentil::currentFailure();
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  // Heads that are no BMP file's, or too short to tell, are the platform's.
  const uint8_t png[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(zentil::bmpHoldsItsPixels(png, sizeof png, 14));
  EXPECT_TRUE(zentil::bmpHoldsItsPixels(reinterpret_cast<const uint8_t*>("BM"), 2, 2));
}

}  // namespace

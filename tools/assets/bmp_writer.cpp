/*
 * Builds the complete BMP in memory and then writes it to disk in one call. The buffer `out`
 * carries everything: put16 and put32 append header fields low byte first, so the order of their
 * calls is the file layout, and the pixel rows follow directly. Canvas floats become bytes through
 * toByte.
 */
#include "bmp_writer.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace assets {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

bool writeBmp(const std::string& path, const Canvas& canvas, const BmpOptions& options) {
  const int w = canvas.width(), h = canvas.height();
  const int bytesPerPixel = options.bitsPerPixel / 8;
  // Rows are padded to a multiple of 4 bytes.
  const uint32_t stride = (uint32_t(w) * bytesPerPixel + 3) & ~3u;
  // Counts the padding too: 5 pixels at 24 bits are 15 bytes, and (15 + 3) & ~3 gives a stride of
  // 16.
  const uint32_t imageSize = stride * uint32_t(h);
  const uint32_t headerSize = 14 + 40;

  std::vector<uint8_t> out;
  out.reserve(headerSize + imageSize);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  put32(out, headerSize + imageSize);
  put32(out, 0);
  put32(out, headerSize);
  // BITMAPINFOHEADER; a negative height marks a top-down file.
  put32(out, 40);
  put32(out, uint32_t(w));
  put32(out, options.order == RowOrder::kTopDown ? uint32_t(-h) : uint32_t(h));
  put16(out, 1);
  put16(out, uint32_t(options.bitsPerPixel));
  put32(out, 0);  // BI_RGB
  put32(out, imageSize);
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);

  for (int i = 0; i < h; ++i) {
    const int y = options.order == RowOrder::kTopDown ? i : h - 1 - i;
    const size_t rowStart = out.size();
    for (int x = 0; x < w; ++x) {
      const Color& c = canvas.at(x, y);
      const uint8_t a = toByte(c.a);
      // Tests the rounded byte, so an alpha below half of 1/255 is keyed as well.
      if (options.keyTransparent && a == 0) {
        out.push_back(options.keyBlue);
        out.push_back(options.keyGreen);
        out.push_back(options.keyRed);
      } else {
        out.push_back(toByte(c.b));
        out.push_back(toByte(c.g));
        out.push_back(toByte(c.r));
      }
      if (bytesPerPixel == 4) out.push_back(a);
    }
    // Zero-fills the row up to the stride.
    out.resize(rowStart + stride, 0);
  }

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose runs first, so the file is closed even after a short write and an error while flushing
  // is reported too.
  return std::fclose(f) == 0 && ok;
}

}  // namespace assets

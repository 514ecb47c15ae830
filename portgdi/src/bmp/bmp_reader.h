// Decoding BMP files held in memory into the description of a DIB section.
//
// The reader never trusts the file: every field is read through ByteReader,
// every size is checked against the file and against overflow before it is
// used, and the image is bounded before anything is allocated. The variants
// it accepts and the result of each malformed case are listed in docs/bmp.md.
#pragma once

#include <portgdi.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace portgdi {

// The largest width or height of an image the reader accepts.
constexpr int kMaxBmpDimension = 32768;
// The most pixels of a run-length-encoded image. A few bytes of RLE stream can
// describe an image of any size (an end-of-bitmap code leaves all of it
// undefined), so an RLE image is bounded on its own, to 64 MiB of 8-bit pixels.
constexpr int64_t kMaxRlePixels = int64_t(1) << 26;

// Reads little-endian values from a byte buffer. Every read checks that the
// bytes exist; a failed read leaves the position where it was.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }

  bool seek(size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  bool skip(size_t n) {
    if (n > remaining()) return false;
    pos_ += n;
    return true;
  }
  bool u8(uint8_t* v) {
    if (remaining() < 1) return false;
    *v = data_[pos_++];
    return true;
  }
  bool u16(uint16_t* v) {
    if (remaining() < 2) return false;
    *v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool u32(uint32_t* v) {
    if (remaining() < 4) return false;
    *v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16 |
         uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool i32(int32_t* v) {
    uint32_t u;
    if (!u32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  // The address of the next n bytes, which the caller may read; advances.
  bool bytes(size_t n, const uint8_t** out) {
    if (n > remaining()) return false;
    *out = data_ + pos_;
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

enum class BmpStatus {
  kOk,
  kNotBmp,       // no "BM" signature, or too short to hold the headers
  kUnsupported,  // a valid variant that the reader does not decode (JPEG, PNG, 64 bits, OS/2 Huffman...)
  kMalformed,    // fields that contradict each other or the format
  kTooLarge,     // beyond the dimension or memory limits
  kTruncated,    // the file ends before the data it announces
};

// The DIB section a file decodes into, and where its pixels lie in the file.
struct BmpImage {
  int width = 0;
  int height = 0;                                     // rows, positive
  bool topDown = false;                               // the file stores its top row first
  int bitCount = 0;                                   // of the DIB: 1, 4, 8, 16, 24 or 32
  DWORD compression = BI_RGB;                         // of the DIB: BI_RGB or BI_BITFIELDS
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // with BI_BITFIELDS
  std::vector<RGBQUAD> colors;  // for up to 8 bits per pixel; at most 2^bitCount entries

  int fileBitCount = 0;            // 2 for a 2-bit file, else bitCount
  DWORD fileCompression = BI_RGB;  // BI_RGB, BI_RLE8, BI_RLE4 or BI_BITFIELDS
  size_t dataOffset = 0;           // first byte of the pixel data in the file
};

// Where the decoder writes: image row y (0 is the top row) starts at
// top + y * step, and each row holds dibStride(width, bitCount) bytes that
// the caller has zero-filled.
struct RowSink {
  uint8_t* top = nullptr;
  ptrdiff_t step = 0;
  uint8_t* row(int y) const { return top + static_cast<ptrdiff_t>(y) * step; }
};

// Reads and checks the headers, the bit masks and the colour table.
BmpStatus readBmpHeader(const uint8_t* data, size_t size, BmpImage* image);

// Decodes the pixels of an image that readBmpHeader accepted. Pixels that an
// RLE stream leaves undefined keep the caller's zeros (palette index 0).
BmpStatus decodeBmpPixels(const BmpImage& image, const uint8_t* data, size_t size, const RowSink& sink);

}  // namespace portgdi

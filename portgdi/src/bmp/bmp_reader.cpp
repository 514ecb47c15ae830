#include "bmp_reader.h"

#include <bit>
#include <cstring>

#include "bitmaps.h"

namespace portgdi {

namespace {

constexpr size_t kFileHeaderSize = 14;

// OS/2 2.x headers (16 and 64 bytes) give compression 3 and 4 other meanings
// (Huffman 1D and RLE24) than the Windows headers do.
bool isOs2v2Header(uint32_t headerSize) { return headerSize == 16 || headerSize == 64; }

bool knownHeaderSize(uint32_t s) {
  return s == 12 || s == 16 || s == 40 || s == 52 || s == 56 || s == 64 || s == 108 || s == 124;
}

// A mask is usable when it is one run of set bits inside the pixel.
bool contiguousMask(uint32_t mask, int bitCount) {
  if (mask == 0) return false;
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  const uint32_t low = mask >> std::countr_zero(mask);
  return (low & (low + 1)) == 0;
}

bool validMasks(uint32_t r, uint32_t g, uint32_t b, int bitCount) {
  return contiguousMask(r, bitCount) && contiguousMask(g, bitCount) && contiguousMask(b, bitCount) &&
         (r & g) == 0 && (r & b) == 0 && (g & b) == 0;
}

// Bytes that hold n pixels of bitCount bits, without the row padding.
int64_t packedBytes(int64_t n, int bitCount) { return (n * bitCount + 7) / 8; }

void setIndex(uint8_t* row, int x, int bitCount, uint32_t index) {
  if (bitCount == 8) {
    row[x] = uint8_t(index);
  } else {
    // 4 bits: the left pixel is the high nibble.
    uint8_t& b = row[x / 2];
    b = (x & 1) ? uint8_t((b & 0xF0) | (index & 0x0F)) : uint8_t((b & 0x0F) | (index & 0x0F) << 4);
  }
}

// The bytes of uncompressed pixel data: every row but the last with its
// padding; the last row needs only its pixel bytes, as some writers leave the
// final padding out.
uint64_t uncompressedBytes(const BmpImage& im) {
  return uint64_t(dibStride(im.width, im.fileBitCount)) * uint64_t(im.height - 1) +
         uint64_t(packedBytes(im.width, im.fileBitCount));
}

BmpStatus decodeUncompressed(const BmpImage& im, ByteReader& in, const RowSink& sink) {
  const int64_t fileStride = dibStride(im.width, im.fileBitCount);
  const int64_t rowBytes = packedBytes(im.width, im.fileBitCount);
  if (uncompressedBytes(im) > in.remaining()) return BmpStatus::kTruncated;
  for (int r = 0; r < im.height; ++r) {
    const uint8_t* src = nullptr;
    in.bytes(size_t(r + 1 < im.height ? fileStride : rowBytes), &src);
    uint8_t* dst = sink.row(im.topDown ? r : im.height - 1 - r);
    if (im.fileBitCount == 2) {
      // Each 2-bit index becomes a 4-bit one: pixel x is bits 7-6, 5-4, 3-2,
      // 1-0 of byte x / 4, left to right.
      for (int x = 0; x < im.width; ++x) setIndex(dst, x, 4, (src[x / 4] >> (6 - 2 * (x % 4))) & 3);
    } else {
      std::memcpy(dst, src, size_t(rowBytes));
    }
  }
  return BmpStatus::kOk;
}

// RLE8 and RLE4, bottom-up. Runs and absolute blocks that reach past the end
// of a row lose the pixels beyond it; a delta or end-of-line that moves past
// the last row ends the image. Pixels no code reaches stay index 0.
BmpStatus decodeRle(const BmpImage& im, ByteReader& in, const RowSink& sink) {
  const bool four = im.fileCompression == BI_RLE4;
  int x = 0;
  int fileRow = 0;  // 0 is the bottom row
  auto put = [&](int px, uint32_t index) {
    if (px < im.width) setIndex(sink.row(im.height - 1 - fileRow), px, im.bitCount, index);
  };
  // The column after n more pixels, held at the row's width so that it cannot
  // grow without bound.
  auto advance = [&](int n) { x = int64_t(x) + n < im.width ? x + n : im.width; };
  while (fileRow < im.height) {
    uint8_t count, value;
    if (!in.u8(&count) || !in.u8(&value)) return BmpStatus::kTruncated;
    if (count > 0) {
      for (int i = 0; i < count && x + i < im.width; ++i)
        put(x + i, four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      advance(count);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++fileRow;
        break;
      case 1:  // end of bitmap
        return BmpStatus::kOk;
      case 2: {  // delta: right dx, up dy rows
        uint8_t dx, dy;
        if (!in.u8(&dx) || !in.u8(&dy)) return BmpStatus::kTruncated;
        advance(dx);
        fileRow += dy;
        break;
      }
      default: {  // absolute block of `value` pixels, padded to 16 bits
        const size_t n = four ? (value + 1u) / 2 : value;
        const uint8_t* p = nullptr;
        if (!in.bytes(n, &p)) return BmpStatus::kTruncated;
        for (int i = 0; i < value && x + i < im.width; ++i)
          put(x + i, four ? ((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
        advance(value);
        if ((n & 1) && !in.skip(1)) return BmpStatus::kTruncated;
        break;
      }
    }
  }
  return BmpStatus::kOk;
}

}  // namespace

BmpStatus readBmpHeader(const uint8_t* data, size_t size, BmpImage* image) {
  BmpImage im;
  ByteReader in(data, size);
  uint16_t signature;
  uint32_t fileSize, reserved, offBits, headerSize;
  if (!in.u16(&signature) || signature != 0x4D42) return BmpStatus::kNotBmp;  // "BM"
  if (!in.u32(&fileSize) || !in.u32(&reserved) || !in.u32(&offBits) || !in.u32(&headerSize))
    return BmpStatus::kNotBmp;
  // bfSize and the reserved words (hot spots in OS/2 files) are not used:
  // many writers get bfSize wrong, and the checks below bound everything by
  // the real size of the file.
  (void)fileSize;
  (void)reserved;
  if (!knownHeaderSize(headerSize)) return BmpStatus::kUnsupported;
  if (headerSize > in.remaining() + 4) return BmpStatus::kTruncated;

  int32_t width = 0, height = 0;
  uint16_t planes = 0, bitCount = 0;
  uint32_t compression = BI_RGB, clrUsed = 0, sizeImage = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  size_t entrySize = 4;
  if (headerSize == 12) {
    // OS/2 1.x: 16-bit unsigned sizes, 3-byte colour-table entries.
    uint16_t w = 0, h = 0;
    in.u16(&w);
    in.u16(&h);
    width = w;
    height = h;
    entrySize = 3;
    in.u16(&planes);
    in.u16(&bitCount);
  } else {
    in.i32(&width);
    in.i32(&height);
    in.u16(&planes);
    in.u16(&bitCount);
    // Fields past a short header (the 16-byte OS/2 2.x one) read as 0.
    if (headerSize >= 40) {
      uint32_t clrImportant = 0;
      int32_t xppm = 0, yppm = 0;
      in.u32(&compression);
      in.u32(&sizeImage);
      in.i32(&xppm);
      in.i32(&yppm);
      in.u32(&clrUsed);
      in.u32(&clrImportant);
    }
    if (headerSize >= 52 && !isOs2v2Header(headerSize)) {
      for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i) in.u32(&masks[i]);
    }
  }
  if (!in.seek(kFileHeaderSize + headerSize)) return BmpStatus::kTruncated;

  if (planes != 1) return BmpStatus::kMalformed;
  if (width <= 0 || height == 0 || height == INT32_MIN) return BmpStatus::kMalformed;
  im.width = width;
  im.topDown = height < 0;
  im.height = height < 0 ? -height : height;
  if (im.width > kMaxBmpDimension || im.height > kMaxBmpDimension) return BmpStatus::kTooLarge;

  if (isOs2v2Header(headerSize) && (compression == 3 || compression == 4)) return BmpStatus::kUnsupported;
  im.fileBitCount = bitCount;
  switch (compression) {
    case BI_RGB:
      if (bitCount != 1 && bitCount != 2 && bitCount != 4 && bitCount != 8 && bitCount != 16 &&
          bitCount != 24 && bitCount != 32)
        return BmpStatus::kUnsupported;
      if (headerSize == 12 && (bitCount == 16 || bitCount == 32)) return BmpStatus::kUnsupported;
      im.bitCount = bitCount == 2 ? 4 : bitCount;
      im.fileCompression = BI_RGB;
      break;
    case BI_RLE8:
    case BI_RLE4:
      if (bitCount != (compression == BI_RLE8 ? 8 : 4)) return BmpStatus::kMalformed;
      // Compressed bitmaps are bottom-up by definition.
      if (im.topDown) return BmpStatus::kMalformed;
      if (int64_t(im.width) * im.height > kMaxRlePixels) return BmpStatus::kTooLarge;
      im.bitCount = bitCount;
      im.fileCompression = compression;
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (bitCount != 16 && bitCount != 32) return BmpStatus::kMalformed;
      if (headerSize == 40) {
        // The masks follow the header: red, green, blue, and alpha too with
        // BI_ALPHABITFIELDS.
        for (int i = 0; i < (compression == BI_ALPHABITFIELDS ? 4 : 3); ++i)
          if (!in.u32(&masks[i])) return BmpStatus::kTruncated;
      }
      // The DIB keeps the colour masks; an alpha mask is not used.
      if (!validMasks(masks[0], masks[1], masks[2], bitCount)) return BmpStatus::kMalformed;
      im.bitCount = bitCount;
      im.compression = BI_BITFIELDS;
      im.redMask = masks[0];
      im.greenMask = masks[1];
      im.blueMask = masks[2];
      im.fileCompression = BI_BITFIELDS;
      break;
    case BI_JPEG:
    case BI_PNG: return BmpStatus::kUnsupported;
    default: return BmpStatus::kMalformed;
  }
  if (dibStride(im.width, im.bitCount) * im.height > kMaxBitmapBytes) return BmpStatus::kTooLarge;

  // The colour table: biClrUsed entries (all 2^n when 0), never more than
  // 2^n, and never reaching into the pixel data at bfOffBits. A table after a
  // 16-, 24- or 32-bit image is only a display hint and is skipped.
  const size_t tableStart = in.position();
  size_t colorCount = 0;
  if (im.fileBitCount <= 8) {
    const uint32_t maxColors = 1u << im.fileBitCount;
    colorCount = (clrUsed == 0 || clrUsed > maxColors) ? maxColors : clrUsed;
  }
  if (offBits != 0) {
    if (offBits < tableStart) return BmpStatus::kMalformed;
    const size_t room = (offBits - tableStart) / entrySize;
    if (room < colorCount) colorCount = room;
  }
  im.colors.resize(colorCount);
  for (size_t i = 0; i < colorCount; ++i) {
    const uint8_t* e = nullptr;
    if (!in.bytes(entrySize, &e)) return BmpStatus::kTruncated;
    im.colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  im.dataOffset = offBits != 0 ? offBits : in.position();
  if (im.dataOffset >= size) return BmpStatus::kTruncated;
  // Uncompressed pixels must all be in the file, which also bounds the DIB
  // the caller allocates by the size of the file.
  // An RLE stream claims its length in biSizeImage (0: not given), and a
  // file shorter than that is cut off whether or not the stream ends early.
  const bool rle = im.fileCompression == BI_RLE8 || im.fileCompression == BI_RLE4;
  if (rle ? sizeImage > size - im.dataOffset : uncompressedBytes(im) > size - im.dataOffset)
    return BmpStatus::kTruncated;
  *image = std::move(im);
  return BmpStatus::kOk;
}

BmpStatus decodeBmpPixels(const BmpImage& image, const uint8_t* data, size_t size, const RowSink& sink) {
  ByteReader in(data, size);
  if (!in.seek(image.dataOffset)) return BmpStatus::kTruncated;
  if (image.fileCompression == BI_RLE8 || image.fileCompression == BI_RLE4) return decodeRle(image, in, sink);
  return decodeUncompressed(image, in, sink);
}

}  // namespace portgdi

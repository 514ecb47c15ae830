#include "surface/image/bmp_diagnosis.h"

#include <cstring>

#include "frame/reasons.h"

namespace zentil {

namespace {

// The bytes read from the front of the file, with reads that answer 0 past
// what was read, and the file's length.
struct BmpHead {
  uint8_t bytes[kBmpHeadBytes] = {};
  size_t got = 0;
  int64_t fileSize = 0;

  uint32_t u16(size_t at) const {
    return at + 2 <= got ? uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 : 0;
  }
  uint32_t u32(size_t at) const { return u16(at) | u16(at + 2) << 16; }
};

// The whole name of the file type a signature announces, for a file that is
// no BMP file but one a host may have mistaken for one.
const char* otherFormat(const BmpHead& head) {
  const uint8_t* b = head.bytes;
  if (head.got >= 4 && std::memcmp(b, "\x89PNG", 4) == 0) return " (a PNG file)";
  if (head.got >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return " (a JPEG file)";
  if (head.got >= 4 && std::memcmp(b, "GIF8", 4) == 0) return " (a GIF file)";
  return "";
}

void reportNotBmp(const char* path, const BmpHead& head) {
  if (head.got == 0) return reportBadFile(path, "not a BMP file (it is empty)");
  // Up to the first four bytes in hex.
  char hex[16] = {};
  size_t at = 0;
  for (size_t i = 0; i < head.got && i < 4; ++i) {
    static const char digits[] = "0123456789ABCDEF";
    if (i) hex[at++] = ' ';
    hex[at++] = digits[head.bytes[i] >> 4];
    hex[at++] = digits[head.bytes[i] & 15];
  }
  reportBadFile(path, "not a BMP file (it starts with %s%s)", hex, otherFormat(head));
}

// Info header sizes in use: BITMAPCOREHEADER (12), OS/2 2.x (16 to 64),
// BITMAPINFOHEADER (40), its versions with masks (52, 56), BITMAPV4HEADER
// (108) and BITMAPV5HEADER (124).
bool knownHeaderSize(uint32_t size) {
  return size == 12 || (size >= 16 && size <= 64) || size == 108 || size == 124;
}

bool isOs2v2(uint32_t headerSize) {
  return headerSize >= 16 && headerSize <= 64 && headerSize != 40 && headerSize != 52 && headerSize != 56;
}

bool knownDepth(uint32_t depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Where a BMP file's pixel data starts, how many bytes the file holds from
// there, and, where the headers give its length, how many it needs and how
// many the header claims. Uncompressed rows are padded to 4 bytes:
// ((width x depth + 31) / 32) x 4 bytes a row; the last row needs only its
// pixel bytes ((width x depth + 7) / 8), as some writers leave its padding
// out. Compressed data claims its length in biSizeImage (0: not given).
struct PixelData {
  uint32_t offset = 0;    // bfOffBits
  int64_t available = 0;  // bytes from the start of the pixel data to the end of the file
  bool lengthKnown = false;
  bool overflows = false;  // the length does not fit 64 bits
  int64_t needed = 0, claimed = 0;
};

// The pixel data of a head that starts "BM" and holds the file header; the
// length is known for a size, depth and compression that give one, however
// the rest of the headers look.
PixelData pixelData(const BmpHead& head) {
  PixelData d;
  d.offset = head.u32(10);
  const uint32_t headerSize = head.u32(14);
  // Pixels never start inside the headers; an offset of 0 means right after
  // them (and the colour table, which is not counted here).
  const int64_t start = d.offset != 0 ? int64_t(d.offset) : int64_t(14) + headerSize;
  d.available = head.fileSize - start;
  if (head.got < 18 || !knownHeaderSize(headerSize) || int64_t(14) + headerSize > head.fileSize) return d;
  const bool core = headerSize == 12;
  if (head.got < (core ? 26u : 30u)) return d;
  const int64_t width = core ? int64_t(head.u16(18)) : int64_t(int32_t(head.u32(18)));
  const int64_t height = core ? int64_t(head.u16(20)) : int64_t(int32_t(head.u32(22)));
  const uint32_t depth = head.u16(core ? 24 : 28);
  const uint32_t compression = !core && headerSize >= 20 ? head.u32(30) : 0;
  const uint32_t imageSize = !core && headerSize >= 24 ? head.u32(34) : 0;
  if (width <= 0 || height == 0) return d;
  const bool os2 = isOs2v2(headerSize);
  if (compression == 1 || compression == 2) {
    d.lengthKnown = true;
    d.needed = d.claimed = imageSize;
    return d;
  }
  const bool uncompressed = compression == 0 || (!os2 && (compression == 3 || compression == 6));
  if (!uncompressed || !(knownDepth(depth) || depth == 2)) return d;
  const int64_t rows = height < 0 ? -height : height;
  const int64_t stride = (width * depth + 31) / 32 * 4;
  d.lengthKnown = true;
  d.overflows = rows - 1 > (INT64_MAX - stride) / stride;
  d.needed = d.overflows ? INT64_MAX : stride * (rows - 1) + (width * depth + 7) / 8;
  d.claimed = d.overflows ? INT64_MAX : stride * rows;
  return d;
}

bool pixelDataShort(const PixelData& d) { return d.lengthKnown && d.needed > d.available; }

}  // namespace

bool bmpHoldsItsPixels(const uint8_t* bytes, size_t got, int64_t fileSize) {
  BmpHead head;
  head.got = got < kBmpHeadBytes ? got : kBmpHeadBytes;
  std::memcpy(head.bytes, bytes, head.got);
  head.fileSize = fileSize;
  if (head.got < 14 || head.bytes[0] != 'B' || head.bytes[1] != 'M') return true;
  const PixelData d = pixelData(head);
  return int64_t(d.offset) < fileSize && !pixelDataShort(d);
}

const char* bmpCompressionName(uint32_t compression) {
  switch (compression) {
    case 0: return "RGB";
    case 1: return "RLE8";
    case 2: return "RLE4";
    case 3: return "BITFIELDS";
    case 4: return "JPEG";
    case 5: return "PNG";
    case 6: return "ALPHABITFIELDS";
    case 11: return "CMYK";
    case 12: return "CMYKRLE8";
    case 13: return "CMYKRLE4";
    default: return nullptr;
  }
}

void reportRefusedBmpHead(const char* path, const uint8_t* bytes, size_t got, int64_t fileSize) {
  BmpHead head;
  head.got = got < kBmpHeadBytes ? got : kBmpHeadBytes;
  std::memcpy(head.bytes, bytes, head.got);
  head.fileSize = fileSize;

  if (head.got < 2 || head.bytes[0] != 'B' || head.bytes[1] != 'M') return reportNotBmp(path, head);
  if (head.got < 14) {
    return reportBadFile(path, "the file holds %d bytes, fewer than the 14-byte file header", int(head.got));
  }
  // bfOffBits, bytes 10 to 13: where the pixel data starts.
  const uint32_t offset = head.u32(10);
  if (int64_t(offset) >= head.fileSize) {
    return reportBadFile(path, "the pixel data offset %u lies at or past the end of the file (%s bytes)",
                         offset, Decimal(head.fileSize).text);
  }
  if (head.got < 18) return reportBadFile(path, "the info header is cut short");
  const uint32_t headerSize = head.u32(14);
  if (!knownHeaderSize(headerSize)) {
    return reportBadFile(path, "unknown info header size %u (12, 40, 108 or 124 expected)", headerSize);
  }
  if (int64_t(14) + headerSize > head.fileSize) {
    return reportBadFile(path, "the %u-byte info header is cut short: the file holds %s bytes", headerSize,
                         Decimal(head.fileSize).text);
  }
  // Pixel data shorter than the headers say is told first: the loaders
  // refuse such a file before the platform sees it (bmpHoldsItsPixels),
  // whatever else its headers hold.
  const PixelData data = pixelData(head);
  if (pixelDataShort(data)) {
    return reportBadFile(path, "the pixel data from offset %u holds %s bytes, the header claims %s%s", offset,
                         Decimal(data.available).text, data.overflows ? "more than " : "",
                         Decimal(data.claimed).text);
  }

  // BITMAPCOREHEADER has 16-bit sizes and no compression; the others 32-bit
  // signed sizes, and compression and image size where the header is long
  // enough to hold them.
  const bool core = headerSize == 12;
  const int64_t width = core ? int64_t(head.u16(18)) : int64_t(int32_t(head.u32(18)));
  const int64_t height = core ? int64_t(head.u16(20)) : int64_t(int32_t(head.u32(22)));
  const uint32_t planes = head.u16(core ? 22 : 26);
  const uint32_t depth = head.u16(core ? 24 : 28);
  const uint32_t compression = !core && headerSize >= 20 ? head.u32(30) : 0;

  if (width <= 0 || height == 0) {
    return reportBadFile(path, "the header gives a size of %s x %s pixels", Decimal(width).text,
                         Decimal(height).text);
  }
  if (planes != 1) return reportBadFile(path, "the header gives %u planes (1 expected)", planes);

  // OS/2 2.x headers give 3 and 4 meanings of their own. A JPEG or PNG
  // image inside a BMP file has a depth of 0, so those are named first.
  const bool os2 = isOs2v2(headerSize);
  const char* name = os2 && compression == 3   ? "Huffman 1D"
                     : os2 && compression == 4 ? "RLE24"
                                               : bmpCompressionName(compression);
  if (!name) return reportBadFile(path, "unsupported compression %u (no such method)", compression);
  const bool rle = compression == 1 || compression == 2;
  const bool masks = compression == 3 && !os2;
  if (!rle && !masks && compression != 0) return reportBadFile(path, "unsupported compression %s", name);
  if (!knownDepth(depth)) return reportBadFile(path, "unsupported depth of %u bits per pixel", depth);
  const bool fits = compression == 0 || (compression == 1 && depth == 8) ||
                    (compression == 2 && depth == 4) || (masks && (depth == 16 || depth == 32));
  if (!fits) return reportBadFile(path, "unsupported compression %s at %u bits per pixel", name, depth);
  if (rle && height < 0) return reportBadFile(path, "%s compression of a top-down image", name);

  if (compression != 0) {
    return reportBadFile(path, "the platform refused the image (%s compression, %u bits per pixel)", name,
                         depth);
  }
  reportBadFile(path, "the platform refused the image (%s x %s pixels, %u bits per pixel)",
                Decimal(width).text, Decimal(height).text, depth);
}

}  // namespace zentil

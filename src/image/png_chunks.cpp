// The few PNG chunks the library reads itself, from the bytes it already
// holds: IHDR, to check the declared size before anything is allocated, and
// tRNS, so that both codecs give transparency the same meaning.
#include <cstdio>
#include <cstring>

#include "image/png_codec.h"

namespace zentil {

namespace {

uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Finds the first chunk of the given type before the first IDAT. Result:
// its data and length, or nullptr when there is none or the walk leaves the
// bytes.
const uint8_t* findChunkBeforeData(const uint8_t* data, size_t size, const char* type, uint32_t* length) {
  size_t at = sizeof kPngSignature;
  while (size - at >= 12 && at <= size) {
    const uint32_t n = be32(data + at);
    const uint8_t* name = data + at + 4;
    if (std::memcmp(name, "IDAT", 4) == 0 || std::memcmp(name, "IEND", 4) == 0) return nullptr;
    if (n > size - at - 12) return nullptr;
    if (std::memcmp(name, type, 4) == 0) {
      *length = n;
      return data + at + 8;
    }
    at += size_t(n) + 12;
  }
  return nullptr;
}

// The CRC-32 of PNG chunks (ISO 3309), one table built at first use.
uint32_t crc32(const uint8_t* p, size_t n) {
  static const auto table = [] {
    struct Table {
      uint32_t v[256];
    } t;
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t.v[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table.v[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// A chunk name as text, with anything unprintable shown as '?'.
void chunkName(const uint8_t* p, char out[5]) {
  for (int i = 0; i < 4; ++i) out[i] = p[i] >= 0x20 && p[i] < 0x7F && p[i] != '\'' ? char(p[i]) : '?';
  out[4] = '\0';
}

bool validDepth(uint8_t colorType, uint8_t depth) {
  switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

}  // namespace

bool readPngHeader(const uint8_t* data, size_t size, PngHeader* header, const char** cause) {
  if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
    *cause = "not a PNG file";
    return false;
  }
  // The IHDR chunk: length 13, then width, height, depth, colour type,
  // compression, filter, interlace; 33 bytes with its length, name and CRC.
  if (size < 8 + 25 || be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    *cause = "no PNG header (IHDR) after the signature";
    return false;
  }
  const uint8_t* f = data + 16;
  header->width = be32(f);
  header->height = be32(f + 4);
  header->bitDepth = f[8];
  header->colorType = f[9];
  header->interlace = f[12];
  if (header->width == 0 || header->height == 0 || header->width > 0x7FFFFFFF ||
      header->height > 0x7FFFFFFF) {
    *cause = "the header's size is no valid PNG size";
    return false;
  }
  if (!validDepth(header->colorType, header->bitDepth) || f[10] != 0 || f[11] != 0 || header->interlace > 1) {
    *cause = "the header's colour type, depth or methods are no valid PNG combination";
    return false;
  }
  return true;
}

bool checkPngChunks(const uint8_t* data, size_t size, char* reasonText, size_t reasonBytes) {
  size_t at = sizeof kPngSignature;
  char name[5];
  while (true) {
    if (size - at < 12) {
      std::snprintf(reasonText, reasonBytes, "the file ends before the image does (no IEND chunk)");
      return false;
    }
    const uint32_t n = be32(data + at);
    chunkName(data + at + 4, name);
    if (n > size - at - 12) {
      std::snprintf(reasonText, reasonBytes, "the file ends inside the '%s' chunk", name);
      return false;
    }
    if (crc32(data + at + 4, size_t(n) + 4) != be32(data + at + 8 + n)) {
      std::snprintf(reasonText, reasonBytes, "the '%s' chunk fails its CRC check", name);
      return false;
    }
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += size_t(n) + 12;
  }
}

PngColorKey findPngColorKey(const uint8_t* data, size_t size, const PngHeader& header) {
  PngColorKey key;
  if (header.colorType != 0 && header.colorType != 2) return key;
  uint32_t n = 0;
  const uint8_t* t = findChunkBeforeData(data, size, "tRNS", &n);
  if (!t) return key;
  // Each sample a 16-bit big-endian value; only its low bitDepth bits count.
  const uint32_t mask = (1u << header.bitDepth) - 1;
  if (header.colorType == 0 && n == 2) {
    key.red = key.green = key.blue = uint16_t((t[0] << 8 | t[1]) & mask);
    key.present = true;
  } else if (header.colorType == 2 && n == 6) {
    key.red = uint16_t((t[0] << 8 | t[1]) & mask);
    key.green = uint16_t((t[2] << 8 | t[3]) & mask);
    key.blue = uint16_t((t[4] << 8 | t[5]) & mask);
    key.present = true;
  }
  return key;
}

std::vector<uint8_t> findPngPaletteAlpha(const uint8_t* data, size_t size) {
  uint32_t n = 0;
  const uint8_t* t = findChunkBeforeData(data, size, "tRNS", &n);
  if (!t) return {};
  return std::vector<uint8_t>(t, t + (n < 256 ? n : 256));
}

}  // namespace zentil

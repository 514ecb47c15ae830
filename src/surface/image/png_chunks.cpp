// The few PNG chunks the library reads itself, from the bytes it already
// holds: IHDR, to check the declared size before anything is allocated, and
// tRNS, so that both codecs give transparency the same meaning.
#include <cstdio>
#include <cstring>

#include "surface/image/crc32.h"
#include "surface/image/png_codec.h"

namespace zentil {

namespace {

uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool isType(const uint8_t* chunk, const char* type) { return std::memcmp(chunk + 4, type, 4) == 0; }

// The chunks that a reader must know to read the image; any other chunk
// whose name starts with a capital letter is critical too, and unknown.
bool isKnownCritical(const uint8_t* chunk) {
  return isType(chunk, "IHDR") || isType(chunk, "PLTE") || isType(chunk, "IDAT") || isType(chunk, "IEND");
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
  // readPngHeader has checked the IHDR chunk at the start.
  const uint8_t colorType = data[8 + 8 + 9];
  size_t at = sizeof kPngSignature;
  char name[5];
  bool palette = false, imageData = false;
  while (true) {
    if (size - at < 12) {
      std::snprintf(reasonText, reasonBytes, "the file ends before the image does (no IEND chunk)");
      return false;
    }
    const uint8_t* chunk = data + at;
    const uint32_t n = be32(chunk);
    chunkName(chunk + 4, name);
    if (n > size - at - 12) {
      std::snprintf(reasonText, reasonBytes, "the file ends inside the '%s' chunk", name);
      return false;
    }
    if (crc32(0, chunk + 4, size_t(n) + 4) != be32(chunk + 8 + n)) {
      std::snprintf(reasonText, reasonBytes, "the '%s' chunk fails its CRC check", name);
      return false;
    }
    // What the codecs would each refuse in words of their own, refused
    // here in one wording for both.
    if (!(chunk[4] & 0x20) && !isKnownCritical(chunk)) {
      std::snprintf(reasonText, reasonBytes, "unknown critical chunk '%s'", name);
      return false;
    }
    if (isType(chunk, "PLTE") && colorType == 3 && !imageData) {
      if (n == 0 || n % 3 != 0 || n > 3 * 256) {
        std::snprintf(reasonText, reasonBytes,
                      "the palette (PLTE chunk) has no whole number of 1 to 256 colours");
        return false;
      }
      palette = true;
    }
    if (isType(chunk, "IDAT")) {
      if (colorType == 3 && !palette) {
        std::snprintf(reasonText, reasonBytes, "no palette (PLTE chunk) before its image data");
        return false;
      }
      imageData = true;
    }
    if (isType(chunk, "IEND")) {
      if (!imageData) {
        std::snprintf(reasonText, reasonBytes, "no image data (IDAT chunk)");
        return false;
      }
      return true;
    }
    at += size_t(n) + 12;
  }
}

bool copyWithoutTrns(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  size_t at = sizeof kPngSignature;
  bool found = false;
  while (size - at >= 12) {
    const uint32_t n = be32(data + at);
    if (n > size - at - 12) break;
    if (isType(data + at, "tRNS")) {
      if (!found) out->assign(data, data + at);
      found = true;
    } else if (found) {
      out->insert(out->end(), data + at, data + at + 12 + n);
    }
    at += size_t(n) + 12;
  }
  if (found) out->insert(out->end(), data + at, data + size);
  return found;
}

PngTransparency readPngTransparency(const uint8_t* data, size_t size, const PngHeader& header) {
  // The rule is libpng's, so that both codecs give the same pixels: only
  // chunks before the first IDAT count, and the first tRNS that is valid
  // where it stands is taken; a later one is a duplicate. A palette image's
  // tRNS must follow its PLTE and hold 1 to n alphas, n the palette's
  // entries that the depth can index. A colour key must be 2 (grey) or 6
  // (RGB) bytes; an RGB image's PLTE that follows its key voids it. Images
  // with an alpha channel take none.
  PngTransparency t;
  if (header.colorType == 4 || header.colorType == 6) return t;
  const uint32_t indices = 1u << (header.bitDepth < 8 ? header.bitDepth : 8);
  uint32_t paletteEntries = 0;
  bool palette = false, taken = false;
  size_t at = sizeof kPngSignature;
  // checkPngChunks has walked these bytes: every chunk lies inside them.
  while (size - at >= 12) {
    const uint8_t* chunk = data + at;
    const uint32_t n = be32(chunk);
    if (n > size - at - 12 || isType(chunk, "IDAT") || isType(chunk, "IEND")) break;
    const uint8_t* d = chunk + 8;
    if (isType(chunk, "PLTE") && !palette && n % 3 == 0 && n <= 3 * 256 && header.colorType != 0) {
      palette = true;
      paletteEntries = n / 3 < indices ? n / 3 : indices;
      if (header.colorType == 2) t.key.present = false;
    } else if (isType(chunk, "tRNS") && !taken) {
      // Each key sample a 16-bit big-endian value; only its low bitDepth
      // bits count.
      const uint32_t mask = (1u << header.bitDepth) - 1;
      if (header.colorType == 3 && palette && n >= 1 && n <= paletteEntries) {
        t.paletteAlpha.assign(d, d + n);
        taken = true;
      } else if (header.colorType == 0 && n == 2) {
        t.key.red = t.key.green = t.key.blue = uint16_t((d[0] << 8 | d[1]) & mask);
        t.key.present = taken = true;
      } else if (header.colorType == 2 && n == 6) {
        t.key.red = uint16_t((d[0] << 8 | d[1]) & mask);
        t.key.green = uint16_t((d[2] << 8 | d[3]) & mask);
        t.key.blue = uint16_t((d[4] << 8 | d[5]) & mask);
        t.key.present = taken = true;
      }
    }
    at += size_t(n) + 12;
  }
  return t;
}

}  // namespace zentil

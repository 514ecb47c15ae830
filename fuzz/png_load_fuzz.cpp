// The PNG path of pxlLoadImage below the surfaces: the header and its
// limits, the chunk walk, the tRNS rule, and the codec's decode into BGRA
// words. A mutated
// chunk almost never keeps a good CRC, and the chunk walk refuses it before
// the codec sees it; so each input is tried as it is, and again with every
// whole chunk's CRC made right, which lets the mutations reach the decoder.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "surface/image/png_codec.h"

namespace {

uint32_t readBigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Rewrites the CRC of every chunk that lies wholly inside the data.
void fixChunkCrcs(std::vector<uint8_t>& png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint64_t length = readBigEndian(&png[at]);
    if (at + 12 + length > png.size()) break;
    const uLong crc = crc32(0, &png[at + 4], uInt(length + 4));
    uint8_t* field = &png[at + 8 + length];
    for (int i = 0; i < 4; ++i) field[i] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

void decode(const uint8_t* data, size_t size) {
  zentil::PngHeader header;
  const char* cause = nullptr;
  if (!zentil::readPngHeader(data, size, &header, &cause)) return;
  // The library's limits, tightened to keep each run small: the inflate
  // bound is the library's own.
  const uint64_t pixels = uint64_t(header.width) * header.height;
  if (header.width > 16384 || header.height > 16384 || pixels > (uint64_t(1) << 22)) return;
  if (pixels * 8 > 1032 * uint64_t(size) + 1024) return;
  char reason[96];
  if (!zentil::checkPngChunks(data, size, reason, sizeof reason)) return;
  // The tRNS reading that the WIC codec relies on, and the copy without
  // tRNS chunks that it decodes: the copy is as sound a file as the input
  // and holds no tRNS.
  const zentil::PngTransparency transparency = zentil::readPngTransparency(data, size, header);
  if (transparency.paletteAlpha.size() > 256 || (header.colorType != 3 && !transparency.paletteAlpha.empty()))
    __builtin_trap();
  std::vector<uint8_t> stripped;
  if (zentil::copyWithoutTrns(data, size, &stripped)) {
    if (stripped.size() >= size ||
        !zentil::checkPngChunks(stripped.data(), stripped.size(), reason, sizeof reason))
      __builtin_trap();
    std::vector<uint8_t> again;
    if (zentil::copyWithoutTrns(stripped.data(), stripped.size(), &again)) __builtin_trap();
  }
  std::vector<uint32_t> out(pixels);
  zentil::decodePng(data, size, header, out.data(), &cause);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decode(data, size);
  std::vector<uint8_t> fixed(data, data + size);
  fixChunkCrcs(fixed);
  decode(fixed.data(), fixed.size());
  return 0;
}

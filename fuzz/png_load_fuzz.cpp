// The PNG path of pxlLoadImage below the surfaces: the header and its
// limits, the chunk walk, and the codec's decode into BGRA words.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zentil::PngHeader header;
  const char* cause = nullptr;
  if (!zentil::readPngHeader(data, size, &header, &cause)) return 0;
  // The library's limits, tightened to keep each run small: the inflate
  // bound is the library's own.
  const uint64_t pixels = uint64_t(header.width) * header.height;
  if (header.width > 16384 || header.height > 16384 || pixels > (uint64_t(1) << 22)) return 0;
  if (pixels * 8 > 1032 * uint64_t(size) + 1024) return 0;
  char reason[96];
  if (!zentil::checkPngChunks(data, size, reason, sizeof reason)) return 0;
  std::vector<uint32_t> out(pixels);
  zentil::decodePng(data, size, header, out.data(), &cause);
  return 0;
}

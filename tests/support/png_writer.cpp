/*
 * Turns a PngPicture into the bytes of a PNG file, without compressing or validating anything.
 * makePng drives the rest: pngRawRows chooses the pixels of each row, pass by pass, packRow packs
 * their samples behind a filter byte, zlibStored wraps the result as a zlib stream, and pngChunk
 * frames each piece with its length and CRC. No state is kept between calls.
 */
#include "png_writer.h"

namespace zt {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Samples of one row of a (sub)image, packed at bitDepth, most significant
// bits first; 16-bit samples big-endian.
void packRow(const PngPicture& p, const std::vector<uint32_t>& pixelIndices, std::vector<uint8_t>& out) {
  const int channels = pngChannels(p.colorType);
  out.push_back(0);  // filter type 0: none
  uint32_t acc = 0;
  int bits = 0;
  for (uint32_t index : pixelIndices) {
    for (int c = 0; c < channels; ++c) {
      const uint16_t v = p.samples[size_t(index) * channels + c];
      if (p.bitDepth == 16) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
      } else {
        // The mask keeps a sample too large for the depth from spilling into its neighbours.
        acc = acc << p.bitDepth | (v & ((1u << p.bitDepth) - 1));
        bits += p.bitDepth;
        // Depths 1, 2, 4 and 8 divide a byte evenly, so the count lands on exactly 8; any other
        // depth below 16 could step past it.
        if (bits == 8) {
          out.push_back(uint8_t(acc));
          acc = 0;
          bits = 0;
        }
      }
    }
  }
  // Each row starts on a byte boundary, so a last partial byte is padded with zeros on the right:
  // samples 1, 2, 3 at depth 2 give 011011, written as 0x6C.
  if (bits) out.push_back(uint8_t(acc << (8 - bits)));
}

}  // namespace

int pngChannels(int colorType) {
  switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

uint32_t crc32(const uint8_t* data, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> pngChunk(const std::string& type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  put32(out, uint32_t(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length, hence the skip of four bytes.
  put32(out, crc32(out.data() + 4, out.size() - 4));
  return out;
}

std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465. The test
  // comes last so that empty input still gets its one final block.
  do {
    const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    out.push_back(at + n == raw.size() ? 1 : 0);  // BFINAL, BTYPE 00
    out.push_back(uint8_t(n));
    out.push_back(uint8_t(n >> 8));
    out.push_back(uint8_t(~n));
    out.push_back(uint8_t(~n >> 8));
    out.insert(out.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 runs over the raw bytes, not the block headers.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, b << 16 | a);
  return out;
}

std::vector<uint8_t> pngRawRows(const PngPicture& p) {
  std::vector<uint8_t> out;
  struct Pass {
    uint32_t x0, y0, dx, dy;
  };
  const std::vector<Pass> passes =
      p.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
  for (const Pass& pass : passes) {
    // A pass with no pixels has no rows at all, not even filter bytes.
    if (pass.x0 >= p.width || pass.y0 >= p.height) continue;
    for (uint32_t y = pass.y0; y < p.height; y += pass.dy) {
      std::vector<uint32_t> row;
      // Indices refer to the whole picture, so packRow need not know about passes.
      for (uint32_t x = pass.x0; x < p.width; x += pass.dx) row.push_back(y * p.width + x);
      packRow(p, row, out);
    }
  }
  return out;
}

std::vector<uint8_t> makePng(const PngPicture& p) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  put32(ihdr, p.width);
  put32(ihdr, p.height);
  ihdr.insert(ihdr.end(), {uint8_t(p.bitDepth), uint8_t(p.colorType), 0, 0, uint8_t(p.interlaced ? 1 : 0)});
  auto append = [&](const std::vector<uint8_t>& chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
  append(pngChunk("IHDR", ihdr));
  for (const auto& [type, data] : p.extraChunks) append(pngChunk(type, data));
  if (!p.palette.empty()) append(pngChunk("PLTE", p.palette));
  if (!p.trns.empty()) append(pngChunk("tRNS", p.trns));
  append(pngChunk("IDAT", zlibStored(pngRawRows(p))));
  append(pngChunk("IEND", {}));
  return out;
}

}  // namespace zt

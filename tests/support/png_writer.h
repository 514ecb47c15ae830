// A small PNG writer for the tests, independent of every codec: stored
// (uncompressed) deflate blocks, its own CRC-32 and Adler-32, rows with
// filter type 0, Adam7 passes laid out by hand. It writes exactly what it is
// told, bad values included, so the tests can also make broken files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

struct PngPicture {
  uint32_t width = 0, height = 0;
  int colorType = 0, bitDepth = 8;
  bool interlaced = false;
  // width x height x channels samples at bitDepth, row by row (indices for
  // colour type 3).
  std::vector<uint16_t> samples;
  std::vector<uint8_t> palette;  // RGB triples, for colour type 3
  std::vector<uint8_t> trns;     // the tRNS chunk's data, written when not empty
  // Chunks written between IHDR (and PLTE) and IDAT, e.g. gAMA.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraChunks;
};

int pngChannels(int colorType);

uint32_t crc32(const uint8_t* data, size_t n);

// A whole chunk: length, type, data, CRC.
std::vector<uint8_t> pngChunk(const std::string& type, const std::vector<uint8_t>& data);

// A zlib stream of raw in stored deflate blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw);

// The filtered rows (each a 0 filter byte and its packed samples), in Adam7
// pass order when interlaced.
std::vector<uint8_t> pngRawRows(const PngPicture& picture);

// The file: signature, IHDR, PLTE, tRNS, extra chunks, one IDAT, IEND.
std::vector<uint8_t> makePng(const PngPicture& picture);

}  // namespace zt

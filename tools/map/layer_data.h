// The encodings of a Tiled tile layer's data: comma-separated ids, or
// base64 of little-endian 32-bit ids, raw or compressed with zlib, gzip or
// zstd.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace maptool {

// Decodes standard base64 (RFC 4648, padding optional, ASCII whitespace
// anywhere ignored). Throws InputError naming the offset of a bad
// character. The output is sized from the input before anything is
// allocated.
std::vector<uint8_t> decodeBase64(std::string_view text);

// Inflates zlib ("zlib") or gzip ("gzip") data into exactly expectedBytes.
// Output beyond expectedBytes is refused as soon as it appears, so a
// decompression bomb costs no more than the layer it claims to be.
std::vector<uint8_t> inflateExactly(const std::vector<uint8_t>& data, std::string_view format,
                                    uint64_t expectedBytes);

// Decompresses one zstd frame into exactly expectedBytes, refusing more
// output as soon as it appears and a frame whose window would need more
// memory than the layer itself (or 2^24 bytes, for a small layer).
std::vector<uint8_t> unzstdExactly(const std::vector<uint8_t>& data, uint64_t expectedBytes);

// The ids of comma-separated text ("1,2,3,\n4,..."); each must be an
// unsigned 32-bit decimal number.
std::vector<uint32_t> parseCsvIds(std::string_view text, uint64_t expectedCount);

// Decodes base64 layer data with compression "", "zlib", "gzip" or "zstd" into
// expectedCount ids.
std::vector<uint32_t> decodeBase64Ids(std::string_view text, std::string_view compression,
                                      uint64_t expectedCount);

}  // namespace maptool

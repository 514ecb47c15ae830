// Why a BMP file is refused, told from its two headers: the 14-byte file
// header and the info header after it. No pixel is decoded here; the
// platform has already refused the file or is about to be spared it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zentil {

// Sets call's reason for the BMP file at path that is refused: the first
// cause its headers show (not a BMP file, pixels that start past the end, an
// unknown info header, a size, plane count, depth or compression the
// platform does not take, pixel data shorter than the header claims), or
// else that the platform refused the image. A file that cannot be opened
// any more is reported as such.
void reportRefusedBmp(const char* call, const char* path);

// Enough bytes for every field looked at: the file header (14 bytes) and
// the first 40 bytes of the info header.
inline constexpr size_t kBmpHeadBytes = 54;

// The same from the first `got` bytes of the file (no more than
// kBmpHeadBytes are looked at) and the file's length.
void reportRefusedBmpHead(const char* call, const char* path, const uint8_t* bytes, size_t got,
                          int64_t fileSize);

// The name of a BMP compression value as the headers spell it ("RLE8",
// "BITFIELDS"), or null for a value no header defines.
const char* bmpCompressionName(uint32_t compression);

}  // namespace zentil

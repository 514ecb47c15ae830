// Why a BMP file is refused, told from its two headers: the 14-byte file
// header and the info header after it. No pixel is decoded here; the
// platform has already refused the file or is about to be spared it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zentil {

// Enough bytes for every field looked at: the file header (14 bytes) and
// the first 40 bytes of the info header.
inline constexpr size_t kBmpHeadBytes = 54;

// Sets call's reason for the BMP file at path that is refused, from the
// first `got` bytes read of it (no more than kBmpHeadBytes are looked at)
// and the file's length: the first cause its headers show (not a BMP file,
// pixels that start past the end, an unknown info header, pixel data shorter
// than the headers say, a size, plane count, depth or compression the
// platform does not take), or else that the platform refused the image.
void reportRefusedBmpHead(const char* path, const uint8_t* bytes, size_t got, int64_t fileSize);

// False when the first `got` bytes of a file of fileSize bytes are the
// headers of a BMP file ("BM") whose pixel data starts at or past the end of
// the file, or needs more bytes than the file holds from there: rows of the
// given size and depth, uncompressed, or the biSizeImage bytes that RLE data
// claims. Every platform would read such pixels from beyond the file (Wine's
// LoadImageA crashes, or shows whatever memory follows it), so the loaders
// refuse the file before the platform sees it; reportRefusedBmpHead then
// tells the shortfall. Any other head (too short, no "BM", a length the
// headers do not give) is the platform's to judge.
bool bmpHoldsItsPixels(const uint8_t* bytes, size_t got, int64_t fileSize);

// The name of a BMP compression value as the headers spell it ("RLE8",
// "BITFIELDS"), or null for a value no header defines.
const char* bmpCompressionName(uint32_t compression);

}  // namespace zentil

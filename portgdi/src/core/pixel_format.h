// Reading and writing spans of pixels of a bitmap of any supported depth as
// 32-bit 0xAARRGGBB words. Depths without an alpha channel read as alpha 0,
// as the real services convert them; 32-bit BI_RGB pixels keep all four bytes.
#pragma once

#include "objects.h"

namespace portgdi {

// Reads n pixels of image row y starting at column x; the span must lie inside
// the bitmap.
void readSpan(const Bitmap& bm, int x, int y, int n, uint32_t* out);
// Writes n pixels of image row y starting at column x; the span must lie inside
// the bitmap. Colours are reduced to the bitmap's format (nearest colour-table
// entry for 1, 4 and 8 bits per pixel).
void writeSpan(Bitmap& bm, int x, int y, int n, const uint32_t* in);

// One pixel, for the rare callers that need a single value.
uint32_t readPixel(const Bitmap& bm, int x, int y);

}  // namespace portgdi

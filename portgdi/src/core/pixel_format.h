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

// A COLORREF (red in bits 0-7) as the pixel 0x00RRGGBB, alpha 0: the colour
// that keyed and monochrome transfers compare and convert, alpha aside.
inline uint32_t colorrefToRgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }
// A COLORREF as the opaque pixel 0xFFRRGGBB that text and its background
// are drawn in.
inline uint32_t colorrefToOpaqueArgb(COLORREF c) { return 0xFF000000u | colorrefToRgb(c); }

}  // namespace portgdi

// Making bitmaps inside the stand-in (the lock is held by the caller).
#pragma once

#include "objects.h"

namespace portgdi {

// The largest pixel array a bitmap may have: what a 32-bit process can
// allocate, so the stand-in refuses the same sizes on every platform.
constexpr int64_t kMaxBitmapBytes = 0x7FFFFFFF;

struct DibFormat {
  int width = 0;
  int height = 0;  // negative: top-down rows
  int bitCount = 32;
  DWORD compression = BI_RGB;                         // BI_RGB or BI_BITFIELDS
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // used with BI_BITFIELDS
  const RGBQUAD* colors = nullptr;                    // for 1, 4 and 8 bits per pixel
  int colorCount = 0;
};

// Bytes per row of a DIB: rows are padded to whole 32-bit words.
inline int64_t dibStride(int64_t width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }
// Bytes per row of a device-dependent bitmap's data as callers pass and
// receive it: rows are padded to whole 16-bit words.
inline int64_t deviceBitmapStride(int64_t width, int bitCount) { return (width * bitCount + 15) / 16 * 2; }

// A zero-filled DIB section, or null when the format or size is refused.
HBITMAP makeDibSection(const DibFormat& format);

}  // namespace portgdi

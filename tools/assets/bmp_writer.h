// Writes 24-bit and 32-bit uncompressed BMP files (BITMAPINFOHEADER,
// BI_RGB), bottom-up or top-down. A 32-bit file stores the alpha byte of
// every pixel in the fourth byte, which readers that keep a 32-bit image's
// bytes (as the library's loader does) bring over as the pixel's alpha.
#pragma once

#include <string>

#include "canvas.h"

namespace assets {

enum class RowOrder { kBottomUp, kTopDown };

// Pixels whose alpha is 0 are written with the colour `transparent` instead
// of their own, so that colour-keyed drawing can leave them out.
struct BmpOptions {
  int bitsPerPixel = 24;  // 24 or 32
  RowOrder order = RowOrder::kBottomUp;
  bool keyTransparent = false;
  uint8_t keyRed = 255, keyGreen = 0, keyBlue = 255;
};

// Returns false when the file cannot be written.
bool writeBmp(const std::string& path, const Canvas& canvas, const BmpOptions& options);

}  // namespace assets

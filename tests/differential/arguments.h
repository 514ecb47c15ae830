// Argument pickers the step families share, which know the bitmaps' sizes.
#pragma once

#include <cstdint>

#include "context.h"

namespace zdiff {

// A size of 0 or less takes the full one.
inline int64_t orFull(int64_t v, int64_t full) { return v <= 0 ? full : v; }

// A size to pick coordinates around when an operand has none (0, a DC).
inline int sizeOr16(int size) { return size > 0 ? size : 16; }

// A rectangle [x, x + w) x [y, y + h) with w and h already defaulted covers
// the whole width x height bitmap.
inline bool coversWhole(int64_t x, int64_t y, int64_t w, int64_t h, int64_t width, int64_t height) {
  return width > 0 && height > 0 && x <= 0 && y <= 0 && x + w >= width && y + h >= height;
}

struct Rect {
  int x, y, w, h;
};

// A source rectangle for a bitmap of width x height: `insidePercent` of
// them lie inside it (where every transfer draws), the rest anywhere, of any
// size, at the ends of int when `extremes`.
Rect sourceRect(Rng& rng, int width, int height, bool extremes, int insidePercent = 60);
// A destination corner near a bitmap of that size, or far off.
void destCorner(Rng& rng, int width, int height, int& x, int& y);

// A stretched transfer's extents and corners. Without --platform-crashers
// the extents stay within 1024 and every end coordinate (corner plus extent)
// within 32 bits, where Wine's StretchBlt is sound.
int stretchExtent(Context& ctx, int size);
int stretchCorner(Context& ctx, int size, int64_t extentAfterDefault);

// The key of r, g, b arguments as 0xRRGGBB: their low 8 bits.
inline uint32_t keyRgbOf(int r, int g, int b) {
  return uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}

// Colour-key arguments whose low 8 bits make a likely key colour, with
// higher bits set now and then.
void keyArguments(Rng& rng, int& r, int& g, int& b);

}  // namespace zdiff

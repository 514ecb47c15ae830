// Pixels like a game's sprites, shared by the benchmarks: the area is cut
// into cells, and each cell holds one ellipse on a clear background, opaque
// inside with an edge about two pixels wide whose alpha falls from 255 to 0.
// About half the pixels are clear (alpha 0, colour 0, as image tools save
// them), four in ten opaque and one in ten on a soft edge. The colours are
// random, so nothing can be guessed from them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace bench {

// One ellipse filling a w x h cell whose top-left pixel is at `at`; stride
// in pixels. The ellipse's radii are random within `rng`'s stream, its area
// a little under half the cell's.
inline void paintSprite(uint32_t* at, int stride, int w, int h, std::mt19937& rng) {
  const double squash = 0.8 + double(rng() % 1000) / 1000.0 * 0.45;
  const double rx = 0.38 * w * squash, ry = 0.38 * h / squash;
  const double cx = w / 2.0 + (int(rng() % 9) - 4) * 0.25, cy = h / 2.0 + (int(rng() % 9) - 4) * 0.25;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      // Distance inside the edge in pixels, roughly; the edge is 2 pixels.
      const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
      const double a = inside * 127.5 + 128.0;
      const uint32_t alpha = a <= 0 ? 0 : a >= 255 ? 255 : uint32_t(a);
      at[y * stride + x] = alpha == 0 ? 0 : alpha << 24 | (rng() & 0xFFFFFF);
    }
}

// A width x height area of sprites in cells of random sizes from 24 to 96
// pixels, as on a screen full of them.
inline void paintSpriteField(uint32_t* pixels, int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y0 = 0; y0 < height;) {
    const int ch = std::min(24 + int(rng() % 73), height - y0);
    for (int x0 = 0; x0 < width;) {
      const int cw = std::min(24 + int(rng() % 73), width - x0);
      paintSprite(pixels + int64_t(y0) * width + x0, width, cw, ch, rng);
      x0 += cw;
    }
    y0 += ch;
  }
}

// A sheet of size x size sprites in a grid, as a host loads them.
inline void paintSpriteSheet(uint32_t* pixels, int width, int height, int size, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y0 = 0; y0 + size <= height; y0 += size)
    for (int x0 = 0; x0 + size <= width; x0 += size)
      paintSprite(pixels + int64_t(y0) * width + x0, width, size, size, rng);
}

// Premultiplied copy of a straight pixel, for the peers that composite
// premultiplied colour (pixman): each colour channel times alpha / 255,
// rounded.
inline uint32_t premultiplied(uint32_t p) {
  const uint32_t a = p >> 24;
  auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | channel(p >> 16 & 0xFF) << 16 | channel(p >> 8 & 0xFF) << 8 | channel(p & 0xFF);
}

}  // namespace bench

// Compositing text coverage over a pixel of a surface (0xAARRGGBB, straight
// alpha): what pxlDrawTextUTF8 does to every pixel its glyphs cover.
//
// The stand-in for the graphics services has the same "over" rule in
// portgdi/src/text/coverage_blend.h, for its own TextOut. The two are kept
// apart on purpose: this one is the library's, the same on every target;
// that one is the platform's, which on Windows the real services replace.
// Neither module may depend on the other's internals.
#pragma once

#include <cstdint>

namespace zentil {

// Coverage c (0 to 255) of the opaque colour S over a pixel of colour D and
// alpha A, the straight-alpha "over" rule in integers:
//   w  = 255 c + A (255 - c)               the new alpha, in 255ths of 255ths
//   a' = (w + 127) / 255                    = c + A (255 - c) / 255, rounded
//   D' = (255 c S + A (255 - c) D + w / 2) / w, per channel, rounded
// (the exact quotient of the weights, rounded to nearest, halves up; w is
// the new alpha before rounding, so D' always lies between D and S). c = 0
// leaves the pixel as it is. color holds S in its low 24 bits; its alpha
// byte is not read.
inline uint32_t coverageOverReference(uint32_t pixel, uint32_t color, uint32_t c) {
  if (c == 0) return pixel;
  const uint32_t a = pixel >> 24;
  const uint32_t wd = a * (255 - c);  // the pixel's weight
  const uint32_t ws = c * 255;        // the text colour's weight
  const uint32_t w = ws + wd;         // never 0: c > 0
  uint32_t out = ((w + 127) / 255) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = (color >> shift) & 0xFF, d = (pixel >> shift) & 0xFF;
    out |= ((s * ws + d * wd + w / 2) / w) << shift;
  }
  return out;
}

// coverageOverReference with the common cases taken first, for the same
// values on every input. Full coverage puts S down opaque; over a clear
// pixel the colour is S and the alpha c; over an opaque pixel the alpha
// stays 255 and D' = (S c + D (255 - c) + 127) / 255, which is the general
// quotient with w = 255 * 255.
inline uint32_t coverageOver(uint32_t pixel, uint32_t color, uint32_t c) {
  if (c == 0) return pixel;
  const uint32_t rgb = color & 0xFFFFFFu;
  if (c == 255) return 0xFF000000u | rgb;
  const uint32_t a = pixel >> 24;
  if (a == 0) return c << 24 | rgb;
  if (a == 255) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t s = (rgb >> shift) & 0xFF, d = (pixel >> shift) & 0xFF;
      out |= ((s * c + d * (255 - c) + 127) / 255) << shift;
    }
    return out;
  }
  return coverageOverReference(pixel, color, c);
}

// The coverage of a mask pixel that the platform drew white text into over
// opaque black: the rounded mean of red, green and blue. Grey-scale
// antialiasing gives three equal channels, so this is their value; ClearType
// gives each channel its own coverage, and the mean is the share of the
// pixel that the glyph covers.
inline uint32_t maskCoverage(uint32_t maskPixel) {
  const uint32_t sum = (maskPixel & 0xFF) + ((maskPixel >> 8) & 0xFF) + ((maskPixel >> 16) & 0xFF);
  return (sum + 1) / 3;
}

}  // namespace zentil

// Compositing glyph coverage over pixels (0xAARRGGBB, straight alpha).
//
// The library has the same "over" rule in src/text/coverage_over.h, for the
// text it composites itself. The two are kept apart on purpose: this one is
// the platform's (what TextOut does on our stand-in), that one the
// library's, and the stand-in depends on nothing of the library nor the
// library on the stand-in's internals. A change to the rule here is a change
// to the platform, not to the library.
#pragma once

#include <cstdint>

namespace portgdi {

// Coverage c (0-255) of the opaque colour s (alpha 255) over the pixel d, straight
// alpha, all in 255ths:
//   alpha  = c + A (255 - c) / 255
//   colour = (S c 255 + D A (255 - c)) / (alpha 255), rounded.
// The reference form, for every pixel alpha.
inline uint32_t overReference(uint32_t d, uint32_t s, uint32_t c) {
  if (c == 0) return d;
  const uint32_t a = d >> 24;
  const uint32_t wd = a * (255 - c);  // weight of the pixel, in 255ths of 255ths
  const uint32_t ws = c * 255;        // weight of the text colour
  const uint32_t den = ws + wd;       // never 0: c > 0
  uint32_t out = ((den + 127) / 255) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= ((sc * ws + dc * wd + den / 2) / den) << shift;
  }
  return out;
}

// overReference, with the common cases taken first; the same values for
// every input.
inline uint32_t over(uint32_t d, uint32_t s, uint32_t c) {
  if (c == 0) return d;
  if (c == 255) return s;
  const uint32_t a = d >> 24;
  // The two common cases reduce to the same values without a division by
  // a variable: over a clear pixel the colour is S and the alpha c; over an
  // opaque pixel the alpha stays 255 and colour = (S c + D (255 - c) + 127) / 255.
  if (a == 0) return c << 24 | (s & 0xFFFFFF);
  if (a == 255) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      out |= ((sc * c + dc * (255 - c) + 127) / 255) << shift;
    }
    return out;
  }
  return overReference(d, s, c);
}

}  // namespace portgdi

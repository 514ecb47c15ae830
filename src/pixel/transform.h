// Transformed drawing (pxlDrawTransformed): the per-item mapping and the
// per-pixel samplers, kept apart from the walk so that a vector path can be
// checked against them pixel for pixel.
#pragma once

#include <cstdint>

namespace zentil {

// Source coordinates are 32.32 fixed point in 64-bit integers (1 << 32 = one
// texel), relative to the top-left corner of the readable rectangle.
inline constexpr int kTexelShift = 32;

// The texels an item may read: `width` x `height` texels, row y at
// bits + y * stride (stride in pixels). Texels outside count as clear.
struct TexelRect {
  const uint32_t* bits;
  int32_t stride;
  int32_t width, height;
};

// Nearest: texel (floor u, floor v), which the walk guarantees lies inside.
inline uint32_t sampleNearest(const TexelRect& t, int64_t u, int64_t v) {
  return t.bits[(v >> kTexelShift) * t.stride + (u >> kTexelShift)];
}

// Bilinear: the four texels around (u - 1/2, v - 1/2), weighted by the top
// 8 bits of the fractions fx, fy (0..255 of 256) and by their alpha; texels
// outside the rectangle are clear:
//   w00 = (256 - fx)(256 - fy), w10 = fx (256 - fy), w01 = (256 - fx) fy,
//   w11 = fx fy                                    (they sum to 65536)
//   A = sum w a,  C = sum w a c                    (C < 2^32)
//   alpha = (A + 32768) >> 16,  c = (C + A / 2) / A  (0 when A = 0),
// so straight colour comes back out and clear texels never darken an edge.
uint32_t sampleBilinear(const TexelRect& t, int64_t u, int64_t v);

// S multiplied by the tint, each channel and alpha as Mul255Table[S.c][T.c].
uint32_t tintPixel(uint32_t s, uint32_t tint);

// floor(a * b / 2^shift), exact for any 64-bit a and b, saturated to
// +-2^62 (shift 0..63).
int64_t mulShiftSaturated(int64_t a, int64_t b, int shift);

}  // namespace zentil

// Transformed drawing (pxlDrawTransformed): the per-item mapping and the
// per-pixel samplers, kept apart from the walk so that a vector path can be
// checked against them pixel for pixel.
#pragma once

#include <cstdint>

#include "frame/platform.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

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

// A run of n pixels of one destination row: the samples at (u, v),
// (u + du, v + dv), ... (each inside the readable rectangle for nearest,
// within half a texel of it for bilinear, as the walk guarantees), each
// multiplied by the tint unless it is 0xFFFFFFFF, written to out.
using SampleRunFn = void (*)(uint32_t* out, const TexelRect& t, int64_t u, int64_t v, int64_t du, int64_t dv,
                             int n, uint32_t tint);

// The samplers of one instruction set, and whether the walk may take its
// shortcuts: an untransformed item drawn as pxlDraw32 draws it (the same
// pixels by definition). The scalar set, without shortcuts, is the
// reference that the others are checked against.
struct TransformRuns {
  const char* name;
  SampleRunFn nearest;
  SampleRunFn bilinear;
  bool shortcuts;
};

// The reference: the per-pixel samplers above, one pixel at a time.
const TransformRuns& referenceTransformRuns();
// The scalar samplers with the shortcuts, and the vector ones (null where
// this build or processor lacks them).
const TransformRuns& scalarTransformRuns();
const TransformRuns* sse2TransformRuns();
const TransformRuns* avx2TransformRuns();
// The set that goes with a kernel set: the vector samplers of the same
// instruction set.
const TransformRuns& transformRunsFor(const PixelKernels& k);
// Defined in the files compiled for their instruction sets; only the
// functions above call them, after the processor check.
const TransformRuns& sse2TransformTable();
const TransformRuns& avx2TransformTable();

// pxlDrawTransformed's drawing, once the surfaces are described: the items
// in order with the given blend and samplers.
void drawTransformedItems(const PixelSurface& d, const PixelSurface& s, const ZentilTransform* items, int count,
                          const PixelKernels& k, const TransformRuns& runs);

// floor(a * b / 2^shift), exact for any 64-bit a and b, saturated to
// +-2^62 (shift 0..63).
int64_t mulShiftSaturated(int64_t a, int64_t b, int shift);

}  // namespace zentil

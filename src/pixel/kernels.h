// Row functions of the pixel operations and the table that dispatches them.
//
// Every operation has one row function per instruction set, all with the
// same signature: it applies the operation's pixel function to n consecutive
// pixels, left to right. The scalar functions, written from the lookup
// tables, are the reference; every vector function gives the same bytes for
// every input. A table holds one complete set, so an instruction set that
// lacks a function takes the scalar one.
#pragma once

#include <cstdint>

namespace zentil {

// Weights of one hue rotation, settled once per call: segment 1, 2 or 3, and
// u + v = 64 (u the share of the next channel permutation, v of the current).
struct HueWeights {
  int segment;
  int u, v;
};

using BlendRowFn = void (*)(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity);
// A blend of `rows` rows of n pixels, row y at dst + y * dstStride and
// src + y * srcStride (strides in pixels), top to bottom; no row shares
// memory with another's source or destination (the surfaces are distinct).
// One call for a whole rectangle, so that a small one (a sprite) does not
// pay a call and the vector set's setup for every row.
using BlendRectFn = void (*)(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n,
                             int rows, uint32_t opacity);
// The blend at opacity 255 of src over under, written to out: what copying
// under to out and then blending src onto out gives, in one pass. out is
// under or apart from it; neither may overlap src.
using BlendOntoFn = void (*)(uint32_t* out, const uint32_t* under, const uint32_t* src, int n);
using ColorRowFn = void (*)(uint32_t* pixels, int n, uint32_t color);
using MonotoneRowFn = void (*)(uint32_t* pixels, int n);
using HueRowFn = void (*)(uint32_t* pixels, int n, HueWeights weights);

struct PixelKernels {
  const char* name;
  // Two-surface: opacity is 1..255.
  BlendRowFn alphaBlend;     // pxlDraw32
  BlendRowFn addBlend;       // pxlDrawAddAlpha, adding
  BlendRowFn subtractBlend;  // pxlDrawAddAlpha, subtracting
  // The same three over a rectangle of distinct surfaces.
  BlendRectFn alphaBlendRect;
  BlendRectFn addBlendRect;
  BlendRectFn subtractBlendRect;
  // pxlDraw32 at opacity 255 over a row copied in the same pass (a map
  // cell's upper tile over its lower one).
  BlendOntoFn alphaBlendOnto;
  // Single-surface. color is 0x00RRGGBB for the colour offsets, the whole
  // pixel for the fill and alpha << 24 for the alpha setter.
  ColorRowFn addColor;
  ColorRowFn subtractColor;
  MonotoneRowFn monotone;
  HueRowFn hue;
  ColorRowFn fill;
  ColorRowFn changeAlpha;
};

// The reference set; always present.
const PixelKernels& scalarKernels();
// The vector sets, or null when this build or this processor lacks them.
const PixelKernels* sse2Kernels();
const PixelKernels* avx2Kernels();
// The vector sets themselves, defined in the files compiled for their
// instruction sets; only the two functions above may call these, after the
// processor check.
const PixelKernels& sse2KernelTable();
const PixelKernels& avx2KernelTable();

// The set the operations use: the widest the processor runs, or the scalar
// set when the build forces it (ZENTIL_FORCE_SCALAR) or the environment
// variable ZENTIL_SCALAR is set to 1 (read once, when the library is loaded).
const PixelKernels& activeKernels();

// The scalar row functions, also used by the vector sets for the pixels left
// over at the end of a row.
namespace scalar {
void alphaBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity);
void addBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity);
void subtractBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity);
void alphaBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n, int rows,
                    uint32_t opacity);
void addBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n, int rows,
                  uint32_t opacity);
void subtractBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n,
                       int rows, uint32_t opacity);
void alphaBlendOnto(uint32_t* out, const uint32_t* under, const uint32_t* src, int n);
void addColor(uint32_t* pixels, int n, uint32_t color);
void subtractColor(uint32_t* pixels, int n, uint32_t color);
void monotone(uint32_t* pixels, int n);
void hue(uint32_t* pixels, int n, HueWeights weights);
void fill(uint32_t* pixels, int n, uint32_t value);
void changeAlpha(uint32_t* pixels, int n, uint32_t alpha);
}  // namespace scalar

}  // namespace zentil

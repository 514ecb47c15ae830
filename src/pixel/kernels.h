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
// n words from `from` to `to`, which do not overlap.
using CopyRowFn = void (*)(uint32_t* to, const uint32_t* from, int n);
// Every word of `from` whose colour (the low 24 bits) is not keyRgb
// (0xRRGGBB) replaces the word of `to`, all four bytes of it:
//   to[i] = (from[i] & 0xFFFFFF) == keyRgb ? to[i] : from[i].
// The rows do not overlap.
using KeyRowFn = void (*)(uint32_t* to, const uint32_t* from, int n, uint32_t keyRgb);

// A rectangle of rows for drawRuns: `rows` rows of n pixels, row k written
// at dst + k * dstStride from under + k * underStride and, unless op is
// Copy, src + k * srcStride (strides in pixels):
//   Copy   out = under
//   Blend  out = src blended over under at opacity 255 (pxlDraw32's blend)
//   Key    out = the keyed row of src over under (KeyRowFn's rule)
// under may be dst itself; otherwise neither source overlaps dst.
enum class RunOp : uint8_t { Copy, Blend, Key };
struct RowRun {
  uint32_t* dst;
  const uint32_t* under;
  const uint32_t* src;
  int32_t dstStride, underStride, srcStride;
  int n, rows;
  uint32_t keyRgb;
  RunOp op;
};
// Draws count runs whose destinations share no pixel with one another or
// with any run's sources. across false: each run whole, one after the
// other. across true: row 0 of every run from the first to the last, then
// row 1 of those that have one, and so on, so that a band of tiles side by
// side is written from left to right a destination row at a time; the
// runs' pointers are advanced as their rows are drawn. Either way the rows
// a little ahead are asked of the memory while a row is drawn, as tiles lie
// scattered over their sheets.
using DrawRunsFn = void (*)(RowRun* runs, int count, bool across);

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
  // The map's tile rows: plain and colour-keyed copies, and whole tiles.
  CopyRowFn copyRow;
  KeyRowFn keyRow;
  DrawRunsFn drawRuns;
};

// The reference set; always present.
const PixelKernels& scalarKernels();
// The vector sets, or null when this build or this processor lacks them.
const PixelKernels* sse2Kernels();
const PixelKernels* avx2Kernels();
const PixelKernels* avx512Kernels();
// The vector sets themselves, defined in the files compiled for their
// instruction sets; only the two functions above may call these, after the
// processor check.
const PixelKernels& sse2KernelTable();
const PixelKernels& avx2KernelTable();
const PixelKernels& avx512KernelTable();

// The set the operations use, chosen once, when the library is loaded
// (chooseKernels with the environment's ZENTIL_KERNELS and ZENTIL_SCALAR).
const PixelKernels& activeKernels();

// How a set was chosen: the set, and whether it is a lesser one than the
// set asked for (a name this build or processor lacks, or no such name).
struct KernelChoice {
  const PixelKernels* kernels;
  bool fellBack;
};
// The choice for the given settings (null when unset) among the sets the
// machine has (sse2, avx2 and avx512 null where it lacks them):
// - ZENTIL_SCALAR=1, the older spelling, asks for the scalar set whatever
//   else is asked;
// - ZENTIL_KERNELS=scalar, sse2, avx2 or avx512 asks for that set; a set the machine
//   lacks gives the widest set it has below it, an unknown name the widest
//   it has, each marked as fallen back;
// - otherwise the widest set the machine has.
KernelChoice chooseKernels(const char* kernelsSetting, const char* scalarSetting, const PixelKernels* sse2,
                           const PixelKernels* avx2, const PixelKernels* avx512);
// The choice activeKernels() made.
KernelChoice activeKernelChoice();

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
void copyRow(uint32_t* to, const uint32_t* from, int n);
void keyRow(uint32_t* to, const uint32_t* from, int n, uint32_t keyRgb);
void drawRuns(RowRun* runs, int count, bool across);
}  // namespace scalar

}  // namespace zentil

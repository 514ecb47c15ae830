// Tile transfers put straight on the pixels of 32-bit top-down DIB sections,
// each giving exactly what the platform's transfer of the same tile gives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "map/map_data.h"
#include "pixel/frames.h"
#include "pixel/kernels.h"

#if defined(__i386__) && defined(ZENTIL_PIXEL_SIMD)
#include <emmintrin.h>
#endif

namespace zentil {

// The part of a 32 x 32 block, from (sx, sy) of src to (x, y) of dest, that
// lies inside both bitmaps, as the platform clips a transfer: tile columns
// i0 <= i < i1 and rows j0 <= j < j1.
//   i0 = max(0, -x, -sx), i1 = min(32, dest width - x, src width - sx)
// and rows likewise. Computed in 64 bits, so any position is safe.
struct TileClip {
  int i0, i1, j0, j1;
  bool empty() const { return i0 >= i1 || j0 >= j1; }
};

inline TileClip clipTile(const PixelSurface& d, int64_t x, int64_t y, const PixelSurface& s, int64_t sx,
                         int64_t sy) {
  const int64_t i0 = std::max<int64_t>({0, -x, -sx}), j0 = std::max<int64_t>({0, -y, -sy});
  const int64_t i1 = std::min<int64_t>({TILE_SIZE, d.width - x, s.width - sx});
  const int64_t j1 = std::min<int64_t>({TILE_SIZE, d.height - y, s.height - sy});
  if (i0 >= i1 || j0 >= j1) return {0, 0, 0, 0};
  return {int(i0), int(i1), int(j0), int(j1)};
}

#if defined(__i386__) && defined(ZENTIL_PIXEL_SIMD)
// 32-bit x86 does not promise SSE2, so there the compiler copies a tile row
// with a string move, whose start-up costs more than the 128 bytes; where
// the processor has SSE2, eight 16-byte moves copy it.
[[gnu::target("sse2")]] inline void copyTileRowSse2(uint32_t* to, const uint32_t* from) {
  for (int i = 0; i < TILE_SIZE; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
}
inline bool haveSse2() {
  static const bool yes = sse2Kernels() != nullptr;
  return yes;
}
#endif

// n words from `from` to `to`. A whole tile row is a copy of known length,
// which the compiler turns into a few vector moves.
inline void copyRow(uint32_t* to, const uint32_t* from, int n) {
  if (n == TILE_SIZE) {
#if defined(__i386__) && defined(ZENTIL_PIXEL_SIMD)
    if (haveSse2()) return copyTileRowSse2(to, from);
#endif
    std::memcpy(to, from, TILE_SIZE * 4);
  } else {
    std::memcpy(to, from, size_t(n) * 4);
  }
}

// Every word of `from` whose colour (the low 24 bits) is not `key` replaces
// the word of `to`, all four bytes of it:
//   to[i] = (from[i] & 0xFFFFFF) == key ? to[i] : from[i].
// A select rather than a branch, so the loop vectorises and key pixels
// scattered over a tile cost no mispredictions. Kept out of line: inlined,
// the compiler loses the promise that the rows do not overlap and falls back
// to a scalar loop.
[[gnu::noinline]] inline void keyRow(uint32_t* __restrict to, const uint32_t* __restrict from, int n,
                                     uint32_t key) {
  for (int i = 0; i < n; ++i) {
    const uint32_t v = from[i];
    const uint32_t keep = 0u - uint32_t((v & 0x00FFFFFFu) == key);  // all ones where keyed out
    to[i] = (v & ~keep) | (to[i] & keep);
  }
}

// keyRow over a row copied from `under` in the same pass:
//   out[i] = (from[i] & 0xFFFFFF) == key ? under[i] : from[i],
// what copying under to out and then keyRow(out, from) give.
[[gnu::noinline]] inline void keyRowOnto(uint32_t* __restrict out, const uint32_t* __restrict under,
                                         const uint32_t* __restrict from, int n, uint32_t key) {
  for (int i = 0; i < n; ++i) {
    const uint32_t v = from[i];
    const uint32_t keep = 0u - uint32_t((v & 0x00FFFFFFu) == key);
    out[i] = (v & ~keep) | (under[i] & keep);
  }
}

// BitBlt SRCCOPY of one tile between 32-bit DIB sections: the clipped block,
// all four bytes of every pixel. When the two share pixel memory (dest is
// the sheet) the block is read whole before any of it is written, as a
// transfer within one bitmap behaves.
inline void copyTile(const PixelSurface& d, int x, int y, const PixelSurface& s, int sx, int sy) {
  const TileClip c = clipTile(d, x, y, s, sx, sy);
  if (c.empty()) return;
  const int n = c.i1 - c.i0;
  const uint32_t* from = s.bits + (int64_t(sy) + c.j0) * s.width + sx + c.i0;
  uint32_t* to = d.bits + (int64_t(y) + c.j0) * d.width + x + c.i0;
  if (sharePixels(d, s)) {
    uint32_t block[TILE_SIZE * TILE_SIZE];
    const int rows = c.j1 - c.j0;
    for (int j = 0; j < rows; ++j, from += s.width) std::memcpy(block + j * n, from, size_t(n) * 4);
    for (int j = 0; j < rows; ++j, to += d.width) std::memcpy(to, block + j * n, size_t(n) * 4);
    return;
  }
  for (int j = c.j0; j < c.j1; ++j, from += s.width, to += d.width) copyRow(to, from, n);
}

// TransparentBlt of one tile as documented (kKeyedCopyMatchesDocumentation):
// the clipped block, each pixel whose colour is not keyRgb (0xRRGGBB)
// copied with all four bytes. A sheet that shares the destination's pixels
// is read whole first, as in copyTile.
inline void keyTile(const PixelSurface& d, int x, int y, const PixelSurface& s, int sx, int sy,
                    uint32_t keyRgb) {
  const TileClip c = clipTile(d, x, y, s, sx, sy);
  if (c.empty()) return;
  const int n = c.i1 - c.i0;
  const uint32_t* from = s.bits + (int64_t(sy) + c.j0) * s.width + sx + c.i0;
  uint32_t* to = d.bits + (int64_t(y) + c.j0) * d.width + x + c.i0;
  if (sharePixels(d, s)) {
    uint32_t block[TILE_SIZE * TILE_SIZE];
    const int rows = c.j1 - c.j0;
    for (int j = 0; j < rows; ++j, from += s.width) std::memcpy(block + j * n, from, size_t(n) * 4);
    for (int j = 0; j < rows; ++j, to += d.width) keyRow(to, block + j * n, n, keyRgb);
    return;
  }
  for (int j = c.j0; j < c.j1; ++j, from += s.width, to += d.width) keyRow(to, from, n, keyRgb);
}

}  // namespace zentil

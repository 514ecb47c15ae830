// The map screen that the native map benchmark and the Windows timing
// program both draw: a 1920 x 1080 back buffer, a 64 x 64-cell map seen
// through a view that covers the frame at scroll (37, 23), lower tiles
// everywhere and an upper tile on every other cell (a quarter of those in
// the priority pass), one cell in four carrying the hit-all flag. Only
// <zentil.h> and the standard library, so that it builds for both targets.
#pragma once

#include <zentil.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace map_scene {

constexpr int kFrameW = 1920, kFrameH = 1080, kMapCells = 64, kTile = 32, kSheet = 16 * kTile;
// Enough cells to cover the frame; a scroll off the tile grid shows one
// more column and row.
constexpr int kViewW = kFrameW / kTile, kViewH = (kFrameH + kTile - 1) / kTile;
constexpr int kScrollX = 37, kScrollY = 23;
constexpr uint32_t kMagenta = 0x00FF00FFu;

inline uint32_t mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

// The map file's cells, 4 bytes a cell.
inline std::vector<uint8_t> mapCells() {
  std::vector<uint8_t> cells;
  for (int i = 0; i < kMapCells * kMapCells; ++i) {
    const uint32_t r = mix(uint32_t(i));
    const bool hasUpper = (i + i / kMapCells) % 2 == 0;
    const uint8_t flags =
        uint8_t(((r >> 8) % 4 == 0 ? 0x01 : 0) | (hasUpper && (r >> 12) % 4 == 0 ? 0x10 : 0));
    const uint8_t upperTile = hasUpper ? uint8_t(1 + (r >> 16) % 255) : 0;
    for (uint8_t b : {uint8_t(r), flags, upperTile, uint8_t(0)}) cells.push_back(b);
  }
  return cells;
}

// The whole map file: the 8-byte header of width and height, then the cells.
inline std::vector<uint8_t> mapFile(const std::vector<uint8_t>& cells) {
  std::vector<uint8_t> file(8 + cells.size());
  const int32_t size[2] = {kMapCells, kMapCells};
  std::memcpy(file.data(), size, 8);
  std::memcpy(file.data() + 8, cells.data(), cells.size());
  return file;
}

// The two sheets, each kSheet x kSheet: opaque lower tiles; upper tiles of
// clear (magenta, so that the colour key leaves them out too), opaque and
// part-transparent pixels, in runs.
inline void fillSheets(HBITMAP lower, HBITMAP upper) {
  auto* l = static_cast<uint32_t*>(pxlGetBits(lower));
  auto* u = static_cast<uint32_t*>(pxlGetBits(upper));
  for (int i = 0; i < kSheet * kSheet; ++i) {
    l[i] = 0xFF000000u | (mix(uint32_t(i) + 1) & 0xFFFFFF);
    const int run = (i / 7) % 3;
    u[i] = run == 0   ? kMagenta
           : run == 1 ? 0xFF000000u | (mix(uint32_t(i) + 2) & 0xFFFFFF)
                      : (mix(uint32_t(i)) & 0xFF000000u) | (mix(uint32_t(i) + 2) & 0xFEFFFF);
  }
}

// A frame of random bytes, the full-frame yardstick's source.
inline void fillFrameSource(HBITMAP frame) {
  auto* f = static_cast<uint32_t*>(pxlGetBits(frame));
  for (int i = 0; i < kFrameW * kFrameH; ++i) f[i] = mix(uint32_t(i) + 3);
}

}  // namespace map_scene

// Map files, tile sheets and a per-pixel model of map drawing for the map
// tests. Every sheet pixel names its layer, tile and position in the tile,
// so a test can say which tile pixel landed where.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "test_files.h"
#include "test_support.h"

namespace zt {

// The 4 bytes of a cell: lower tile, flags, upper tile, spare.
constexpr uint32_t cell(uint8_t lower, uint8_t flags = 0, uint8_t upper = 0, uint8_t spare = 0) {
  return uint32_t(lower) | uint32_t(flags) << 8 | uint32_t(upper) << 16 | uint32_t(spare) << 24;
}
constexpr uint8_t kHitAll = 0x01, kHitLeft = 0x02, kHitUp = 0x04, kPriority = 0x10;

// A map as its file holds it.
struct MapFile {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> cells;  // row by row

  MapFile() = default;
  MapFile(int32_t w, int32_t h, uint32_t fill = cell(0)) : width(w), height(h), cells(size_t(w) * h, fill) {}
  uint32_t& at(int c, int r) { return cells[size_t(r) * width + c]; }
  uint32_t at(int c, int r) const { return cells[size_t(r) * width + c]; }
  std::vector<uint8_t> bytes() const;
};

// A header of width and height followed by the given bytes.
std::vector<uint8_t> mapBytes(int32_t width, int32_t height, const std::vector<uint8_t>& cellBytes = {});

// Loads a map through a file; 1 when loaded.
int loadMap(const MapFile& map, const std::string& name = "map.bin");

// No tile animated and the map time at 0, as at load.
inline void clearAnimations() {
  for (int layer = 0; layer < 2; ++layer)
    for (int tile = layer; tile < 256; ++tile) tmlSetTileAnimation(layer, tile, nullptr, nullptr, 0);
  tmlSetMapTime(0);
}

// Puts the map state, view size, colour key and animations back as the library starts,
// so each test sees the same state whatever ran before it.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override { resetMapState(); }
  void TearDown() override {
    resetMapState();
    removeTempFiles();
  }
  static void resetMapState() {
    tmlDeleteMapData();
    tmlSetMapViewSize(10, 8);
    tmlSetColorKey(0, 0, 0);
    tmlSetColorKeyFlag(0);
    clearAnimations();
  }
};

// Sheet pixels: red = tile, green = ty + 32 x layer, blue = tx, alpha as
// the sheet's maker chooses.
enum Layer { kLower = 0, kUpper = 1 };
constexpr uint32_t sheetColour(Layer layer, int tile, int tx, int ty) {
  return uint32_t(tile) << 16 | uint32_t(ty + 32 * layer) << 8 | uint32_t(tx);
}
struct TilePixel {
  bool valid;
  Layer layer;
  int tile, tx, ty;
};
inline TilePixel decodeTilePixel(uint32_t p) {
  const int blue = p & 0xFF, green = (p >> 8) & 0xFF;
  if (blue >= 32 || green >= 64) return {false, kLower, 0, 0, 0};
  return {true, Layer(green / 32), int((p >> 16) & 0xFF), blue, green % 32};
}

// A sheet of `rows` tile rows (16 tiles each); alphaOf(tile, tx, ty) gives
// each pixel's alpha.
template <class AlphaFn>
OwnedBitmap makeSheet(Layer layer, int rows, AlphaFn alphaOf) {
  OwnedBitmap s(pxlNew(16 * 32, rows * 32));
  for (int y = 0; y < rows * 32; ++y)
    for (int x = 0; x < 16 * 32; ++x) {
      const int tile = (y / 32) * 16 + x / 32;
      setPixel(s, x, y,
               sheetColour(layer, tile, x % 32, y % 32) | uint32_t(alphaOf(tile, x % 32, y % 32)) << 24);
    }
  return s;
}
inline OwnedBitmap makeOpaqueSheet(Layer layer, int rows = 16) {
  return makeSheet(layer, rows, [](int, int, int) { return 0xFF; });
}

// A copy of a surface's pixels.
inline std::vector<uint32_t> snapshot(HBITMAP s) {
  const uint32_t* p = pixels(s);
  return std::vector<uint32_t>(p, p + size_t(pxlGetWidth(s)) * pxlGetHeight(s));
}

// The per-pixel model of map drawing. For destination pixel (px, py) the map
// pixel shown is (px - destX + scrollLeft, py - destY + scrollTop); it is
// drawn when its cell is in the visible window. Everything in 64 bits, so
// the model is exact for any arguments.
struct DrawCall {
  int scrollX = 0, scrollY = 0, destX = 0, destY = 0;
};
struct SheetModel {
  const uint32_t* pixels = nullptr;  // null: no sheet
  int width = 0, height = 0;
};
inline SheetModel modelOf(HBITMAP sheet) {
  if (!sheet) return {};
  return {zt::pixels(sheet), pxlGetWidth(sheet), pxlGetHeight(sheet)};
}
enum class ModelPass { Map, Priority };
struct UpperMode {
  bool keyed = false;
  uint32_t keyRgb = 0;  // 0xRRGGBB, as the pixels hold it
};

// floor(s a / 255) + floor(d (255 - a) / 255), capped at 255, per colour
// channel; the destination's alpha is kept.
inline uint32_t blendModel(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = ((s >> shift) & 0xFF) * a / 255 + ((d >> shift) & 0xFF) * (255 - a) / 255;
    out |= std::min<uint32_t>(c, 255) << shift;
  }
  return out;
}

void modelDraw(std::vector<uint32_t>& image, int width, int height, const MapFile& map, int viewW, int viewH,
               const DrawCall& call, ModelPass pass, SheetModel lower, SheetModel upper, UpperMode mode);

}  // namespace zt

/*
 * Builds the bytes of a map file and works out the image that drawing a map should give. loadMap
 * sends a MapFile through a temporary file to the library's loader. modelDraw goes from each
 * destination pixel back to the cell behind it and changes the image in place, so the Priority
 * pass can follow the Map pass on the same image.
 */
#include "map_fixture.h"

namespace zt {

std::vector<uint8_t> MapFile::bytes() const {
  std::vector<uint8_t> cellBytes;
  cellBytes.reserve(cells.size() * 4);
  // Shifting puts the low byte first on any host: cell(5, 0, 0x23) becomes 05 00 23 00.
  for (uint32_t c : cells)
    for (int i = 0; i < 4; ++i) cellBytes.push_back(uint8_t(c >> (8 * i)));
  return mapBytes(width, height, cellBytes);
}

std::vector<uint8_t> mapBytes(int32_t width, int32_t height, const std::vector<uint8_t>& cellBytes) {
  std::vector<uint8_t> out;
  for (int32_t v : {width, height})
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  out.insert(out.end(), cellBytes.begin(), cellBytes.end());
  return out;
}

int loadMap(const MapFile& map, const std::string& name) {
  return tmlLoadMapData(writeTempFile(name, map.bytes()).c_str());
}

void modelDraw(std::vector<uint32_t>& image, int width, int height, const MapFile& map, int viewW, int viewH,
               const DrawCall& call, ModelPass pass, SheetModel lower, SheetModel upper, UpperMode mode) {
  const int64_t scrollLeft = std::max(call.scrollX, 0), scrollTop = std::max(call.scrollY, 0);
  const int64_t firstCol = scrollLeft / 32, firstRow = scrollTop / 32;
  // A scroll that cuts into a tile shows one more column: scrollX 40 with viewW 10 gives firstCol
  // 1 and endCol 12, so columns 1 to 11.
  const int64_t endCol = std::min<int64_t>(firstCol + viewW + (scrollLeft % 32 != 0), map.width);
  const int64_t endRow = std::min<int64_t>(firstRow + viewH + (scrollTop % 32 != 0), map.height);
  auto sheetPixel = [](const SheetModel& s, uint8_t tile, int64_t tx, int64_t ty, uint32_t* out) {
    const int64_t x = (tile & 15) * 32 + tx, y = (tile >> 4) * 32 + ty;
    if (!s.pixels || x >= s.width || y >= s.height) return false;
    *out = s.pixels[size_t(y) * s.width + size_t(x)];
    return true;
  };
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const int64_t mx = int64_t(px) - call.destX + scrollLeft, my = int64_t(py) - call.destY + scrollTop;
      // Division rounds towards zero, so without this test mx -5 would count as column 0.
      if (mx < 0 || my < 0) continue;
      const int64_t c = mx / 32, r = my / 32;
      if (c < firstCol || c >= endCol || r < firstRow || r >= endRow) continue;
      const uint32_t cellValue = map.at(int(c), int(r));
      const uint8_t lowerTile = uint8_t(cellValue), flags = uint8_t(cellValue >> 8);
      const uint8_t upperTile = uint8_t(cellValue >> 16);
      uint32_t& d = image[size_t(py) * width + px];
      uint32_t s;
      // The lower pixel is stored first because the upper one blends with d.
      if (pass == ModelPass::Map && sheetPixel(lower, lowerTile, mx % 32, my % 32, &s)) d = s;
      const bool priority = (flags & kPriority) != 0;
      if (upperTile == 0 || priority != (pass == ModelPass::Priority)) continue;
      if (!sheetPixel(upper, upperTile, mx % 32, my % 32, &s)) continue;
      if (mode.keyed) {
        if ((s & 0xFFFFFF) != mode.keyRgb) d = s;
      } else {
        d = blendModel(s, d);
      }
    }
  }
}

}  // namespace zt

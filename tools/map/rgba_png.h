// Images that keep their alpha, for the tilesets written beside a Tiled map.
// (The writing itself is tools/common/png_writer, through pxlSavePNG.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace maptool {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // red, green, blue, alpha; top row first
  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Writes an 8-bit RGBA PNG file; throws InputError when it cannot.
void writeRgbaPng(const std::string& path, const RgbaImage& image);

}  // namespace maptool

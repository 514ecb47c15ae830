/*
 * Turns two byte layouts into the 0xAARRGGBB words of a library surface and saves that surface as
 * a PNG. Both entry points refuse null pixels, then pass a row-filling lambda to one shared
 * helper, which owns the surface from creation to deletion. *error is set only when the result is
 * false.
 */
#include "png_writer.h"

#include <zentil.h>

#include <cstddef>

namespace tools {
namespace {

// Fills a new surface of width x height pixels, row by row, with
// fill(y, row), and hands it to pxlSavePNG.
template <class FillRow>
bool saveThroughSurface(const std::string& path, int width, int height, FillRow&& fill, std::string* error) {
  if (width <= 0 || height <= 0) {
    *error = "no pixels to write";
    return false;
  }
  HBITMAP surface = pxlNew(width, height);
  auto* bits = static_cast<uint32_t*>(pxlGetBits(surface));
  if (!bits) {
    *error = std::string("cannot make a surface to write '") + path + "': " + zentilGetError();
    if (surface) pxlDelete(surface);
    return false;
  }
  for (int y = 0; y < height; ++y) fill(y, bits + size_t(y) * size_t(width));
  const bool written = pxlSavePNG(surface, path.c_str()) == 1;
  // The reason is copied before pxlDelete runs, so the cleanup call cannot change it.
  if (!written) *error = zentilGetError();
  pxlDelete(surface);
  return written;
}

}  // namespace

bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, int strideBytes,
              std::string* error) {
  if (!pixels) {
    *error = "no pixels to write";
    return false;
  }
  return saveThroughSurface(
      path, width, height,
      [&](int y, uint32_t* row) {
        const uint8_t* src = pixels + size_t(y) * size_t(strideBytes);
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = src + size_t(x) * 4;
          // The source alpha p[3] is dropped: bytes 10 20 30 80 (hex) become 0xFF302010.
          row[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
      },
      error);
}

bool writeRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
  if (!rgba) {
    *error = "no pixels to write";
    return false;
  }
  return saveThroughSurface(
      path, width, height,
      [&](int y, uint32_t* row) {
        const uint8_t* src = rgba + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = src + size_t(x) * 4;
          // Red comes first in memory here, and alpha is kept: bytes 10 20 30 80 (hex) become
          // 0x80102030.
          row[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
      },
      error);
}

}  // namespace tools

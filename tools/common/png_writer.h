// PNG files of the tools, written by the library's own pxlSavePNG: a
// screen as an opaque picture, a tileset with its alpha.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// Writes a 32-bit surface's pixels (rows of blue, green, red, alpha bytes,
// top row first, row y at pixels + y * strideBytes) as an opaque picture:
// the alpha bytes are a surface's per-pixel alpha of its own drawing
// operations, not a transparency of the picture, so the file's alpha is 255.
// Returns false (with the library's reason, naming the file, in *error) when
// the file cannot be written.
bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, int strideBytes,
              std::string* error);

// Writes width x height pixels of red, green, blue, alpha bytes (top row
// first, rows packed) as an 8-bit RGBA PNG file, alpha as it stands.
bool writeRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error);

}  // namespace tools

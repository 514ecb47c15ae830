// Writes a 32-bit surface (rows of blue, green, red, alpha bytes, top row
// first) as an 8-bit RGB PNG file. The alpha bytes are left out: a surface's
// alpha is the per-pixel alpha of its own drawing operations, not a
// transparency of the picture.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// pixels: width x height pixels, row y at pixels + y * strideBytes.
// Returns false (with a message in *error) when the file cannot be written.
bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, int strideBytes,
              std::string* error);

// Writes width x height pixels of red, green, blue, alpha bytes (top row
// first, rows packed) as an 8-bit RGBA PNG file, alpha as it stands.
bool writeRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error);

}  // namespace tools

#include "rgba_png.h"

#include "png_writer.h"
#include "tool_error.h"

namespace maptool {

void writeRgbaPng(const std::string& path, const RgbaImage& image) {
  std::string error;
  if (!tools::writeRgbaPng(path, image.rgba.data(), image.width, image.height, &error)) {
    // The writer names the path in what it reports about the file itself.
    throw InputError(error.rfind(path, 0) == 0 ? error : path + ": " + error);
  }
}

}  // namespace maptool

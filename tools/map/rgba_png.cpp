#include "rgba_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tool_error.h"

namespace maptool {
namespace {

struct PngFailure {
  char message[256] = "libpng failed";
};

// libpng reports errors through a callback that must not return; it jumps
// back to the setjmp point with the message kept here.
void onError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

}  // namespace

void writeRgbaPng(const std::string& path, const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0) throw InputError(path + ": no pixels to write");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw InputError(path + ": " + std::strerror(errno));
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::string error;
  if (!png || !info) {
    error = "cannot start libpng";
  } else if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
      png_write_row(png, &image.rgba[size_t(y) * size_t(image.width) * 4]);
    png_write_end(png, nullptr);
  } else {
    error = failure.message;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(f) != 0 && error.empty()) error = std::strerror(errno);
  if (!error.empty()) throw InputError(path + ": " + error);
}

}  // namespace maptool

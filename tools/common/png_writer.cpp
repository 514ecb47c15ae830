#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tools {
namespace {

struct PngFailure {
  char message[256] = "libpng failed";
};

// libpng reports errors through a callback that must not return; it jumps
// back to the setjmp point in writePng with the message kept here.
void onError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

// Writes height rows of width pixels, each made by rowOf(y) as `channels`
// bytes a pixel (3: RGB, 4: RGBA).
template <class RowOf>
bool writeRows(const std::string& path, int width, int height, int colorType, RowOf&& rowOf,
               std::string* error) {
  if (width <= 0 || height <= 0) {
    *error = "no pixels to write";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info) {
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_init_io(png, f);
      png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < height; ++y) png_write_row(png, rowOf(y));
      png_write_end(png, nullptr);
      ok = true;
    } else {
      *error = path + ": " + failure.message;
    }
  } else {
    *error = "cannot start libpng";
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(f) != 0 && ok) {
    *error = path + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, int strideBytes,
              std::string* error) {
  if (!pixels) {
    *error = "no pixels to write";
    return false;
  }
  std::vector<uint8_t> row(size_t(width > 0 ? width : 0) * 3);
  return writeRows(
      path, width, height, PNG_COLOR_TYPE_RGB,
      [&](int y) {
        const uint8_t* src = pixels + size_t(y) * size_t(strideBytes);
        for (int x = 0; x < width; ++x) {
          row[size_t(x) * 3 + 0] = src[x * 4 + 2];
          row[size_t(x) * 3 + 1] = src[x * 4 + 1];
          row[size_t(x) * 3 + 2] = src[x * 4 + 0];
        }
        return row.data();
      },
      error);
}

bool writeRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
  if (!rgba) {
    *error = "no pixels to write";
    return false;
  }
  return writeRows(
      path, width, height, PNG_COLOR_TYPE_RGBA,
      [&](int y) { return const_cast<uint8_t*>(rgba + size_t(y) * size_t(width) * 4); }, error);
}

}  // namespace tools

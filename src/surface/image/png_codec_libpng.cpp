// The PNG codec on top of libpng. libpng's own transforms do the whole
// conversion: palette and low-depth grey expanded (grey by bit
// replication), tRNS turned into alpha, 16-bit samples scaled to 8 bits
// (png_set_scale_16 rounds: it gives (v * 255 + 32767) / 65535 for every v),
// grey made RGB, an opaque alpha added where there is none, and the bytes
// put in blue, green, red, alpha order. No gamma is asked for, so none is
// applied.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "surface/image/image_limits.h"
#include "surface/image/png_codec.h"

namespace zentil {

namespace {

struct Reader {
  const uint8_t* data;
  size_t size, at;
};

// Each failure's text is static: libpng's own message is not kept, only
// whether it was about reading past the end.
struct Failure {
  const char* cause = nullptr;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (n > r->size - r->at) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    failure->cause = "the file ends before the image does";
    png_error(png, "truncated");
  }
  std::memcpy(out, r->data + r->at, n);
  r->at += n;
}

void onError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  if (!failure->cause) {
    // The chunk walk has checked the file's frame, its CRCs and its
    // critical chunks before libpng sees it, so what libpng still refuses
    // lies in the image data (zlib damage, a bad filter type, too few or too
    // many rows): worded as the other target's codec words it.
    if (std::strstr(message, "memory"))
      failure->cause = "out of memory";
    else
      failure->cause = "the compressed image data is damaged";
  }
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct Writer {
  std::vector<uint8_t>* out;
};

void writeBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* w = static_cast<Writer*>(png_get_io_ptr(png));
  w->out->insert(w->out->end(), data, data + n);
}

void flushNothing(png_structp) {}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, const PngHeader& header, uint32_t* pixels,
               const char** cause) {
  Failure failure;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *cause = "out of memory";
    return false;
  }
  Reader reader{data, size, 0};
  // The rows are built before setjmp, so that nothing that owns memory is
  // skipped over by the jump back.
  std::vector<png_bytep> rows(header.height);
  for (uint32_t y = 0; y < header.height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(pixels + size_t(y) * header.width);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *cause = failure.cause ? failure.cause : "the compressed image data is damaged";
    return false;
  }
  png_set_read_fn(png, &reader, readBytes);
  png_set_user_limits(png, header.width, header.height);
  png_set_chunk_malloc_max(png, png_alloc_size_t(kMaxAncillaryChunkBytes));
  // checkPngChunks has matched every chunk up to IEND against its CRC in
  // these very bytes, so libpng need not compute them all again.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(header.width) * 4) png_error(png, "unexpected row size");
  png_read_image(png, rows.data());
  // The end of the image data is checked too: a stream whose rest is
  // damaged, or a file cut after the last row, is no complete image.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool encodePng(const uint32_t* pixels, int width, int height, std::vector<uint8_t>* out, const char** cause) {
  Failure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *cause = "out of memory";
    return false;
  }
  Writer writer{out};
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(pixels + size_t(y) * size_t(width)));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *cause = "the PNG encoder failed";
    return false;
  }
  png_set_write_fn(png, &writer, writeBytes, flushNothing);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace zentil

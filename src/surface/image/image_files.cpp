// pxlLoadImage and pxlSavePNG: PNG files through the platform's codec, BMP
// files through the platform's BMP loading, every path in UTF-8.
#include <cstring>
#include <vector>

#include "frame/bitmap_info.h"
#include "frame/failure.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "frame/regular_file.h"
#include "surface/image/image_limits.h"
#include "surface/image/image_loading.h"
#include "surface/image/png_codec.h"
#include "surface/surface.h"

namespace zentil {

namespace {

// The filtered rows' bytes of a non-interlaced image: each row one filter
// byte and its samples. An interlaced image needs at least as many.
uint64_t rawImageBytes(const PngHeader& h) {
  static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const uint64_t bitsPerPixel = uint64_t(kChannels[h.colorType]) * h.bitDepth;
  return (1 + (uint64_t(h.width) * bitsPerPixel + 7) / 8) * h.height;
}

HBITMAP loadPng(const char* path, const FileBytes& file) {
  PngHeader header;
  const char* cause = nullptr;
  if (!readPngHeader(file.data.get(), file.size, &header, &cause)) {
    reportBadFile(path, "%s", cause);
    return nullptr;
  }
  if (header.width > kMaxImageSide || header.height > kMaxImageSide ||
      uint64_t(header.width) * header.height * 4 > kMaxImageBytes) {
    reportBadFile(path, "%u x %u pixels is over the limit of %u x %u and 2^%d bytes", unsigned(header.width),
                  unsigned(header.height), unsigned(kMaxImageSide), unsigned(kMaxImageSide),
                  kMaxImageBytesLog2);
    return nullptr;
  }
  if (rawImageBytes(header) > kMaxInflateRatio * file.size + kInflateSlack) {
    reportBadFile(path, "header claims %u x %u pixels, file holds %u bytes", unsigned(header.width),
                  unsigned(header.height), unsigned(file.size));
    return nullptr;
  }
  char damage[96];
  if (!checkPngChunks(file.data.get(), file.size, damage, sizeof damage)) {
    reportBadFile(path, "%s", damage);
    return nullptr;
  }
  HBITMAP image = makeSurface(int(header.width), int(header.height));
  const BITMAP bm = describeBitmap(image);
  if (!bm.bmBits) {
    if (image) DeleteObject(image);
    reportBadFile(path, "no surface of %u x %u pixels could be made", unsigned(header.width),
                  unsigned(header.height));
    return nullptr;
  }
  if (!decodePng(file.data.get(), file.size, header, static_cast<uint32_t*>(bm.bmBits), &cause)) {
    DeleteObject(image);
    reportBadFile(path, "%s", cause);
    return nullptr;
  }
  return image;
}

}  // namespace

}  // namespace zentil

using namespace zentil;

extern "C" {

HBITMAP ZENTIL_CALL pxlLoadImage(const char* path, int sx, int sy, int w, int h) {
  const CallName scope("pxlLoadImage");
  if (!path) {
    reportNullArgument("path");
    return nullptr;
  }
  // The file is read whole, once, shared with writers and with a save that
  // renames a new file over it, and closed before anything is decoded: a
  // PNG file is decoded from those bytes. A BMP file is checked and loaded
  // from them where the platform decodes bytes; where it reads the file by
  // its path, the file is opened again and held against writers while its
  // bytes are checked and the platform reads them, so that the bytes checked
  // are the bytes loaded.
  FileBytes bytes;
  {
    RegularFile file(path, PathText::Utf8);
    if (!file.isOpen()) {
      reportCannotOpen(path, file);
      return nullptr;
    }
    if (!readImageFile(path, file, SIZE_MAX, &bytes)) return nullptr;
  }
  HBITMAP image = nullptr;
  const uint8_t* head = bytes.data.get();
  if (bytes.size >= sizeof kPngSignature && std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0) {
    image = loadPng(path, bytes);
    // A PNG file is decoded straight into a surface, so when the whole image
    // is asked for, that surface is the result: the cut into a new surface
    // would copy every pixel unchanged.
    if (image && sx == 0 && sy == 0) {
      const BITMAP bm = describeBitmap(image);
      if ((w <= 0 || w == bm.bmWidth) && (h <= 0 || h == bm.bmHeight)) return image;
    }
  } else if (bytes.size >= 2 && head[0] == 'B' && head[1] == 'M') {
    image = kBmpDecodedFromBytes ? loadBmpFile(path, PathText::Utf8, int64_t(bytes.size), bytes)
                                 : loadHeldBmpFile(path, PathText::Utf8);
  } else {
    reportBadFile(path, "neither a PNG nor a BMP file");
  }
  if (!image) return nullptr;
  return surfaceFromImage(image, sx, sy, w, h);
}

int ZENTIL_CALL pxlSavePNG(HBITMAP surface, const char* path) {
  const CallName scope("pxlSavePNG");
  if (!isBitmap(surface)) {
    reportNotBitmap("surface", surface);
    return 0;
  }
  if (!path) {
    reportNullArgument("path");
    return 0;
  }
  // Every surface is written from a 32-bit top-down copy: the platform
  // itself does not always tell which way up a DIB section's rows lie, and
  // other depths need the copy anyway.
  HBITMAP copy = pxlGet32bppDIB(surface, 0, 0, 0, 0);
  const BITMAP bm = describeBitmap(copy);
  if (!bm.bmBits) {
    if (copy) DeleteObject(copy);
    reportCannotWrite(path, "the surface cannot be read (is it selected into a device context?)");
    return 0;
  }
  // A bitmap without alpha of its own is an opaque picture, as pxlLoad reads
  // such an image; its copy's fourth bytes are whatever the transfer left.
  if (describeBitmap(surface).bmBitsPixel < 32) pxlChangeAlpha(copy, 255, 0, 0, 0, 0);
  finishPendingGdiDrawing();
  std::vector<uint8_t> bytes;
  const char* cause = nullptr;
  const bool encoded =
      encodePng(static_cast<const uint32_t*>(bm.bmBits), bm.bmWidth, bm.bmHeight, &bytes, &cause);
  DeleteObject(copy);
  if (!encoded) {
    reportCannotWrite(path, cause);
    return 0;
  }
  char failed[160];
  if (!replaceFileUtf8(path, bytes.data(), bytes.size(), failed, sizeof failed)) {
    reportCannotWrite(path, failed);
    return 0;
  }
  return 1;
}

}  // extern "C"

// Filling surfaces from BMP files: the platform loads the file into a
// temporary DIB section of the file's own depth, which is copied through two
// memory device contexts and deleted before the call returns.
#include <cstdint>

#include "frame/bitmap_info.h"
#include "frame/platform.h"
#include "frame/regular_file.h"
#include "surface/image_loading.h"
#include "surface/surface.h"

namespace zentil {

namespace {

// Whether the file at path may be handed to the platform. It must be a
// regular file (a folder, a FIFO or a device is one that cannot be read),
// and a BMP file's pixels must start inside it. No image has pixels that its
// file does not hold, so that refusal is certain on every platform; every
// other judgement of the file is the platform's, and only the 14-byte file
// header is read for this one.
bool mayLoad(const char* path) {
  RegularFile file(path);
  if (!file.isOpen()) return false;
  uint8_t header[14];
  return bmpPixelsInsideFile(header, file.read(header, sizeof header), file.size());
}

HBITMAP loadImageFile(const char* path) {
  if (!path || !mayLoad(path)) return nullptr;
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// An image of fewer than 32 bits per pixel has no alpha of its own, so the
// surface that received it becomes opaque.
void makeOpaqueUnlessAlpha(HBITMAP surface, const BITMAP& image) {
  if (image.bmBitsPixel < 32) pxlChangeAlpha(surface, 255, 0, 0, 0, 0);
}

}  // namespace

bool bmpPixelsInsideFile(const uint8_t* head, size_t n, int64_t fileSize) {
  if (n < 14 || head[0] != 'B' || head[1] != 'M') return true;
  // bfOffBits, bytes 10 to 13, little-endian: the first pixel byte.
  const uint32_t pixelOffset =
      uint32_t(head[10]) | uint32_t(head[11]) << 8 | uint32_t(head[12]) << 16 | uint32_t(head[13]) << 24;
  return int64_t(pixelOffset) < fileSize;
}

HBITMAP surfaceFromImage(HBITMAP image, int sx, int sy, int w, int h) {
  // The sizes default to the whole image, not to what lies right of sx or
  // below sy.
  const BITMAP bm = describeBitmap(image);
  defaultToFullSize(bm, w, h);
  HBITMAP surface = makeSurface(w, h);
  const bool copied = surface && twoContextCopy(surface, image, sx, sy, w, h) == CopyResult::Copied;
  DeleteObject(image);
  if (!surface) return nullptr;
  if (!copied) {
    // A surface that holds none of the file is no loaded image.
    DeleteObject(surface);
    return nullptr;
  }
  makeOpaqueUnlessAlpha(surface, bm);
  return surface;
}

}  // namespace zentil

using namespace zentil;

extern "C" {

HBITMAP ZENTIL_CALL pxlLoad(const char* path, int sx, int sy, int w, int h) {
  HBITMAP image = loadImageFile(path);
  return image ? surfaceFromImage(image, sx, sy, w, h) : nullptr;
}

int ZENTIL_CALL pxlReload(HBITMAP surface, const char* path, int sx, int sy, int w, int h) {
  // A target that cannot be described is no bitmap: it could receive
  // nothing, and a 1 would report a copy that never happened.
  if (describeBitmap(surface).bmBitsPixel == 0) return 0;
  HBITMAP image = loadImageFile(path);
  if (!image) return 0;
  // The sizes default to the image's, never to the target's.
  const BITMAP bm = describeBitmap(image);
  defaultToFullSize(bm, w, h);
  const CopyResult copy = twoContextCopy(surface, image, sx, sy, w, h);
  DeleteObject(image);
  // A target that the caller's own DC still holds receives nothing at all.
  if (copy == CopyResult::Refused) return 0;
  // Otherwise the whole target becomes opaque, also when no copy was made.
  makeOpaqueUnlessAlpha(surface, bm);
  return copy == CopyResult::Copied ? 1 : 0;
}

}  // extern "C"

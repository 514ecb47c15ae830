// Filling surfaces from BMP files: the platform loads the file into a
// temporary DIB section of the file's own depth, which is copied through two
// memory device contexts and deleted before the call returns.
#include <cstdint>

#include "frame/bitmap_info.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "frame/regular_file.h"
#include "surface/bmp_diagnosis.h"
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
bool mayLoad(const char* call, const char* path) {
  RegularFile file(path);
  if (!file.isOpen()) {
    reportCannotOpen(call, path, file);
    return false;
  }
  uint8_t header[14];
  if (bmpPixelsInsideFile(header, file.read(header, sizeof header), file.size())) return true;
  reportRefusedBmp(call, path);
  return false;
}

HBITMAP loadImageFile(const char* call, const char* path) {
  if (!path) {
    reportNullArgument(call, "path");
    return nullptr;
  }
  if (!mayLoad(call, path)) return nullptr;
  auto* image = static_cast<HBITMAP>(
      LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!image) reportRefusedBmp(call, path);
  return image;
}

// An image of fewer than 32 bits per pixel has no alpha of its own, so the
// surface that received it becomes opaque. A target that is no 32-bit
// surface has no alpha to set, and a load that succeeded gives no reason.
void makeOpaqueUnlessAlpha(HBITMAP surface, const BITMAP& image) {
  const BITMAP target = describeBitmap(surface);
  if (image.bmBitsPixel < 32 && target.bmBitsPixel == 32 && target.bmBits) {
    pxlChangeAlpha(surface, 255, 0, 0, 0, 0);
  }
}

}  // namespace

bool bmpPixelsInsideFile(const uint8_t* head, size_t n, int64_t fileSize) {
  if (n < 14 || head[0] != 'B' || head[1] != 'M') return true;
  // bfOffBits, bytes 10 to 13, little-endian: the first pixel byte.
  const uint32_t pixelOffset =
      uint32_t(head[10]) | uint32_t(head[11]) << 8 | uint32_t(head[12]) << 16 | uint32_t(head[13]) << 24;
  return int64_t(pixelOffset) < fileSize;
}

HBITMAP surfaceFromImage(const char* call, HBITMAP image, int sx, int sy, int w, int h) {
  // The sizes default to the whole image, not to what lies right of sx or
  // below sy.
  const BITMAP bm = describeBitmap(image);
  defaultToFullSize(bm, w, h);
  HBITMAP surface = makeSurface(call, w, h);
  const bool copied = surface && twoContextCopy(call, surface, image, sx, sy, w, h, "the new surface",
                                                "the image") == CopyResult::Copied;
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
  static const char* const call = "pxlLoad";
  HBITMAP image = loadImageFile(call, path);
  return image ? surfaceFromImage(call, image, sx, sy, w, h) : nullptr;
}

int ZENTIL_CALL pxlReload(HBITMAP surface, const char* path, int sx, int sy, int w, int h) {
  // A target that cannot be described is no bitmap: it could receive
  // nothing, and a 1 would report a copy that never happened.
  static const char* const call = "pxlReload";
  if (describeBitmap(surface).bmBitsPixel == 0) {
    reportNotBitmap(call, "surface", surface);
    return 0;
  }
  HBITMAP image = loadImageFile(call, path);
  if (!image) return 0;
  // The sizes default to the image's, never to the target's.
  const BITMAP bm = describeBitmap(image);
  defaultToFullSize(bm, w, h);
  const CopyResult copy = twoContextCopy(call, surface, image, sx, sy, w, h, "surface", "the image");
  DeleteObject(image);
  // A target that the caller's own DC still holds receives nothing at all.
  if (copy == CopyResult::Refused) return 0;
  // Otherwise the whole target becomes opaque, also when no copy was made.
  makeOpaqueUnlessAlpha(surface, bm);
  return copy == CopyResult::Copied ? 1 : 0;
}

}  // extern "C"

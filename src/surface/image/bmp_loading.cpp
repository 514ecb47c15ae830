// Filling surfaces from BMP files: the file is opened and read once, its
// headers are checked, and the platform loads the bytes checked into a
// temporary DIB section of the file's own depth, which is copied through two
// memory device contexts and deleted before the call returns.
#include <cstdint>
#include <new>

#include "frame/bitmap_info.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "frame/regular_file.h"
#include "surface/image/bmp_diagnosis.h"
#include "surface/image/image_loading.h"
#include "surface/surface.h"

namespace zentil {

namespace {

// The BMP file at path, opened and read once and loaded from the bytes
// read. A folder, a FIFO or a device is a file that cannot be opened.
HBITMAP loadImageFile(const char* path) {
  if (!path) {
    reportNullArgument("path");
    return nullptr;
  }
  return loadHeldBmpFile(path, PathText::Ansi);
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

HBITMAP loadHeldBmpFile(const char* path, PathText text) {
  RegularFile file(path, text, FileSharing::Readers);
  if (!file.isOpen()) {
    reportCannotOpen(path, file);
    return nullptr;
  }
  FileBytes bytes;
  const size_t most = kBmpDecodedFromBytes ? SIZE_MAX : kBmpHeadBytes;
  if (!readImageFile(path, file, most, &bytes)) return nullptr;
  // Where the platform decodes the bytes read, they are the file; where it
  // reads the file itself, the held file keeps its length.
  return loadBmpFile(path, text, kBmpDecodedFromBytes ? int64_t(bytes.size) : file.size(), bytes);
}

bool readImageFile(const char* path, RegularFile& file, size_t most, FileBytes* out) {
  const bool whole = uint64_t(file.size()) <= most;
  if (whole && file.size() > kMaxImageFileBytes) {
    reportBadFile(path, "the file is too large to be an image");
    return false;
  }
  const size_t want = whole ? size_t(file.size()) : most;
  out->data.reset(new (std::nothrow) uint8_t[want + 1]);
  if (!out->data) {
    reportBadFile(path, "not enough memory to read the file");
    return false;
  }
  out->size = file.read(out->data.get(), want);
  if (file.error() != FileError::None) {
    reportBadFile(path, "read error");
    return false;
  }
  if (out->size != want) {
    reportBadFile(path, "the file could not be read whole");
    return false;
  }
  return true;
}

HBITMAP loadBmpFile(const char* path, PathText text, int64_t fileSize, const FileBytes& bytes) {
  HBITMAP image = nullptr;
  if (bmpHoldsItsPixels(bytes.data.get(), bytes.size, fileSize)) {
    image = loadCheckedBmp(path, text, bytes.data.get(), bytes.size);
  }
  if (!image) reportRefusedBmpHead(path, bytes.data.get(), bytes.size, fileSize);
  return image;
}

HBITMAP surfaceFromImage(HBITMAP image, int sx, int sy, int w, int h) {
  // The sizes default to the whole image, not to what lies right of sx or
  // below sy.
  const BITMAP bm = describeBitmap(image);
  defaultToFullSize(bm, w, h);
  HBITMAP surface = makeSurfaceOrReport(w, h);
  const bool copied = surface && twoContextCopy(surface, image, sx, sy, w, h, "the new surface",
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
  const CallName scope("pxlLoad");
  HBITMAP image = loadImageFile(path);
  return image ? surfaceFromImage(image, sx, sy, w, h) : nullptr;
}

int ZENTIL_CALL pxlReload(HBITMAP surface, const char* path, int sx, int sy, int w, int h) {
  const CallName scope("pxlReload");
  // A target that cannot be described is no bitmap: it could receive
  // nothing, and a 1 would report a copy that never happened.
  if (describeBitmap(surface).bmBitsPixel == 0) {
    reportNotBitmap("surface", surface);
    return 0;
  }
  HBITMAP image = loadImageFile(path);
  if (!image) return 0;
  // The sizes default to the image's, never to the target's.
  const BITMAP bm = describeBitmap(image);
  defaultToFullSize(bm, w, h);
  const CopyResult copy = twoContextCopy(surface, image, sx, sy, w, h, "surface", "the image");
  DeleteObject(image);
  // A target that the caller's own DC still holds receives nothing at all.
  if (copy == CopyResult::Refused) return 0;
  // Otherwise the whole target becomes opaque, also when no copy was made.
  makeOpaqueUnlessAlpha(surface, bm);
  return copy == CopyResult::Copied ? 1 : 0;
}

}  // extern "C"

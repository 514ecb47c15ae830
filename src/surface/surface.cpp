#include "surface/surface.h"

#include <cstdint>

#include "frame/memory_dc.h"
#include "frame/platform.h"

namespace zentil {

HBITMAP makeSurface(int w, int h) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height makes the first row in memory the top row. A negative
  // h is passed on as a positive height, giving a bottom-up bitmap. -INT_MIN
  // does not exist, so that one height is refused here as the platform would.
  if (h == INT32_MIN) return nullptr;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

CopyResult twoContextCopy(HBITMAP target, HBITMAP source, int sx, int sy, int w, int h) {
  const TransferDcs dcs(target, source);
  if (!dcs.ok()) return dcs.refused() ? CopyResult::Refused : CopyResult::NoContexts;
  BitBlt(dcs.dest(), 0, 0, w, h, dcs.source(), sx, sy, SRCCOPY);
  return CopyResult::Copied;
}

}  // namespace zentil

using namespace zentil;

extern "C" {

HBITMAP ZENTIL_CALL pxlNew(int w, int h) { return makeSurface(w, h); }

HBITMAP ZENTIL_CALL pxlGet32bppDIB(HBITMAP src, int sx, int sy, int w, int h) {
  defaultToFullSize(describeBitmap(src), w, h);
  HBITMAP surface = makeSurface(w, h);
  if (!surface) return nullptr;
  if (twoContextCopy(surface, src, sx, sy, w, h) != CopyResult::Copied) {
    // A surface that holds none of the source is no conversion of it: the
    // contexts could not be made, or src could not be selected (it is no
    // bitmap, or the caller's own DC still holds it).
    DeleteObject(surface);
    return nullptr;
  }
  return surface;
}

int ZENTIL_CALL pxlDelete(HBITMAP surface) {
  if (!surface) return 0;
  return DeleteObject(surface) ? 1 : 0;
}

int ZENTIL_CALL pxlGetWidth(HBITMAP surface) { return describeBitmap(surface).bmWidth; }
int ZENTIL_CALL pxlGetHeight(HBITMAP surface) { return describeBitmap(surface).bmHeight; }
int ZENTIL_CALL pxlGetBPP(HBITMAP surface) { return describeBitmap(surface).bmBitsPixel; }
void* ZENTIL_CALL pxlGetBits(HBITMAP surface) { return describeBitmap(surface).bmBits; }

}  // extern "C"

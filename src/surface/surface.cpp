#include "surface/surface.h"

#include <zentil.h>

#include <cstdint>

#include "frame/bitmap_info.h"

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

bool twoContextCopy(HBITMAP target, HBITMAP source, int sx, int sy, int w, int h) {
  HDC targetDc = CreateCompatibleDC(nullptr);
  HDC sourceDc = CreateCompatibleDC(nullptr);
  const bool made = targetDc && sourceDc;
  if (made) {
    HGDIOBJ oldTarget = SelectObject(targetDc, target);
    HGDIOBJ oldSource = SelectObject(sourceDc, source);
    BitBlt(targetDc, 0, 0, w, h, sourceDc, sx, sy, SRCCOPY);
    SelectObject(targetDc, oldTarget);
    SelectObject(sourceDc, oldSource);
  }
  if (targetDc) DeleteDC(targetDc);
  if (sourceDc) DeleteDC(sourceDc);
  return made;
}

}  // namespace zentil

using namespace zentil;

extern "C" {

HBITMAP ZENTIL_CALL pxlNew(int w, int h) { return makeSurface(w, h); }

HBITMAP ZENTIL_CALL pxlGet32bppDIB(HBITMAP src, int sx, int sy, int w, int h) {
  const BITMAP bm = describeBitmap(src);
  if (w <= 0) w = bm.bmWidth;
  if (h <= 0) h = bm.bmHeight;
  HBITMAP surface = makeSurface(w, h);
  if (!surface) return nullptr;
  if (!twoContextCopy(surface, src, sx, sy, w, h)) {
    // A surface that holds none of the source is no conversion of it.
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

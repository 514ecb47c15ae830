#include "surface/surface.h"

#include <cstdint>

#include "frame/memory_dc.h"
#include "frame/platform.h"
#include "frame/reasons.h"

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

HBITMAP makeSurfaceOrReport(int w, int h) {
  HBITMAP surface = makeSurface(w, h);
  if (!surface) reportNoSurface(w, h);
  return surface;
}

CopyResult twoContextCopy(HBITMAP target, HBITMAP source, int sx, int sy, int w, int h,
                          const char* targetRole, const char* sourceRole) {
  const TransferDcs dcs(target, source);
  if (!dcs.ok()) {
    reportTransferDcFailure(dcs, target, source, targetRole, sourceRole);
    return dcs.refused() ? CopyResult::Refused : CopyResult::NoContexts;
  }
  BitBlt(dcs.dest(), 0, 0, w, h, dcs.source(), sx, sy, SRCCOPY);
  return CopyResult::Copied;
}

}  // namespace zentil

using namespace zentil;

extern "C" {

HBITMAP ZENTIL_CALL pxlNew(int w, int h) {
  const CallName scope("pxlNew");
  return makeSurfaceOrReport(w, h);
}

HBITMAP ZENTIL_CALL pxlGet32bppDIB(HBITMAP src, int sx, int sy, int w, int h) {
  const CallName scope("pxlGet32bppDIB");
  defaultToFullSize(describeBitmap(src), w, h);
  HBITMAP surface = makeSurface(w, h);
  if (!surface) {
    // A source that is no bitmap has no size to default to: that, rather
    // than the size, is the cause.
    if (!isBitmap(src)) {
      reportNotBitmap("src", src);
    } else {
      reportNoSurface(w, h);
    }
    return nullptr;
  }
  if (twoContextCopy(surface, src, sx, sy, w, h, "the new surface", "src") != CopyResult::Copied) {
    // A surface that holds none of the source is no conversion of it: the
    // contexts could not be made, or src could not be selected (it is no
    // bitmap, or the caller's own DC still holds it).
    DeleteObject(surface);
    return nullptr;
  }
  return surface;
}

int ZENTIL_CALL pxlDelete(HBITMAP surface) {
  const CallName scope("pxlDelete");
  if (!surface) {
    reportNullArgument("surface");
    return 0;
  }
  if (DeleteObject(surface)) return 1;
  reportNotDeleted(surface);
  return 0;
}

// Each query gives 0 only for a handle that is no bitmap (a bitmap is at
// least 1 x 1 and 1 bit deep), and pxlGetBits also for one that is no DIB
// section.
int ZENTIL_CALL pxlGetWidth(HBITMAP surface) {
  const CallName scope("pxlGetWidth");
  const int width = describeBitmap(surface).bmWidth;
  if (width == 0) reportNotBitmap("surface", surface);
  return width;
}

int ZENTIL_CALL pxlGetHeight(HBITMAP surface) {
  const CallName scope("pxlGetHeight");
  const int height = describeBitmap(surface).bmHeight;
  if (height == 0) reportNotBitmap("surface", surface);
  return height;
}

int ZENTIL_CALL pxlGetBPP(HBITMAP surface) {
  const CallName scope("pxlGetBPP");
  const int bpp = describeBitmap(surface).bmBitsPixel;
  if (bpp == 0) reportNotBitmap("surface", surface);
  return bpp;
}

void* ZENTIL_CALL pxlGetBits(HBITMAP surface) {
  const CallName scope("pxlGetBits");
  void* bits = describeBitmap(surface).bmBits;
  if (!bits) {
    if (isBitmap(surface)) {
      reportPixelsNotAddressable("surface");
    } else {
      reportNotBitmap("surface", surface);
    }
  }
  return bits;
}

}  // extern "C"

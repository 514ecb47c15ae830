// The transfer family: a rectangle of one bitmap put onto a surface or onto
// the host's device context by BitBlt, StretchBlt, TransparentBlt or
// AlphaBlend. Clipping, scaling, keying and blending are the platform's; the
// library tests its handles, fills in missing sizes and wraps the bitmaps in
// memory device contexts.
#include <cstdint>

#include "frame/memory_dc.h"
#include "frame/platform.h"
#include "frame/reasons.h"

namespace zentil {

namespace {

inline void defaultSize(HGDIOBJ bitmap, int& w, int& h) { defaultToFullSize(describeBitmap(bitmap), w, h); }

// Only the low 8 bits of an opacity count.
inline BYTE opacityByte(int opacity) { return BYTE(opacity & 0xFF); }

// AC_SRC_OVER with SourceConstantAlpha = the opacity and no per-pixel alpha:
// one 32-bit word with the opacity in bits 16-23 and every other bit 0.
inline BLENDFUNCTION constantBlend(BYTE opacity) {
  BLENDFUNCTION f;
  f.BlendOp = AC_SRC_OVER;
  f.BlendFlags = 0;
  f.SourceConstantAlpha = opacity;
  f.AlphaFormat = 0;
  return f;
}

// The checks every transfer makes first: both handles given, and for the
// blends an opacity whose low 8 bits are not 0. The reason names the first
// that fails.
inline bool handlesGiven(const void* dest, const char* destRole, HBITMAP src) {
  if (!dest) reportNullArgument(destRole);
  if (dest && !src) reportNullArgument("src");
  return dest && src;
}

inline bool opacityAccepted(int opacity) {
  if ((opacity & 0xFF) == 0) reportZeroOpacity(opacity);
  return (opacity & 0xFF) != 0;
}

inline COLORREF colorKey(int r, int g, int b) { return RGB(r & 0xFF, g & 0xFF, b & 0xFF); }

// A stretched rectangle the platform can be handed: both ends of each side
// fit in 32 bits, and a negative size has a magnitude (-INT_MIN does not
// exist). Some implementations divide by zero, corrupt their heap or work for
// minutes on the others, and none can draw them, so they are refused here.
inline bool representable(int x, int y, int w, int h) {
  const int64_t right = int64_t(x) + w, bottom = int64_t(y) + h;
  return w != INT32_MIN && h != INT32_MIN && right >= INT32_MIN && right <= INT32_MAX &&
         bottom >= INT32_MIN && bottom <= INT32_MAX;
}

// Both rectangles of a stretching call, destination first.
inline bool representable(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  if (!representable(dx, dy, dw, dh)) {
    reportUnrepresentableRect("dest", dx, dy, dw, dh);
    return false;
  }
  if (!representable(sx, sy, sw, sh)) {
    reportUnrepresentableRect("src", sx, sy, sw, sh);
    return false;
  }
  return true;
}

// A transfer between two bitmaps, issued with (D, S) only when dest is held
// by D and src by S (one context for both when they are the same bitmap).
// The result is 1 when the transfer was issued; what the transfer reports
// is not looked at. When a context cannot be made or a bitmap cannot be
// selected (the caller's own DC still holds it, or the handle is no bitmap)
// nothing is drawn and the result is 0.
template <class Transfer>
int surfaceTransfer(HBITMAP dest, HBITMAP src, Transfer transfer) {
  const TransferDcs dcs(dest, src);
  if (!dcs.ok()) {
    reportTransferDcFailure(dcs, dest, src);
    return 0;
  }
  transfer(dcs.dest(), dcs.source());
  return 1;
}

// A transfer onto the host's DC: one memory DC compatible with it holds src,
// or, when the host's DC itself holds src, the transfer reads from it.
// Nothing is selected into hdc and none of its settings changes.
template <class Transfer>
int dcTransfer(HDC hdc, HBITMAP src, Transfer transfer) {
  if (isBitmap(src) && GetCurrentObject(hdc, OBJ_BITMAP) == src) {
    transfer(hdc, hdc);
    return 1;
  }
  const BitmapDc s(src, hdc);
  if (!s.ok()) {
    reportDcFailure("src", src, s.failure(), hdc);
    return 0;
  }
  transfer(hdc, s.get());
  return 1;
}

}  // namespace

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDraw(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h) {
  const CallName scope("pxlDraw");
  if (!handlesGiven(dest, "dest", src)) return 0;
  defaultSize(src, w, h);
  return surfaceTransfer(dest, src, [&](HDC d, HDC s) { BitBlt(d, dx, dy, w, h, s, sx, sy, SRCCOPY); });
}

int ZENTIL_CALL pxlDrawDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h) {
  const CallName scope("pxlDrawDC");
  if (!handlesGiven(hdc, "hdc", src)) return 0;
  defaultSize(src, w, h);
  return dcTransfer(hdc, src, [&](HDC d, HDC s) { BitBlt(d, dx, dy, w, h, s, sx, sy, SRCCOPY); });
}

int ZENTIL_CALL pxlDrawEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy, int sw,
                          int sh) {
  const CallName scope("pxlDrawEx");
  if (!handlesGiven(dest, "dest", src)) return 0;
  defaultSize(src, sw, sh);
  if (!representable(dx, dy, dw, dh, sx, sy, sw, sh)) return 0;
  // dw and dh go to StretchBlt as given: 0 draws nothing, a negative size
  // mirrors. The stretch mode is the one that a new memory DC has.
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { StretchBlt(d, dx, dy, dw, dh, s, sx, sy, sw, sh, SRCCOPY); });
}

int ZENTIL_CALL pxlDrawKey(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h, int r,
                           int g, int b) {
  const CallName scope("pxlDrawKey");
  if (!handlesGiven(dest, "dest", src)) return 0;
  defaultSize(src, w, h);
  const COLORREF key = colorKey(r, g, b);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { TransparentBlt(d, dx, dy, w, h, s, sx, sy, w, h, key); });
}

int ZENTIL_CALL pxlDrawKeyDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h, int r, int g,
                             int b) {
  const CallName scope("pxlDrawKeyDC");
  if (!handlesGiven(hdc, "hdc", src)) return 0;
  defaultSize(src, w, h);
  const COLORREF key = colorKey(r, g, b);
  return dcTransfer(hdc, src, [&](HDC d, HDC s) { TransparentBlt(d, dx, dy, w, h, s, sx, sy, w, h, key); });
}

int ZENTIL_CALL pxlDrawKeyEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy,
                             int sw, int sh, int r, int g, int b) {
  const CallName scope("pxlDrawKeyEx");
  if (!handlesGiven(dest, "dest", src)) return 0;
  defaultSize(src, sw, sh);
  defaultSize(dest, dw, dh);
  if (!representable(dx, dy, dw, dh, sx, sy, sw, sh)) return 0;
  const COLORREF key = colorKey(r, g, b);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { TransparentBlt(d, dx, dy, dw, dh, s, sx, sy, sw, sh, key); });
}

int ZENTIL_CALL pxlDrawAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                             int opacity) {
  const CallName scope("pxlDrawAlpha");
  if (!handlesGiven(dest, "dest", src)) return 0;
  if (!opacityAccepted(opacity)) return 0;
  const BYTE a = opacityByte(opacity);
  defaultSize(src, w, h);
  const BLENDFUNCTION blend = constantBlend(a);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { AlphaBlend(d, dx, dy, w, h, s, sx, sy, w, h, blend); });
}

int ZENTIL_CALL pxlDrawAlphaDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                               int opacity) {
  const CallName scope("pxlDrawAlphaDC");
  if (!handlesGiven(hdc, "hdc", src)) return 0;
  if (!opacityAccepted(opacity)) return 0;
  const BYTE a = opacityByte(opacity);
  defaultSize(src, w, h);
  const BLENDFUNCTION blend = constantBlend(a);
  return dcTransfer(hdc, src, [&](HDC d, HDC s) { AlphaBlend(d, dx, dy, w, h, s, sx, sy, w, h, blend); });
}

int ZENTIL_CALL pxlDrawAlphaEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy,
                               int sw, int sh, int opacity) {
  const CallName scope("pxlDrawAlphaEx");
  if (!handlesGiven(dest, "dest", src)) return 0;
  if (!opacityAccepted(opacity)) return 0;
  const BYTE a = opacityByte(opacity);
  defaultSize(src, sw, sh);
  defaultSize(dest, dw, dh);
  if (!representable(dx, dy, dw, dh, sx, sy, sw, sh)) return 0;
  const BLENDFUNCTION blend = constantBlend(a);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { AlphaBlend(d, dx, dy, dw, dh, s, sx, sy, sw, sh, blend); });
}

}  // extern "C"

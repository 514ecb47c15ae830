// The transfer family: a rectangle of one bitmap put onto a surface or onto
// the host's device context by BitBlt, StretchBlt, TransparentBlt or
// AlphaBlend. Clipping, scaling, keying and blending are the platform's; the
// library tests its handles, fills in missing sizes and wraps the bitmaps in
// memory device contexts.
#include <zentil.h>

#include "frame/bitmap_info.h"

namespace zentil {

namespace {

// A width or height of 0 or less takes the bitmap's full one (not the part
// right of or below the corner).
void defaultSize(HGDIOBJ bitmap, int& w, int& h) {
  const BITMAP bm = describeBitmap(bitmap);
  if (w <= 0) w = bm.bmWidth;
  if (h <= 0) h = bm.bmHeight;
}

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

inline COLORREF colorKey(int r, int g, int b) { return RGB(r & 0xFF, g & 0xFF, b & 0xFF); }

// A transfer between two bitmaps: a memory DC compatible with the screen for
// dest, then one for src; only when both exist, dest and then src are
// selected, the transfer is issued with (D, S) and the replaced objects are
// selected back, D first. Both DCs are deleted, D first. The result is 1
// when the transfer was issued; what the transfer reports is not looked at.
template <class Transfer>
int surfaceTransfer(HBITMAP dest, HBITMAP src, Transfer transfer) {
  HDC d = CreateCompatibleDC(nullptr);
  HDC s = CreateCompatibleDC(nullptr);
  int result = 0;
  if (d && s) {
    HGDIOBJ oldDest = SelectObject(d, dest);
    HGDIOBJ oldSrc = SelectObject(s, src);
    transfer(d, s);
    SelectObject(d, oldDest);
    SelectObject(s, oldSrc);
    result = 1;
  }
  if (d) DeleteDC(d);
  if (s) DeleteDC(s);
  return result;
}

// A transfer onto the host's DC: one memory DC compatible with it holds src.
// Nothing is selected into hdc and none of its settings changes.
template <class Transfer>
int dcTransfer(HDC hdc, HBITMAP src, Transfer transfer) {
  HDC s = CreateCompatibleDC(hdc);
  if (!s) return 0;
  HGDIOBJ oldSrc = SelectObject(s, src);
  transfer(hdc, s);
  SelectObject(s, oldSrc);
  DeleteDC(s);
  return 1;
}

}  // namespace

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDraw(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h) {
  if (!dest || !src) return 0;
  defaultSize(src, w, h);
  return surfaceTransfer(dest, src, [&](HDC d, HDC s) { BitBlt(d, dx, dy, w, h, s, sx, sy, SRCCOPY); });
}

int ZENTIL_CALL pxlDrawDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h) {
  if (!hdc || !src) return 0;
  defaultSize(src, w, h);
  return dcTransfer(hdc, src, [&](HDC d, HDC s) { BitBlt(d, dx, dy, w, h, s, sx, sy, SRCCOPY); });
}

int ZENTIL_CALL pxlDrawEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy, int sw,
                          int sh) {
  if (!dest || !src) return 0;
  defaultSize(src, sw, sh);
  // dw and dh go to StretchBlt as given: 0 draws nothing, a negative size
  // mirrors. The stretch mode is the one that a new memory DC has.
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { StretchBlt(d, dx, dy, dw, dh, s, sx, sy, sw, sh, SRCCOPY); });
}

int ZENTIL_CALL pxlDrawKey(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h, int r,
                           int g, int b) {
  if (!dest || !src) return 0;
  defaultSize(src, w, h);
  const COLORREF key = colorKey(r, g, b);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { TransparentBlt(d, dx, dy, w, h, s, sx, sy, w, h, key); });
}

int ZENTIL_CALL pxlDrawKeyDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h, int r, int g,
                             int b) {
  if (!hdc || !src) return 0;
  defaultSize(src, w, h);
  const COLORREF key = colorKey(r, g, b);
  return dcTransfer(hdc, src, [&](HDC d, HDC s) { TransparentBlt(d, dx, dy, w, h, s, sx, sy, w, h, key); });
}

int ZENTIL_CALL pxlDrawKeyEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy,
                             int sw, int sh, int r, int g, int b) {
  if (!dest || !src) return 0;
  defaultSize(src, sw, sh);
  defaultSize(dest, dw, dh);
  const COLORREF key = colorKey(r, g, b);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { TransparentBlt(d, dx, dy, dw, dh, s, sx, sy, sw, sh, key); });
}

int ZENTIL_CALL pxlDrawAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                             int opacity) {
  if (!dest || !src) return 0;
  const BYTE a = opacityByte(opacity);
  if (a == 0) return 0;
  defaultSize(src, w, h);
  const BLENDFUNCTION blend = constantBlend(a);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { AlphaBlend(d, dx, dy, w, h, s, sx, sy, w, h, blend); });
}

int ZENTIL_CALL pxlDrawAlphaDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                               int opacity) {
  if (!hdc || !src) return 0;
  const BYTE a = opacityByte(opacity);
  if (a == 0) return 0;
  defaultSize(src, w, h);
  const BLENDFUNCTION blend = constantBlend(a);
  return dcTransfer(hdc, src, [&](HDC d, HDC s) { AlphaBlend(d, dx, dy, w, h, s, sx, sy, w, h, blend); });
}

int ZENTIL_CALL pxlDrawAlphaEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy,
                               int sw, int sh, int opacity) {
  if (!dest || !src) return 0;
  const BYTE a = opacityByte(opacity);
  if (a == 0) return 0;
  defaultSize(src, sw, sh);
  defaultSize(dest, dw, dh);
  const BLENDFUNCTION blend = constantBlend(a);
  return surfaceTransfer(dest, src,
                         [&](HDC d, HDC s) { AlphaBlend(d, dx, dy, dw, dh, s, sx, sy, sw, sh, blend); });
}

}  // extern "C"

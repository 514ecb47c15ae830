// The calls that take any GDI object: describing it, telling its kind,
// deleting it, and counting the live ones.
#include <cstring>

#include "bitmaps.h"

using namespace portgdi;

extern "C" {

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  GdiObject* o = ObjectTable::instance().find(h);
  if (!o) return 0;
  if (o->kind == Kind::Bitmap) {
    const Bitmap& bm = *static_cast<Bitmap*>(o);
    if (!pv) return bm.isDib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    if (c < int(sizeof(BITMAP))) return 0;
    BITMAP b{};
    b.bmType = 0;
    b.bmWidth = bm.width;
    b.bmHeight = bm.height;
    b.bmWidthBytes = bm.isDib ? bm.stride : int(deviceBitmapStride(bm.width, bm.bitCount));
    b.bmPlanes = 1;
    b.bmBitsPixel = WORD(bm.bitCount);
    b.bmBits = bm.isDib ? bm.bits : nullptr;
    if (!bm.isDib || c < int(sizeof(DIBSECTION))) {
      std::memcpy(pv, &b, sizeof b);
      return int(sizeof b);
    }
    DIBSECTION ds{};
    ds.dsBm = b;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = bm.width;
    ds.dsBmih.biHeight = bm.topDown ? -bm.height : bm.height;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = WORD(bm.bitCount);
    ds.dsBmih.biCompression = bm.compression;
    ds.dsBmih.biSizeImage = DWORD(int64_t(bm.stride) * bm.height);
    ds.dsBmih.biClrUsed = DWORD(bm.colors.size());
    if (bm.compression == BI_BITFIELDS) {
      ds.dsBitfields[0] = bm.redMask;
      ds.dsBitfields[1] = bm.greenMask;
      ds.dsBitfields[2] = bm.blueMask;
    }
    std::memcpy(pv, &ds, sizeof ds);
    return int(sizeof ds);
  }
  if (o->kind == Kind::Font) {
    const Font& f = *static_cast<Font*>(o);
    if (!pv) return int(sizeof(LOGFONTA));
    const int n = c < int(sizeof(LOGFONTA)) ? c : int(sizeof(LOGFONTA));
    if (n <= 0) return 0;
    std::memcpy(pv, &f.logFont, size_t(n));
    return n;
  }
  return 0;
}
DWORD WINAPI GetObjectType(HGDIOBJ h) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  GdiObject* o = ObjectTable::instance().find(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Dc: return OBJ_MEMDC;
    case Kind::Font: return OBJ_FONT;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Palette: return OBJ_PAL;
    case Kind::None: break;
  }
  return 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  GdiObject* o = ObjectTable::instance().find(ho);
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->isStock) return TRUE;        // harmless, as documented
  if (o->selectedInto) return FALSE;  // still selected into a DC
  ObjectTable::instance().remove(ho);
  return TRUE;
}

HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(intptr_t(-1)); }

DWORD WINAPI GetGuiResources(HANDLE hProcess, DWORD uiFlags) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  if (hProcess != reinterpret_cast<HANDLE>(intptr_t(-1))) return 0;
  return uiFlags == GR_GDIOBJECTS ? DWORD(ObjectTable::instance().liveCount()) : 0;
}

}  // extern "C"

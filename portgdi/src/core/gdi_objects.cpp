// The calls that take any GDI object: describing it, telling its kind,
// deleting it, and counting the live ones.
#include <cstddef>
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
    // Written field by field into the caller's buffer: a description built
    // on the stack and then copied whole is read back with wide loads just
    // after its narrow stores, which the processor cannot forward and so
    // waits for, a good part of a small drawing call's time.
    auto* out = static_cast<unsigned char*>(pv);
    const bool dib = bm.isDib && c >= int(sizeof(DIBSECTION));
    const size_t size = dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
    // Sizes the compiler knows, so the clearing is a few stores, not a
    // string instruction.
    if (dib) {
      std::memset(out, 0, sizeof(DIBSECTION));
    } else {
      std::memset(out, 0, sizeof(BITMAP));
    }
    const auto put = [out](size_t offset, auto value) { std::memcpy(out + offset, &value, sizeof value); };
    put(offsetof(BITMAP, bmWidth), LONG(bm.width));
    put(offsetof(BITMAP, bmHeight), LONG(bm.height));
    put(offsetof(BITMAP, bmWidthBytes),
        LONG(bm.isDib ? bm.stride : int(deviceBitmapStride(bm.width, bm.bitCount))));
    put(offsetof(BITMAP, bmPlanes), WORD(1));
    put(offsetof(BITMAP, bmBitsPixel), WORD(bm.bitCount));
    put(offsetof(BITMAP, bmBits), LPVOID(bm.isDib ? bm.bits : nullptr));
    if (!dib) return int(size);
    constexpr size_t h = offsetof(DIBSECTION, dsBmih);
    put(h + offsetof(BITMAPINFOHEADER, biSize), DWORD(sizeof(BITMAPINFOHEADER)));
    put(h + offsetof(BITMAPINFOHEADER, biWidth), LONG(bm.width));
    put(h + offsetof(BITMAPINFOHEADER, biHeight), LONG(bm.topDown ? -bm.height : bm.height));
    put(h + offsetof(BITMAPINFOHEADER, biPlanes), WORD(1));
    put(h + offsetof(BITMAPINFOHEADER, biBitCount), WORD(bm.bitCount));
    put(h + offsetof(BITMAPINFOHEADER, biCompression), DWORD(bm.compression));
    put(h + offsetof(BITMAPINFOHEADER, biSizeImage), DWORD(int64_t(bm.stride) * bm.height));
    put(h + offsetof(BITMAPINFOHEADER, biClrUsed), DWORD(bm.colors.size()));
    if (bm.compression == BI_BITFIELDS) {
      const DWORD masks[3] = {bm.redMask, bm.greenMask, bm.blueMask};
      std::memcpy(out + offsetof(DIBSECTION, dsBitfields), masks, sizeof masks);
    }
    return int(size);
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

// Fonts as GDI objects, and the metrics of the font selected into a DC.
#include <cstring>

#include "objects.h"
#include "real_font.h"

using namespace portgdi;

extern "C" {

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  if (!lplf) return nullptr;
  // Only the description is kept; the face is found when it is first drawn
  // with, and then comes from the realised fonts kept by real_font.cpp.
  auto font = std::make_unique<Font>();
  font->logFont = *lplf;
  return static_cast<HFONT>(ObjectTable::instance().add(std::move(font)));
}

BOOL WINAPI GetTextMetricsA(HDC hdc, TEXTMETRICA* lptm) {
  // The description is copied under the table lock and realised under the
  // font lock alone (the two are never held together).
  LOGFONTA lf;
  {
    std::lock_guard<std::mutex> guard(ObjectTable::lock());
    Dc* dc = findDc(hdc);
    Font* font = dc ? findFont(dc->font) : nullptr;
    if (!font || !lptm) return FALSE;
    lf = font->logFont;
  }
  std::lock_guard<std::mutex> guard(fontLock());
  RealFont* real = realiseFont(lf);
  if (!real) return FALSE;
  TEXTMETRICA tm = {};
  tm.tmHeight = real->ascent + real->descent;
  tm.tmAscent = real->ascent;
  tm.tmDescent = real->descent;
  tm.tmInternalLeading = real->internalLeading;
  tm.tmAveCharWidth = real->averageWidth;
  tm.tmMaxCharWidth = real->maxWidth + real->overhang;
  tm.tmWeight = real->weight;
  tm.tmOverhang = real->overhang;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = real->italic ? 255 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  // As in Win32, the TMPF_FIXED_PITCH bit is set for a variable-pitch font.
  tm.tmPitchAndFamily = BYTE((lf.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                             (real->fixedPitch ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = lf.lfCharSet;
  std::memcpy(lptm, &tm, sizeof tm);
  return TRUE;
}

}  // extern "C"

// TextOutA and TextOutW: one line of text in the DC's font, alignment,
// colours and background mode, onto the selected bitmap of any depth. Both
// decode their text to code points and then share one path, so the same
// characters draw and measure the same whichever form they came in.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "code_page.h"
#include "coverage_painter.h"
#include "glyph_cache.h"
#include "objects.h"
#include "pixel_format.h"
#include "real_font.h"

namespace portgdi {
namespace {

// The advance width of a decoded text: the sum of its glyphs' advances.
int64_t advanceWidth(RealFont& font, const std::u32string& text) {
  int64_t width = 0;
  for (char32_t c : text)
    if (const GlyphImage* g = glyphImage(font, c)) width += g->advance;
  return width;
}

inline LONG clampLong(int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Lays out and draws decoded text at the DC's alignment (the reference
// point (x, y), or the current position under TA_UPDATECP).
BOOL drawLine(Dc& dc, const Font& font, RealFont& real, int x, int y, const std::u32string& text) {
  const int64_t width = advanceWidth(real, text);

  // The reference point, and where the text's left edge and baseline fall
  // from it.
  const UINT align = dc.textAlign;
  const bool updateCp = align & TA_UPDATECP;
  const int64_t refX = updateCp ? dc.currentPosition.x : x;
  const int64_t refY = updateCp ? dc.currentPosition.y : y;
  int64_t left = refX;
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = refX - width; break;
    case TA_CENTER: left = refX - width / 2; break;
    default: break;
  }
  int64_t baseline = refY + real.ascent;
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: baseline = refY - real.descent; break;
    case TA_BASELINE: baseline = refY; break;
    default: break;
  }
  if (updateCp) {
    // The position moves past the text in its writing direction; centred
    // text leaves it where it was.
    if ((align & TA_CENTER) == TA_LEFT) dc.currentPosition.x = clampLong(refX + width);
    if ((align & TA_CENTER) == TA_RIGHT) dc.currentPosition.x = clampLong(refX - width);
  }

  Bitmap* bm = selectedBitmap(dc);
  if (!bm) return TRUE;
  CoveragePainter painter(*bm, colorrefToOpaqueArgb(dc.textColor));
  if (dc.bkMode == OPAQUE)
    painter.fill(left, baseline - real.ascent, left + width, baseline + real.descent,
                 colorrefToOpaqueArgb(dc.bkColor));
  int64_t pen = left;
  for (char32_t ch : text) {
    const GlyphImage* g = glyphImage(real, ch);
    if (!g) continue;
    if (!g->coverage.empty())
      painter.blend(pen + g->left, baseline - g->top, g->width, g->rows, g->coverage.data(), g->width);
    pen += g->advance;
  }
  // Underline and strike-out are solid bars across the advance width (one
  // coverage row, used for every row of the bar).
  const int64_t barLeft = std::max<int64_t>(left, 0), barRight = std::min<int64_t>(left + width, bm->width);
  const std::vector<uint8_t> solid(size_t(std::max<int64_t>(barRight - barLeft, 0)), 255);
  auto bar = [&](int top, int thickness) {
    if (!solid.empty()) painter.blend(barLeft, baseline + top, int(solid.size()), thickness, solid.data(), 0);
  };
  if (font.logFont.lfUnderline) bar(real.underlineTop, real.underlineThickness);
  if (font.logFont.lfStrikeOut) bar(real.strikeTop, real.strikeThickness);
  return TRUE;
}

// The checks and font of both forms of TextOut; decode(text, c, codePage)
// gives the code points of the c units of text.
template <class Char, class Decode>
BOOL textOut(HDC hdc, int x, int y, const Char* text, int c, Decode decode) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  Font* font = dc ? findFont(dc->font) : nullptr;
  if (!font || c < 0 || (c > 0 && !text)) return FALSE;
  if (c == 0) return TRUE;
  RealFont* real = realiseFont(font->logFont);
  if (!real) return FALSE;
  return drawLine(*dc, *font, *real, x, y, decode(text, size_t(c), real->codePage));
}

// Both forms of GetTextExtentPoint32: the advance width and the cell height.
template <class Char, class Decode>
BOOL textExtent(HDC hdc, const Char* text, int c, SIZE* psizl, Decode decode) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  Font* font = dc ? findFont(dc->font) : nullptr;
  if (!font || c < 0 || (c > 0 && !text) || !psizl) return FALSE;
  RealFont* real = realiseFont(font->logFont);
  if (!real) return FALSE;
  psizl->cx = c == 0 ? 0 : clampLong(advanceWidth(*real, decode(text, size_t(c), real->codePage)));
  psizl->cy = real->ascent + real->descent;
  return TRUE;
}

std::u32string decodeWide(const WCHAR* text, size_t n, UINT /*codePage*/) { return decodeUtf16(text, n); }

}  // namespace
}  // namespace portgdi

using namespace portgdi;

extern "C" {

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  return textOut(hdc, x, y, lpString, c, decodeText);
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  return textOut(hdc, x, y, lpString, c, decodeWide);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, SIZE* psizl) {
  return textExtent(hdc, lpString, c, psizl, decodeText);
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl) {
  return textExtent(hdc, lpString, c, psizl, decodeWide);
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, POINT* lppt) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->currentPosition;
  dc->currentPosition = {x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, POINT* lppt) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->currentPosition;
  return TRUE;
}

}  // extern "C"

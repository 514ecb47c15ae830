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

// A line laid out in a realised font: its glyphs and the font's metrics,
// held by the call itself, so that it can be drawn after the font lock is
// let go of (and whatever the caches do meanwhile).
struct LaidOutLine {
  std::vector<const GlyphImage*> glyphs;  // one per character; null where FreeType failed
  std::vector<GlyphRef> held;             // what keeps them
  int64_t width = 0;                      // the sum of the advances
  int ascent = 0, descent = 0;
  int underlineTop = 0, underlineThickness = 1;
  int strikeTop = 0, strikeThickness = 1;
};

// Lays out decoded text: each distinct character's glyph is found or
// rendered once. Without forDrawing only the width and metrics are given.
// The caller holds the font lock.
void layOut(RealFont& real, const std::u32string& text, bool forDrawing, LaidOutLine* line) {
  CallGlyphs glyphs(real, forDrawing);
  if (forDrawing) line->glyphs.reserve(text.size());
  for (char32_t c : text) {
    const CallGlyphs::Glyph g = glyphs.get(c);
    line->width += g.advance;
    if (forDrawing) line->glyphs.push_back(g.image);
  }
  line->held = glyphs.release();
  line->ascent = real.ascent;
  line->descent = real.descent;
  line->underlineTop = real.underlineTop;
  line->underlineThickness = real.underlineThickness;
  line->strikeTop = real.strikeTop;
  line->strikeThickness = real.strikeThickness;
}

// The font description of a DC's font, copied under the table lock; false
// when hdc is no DC or holds no font.
bool fontOfDc(HDC hdc, LOGFONTA* out) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  Font* font = dc ? findFont(dc->font) : nullptr;
  if (!font) return false;
  *out = font->logFont;
  return true;
}

// Realises the description and lays out n units of text in it under the
// font lock; decode(text, n, codePage) gives the code points. False when
// the font cannot be realised.
template <class Char, class Decode>
bool layOutText(const LOGFONTA& lf, const Char* text, int n, Decode decode, bool forDrawing,
                LaidOutLine* line) {
  std::lock_guard<std::mutex> guard(fontLock());
  RealFont* real = realiseFont(lf);
  if (!real) return false;
  layOut(*real, n == 0 ? std::u32string() : decode(text, size_t(n), real->codePage), forDrawing, line);
  return true;
}

inline LONG clampLong(int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Draws a laid-out line at the DC's alignment (the reference point (x, y),
// or the current position under TA_UPDATECP). The caller holds the table
// lock.
BOOL drawLine(Dc& dc, const LOGFONTA& lf, const LaidOutLine& line, int x, int y) {
  const int64_t width = line.width;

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
  int64_t baseline = refY + line.ascent;
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: baseline = refY - line.descent; break;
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
    painter.fill(left, baseline - line.ascent, left + width, baseline + line.descent,
                 colorrefToOpaqueArgb(dc.bkColor));
  int64_t pen = left;
  for (const GlyphImage* g : line.glyphs) {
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
  if (lf.lfUnderline) bar(line.underlineTop, line.underlineThickness);
  if (lf.lfStrikeOut) bar(line.strikeTop, line.strikeThickness);
  return TRUE;
}

// The checks and font of both forms of TextOut; decode(text, c, codePage)
// gives the code points of the c units of text. The DC's font is copied
// under the table lock, the glyphs rendered under the font lock alone, and
// the table lock taken again to draw them.
template <class Char, class Decode>
BOOL textOut(HDC hdc, int x, int y, const Char* text, int c, Decode decode) {
  LOGFONTA lf;
  if (!fontOfDc(hdc, &lf) || c < 0 || (c > 0 && !text)) return FALSE;
  if (c == 0) return TRUE;
  LaidOutLine line;
  if (!layOutText(lf, text, c, decode, /*forDrawing=*/true, &line)) return FALSE;
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  // The DC is found again: the handle may have been deleted meanwhile.
  Dc* dc = findDc(hdc);
  if (!dc) return FALSE;
  return drawLine(*dc, lf, line, x, y);
}

// Both forms of GetTextExtentPoint32: the advance width and the cell height.
template <class Char, class Decode>
BOOL textExtent(HDC hdc, const Char* text, int c, SIZE* psizl, Decode decode) {
  LOGFONTA lf;
  if (!fontOfDc(hdc, &lf) || c < 0 || (c > 0 && !text) || !psizl) return FALSE;
  LaidOutLine line;
  if (!layOutText(lf, text, c, decode, /*forDrawing=*/false, &line)) return FALSE;
  psizl->cx = clampLong(line.width);
  psizl->cy = line.ascent + line.descent;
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

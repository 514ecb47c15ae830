// UTF-8 text: drawn so that the surface's alpha says where the glyphs are,
// identically on every target, and measured as it is drawn.
//
// The platform only renders: it draws the text white into a mask of opaque
// black (the stand-in composites coverage over the mask's alpha, the Windows
// services leave alpha as they please, so only the colour channels, where
// white over black is the coverage itself, say the same on both). The
// library then composites the mask's coverage onto the surface with its own
// integer rule, in vector rows (text/coverage_composite_p.h: the mask's
// coverage read and composited in one pass). The mask is kept between calls
// (text/text_mask.h).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "frame/failure.h"
#include "frame/library_state.h"
#include "frame/memory_dc.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "frame/utf8.h"
#include "pixel/surface_frames.h"
#include "surface/surface.h"
#include "text/coverage_composite_p.h"
#include "text/coverage_over.h"
#include "text/font_dc.h"
#include "text/text_mask.h"

namespace zentil {

namespace {

// The text's length in the units that the platform's calls count, or -1
// for text longer than an int can count.
template <class Text>
int unitCount(const Text& text) {
  return text.size() > size_t(INT_MAX) ? -1 : int(text.size());
}

inline LPCWSTR wideText(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// The reasons both calls give, worded once.
void reportTooLong() { reportFailure("%s: the text is longer than %d characters", currentCall(), INT_MAX); }
void reportNoFontMade(const char* why, int fontHeight) {
  reportFailure("%s: %s (height %d)", currentCall(), why, fontHeight);
}
void reportFontNotRealised(int fontHeight) {
  reportFailure("%s: the platform cannot realise the font (height %d)", currentCall(), fontHeight);
}

// Whether a text of `units` UTF-16 units can be drawn or measured with the
// font; says why not.
bool usable(int units, const FontDc& font, int fontHeight) {
  if (units < 0) {
    reportTooLong();
    return false;
  }
  if (const char* why = font.failure()) {
    reportNoFontMade(why, fontHeight);
    return false;
  }
  return true;
}

// Measures one line: 0 wide and the font's cell height for empty text,
// otherwise the platform's extent. measure(dc, n, &size) takes the n units
// of the text. Both sizes stay 0 on failure.
template <class Measure>
int measureLine(int fontHeight, int units, int* width, int* height, Measure&& measure) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (!heightInRange(fontHeight)) return 0;
  const FontDc font(fontHeight);
  if (!usable(units, font, fontHeight)) return 0;
  SIZE size = {};
  if (units == 0) {
    TEXTMETRICA tm = {};
    if (!GetTextMetricsA(font.get(), &tm)) {
      reportFontNotRealised(fontHeight);
      return 0;
    }
    size.cy = tm.tmHeight;
  } else if (!measure(font.get(), units, &size)) {
    reportFailure("%s: the platform cannot measure text in the font (height %d)", currentCall(), fontHeight);
    return 0;
  }
  if (width) *width = size.cx;
  if (height) *height = size.cy;
  return 1;
}

// Whether any of n mask pixels has coverage, i.e. any colour bit set. A
// plain OR over the span, which the compiler turns into vector code.
inline bool anyCoverage(const uint32_t* m, int n) {
  uint32_t any = 0;
  for (int i = 0; i < n; ++i) any |= m[i];
  return (any & 0xFFFFFFu) != 0;
}

// Composites the coverage of a w x h mask (rows `pitch` pixels apart) onto
// the surface, the mask's top-left pixel on (left, top) of the surface; the
// mask lies wholly on the surface. Pixel by pixel with the scalar rule, a
// block at a time: the way text was composited before the vector rows, kept
// for the tests that compare them on every target.
void compositeMaskReference(const PixelSurface& s, int left, int top, const uint32_t* mask, int pitch, int w,
                            int h, uint32_t color) {
  constexpr int kBlock = 16;
  for (int row = 0; row < h; ++row) {
    const uint32_t* m = mask + int64_t(row) * pitch;
    uint32_t* d = s.bits + int64_t(top + row) * s.width + left;
    if (!anyCoverage(m, w)) continue;
    for (int start = 0; start < w; start += kBlock) {
      const int end = std::min(start + kBlock, w);
      if (!anyCoverage(m + start, end - start)) continue;
      for (int i = start; i < end; ++i) {
        const uint32_t c = maskCoverage(m[i]);
        if (c != 0) d[i] = coverageOver(d[i], color, c);
      }
    }
  }
}

}  // namespace

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDrawTextUTF8(HBITMAP surface, const char* text, int fontHeight, int x, int y, int red,
                                int green, int blue) {
  const CallName scope("pxlDrawTextUTF8");
  if (!surface) {
    reportNullArgument("surface");
    return 0;
  }
  PixelSurface s;
  if (!describeSurface(surface, &s)) {
    reportNotPixelSurface("surface", surface);
    return 0;
  }
  if (!heightInRange(fontHeight)) return 0;
  const std::u16string wide = utf8ToUtf16(text);
  const int units = unitCount(wide);
  if (units == 0) return 1;
  const FontDc font(fontHeight);
  if (!usable(units, font, fontHeight)) return 0;
  TEXTMETRICA tm = {};
  SIZE extent = {};
  // A font the platform cannot lay out draws nothing, as pxlDrawFont's
  // text would not appear: that is no failure of the call.
  if (!GetTextMetricsA(font.get(), &tm) ||
      !GetTextExtentPoint32W(font.get(), wideText(wide), units, &extent)) {
    return 1;
  }

  // The mask covers the text's box [x, x + cx) x [y, y + cy) and margins for
  // what glyphs draw outside it (italic slant, parts left of the pen or past
  // the advance): the widest character across, half a cell up and down
  // (the cell already holds the face's tallest parts, so little reaches
  // past it, and the mask's area is what a call costs). It is clipped to
  // the surface before it is made, so a huge surface costs no more than the
  // text does.
  const int64_t padX = int64_t(std::max<LONG>(tm.tmMaxCharWidth, 0)) + std::max<LONG>(tm.tmOverhang, 0);
  const int64_t padY = (int64_t(std::max<LONG>(tm.tmHeight, 0)) + 1) / 2;
  const int64_t left = std::max<int64_t>(int64_t(x) - padX, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + std::max<LONG>(extent.cx, 0) + padX, s.width);
  const int64_t top = std::max<int64_t>(int64_t(y) - padY, 0);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + std::max<LONG>(extent.cy, 0) + padY, s.height);
  if (left >= right || top >= bottom) return 1;
  const int maskWidth = int(right - left), maskHeight = int(bottom - top);

  const uint32_t color = uint32_t(red & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
  const TextMask mask(maskWidth, maskHeight);
  if (!mask.bitmap()) {
    reportFailure("pxlDrawTextUTF8: no %d x %d mask can be made", maskWidth, maskHeight);
    return 0;
  }
  // Only the part of the mask that is read is cleared; the platform may
  // draw past it into the rest of a larger kept mask, which is never read.
  const int pitch = mask.pitch();
  for (int row = 0; row < maskHeight; ++row) {
    uint32_t* m = mask.bits() + int64_t(row) * pitch;
    std::fill(m, m + maskWidth, 0xFF000000u);
  }
  {
    const Selection selected(font.get(), mask.bitmap());
    if (!selected.ok()) {
      reportFailure("pxlDrawTextUTF8: the mask cannot be selected");
      return 0;
    }
    SetBkMode(font.get(), TRANSPARENT);
    SetTextColor(font.get(), RGB(255, 255, 255));
    SetTextAlign(font.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // The text's corner in the mask: x - left is x's distance from the
    // clipped left edge, which fits an int whichever side clipped it.
    TextOutW(font.get(), int(int64_t(x) - left), int(int64_t(y) - top), wideText(wide), units);
  }
  finishPendingGdiDrawing();
  if (testing::ownTextMasks()) {
    compositeMaskReference(s, int(left), int(top), mask.bits(), pitch, maskWidth, maskHeight, color);
    return 1;
  }
  // Row by row, each mask pixel's coverage read and composited in one pass.
  const auto compositeMaskRow = activeCoverageKernels().compositeMaskRow;
  for (int row = 0; row < maskHeight; ++row)
    compositeMaskRow(s.bits + (top + row) * int64_t(s.width) + left, mask.bits() + int64_t(row) * pitch,
                     maskWidth, color);
  return 1;
}

int ZENTIL_CALL pxlMeasureTextUTF8(const char* text, int fontHeight, int* width, int* height) {
  const CallName scope("pxlMeasureTextUTF8");
  const std::u16string wide = utf8ToUtf16(text);
  return measureLine(fontHeight, unitCount(wide), width, height, [&](HDC dc, int n, SIZE* size) {
    return GetTextExtentPoint32W(dc, wideText(wide), n, size);
  });
}

int ZENTIL_CALL pxlMeasureText(const char* text, int fontHeight, int* width, int* height) {
  const CallName scope("pxlMeasureText");
  const int bytes = lstrlenA(text);
  return measureLine(fontHeight, bytes, width, height,
                     [&](HDC dc, int n, SIZE* size) { return GetTextExtentPoint32A(dc, text, n, size); });
}

}  // extern "C"

// Text boxes: pxlDrawTextBox and pxlMeasureTextBox. Both lay the text out by
// one function (layOutBox) on the same numbers, the platform's advances of
// each character, so that what is measured is what is drawn.
//
// Drawing renders each line that fits with the platform, white into one
// mask of opaque black as pxlDrawTextUTF8 does, takes the mask's coverage,
// widens it for the outline, and composites shadow, outline and text in
// turn, each clipped to the box and the surface.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/bitmap_info.h"
#include "frame/failure.h"
#include "frame/library_state.h"
#include "frame/memory_dc.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "pixel/surface_frames.h"
#include "surface/surface.h"
#include "text/coverage_composite.h"
#include "text/font_dc.h"
#include "text/line_breaks.h"
#include "text/outline.h"
#include "text/text_layout.h"
#include "text/text_mask.h"

static_assert(sizeof(ZentilTextStyle) == 40, "ZentilTextStyle is ten 32-bit fields");

namespace zentil {

namespace {

// The widest outline and the farthest shadow that a box takes. The outline's
// cost grows with its width times the box's area; a shadow farther away than
// this is no shadow of the text any more.
constexpr int kMaxOutlineWidth = 64;
constexpr int kMaxShadowOffset = 1024;

// The smallest cell in which the calls expect every visible character to
// leave coverage: tiny fonts may round whole glyphs away.
constexpr int kMinCheckedCell = 8;

constexpr int kAlignFlags = ZENTIL_ALIGN_CENTER | ZENTIL_ALIGN_RIGHT;
constexpr int kValignFlags = ZENTIL_VALIGN_MIDDLE | ZENTIL_VALIGN_BOTTOM;

bool hasShadow(const ZentilTextStyle& style) { return (style.shadowColor >> 24) != 0; }

// Whether every field of the style is one the calls take; says why not.
bool styleUsable(const ZentilTextStyle* style) {
  if (!style) {
    reportNullArgument("style");
    return false;
  }
  const char* call = currentCall();
  if (style->reserved != 0) {
    reportFailure("%s: style.reserved is %d, not 0", call, style->reserved);
    return false;
  }
  if ((style->flags & ~(kAlignFlags | kValignFlags)) != 0 || (style->flags & kAlignFlags) == kAlignFlags ||
      (style->flags & kValignFlags) == kValignFlags) {
    reportFailure("%s: style.flags 0x%x holds bits other than one ZENTIL_ALIGN_* and one ZENTIL_VALIGN_*",
                  call, unsigned(style->flags));
    return false;
  }
  if (!heightInRange(style->height)) return false;
  if (style->outlineWidth < 0 || style->outlineWidth > kMaxOutlineWidth) {
    reportFailure("%s: style.outlineWidth %d is beyond 0 to %d", call, style->outlineWidth, kMaxOutlineWidth);
    return false;
  }
  if (style->shadowX < -kMaxShadowOffset || style->shadowX > kMaxShadowOffset ||
      style->shadowY < -kMaxShadowOffset || style->shadowY > kMaxShadowOffset) {
    reportFailure("%s: style's shadow offset (%d, %d) is beyond -%d to %d", call, style->shadowX,
                  style->shadowY, kMaxShadowOffset, kMaxShadowOffset);
    return false;
  }
  return true;
}

// The room the decorations take around the text: the outline on every side,
// the shadow on the side it falls to.
struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Margins marginsOf(const ZentilTextStyle& style) {
  Margins m;
  m.left = m.top = m.right = m.bottom = style.outlineWidth;
  if (hasShadow(style)) {
    m.left += std::max(0, -style.shadowX);
    m.right += std::max(0, style.shadowX);
    m.top += std::max(0, -style.shadowY);
    m.bottom += std::max(0, style.shadowY);
  }
  return m;
}

// The UTF-16 of code points, as the platform's wide calls take them.
void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(char16_t(c));
  } else {
    c -= 0x10000;
    out.push_back(char16_t(0xD800 + (c >> 10)));
    out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
  }
}

inline LPCWSTR wideText(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// Each character's advance in the font, asked of the platform once per
// distinct character of the call. Line ends take no width. The platform
// draws a line at the sum of its characters' advances (neither target
// kerns), so the sums are the widths the lines draw at.
class Advances {
 public:
  explicit Advances(HDC dc) : dc_(dc) {}
  // False when the platform cannot measure.
  bool of(std::span<const char32_t> text, std::vector<int32_t>* out) {
    out->resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      const char32_t c = text[i];
      if (isLineEnd(c)) {
        (*out)[i] = 0;
        continue;
      }
      int32_t* known = c < kDirect ? &direct_[c] : nullptr;
      if (known && *known >= 0) {
        (*out)[i] = *known;
        continue;
      }
      if (!known) {
        if (auto it = others_.find(c); it != others_.end()) {
          (*out)[i] = it->second;
          continue;
        }
      }
      std::u16string unit;
      appendUtf16(unit, c);
      SIZE size = {};
      if (!GetTextExtentPoint32W(dc_, wideText(unit), int(unit.size()), &size)) return false;
      const int32_t advance = std::max<LONG>(size.cx, 0);
      if (known) {
        *known = advance;
      } else {
        others_.emplace(c, advance);
      }
      (*out)[i] = advance;
    }
    return true;
  }

 private:
  static constexpr char32_t kDirect = 0x3100;  // Latin, kana and CJK punctuation by index
  HDC dc_;
  std::vector<int32_t> direct_ = std::vector<int32_t>(kDirect, -1);
  std::unordered_map<char32_t, int32_t> others_;
};

// A text laid out for a box: its code points, lines and the font's cell.
struct BoxLayout {
  DecodedText text;
  std::vector<LayoutLine> lines;
  int cellHeight = 0;  // the font's ascent plus descent
  int64_t step = 0;    // from one line's top to the next's
  int maxCharWidth = 0;
  int64_t blockHeight() const { return lines.empty() ? 0 : int64_t(lines.size() - 1) * step + cellHeight; }
  int64_t widest() const {
    int64_t w = 0;
    for (const LayoutLine& line : lines) w = std::max(w, line.width);
    return w;
  }
};

// Lays utf8 out at maxWidth (0 or less: no wrapping) in lines of the
// style's font, as many as fit in innerHeight (negative: no limit; at least
// one line). The font stays selected in font for drawing. False, with the
// reason, when the font cannot be used.
bool layOutBox(const char* utf8, const ZentilTextStyle& style, const FontDc& font, int64_t maxWidth,
               int64_t innerHeight, BoxLayout* out) {
  if (const char* why = font.failure()) {
    reportFailure("%s: %s (height %d)", currentCall(), why, style.height);
    return false;
  }
  TEXTMETRICA tm = {};
  if (!GetTextMetricsA(font.get(), &tm)) {
    reportFailure("%s: the platform cannot realise the font (height %d)", currentCall(), style.height);
    return false;
  }
  out->cellHeight = std::max<LONG>(tm.tmHeight, 1);
  out->maxCharWidth = std::max<LONG>(tm.tmMaxCharWidth, 0);
  out->step = std::max<int64_t>(int64_t(out->cellHeight) + style.lineSpacing, 1);
  size_t maxLines = SIZE_MAX;
  if (innerHeight >= 0) {
    maxLines = innerHeight < out->cellHeight ? 1 : size_t(1 + (innerHeight - out->cellHeight) / out->step);
  }
  out->text = decodeUtf8(utf8, std::strlen(utf8));
  const std::u32string& cps = out->text.codePoints;
  std::vector<int32_t> advances;
  Advances measure(font.get());
  if (!measure.of(cps, &advances)) {
    reportFailure("%s: the platform cannot measure text in the font (height %d)", currentCall(),
                  style.height);
    return false;
  }
  const std::vector<LineBreak> breaks = findJapaneseLineBreaks(cps);
  const std::vector<uint8_t> clusters = findGraphemeBoundaries(cps);
  out->lines = layOutLines(cps, advances, breaks, clusters, maxWidth, maxLines);
  return true;
}

// Whether c surely leaves ink inside its cell in any face that has it: a
// letter, digit, kana, ideograph or symbol beyond Latin-1, not a space,
// control or format character. ASCII punctuation does not count: an
// underscore, say, may draw below the cell or not at all at small sizes.
bool surelyInks(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return c >= 0xC0 &&
         !((c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) ||
           c == 0x3000 || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x115F || c == 0x1160 ||
           c == 0x2800 || c == 0x3164 || c == 0xFFA0 || (c >= 0x0300 && c <= 0x036F) ||
           (c >= 0xE000 && c <= 0xF8FF) || c >= 0xE0000);
}

// A rectangle [left, right) x [top, bottom) in 64 bits.
struct Rect {
  int64_t left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
  Rect intersect(const Rect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  Rect grow(int64_t dx, int64_t dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  Rect shift(int64_t dx, int64_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  int64_t width() const { return right - left; }
  int64_t height() const { return bottom - top; }
};

// Coverage scaled by a colour's alpha: (c * A + 127) / 255.
void scaleCoverage(const uint8_t* in, uint8_t* out, size_t n, uint32_t alpha) {
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t((in[i] * alpha + 127) / 255);
}

// Composites coverage (a buffer over rectangle `area` of the surface's
// coordinates, rows of area.width() bytes) onto the surface in colour's
// colour and alpha, within clip.
void compositeLayer(const PixelSurface& s, const Rect& clip, const std::vector<uint8_t>& coverage,
                    const Rect& area, uint32_t color, std::vector<uint8_t>& scratch) {
  const uint32_t alpha = color >> 24;
  if (alpha == 0) return;
  const Rect r = clip.intersect(area);
  if (r.empty()) return;
  const uint8_t* source = coverage.data();
  if (alpha != 255) {
    scratch.resize(coverage.size());
    scaleCoverage(coverage.data(), scratch.data(), coverage.size(), alpha);
    source = scratch.data();
  }
  const int64_t stride = area.width();
  compositeCoverage(s.bits + r.top * s.width + r.left, s.width,
                    source + (r.top - area.top) * stride + (r.left - area.left), stride, int(r.width()),
                    int(r.height()), color & 0xFFFFFFu);
}

// Draws the lines of layout in the box; -1 with the reason on failure.
int drawBox(const PixelSurface& s, const Rect& box, const ZentilTextStyle& style, const FontDc& font,
            const BoxLayout& layout, const Margins& margins) {
  const Rect inner = {box.left + margins.left, box.top + margins.top, box.right - margins.right,
                      box.bottom - margins.bottom};
  const int64_t innerWidth = inner.width(), innerHeight = inner.height();
  const int64_t blockHeight = layout.blockHeight();
  int64_t top = inner.top;
  if (style.flags & ZENTIL_VALIGN_MIDDLE) top += std::max<int64_t>((innerHeight - blockHeight) / 2, 0);
  if (style.flags & ZENTIL_VALIGN_BOTTOM) top += std::max<int64_t>(innerHeight - blockHeight, 0);

  // Where each line's pen starts, and the area the text may ink: the lines'
  // boxes with room for what glyphs draw past their advance and cell (the
  // widest character across, half a cell up and down).
  std::vector<Rect> lineBoxes;
  lineBoxes.reserve(layout.lines.size());
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    const int64_t width = layout.lines[k].width;
    int64_t left = inner.left;
    if (style.flags & ZENTIL_ALIGN_CENTER) left += std::max<int64_t>((innerWidth - width) / 2, 0);
    if (style.flags & ZENTIL_ALIGN_RIGHT) left += std::max<int64_t>(innerWidth - width, 0);
    const int64_t lineTop = top + int64_t(k) * layout.step;
    lineBoxes.push_back({left, lineTop, left + width, lineTop + layout.cellHeight});
  }
  const Rect surface = {0, 0, s.width, s.height};
  const Rect clip = box.intersect(surface);
  if (clip.empty() || layout.lines.empty()) return 1;

  // The mask covers what can reach the clip: the clip grown by the outline
  // and the shadow's offset, within the text's own area.
  const int64_t padX = layout.maxCharWidth, padY = (layout.cellHeight + 1) / 2;
  Rect inkArea = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const Rect& r : lineBoxes) {
    const Rect g = r.grow(padX, padY);
    inkArea = {std::min(inkArea.left, g.left), std::min(inkArea.top, g.top), std::max(inkArea.right, g.right),
               std::max(inkArea.bottom, g.bottom)};
  }
  const int64_t reachX = style.outlineWidth + (hasShadow(style) ? std::abs(style.shadowX) : 0);
  const int64_t reachY = style.outlineWidth + (hasShadow(style) ? std::abs(style.shadowY) : 0);
  const Rect mask = clip.grow(reachX, reachY).intersect(inkArea);
  if (mask.empty()) return 1;
  const int maskWidth = int(mask.width()), maskHeight = int(mask.height());

  // The library's kept mask, as pxlDrawTextUTF8 draws into: making a DIB
  // section on every call costs the platform more than a box's text. Only
  // [0, maskWidth) of each of its rows is cleared and read; the platform
  // may draw past it into the rest of a larger kept mask.
  std::optional<TextMask> kept(std::in_place, maskWidth, maskHeight);
  const TextMask& maskBitmap = *kept;
  if (!maskBitmap.bitmap()) {
    reportFailure("%s: no %d x %d mask can be made", currentCall(), maskWidth, maskHeight);
    return -1;
  }
  const ptrdiff_t pitch = maskBitmap.pitch();
  for (int row = 0; row < maskHeight; ++row) {
    uint32_t* line = maskBitmap.bits() + row * pitch;
    std::fill(line, line + maskWidth, 0xFF000000u);
  }
  const size_t area = size_t(maskWidth) * size_t(maskHeight);
  // The lines that must show ink, as the mask holds them whole.
  std::vector<Rect> mustInk;
  {
    const Selection selected(font.get(), maskBitmap.bitmap());
    if (!selected.ok()) {
      reportFailure("%s: the mask cannot be selected", currentCall());
      return -1;
    }
    SetBkMode(font.get(), TRANSPARENT);
    SetTextColor(font.get(), RGB(255, 255, 255));
    SetTextAlign(font.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    std::u16string wide;
    for (size_t k = 0; k < layout.lines.size(); ++k) {
      const LayoutLine& line = layout.lines[k];
      const Rect& r = lineBoxes[k];
      if (line.end == line.begin || r.grow(padX, padY).intersect(mask).empty()) continue;
      wide.clear();
      bool visible = false;
      for (size_t i = line.begin; i < line.end; ++i) {
        const char32_t c = layout.text.codePoints[i];
        appendUtf16(wide, c);
        visible = visible || surelyInks(c);
      }
      if (wide.size() > size_t(INT_MAX)) continue;
      // The pen relative to the mask lies within a line's width and the
      // padding of it, which fits an int.
      TextOutW(font.get(), int(r.left - mask.left), int(r.top - mask.top), wideText(wide), int(wide.size()));
      if (visible && r.width() > 0 && r.intersect(mask).width() == r.width() &&
          r.intersect(mask).height() == r.height()) {
        mustInk.push_back(r);
      }
    }
  }
  finishPendingGdiDrawing();
  std::vector<uint8_t> text(area);
  for (int row = 0; row < maskHeight; ++row)
    coverageFromMask(maskBitmap.bits() + row * pitch, text.data() + size_t(row) * maskWidth, maskWidth);
  kept.reset();  // free for other threads' text while the layers are made
  // Text that the mask holds whole, in a font large enough that every
  // visible character leaves some coverage, must leave ink somewhere: a
  // face that draws nothing (one of colour bitmaps only, say) is a failure,
  // not an empty success.
  const bool inked = mustInk.empty() || layout.cellHeight < kMinCheckedCell ||
                     std::any_of(text.begin(), text.end(), [](uint8_t c) { return c != 0; });
  if (!inked) {
    reportFailure("%s: the face draws nothing for the text (height %d)", currentCall(), style.height);
    return -1;
  }

  std::vector<uint8_t> outline, scratch;
  if (style.outlineWidth > 0) {
    outline.resize(area);
    dilateCoverage(text.data(), outline.data(), maskWidth, maskHeight, style.outlineWidth);
  }
  const std::vector<uint8_t>& shape = style.outlineWidth > 0 ? outline : text;
  compositeLayer(s, clip, shape, mask.shift(style.shadowX, style.shadowY),
                 hasShadow(style) ? style.shadowColor : 0, scratch);
  if (style.outlineWidth > 0) compositeLayer(s, clip, outline, mask, style.outlineColor, scratch);
  compositeLayer(s, clip, text, mask, style.color, scratch);
  return 1;
}

}  // namespace

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDrawTextBox(HBITMAP dest, int x, int y, int w, int h, const char* utf8,
                               const ZentilTextStyle* style) {
  const CallName scope("pxlDrawTextBox");
  PixelSurface s;
  if (!dest || !describeSurface(dest, &s)) {
    reportNotPixelSurface("dest", dest);
    return -1;
  }
  if (!utf8) {
    reportNullArgument("utf8");
    return -1;
  }
  if (!styleUsable(style)) return -1;
  if (w <= 0 || h <= 0) {
    reportFailure("pxlDrawTextBox: the box is %d x %d, not at least 1 x 1", w, h);
    return -1;
  }
  const Margins margins = marginsOf(*style);
  const Rect box = {x, y, int64_t(x) + w, int64_t(y) + h};
  const int64_t innerWidth = int64_t(w) - margins.left - margins.right;
  const int64_t innerHeight = std::max<int64_t>(int64_t(h) - margins.top - margins.bottom, 0);
  const FontDc font(style->height);
  BoxLayout layout;
  // A box narrower than its margins still wraps, one character a line.
  if (!layOutBox(utf8, *style, font, std::max<int64_t>(innerWidth, 1), innerHeight, &layout)) return -1;
  if (drawBox(s, box, *style, font, layout, margins) < 0) return -1;
  const size_t resume = layout.lines.empty() ? 0 : layout.lines.back().next;
  const size_t offset = layout.text.byteOffsets[resume];
  return offset > size_t(INT_MAX) ? INT_MAX : int(offset);
}

int ZENTIL_CALL pxlMeasureTextBox(const char* utf8, int w, const ZentilTextStyle* style, int* width,
                                  int* height, int* lines) {
  const CallName scope("pxlMeasureTextBox");
  if (width) *width = 0;
  if (height) *height = 0;
  if (lines) *lines = 0;
  if (!utf8) {
    reportNullArgument("utf8");
    return 0;
  }
  if (!styleUsable(style)) return 0;
  const Margins margins = marginsOf(*style);
  const int64_t innerWidth = w <= 0 ? 0 : std::max<int64_t>(int64_t(w) - margins.left - margins.right, 1);
  const FontDc font(style->height);
  BoxLayout layout;
  if (!layOutBox(utf8, *style, font, innerWidth, -1, &layout)) return 0;
  if (layout.lines.empty()) return 1;
  const int64_t boxWidth = layout.widest() + margins.left + margins.right;
  const int64_t boxHeight = layout.blockHeight() + margins.top + margins.bottom;
  if (boxWidth > INT_MAX || boxHeight > INT_MAX || layout.lines.size() > size_t(INT_MAX)) {
    reportFailure("pxlMeasureTextBox: the text's box does not fit an int (%d lines)",
                  int(std::min<size_t>(layout.lines.size(), INT_MAX)));
    return 0;
  }
  if (width) *width = int(boxWidth);
  if (height) *height = int(boxHeight);
  if (lines) *lines = int(layout.lines.size());
  return 1;
}

}  // extern "C"

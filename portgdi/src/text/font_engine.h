// Realising LOGFONTA descriptions with fontconfig and FreeType, and the
// caches that make a font made and deleted on every call cheap: faces are
// kept by file, realised fonts by every field that shapes their glyphs, and
// glyph images by code point within a realised font. The caller holds the
// table lock.
#pragma once

#include <portgdi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace portgdi {

// The largest em size drawn, in pixels.
constexpr int kMaxEmPixels = 2048;

// A rendered glyph: coverage 0-255, width x rows bytes, placed with its top
// left corner `left` pixels right of the pen and `top` rows above the
// baseline.
struct GlyphImage {
  int left = 0, top = 0, width = 0, rows = 0;
  int advance = 0;  // whole pixels
  std::vector<uint8_t> coverage;
};

struct RealFontImpl;

// A face at one size with its synthesis, as TextOutA draws it.
struct RealFont {
  int ascent = 0, descent = 0;  // pixels; the cell is ascent + descent
  int internalLeading = 0;
  int averageWidth = 0, maxWidth = 0;
  int weight = 400;  // as drawn (synthesis included)
  bool italic = false;
  bool fixedPitch = false;
  int overhang = 0;  // extra width of synthetic bold
  // Bars, in pixels relative to the baseline (positive is down).
  int underlineTop = 0, underlineThickness = 1;
  int strikeTop = 0, strikeThickness = 1;
  UINT codePage = 0;
  std::unique_ptr<RealFontImpl> impl;
  ~RealFont();
};

// The realised font for a description, made on first use; null when no
// face can be found or the size is refused. Valid until the next call.
RealFont* realiseFont(const LOGFONTA& description);

// The image of a code point (the face's missing-glyph image when it has
// none), or null when FreeType fails. Valid until the next realiseFont.
const GlyphImage* glyphImage(RealFont& font, char32_t codePoint);

}  // namespace portgdi

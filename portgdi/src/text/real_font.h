// Realising LOGFONTA descriptions: the installed face sized and
// synthesised as the description asks, with its metrics, kept by every
// field that shapes its glyphs so that a font made and deleted on every
// call is cheap. The caller holds the table lock.
#pragma once

#include <portgdi.h>

#include <memory>

#include "glyph_cache.h"

namespace portgdi {

// The largest em size drawn, in pixels.
constexpr int kMaxEmPixels = 2048;

struct SizedFace;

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
  std::unique_ptr<SizedFace> face;
  GlyphCache glyphs;
  ~RealFont();
};

// The realised font for a description, made on first use; null when no
// face can be found or the size is refused. Valid until the next call.
RealFont* realiseFont(const LOGFONTA& description);

// Drops the glyph images of every realised font.
void dropAllGlyphImages();

}  // namespace portgdi

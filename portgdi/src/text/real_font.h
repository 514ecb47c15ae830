// Realising LOGFONTA descriptions: the installed face sized and
// synthesised as the description asks, with its metrics, kept by every
// field that shapes its glyphs so that a font made and deleted on every
// call is cheap. The caller holds the font lock.
#pragma once

#include <portgdi.h>

#include <memory>
#include <mutex>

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

// The lock of everything the text part keeps between calls: the realised
// fonts and their glyph images, FreeType's faces, the face choices and the
// code-page converters. A text call copies what it needs of its DC under
// the table lock, lets go of it, lays out and renders its glyphs under this
// lock, and takes the table lock again only to put them on the bitmap: the
// two are never held together, so rendering never holds up the calls of
// other threads on other objects.
std::mutex& fontLock();

// The realised font for a description, made on first use; null when no
// face can be found or the size is refused. Valid until the next call.
RealFont* realiseFont(const LOGFONTA& description);

// Drops the glyph images of every realised font.
void dropAllGlyphImages();

}  // namespace portgdi

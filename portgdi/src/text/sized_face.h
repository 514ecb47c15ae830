// A FreeType face at the size and with the synthesis a description asks
// for; what the glyphs of a realised font are rendered from. The caller
// holds the font lock.
#pragma once

#include <ft2build.h>
#include <portgdi.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <map>
#include <memory>

namespace portgdi {

struct SizedFace {
  FT_Face face = nullptr;  // owned by the loaded faces, kept for the process
  FT_Size size = nullptr;  // this font's size of the face
  double em = 0, emX = 0;  // pixels, down and across
  FT_Pos embolden = 0;     // outline growth of synthetic bold, 26.6 pixels
  int emboldenPixels = 0;
  bool oblique = false;  // synthetic slant
  bool antialias = true;
  bool symbol = false;
  LOGFONTA description = {};
  // Other faces at the same size, for characters this face lacks (as
  // Windows links fonts); null where a face could not be sized.
  std::map<FT_Face, std::unique_ptr<SizedFace>> fallbacks;

  SizedFace() = default;
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;
  ~SizedFace() {
    if (size) FT_Done_Size(size);
  }
};

// The face's fallback at its own size for a character it lacks, or null
// when no installed face has it.
SizedFace* fallbackFor(SizedFace& face, char32_t codePoint);

}  // namespace portgdi

#include "glyph_rendering.h"

#include <ft2build.h>
#include FT_OUTLINE_H

#include <cstring>

#include "code_page.h"
#include "real_font.h"

namespace portgdi {

namespace {
size_t rendered = 0;  // under the font lock, as every render is
}  // namespace

size_t testing::charactersRendered() {
  std::lock_guard<std::mutex> guard(fontLock());
  return rendered;
}

bool renderCharacter(SizedFace& face, char32_t codePoint, GlyphImage* image) {
  ++rendered;
  SizedFace* source = &face;
  // A lone UTF-16 surrogate is no character: it draws the missing glyph,
  // with no search for a face that has it.
  FT_UInt index = isSurrogate(codePoint) ? 0 : FT_Get_Char_Index(face.face, codePoint);
  // Symbol fonts keep their glyphs in the private area at U+F000.
  if (index == 0 && face.symbol && codePoint < 0x100)
    index = FT_Get_Char_Index(face.face, 0xF000 + codePoint);
  // A printable character the face lacks comes from another face that has
  // it; failing that, the face's missing-glyph image is drawn.
  if (index == 0 && codePoint >= 0x20 && !face.symbol && !isSurrogate(codePoint)) {
    if (SizedFace* fallback = fallbackFor(face, codePoint)) {
      source = fallback;
      index = FT_Get_Char_Index(fallback->face, codePoint);
    }
  }
  FT_Face ftFace = source->face;
  FT_Activate_Size(source->size);
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (face.antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(ftFace, index, flags) != 0) return false;
  FT_GlyphSlot slot = ftFace->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Synthetic bold widens strokes across only, as Windows widens it (by
    // its overhang): the glyph keeps its height and stays inside the cell.
    if (source->embolden) FT_Outline_EmboldenXY(&slot->outline, source->embolden, 0);
    if (source->oblique) {
      // x' = x + 0.2126 y: a slant of about 12 degrees about the baseline.
      FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  if (FT_Render_Glyph(slot, face.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;

  GlyphImage& g = *image;
  const FT_Bitmap& bitmap = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(bitmap.width);
  g.rows = int(bitmap.rows);
  g.advance = int((slot->advance.x + 32) >> 6) + source->emboldenPixels;
  g.coverage.assign(size_t(g.width) * size_t(g.rows), 0);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* src = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    uint8_t* dst = g.coverage.data() + size_t(y) * g.width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < g.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(dst, src, size_t(g.width));
    }
  }
  return true;
}

}  // namespace portgdi

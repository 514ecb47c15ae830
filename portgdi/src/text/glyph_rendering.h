// Rendering a character of a sized face into glyph coverage with FreeType:
// the glyph of the face, or of a fallback face that has the character, with
// the face's synthetic bold and slant. The caller holds the font lock.
#pragma once

#include "glyph_cache.h"
#include "sized_face.h"

namespace portgdi {

// Renders the code point into *image; false when FreeType fails. A
// printable character that no installed face has draws as the face's
// missing-glyph image.
bool renderCharacter(SizedFace& face, char32_t codePoint, GlyphImage* image);

}  // namespace portgdi

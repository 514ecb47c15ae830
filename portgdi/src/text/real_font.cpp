#include "real_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "code_page.h"
#include "face_matching.h"
#include "glyph_rendering.h"
#include "lru_map.h"
#include "sized_face.h"

namespace portgdi {

RealFont::~RealFont() = default;

namespace {

// At most this many realised fonts, and as many remembered face choices:
// enough for any game screen, small enough that a host making fonts of ever
// new sizes cannot grow them without end.
constexpr size_t kMaxRealFonts = 128;
// At most this many remembered fallback choices (the least recently used
// go first), and as many characters that no installed face has.
constexpr size_t kMaxFallbackChoices = 16384;
constexpr size_t kMaxUncovered = 16384;

// The FreeType library, the faces loaded from font files (kept for the
// process, as realised fonts of any size share them) and the caches of
// choices and realised fonts.
struct FontCaches {
  FT_Library library = nullptr;
  bool ready = false;
  std::map<std::pair<std::string, int>, FT_Face> faces;              // by file and index; null where unusable
  std::unordered_map<std::string, FaceChoice> choices;               // by the fields that choose a face
  LruMap<std::string, FaceChoice> fallbackChoices;                   // by character, weight, italic and set
  std::unordered_set<char32_t> uncovered;                            // characters no installed face has
  std::unordered_map<std::string, std::unique_ptr<RealFont>> fonts;  // by the fields that shape glyphs
};

// Never destroyed: fonts may be drawn from other objects' destructors at exit.
FontCaches& caches() {
  static FontCaches* made = [] {
    auto* c = new FontCaches;
    c->ready = FT_Init_FreeType(&c->library) == 0;
    return c;
  }();
  return *made;
}

FT_Face loadFace(FontCaches& c, const FaceChoice& choice) {
  const auto key = std::make_pair(choice.file, choice.index);
  auto it = c.faces.find(key);
  if (it != c.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(c.library, choice.file.c_str(), choice.index, &face) != 0) face = nullptr;
  if (face && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)) {
    FT_Done_Face(face);
    face = nullptr;
  }
  c.faces.emplace(key, face);
  return face;
}

// The bytes of the fields that choose a face (and, with the size, those that
// shape its glyphs), as a cache key.
std::string fieldBytes(const LOGFONTA& lf, bool withSize) {
  std::string key;
  auto put = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  if (withSize) {
    put(&lf.lfHeight, sizeof lf.lfHeight);
    put(&lf.lfWidth, sizeof lf.lfWidth);
    const char antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
    put(&antialias, 1);
  }
  put(&lf.lfWeight, sizeof lf.lfWeight);
  put(&lf.lfItalic, 1);
  put(&lf.lfCharSet, 1);
  put(&lf.lfPitchAndFamily, 1);
  put(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  return key;
}

inline int toPixels(double units, double em, int unitsPerEm) {
  return int(std::lround(units * em / unitsPerEm));
}

const TT_OS2* os2Table(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  return os2 && os2->version != 0xFFFF ? os2 : nullptr;
}

// Sizes a face for a description at an em of em x emX pixels, with the
// synthesis the face needs: a heavy weight on a lighter face grows each
// outline by about a 24th of the em (at least a pixel, in whole pixels so
// that advances stay whole); italic on an upright face is a shear.
bool sizeFace(SizedFace& sized, FT_Face face, double em, double emX, const LOGFONTA& lf) {
  sized.face = face;
  sized.em = em;
  sized.emX = emX;
  sized.description = lf;
  if (FT_New_Size(face, &sized.size) != 0) {
    sized.size = nullptr;
    return false;
  }
  FT_Activate_Size(sized.size);
  if (FT_Set_Char_Size(face, FT_F26Dot6(std::lround(emX * 64)), FT_F26Dot6(std::lround(em * 64)), 72, 72) !=
      0)
    return false;
  sized.symbol = lf.lfCharSet == SYMBOL_CHARSET;
  sized.antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
  const TT_OS2* os2 = os2Table(face);
  const int faceWeight = os2 && os2->usWeightClass
                             ? os2->usWeightClass
                             : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
  if (requestedWeight(lf) >= FW_SEMIBOLD && faceWeight < FW_SEMIBOLD) {
    sized.emboldenPixels = std::max(1, int(std::lround(em / 24)));
    sized.embolden = FT_Pos(sized.emboldenPixels) * 64;
  }
  sized.oblique = lf.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  return true;
}

std::unique_ptr<RealFont> makeRealFont(const LOGFONTA& lf, FT_Face face) {
  const TT_OS2* os2 = os2Table(face);
  const int upem = face->units_per_EM;
  // The cell of a face is its Windows ascent and descent where it has them.
  const bool winMetrics = os2 && (os2->usWinAscent || os2->usWinDescent);
  const double winAscent = winMetrics ? os2->usWinAscent : face->ascender;
  const double winDescent = winMetrics ? os2->usWinDescent : -face->descender;
  if (winAscent + winDescent <= 0) return nullptr;

  // lfHeight < 0 is the em size; > 0 the cell height; 0 a 16-pixel cell.
  const LONG height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  double em = height < 0 ? -double(height) : double(height) * upem / (winAscent + winDescent);
  em = std::max(em, 1.0);
  if (em > kMaxEmPixels) return nullptr;
  double emX = em;
  if (lf.lfWidth != 0) {
    const double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2.0;
    emX = std::clamp(std::fabs(double(lf.lfWidth)) * upem / average, 1.0, double(kMaxEmPixels));
  }

  auto font = std::make_unique<RealFont>();
  font->face = std::make_unique<SizedFace>();
  SizedFace& sized = *font->face;
  if (!sizeFace(sized, face, em, emX, lf)) return nullptr;

  font->ascent = toPixels(winAscent, em, upem);
  font->descent = height > 0 ? std::max(0, int(height) - font->ascent) : toPixels(winDescent, em, upem);
  font->internalLeading = std::max(0, font->ascent + font->descent - int(std::lround(em)));
  font->averageWidth =
      os2 && os2->xAvgCharWidth > 0 ? toPixels(os2->xAvgCharWidth, emX, upem) : int(std::lround(emX / 2));
  font->maxWidth = toPixels(face->max_advance_width, emX, upem);
  font->fixedPitch = FT_IS_FIXED_WIDTH(face) || (lf.lfPitchAndFamily & 3) == FIXED_PITCH;
  font->codePage = codePageOfCharset(lf.lfCharSet);
  font->weight = requestedWeight(lf);
  font->overhang = sized.emboldenPixels;
  font->italic = lf.lfItalic != 0;

  // Underline from the face's own position and thickness, kept inside the
  // cell; strike-out from the OS/2 table, or at a quarter of the em.
  font->underlineThickness = std::max(1, toPixels(face->underline_thickness, em, upem));
  const int underlineCentre = toPixels(-face->underline_position, em, upem);
  font->underlineTop = std::clamp(underlineCentre - font->underlineThickness / 2, 0,
                                  std::max(0, font->descent - font->underlineThickness));
  const bool os2Strike = os2 && os2->yStrikeoutSize > 0;
  font->strikeThickness =
      std::max(1, os2Strike ? toPixels(os2->yStrikeoutSize, em, upem) : font->underlineThickness);
  const int strikeCentre = os2Strike ? toPixels(os2->yStrikeoutPosition, em, upem) : int(std::lround(em / 4));
  font->strikeTop = -strikeCentre - font->strikeThickness / 2;
  return font;
}

}  // namespace

namespace {
size_t fallbackSearchCount = 0;  // under the font lock
}  // namespace

size_t testing::fallbackSearches() {
  std::lock_guard<std::mutex> guard(fontLock());
  return fallbackSearchCount;
}

SizedFace* fallbackFor(SizedFace& sized, char32_t codePoint) {
  FontCaches& c = caches();
  // A character that no face has is looked for once: the search ranks the
  // character's coverage above weight, slant and language, so when its best
  // match lacks the character in one style, every face lacks it.
  if (c.uncovered.count(codePoint)) return nullptr;
  const LOGFONTA& lf = sized.description;
  std::string key(reinterpret_cast<const char*>(&codePoint), sizeof codePoint);
  key.append(reinterpret_cast<const char*>(&lf.lfWeight), sizeof lf.lfWeight);
  key.push_back(char(lf.lfItalic != 0));
  key.push_back(char(lf.lfCharSet));
  const FaceChoice* choice = c.fallbackChoices.find(key);
  if (!choice) {
    ++fallbackSearchCount;
    const FaceChoice found = chooseFallback(lf, codePoint);
    if (!found.found) {
      // Bounded like the choices; a host that draws ever new characters no
      // face has pays the search again once the set has been let go of.
      if (c.uncovered.size() >= kMaxUncovered) c.uncovered.clear();
      c.uncovered.insert(codePoint);
      return nullptr;
    }
    if (c.fallbackChoices.size() >= kMaxFallbackChoices) c.fallbackChoices.evictOldest();
    choice = &c.fallbackChoices.put(key, found);
  }
  FT_Face face = choice->found ? loadFace(c, *choice) : nullptr;
  if (!face || face == sized.face || FT_Get_Char_Index(face, codePoint) == 0) return nullptr;
  auto [slot, made] = sized.fallbacks.try_emplace(face);
  if (made) {
    slot->second = std::make_unique<SizedFace>();
    if (!sizeFace(*slot->second, face, sized.em, sized.emX, lf)) slot->second.reset();
  }
  return slot->second.get();
}

RealFont* realiseFont(const LOGFONTA& lf) {
  FontCaches& c = caches();
  if (!c.ready) return nullptr;
  const std::string key = fieldBytes(lf, true);
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second.get();

  const std::string faceKey = fieldBytes(lf, false);
  auto choice = c.choices.find(faceKey);
  if (choice == c.choices.end()) {
    if (c.choices.size() >= kMaxRealFonts) c.choices.clear();
    choice = c.choices.emplace(faceKey, chooseFace(lf)).first;
  }
  FT_Face face = choice->second.found ? loadFace(c, choice->second) : nullptr;
  if (!face) return nullptr;
  std::unique_ptr<RealFont> font = makeRealFont(lf, face);
  if (!font) return nullptr;
  if (c.fonts.size() >= kMaxRealFonts) c.fonts.clear();
  return c.fonts.emplace(key, std::move(font)).first->second.get();
}

std::mutex& fontLock() {
  static std::mutex lock;
  return lock;
}

void dropAllGlyphImages() {
  for (auto& [key, font] : caches().fonts) font->glyphs.clear();
}

}  // namespace portgdi

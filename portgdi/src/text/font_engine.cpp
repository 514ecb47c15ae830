#include "font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "code_page.h"

namespace portgdi {

struct RealFontImpl {
  FT_Face face = nullptr;  // owned by the face cache
  FT_Size size = nullptr;  // this font's size of the face
  double em = 0, emX = 0;  // pixels, down and across
  FT_Pos embolden = 0;     // outline growth, 26.6 pixels
  int emboldenPixels = 0;
  bool oblique = false;
  bool antialias = true;
  bool symbol = false;
  LOGFONTA description = {};
  std::unordered_map<char32_t, GlyphImage> glyphs;
  size_t glyphBytes = 0;  // what the glyph images hold
  // Other faces at the same size, for characters this face lacks (as
  // Windows links fonts); null where a face could not be sized.
  std::map<FT_Face, std::unique_ptr<RealFontImpl>> fallbacks;
  ~RealFontImpl() {
    if (size) FT_Done_Size(size);
  }
};

RealFont::~RealFont() = default;

namespace {

// Bounds of the caches: enough for any game screen, small enough that a
// host making fonts of ever new sizes cannot grow them without end.
constexpr size_t kMaxRealFonts = 128;
constexpr size_t kMaxGlyphsPerFont = 4096;
// All glyph images together: past this the images of every font are
// dropped and rendered again as needed.
constexpr size_t kMaxGlyphBytes = size_t(32) << 20;

// The installed face chosen for a description, before its size.
struct FaceChoice {
  std::string file;
  int index = 0;
  bool found = false;
};

struct Engine {
  FT_Library library = nullptr;
  bool ready = false;
  std::map<std::pair<std::string, int>, FT_Face> faces;
  std::map<std::string, FaceChoice> choices;                         // by the fields that choose a face
  std::map<std::string, FaceChoice> fallbackChoices;                 // by character, weight, italic and set
  std::unordered_map<std::string, std::unique_ptr<RealFont>> fonts;  // by the fields that shape glyphs
  size_t glyphBytes = 0;                                             // of all fonts' glyph images
};

// Never destroyed: fonts may be drawn from other objects' destructors at exit.
Engine& engine() {
  static Engine* e = [] {
    auto* made = new Engine;
    made->ready = FT_Init_FreeType(&made->library) == 0 && FcInit();
    // fontconfig keeps blocks of its configuration only it can free; the
    // engine holds none of its objects, so it can be shut down at exit.
    if (made->ready) std::atexit([] { FcFini(); });
    return made;
  }();
  return *e;
}

// Windows face names that no free system installs, and the installed faces
// that stand for them, most alike first.
const char* const kGothic[] = {
    "IPAGothic",   "IPAexGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "VL Gothic",
    "TakaoGothic", nullptr};
const char* const kPGothic[] = {"IPAPGothic", "IPAexGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic",
                                "IPAGothic",  nullptr};
const char* const kMincho[] = {"IPAMincho",   "IPAexMincho", "Noto Serif CJK JP",
                               "TakaoMincho", "IPAGothic",   nullptr};
const char* const kPMincho[] = {"IPAPMincho",   "IPAexMincho", "Noto Serif CJK JP",
                                "TakaoPMincho", "IPAPGothic",  nullptr};
const char* const kSans[] = {"sans-serif", nullptr};
const char* const kSerif[] = {"serif", nullptr};
const char* const kMono[] = {"monospace", nullptr};

struct Alias {
  const char32_t* name;  // folded as foldName folds
  const char* const* families;
};
const Alias kAliases[] = {
    {U"msgothic", kGothic},   {U"msゴシック", kGothic},   {U"msuigothic", kPGothic},
    {U"mspgothic", kPGothic}, {U"mspゴシック", kPGothic}, {U"msmincho", kMincho},
    {U"ms明朝", kMincho},     {U"mspmincho", kPMincho},   {U"msp明朝", kPMincho},
    {U"meiryo", kPGothic},    {U"meiryoui", kPGothic},    {U"メイリオ", kPGothic},
    {U"yugothic", kPGothic},  {U"游ゴシック", kPGothic},  {U"system", kSans},
    {U"mssansserif", kSans},  {U"msshelldlg", kSans},     {U"msshelldlg2", kSans},
    {U"arial", kSans},        {U"tahoma", kSans},         {U"verdana", kSans},
    {U"segoeui", kSans},      {U"msserif", kSerif},       {U"timesnewroman", kSerif},
    {U"terminal", kMono},     {U"fixedsys", kMono},       {U"courier", kMono},
    {U"couriernew", kMono},   {U"lucidaconsole", kMono},  {U"consolas", kMono},
};

// Folds a face name for the alias table: full-width Latin letters and
// digits to ASCII, ASCII to lower case, spaces of both widths dropped.
std::u32string foldName(const std::u32string& name) {
  std::u32string out;
  for (char32_t c : name) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    if (c == U' ' || c == 0x3000) continue;
    if (c >= U'A' && c <= U'Z') c += 32;
    out.push_back(c);
  }
  return out;
}

const char* genericFamily(BYTE pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "serif";
    case FF_SWISS: return "sans-serif";
    case FF_MODERN: return "monospace";
    case FF_SCRIPT: return "cursive";
    case FF_DECORATIVE: return "fantasy";
    default: return nullptr;
  }
}

int requestedWeight(const LOGFONTA& lf) {
  return lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
}

// The face name, at most the field's 32 bytes, decoded from the character
// set's code page.
std::u32string faceName(const LOGFONTA& lf) {
  const size_t n = strnlen(lf.lfFaceName, LF_FACESIZE);
  return decodeText(lf.lfFaceName, n, codePageOfCharset(lf.lfCharSet));
}

// What both searches ask of a face besides its name or characters: the
// character set's language, weight, slant (and, for the face itself, fixed
// pitch), as a scalable outline; then fontconfig's own substitutions.
void addStyle(FcPattern* pattern, const LOGFONTA& lf, bool withSpacing) {
  if (const char* language = languageOfCharset(lf.lfCharSet))
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(requestedWeight(lf)));
  FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (withSpacing && (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
}

FaceChoice chooseFace(const LOGFONTA& lf) {
  FcPattern* pattern = FcPatternCreate();
  const std::u32string name = faceName(lf);
  if (!name.empty()) {
    const std::string utf8 = toUtf8(name);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    const std::u32string folded = foldName(name);
    for (const Alias& alias : kAliases) {
      if (folded != alias.name) continue;
      for (const char* const* f = alias.families; *f; ++f)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(*f));
    }
  }
  // The generic family is bound weakly, so that the character set's
  // language outranks it: a Japanese font with an unknown face name finds a
  // Japanese font, not the first monospace one.
  if (const char* generic = genericFamily(lf.lfPitchAndFamily)) {
    FcValue value;
    value.type = FcTypeString;
    value.u.s = reinterpret_cast<const FcChar8*>(generic);
    FcPatternAddWeak(pattern, FC_FAMILY, value, FcTrue);
  }
  addStyle(pattern, lf, /*withSpacing=*/true);

  FaceChoice choice;
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      choice.file = reinterpret_cast<const char*>(file);
      choice.index = index;
      choice.found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return choice;
}

FT_Face loadFace(Engine& e, const FaceChoice& choice) {
  const auto key = std::make_pair(choice.file, choice.index);
  auto it = e.faces.find(key);
  if (it != e.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(e.library, choice.file.c_str(), choice.index, &face) != 0) face = nullptr;
  if (face && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)) {
    FT_Done_Face(face);
    face = nullptr;
  }
  e.faces.emplace(key, face);
  return face;
}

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

// Sizes a face for a description at an em of em x emX pixels, with the
// synthesis the face needs: a heavy weight on a lighter face grows each
// outline by about a 24th of the em (at least a pixel, in whole pixels so
// that advances stay whole); italic on an upright face is a shear.
bool setUpFace(RealFontImpl& impl, FT_Face face, double em, double emX, const LOGFONTA& lf) {
  impl.face = face;
  impl.em = em;
  impl.emX = emX;
  impl.description = lf;
  if (FT_New_Size(face, &impl.size) != 0) {
    impl.size = nullptr;
    return false;
  }
  FT_Activate_Size(impl.size);
  if (FT_Set_Char_Size(face, FT_F26Dot6(std::lround(emX * 64)), FT_F26Dot6(std::lround(em * 64)), 72, 72) !=
      0)
    return false;
  impl.symbol = lf.lfCharSet == SYMBOL_CHARSET;
  impl.antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int faceWeight = os2 && os2->version != 0xFFFF && os2->usWeightClass
                             ? os2->usWeightClass
                             : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
  if (requestedWeight(lf) >= FW_SEMIBOLD && faceWeight < FW_SEMIBOLD) {
    impl.emboldenPixels = std::max(1, int(std::lround(em / 24)));
    impl.embolden = FT_Pos(impl.emboldenPixels) * 64;
  }
  impl.oblique = lf.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  return true;
}

std::unique_ptr<RealFont> makeRealFont(const LOGFONTA& lf, FT_Face face) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int upem = face->units_per_EM;
  // The cell of a face is its Windows ascent and descent where it has them.
  const bool winMetrics = os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent);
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
    const double average =
        os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2.0;
    emX = std::clamp(std::fabs(double(lf.lfWidth)) * upem / average, 1.0, double(kMaxEmPixels));
  }

  auto font = std::make_unique<RealFont>();
  font->impl = std::make_unique<RealFontImpl>();
  RealFontImpl& impl = *font->impl;
  if (!setUpFace(impl, face, em, emX, lf)) return nullptr;

  font->ascent = toPixels(winAscent, em, upem);
  font->descent = height > 0 ? std::max(0, int(height) - font->ascent) : toPixels(winDescent, em, upem);
  font->internalLeading = std::max(0, font->ascent + font->descent - int(std::lround(em)));
  font->averageWidth = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0
                           ? toPixels(os2->xAvgCharWidth, emX, upem)
                           : int(std::lround(emX / 2));
  font->maxWidth = toPixels(face->max_advance_width, emX, upem);
  font->fixedPitch = FT_IS_FIXED_WIDTH(face) || (lf.lfPitchAndFamily & 3) == FIXED_PITCH;
  font->codePage = codePageOfCharset(lf.lfCharSet);
  font->weight = requestedWeight(lf);
  font->overhang = impl.emboldenPixels;
  font->italic = lf.lfItalic != 0;

  // Underline from the face's own position and thickness, kept inside the
  // cell; strike-out from the OS/2 table, or at a quarter of the em.
  font->underlineThickness = std::max(1, toPixels(face->underline_thickness, em, upem));
  const int underlineCentre = toPixels(-face->underline_position, em, upem);
  font->underlineTop = std::clamp(underlineCentre - font->underlineThickness / 2, 0,
                                  std::max(0, font->descent - font->underlineThickness));
  const bool os2Strike = os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0;
  font->strikeThickness =
      std::max(1, os2Strike ? toPixels(os2->yStrikeoutSize, em, upem) : font->underlineThickness);
  const int strikeCentre = os2Strike ? toPixels(os2->yStrikeoutPosition, em, upem) : int(std::lround(em / 4));
  font->strikeTop = -strikeCentre - font->strikeThickness / 2;
  return font;
}

// An installed face with the character, for a font whose own face lacks
// it: the character set's language and the style count, as in chooseFace.
FaceChoice chooseFallback(const LOGFONTA& lf, char32_t codePoint) {
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, codePoint);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  addStyle(pattern, lf, /*withSpacing=*/false);
  FaceChoice choice;
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    FcCharSet* has = nullptr;
    int index = 0;
    // The best match may still lack the character; then there is none.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, codePoint)) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      choice = {reinterpret_cast<const char*>(file), index, true};
    }
    FcPatternDestroy(match);
  }
  FcCharSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return choice;
}

// The font's fallback at its own size for a character its face lacks, or
// null when no installed face has it.
RealFontImpl* fallbackFor(RealFontImpl& impl, char32_t codePoint) {
  Engine& e = engine();
  const LOGFONTA& lf = impl.description;
  std::string key(reinterpret_cast<const char*>(&codePoint), sizeof codePoint);
  key.append(reinterpret_cast<const char*>(&lf.lfWeight), sizeof lf.lfWeight);
  key.push_back(char(lf.lfItalic != 0));
  key.push_back(char(lf.lfCharSet));
  auto choice = e.fallbackChoices.find(key);
  if (choice == e.fallbackChoices.end()) {
    if (e.fallbackChoices.size() >= kMaxGlyphsPerFont) e.fallbackChoices.clear();
    choice = e.fallbackChoices.emplace(key, chooseFallback(lf, codePoint)).first;
  }
  FT_Face face = choice->second.found ? loadFace(e, choice->second) : nullptr;
  if (!face || face == impl.face || FT_Get_Char_Index(face, codePoint) == 0) return nullptr;
  auto [slot, made] = impl.fallbacks.try_emplace(face);
  if (made) {
    slot->second = std::make_unique<RealFontImpl>();
    if (!setUpFace(*slot->second, face, impl.em, impl.emX, lf)) slot->second.reset();
  }
  return slot->second.get();
}

}  // namespace

RealFont* realiseFont(const LOGFONTA& lf) {
  Engine& e = engine();
  if (!e.ready) return nullptr;
  const std::string key = fieldBytes(lf, true);
  auto it = e.fonts.find(key);
  if (it != e.fonts.end()) return it->second.get();

  const std::string faceKey = fieldBytes(lf, false);
  auto choice = e.choices.find(faceKey);
  if (choice == e.choices.end()) {
    if (e.choices.size() >= kMaxRealFonts) e.choices.clear();
    choice = e.choices.emplace(faceKey, chooseFace(lf)).first;
  }
  FT_Face face = choice->second.found ? loadFace(e, choice->second) : nullptr;
  if (!face) return nullptr;
  std::unique_ptr<RealFont> font = makeRealFont(lf, face);
  if (!font) return nullptr;
  if (e.fonts.size() >= kMaxRealFonts) {
    e.fonts.clear();
    e.glyphBytes = 0;
  }
  return e.fonts.emplace(key, std::move(font)).first->second.get();
}

const GlyphImage* glyphImage(RealFont& font, char32_t codePoint) {
  RealFontImpl& impl = *font.impl;
  auto it = impl.glyphs.find(codePoint);
  if (it != impl.glyphs.end()) return &it->second;
  Engine& e = engine();
  if (impl.glyphs.size() >= kMaxGlyphsPerFont) {
    e.glyphBytes -= impl.glyphBytes;
    impl.glyphs.clear();
    impl.glyphBytes = 0;
  }

  RealFontImpl* source = &impl;
  FT_UInt index = FT_Get_Char_Index(impl.face, codePoint);
  // Symbol fonts keep their glyphs in the private area at U+F000.
  if (index == 0 && impl.symbol && codePoint < 0x100)
    index = FT_Get_Char_Index(impl.face, 0xF000 + codePoint);
  // A printable character the face lacks comes from another face that has
  // it; failing that, the face's missing-glyph image is drawn.
  if (index == 0 && codePoint >= 0x20 && !impl.symbol) {
    if (RealFontImpl* fallback = fallbackFor(impl, codePoint)) {
      source = fallback;
      index = FT_Get_Char_Index(fallback->face, codePoint);
    }
  }
  FT_Face face = source->face;
  FT_Activate_Size(source->size);
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (impl.antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face, index, flags) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (source->embolden) FT_Outline_Embolden(&slot->outline, source->embolden);
    if (source->oblique) {
      // x' = x + 0.2126 y: a slant of about 12 degrees about the baseline.
      FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  if (FT_Render_Glyph(slot, impl.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
    return nullptr;

  GlyphImage g;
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
  const size_t bytes = g.coverage.size() + sizeof(GlyphImage) + 32;  // the image and its map node
  if (e.glyphBytes + bytes > kMaxGlyphBytes) {
    for (auto& [key, other] : e.fonts) {
      other->impl->glyphs.clear();
      other->impl->glyphBytes = 0;
    }
    e.glyphBytes = 0;
  }
  impl.glyphBytes += bytes;
  e.glyphBytes += bytes;
  return &impl.glyphs.emplace(codePoint, std::move(g)).first->second;
}

}  // namespace portgdi

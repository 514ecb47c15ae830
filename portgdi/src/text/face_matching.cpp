#include "face_matching.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "code_page.h"

namespace portgdi {

namespace {

// Started once, and shut down at exit: fontconfig keeps blocks of its
// configuration only it can free, and nothing here holds its objects past a
// call.
bool fontconfigReady() {
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ready;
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

}  // namespace

int requestedWeight(const LOGFONTA& lf) {
  return lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
}

FaceChoice chooseFace(const LOGFONTA& lf) {
  FaceChoice choice;
  if (!fontconfigReady()) return choice;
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

FaceChoice chooseFallback(const LOGFONTA& lf, char32_t codePoint) {
  FaceChoice choice;
  if (!fontconfigReady()) return choice;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, codePoint);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  addStyle(pattern, lf, /*withSpacing=*/false);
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

}  // namespace portgdi

// A first, small approximation of the line breaking and grapheme rules: a
// mandatory break after a line feed and after a carriage return that no
// line feed follows; a break allowed after a run of spaces and between two
// Japanese or Chinese characters, except before the closing marks that no
// Japanese line may begin with and after the opening brackets that none may
// end with; a cluster boundary before every code point but combining
// diacritics, variation selectors, the zero-width joiner and the code point
// that follows a joiner. It gives the full algorithms' answer for text of
// words and spaces, Japanese prose with its common punctuation, and line
// feeds; the full tables replace it.
#include "text/line_breaks.h"

#include <algorithm>
#include <iterator>

namespace zentil {

namespace {

constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kSpace = 0x20;
constexpr char32_t kZeroWidthJoiner = 0x200D;

// Kana, CJK punctuation, ideographs and full-width forms.
bool isCjk(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// ぁぃぅぇぉっゃゅょゎゕゖ, ァィゥェォッャュョヮヵヶ and the small katakana
// extensions ㇰ to ㇿ.
bool isSmallKana(char32_t c) {
  static constexpr char32_t kSmall[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
                                        0x3087, 0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
                                        0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6};
  return std::find(std::begin(kSmall), std::end(kSmall), c) != std::end(kSmall) ||
         (c >= 0x31F0 && c <= 0x31FF);
}

// 。、」』）・ー and the small kana: no line begins with them.
bool mayNotBeginLine(char32_t c) {
  switch (c) {
    case 0x3002:
    case 0x3001:
    case 0x300D:
    case 0x300F:
    case 0xFF09:
    case 0x30FB:
    case 0x30FC: return true;
    default: return isSmallKana(c);
  }
}

// 「『（: no line ends with them.
bool mayNotEndLine(char32_t c) { return c == 0x300C || c == 0x300E || c == 0xFF08; }

}  // namespace

std::vector<LineBreak> findLineBreaks(std::span<const char32_t> text) {
  const size_t n = text.size();
  std::vector<LineBreak> breaks(n + 1, LineBreak::kNone);
  for (size_t i = 1; i < n; ++i) {
    const char32_t before = text[i - 1], after = text[i];
    if (before == kLineFeed || (before == kCarriageReturn && after != kLineFeed)) {
      breaks[i] = LineBreak::kMandatory;
    } else if (after == kLineFeed || after == kCarriageReturn) {
      breaks[i] = LineBreak::kNone;
    } else if (before == kSpace) {
      if (after != kSpace) breaks[i] = LineBreak::kAllowed;
    } else if (isCjk(before) && isCjk(after) && !mayNotBeginLine(after) && !mayNotEndLine(before)) {
      breaks[i] = LineBreak::kAllowed;
    }
  }
  breaks[n] = LineBreak::kMandatory;
  return breaks;
}

std::vector<LineBreak> findJapaneseLineBreaks(std::span<const char32_t> text) { return findLineBreaks(text); }

std::vector<uint8_t> findGraphemeBoundaries(std::span<const char32_t> text) {
  const size_t n = text.size();
  std::vector<uint8_t> starts(n + 1, 1);
  for (size_t i = 1; i < n; ++i) {
    const char32_t c = text[i];
    const bool extends = (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE00 && c <= 0xFE0F) ||
                         c == kZeroWidthJoiner || text[i - 1] == kZeroWidthJoiner;
    starts[i] = extends ? 0 : 1;
  }
  return starts;
}

}  // namespace zentil

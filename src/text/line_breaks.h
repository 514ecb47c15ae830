// Where lines may end and where characters begin: the break opportunities
// and grapheme cluster boundaries that the text box lays its lines out by.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace zentil {

// What may happen between two code points of a text.
enum class LineBreak : uint8_t {
  kNone,       // the line may not end here
  kAllowed,    // the line may end here
  kMandatory,  // the line must end here (after a line feed, CR LF, and the like)
};

// The break opportunities of text by the Unicode line breaking algorithm
// (UAX #14, its default rules, as its conformance cases expect).
// Result: text.size() + 1 entries; entry i is the opportunity before text[i]
// (between text[i - 1] and text[i]); entry 0 is kNone and entry
// text.size() is kMandatory (the end of the text always ends a line).
std::vector<LineBreak> findLineBreaks(std::span<const char32_t> text);

// findLineBreaks with the Japanese line rules on top: no line begins with a
// closing bracket, 。、・ー and the like, a small kana or an iteration mark,
// and none ends with an opening bracket. Same shape of result.
std::vector<LineBreak> findJapaneseLineBreaks(std::span<const char32_t> text);

// Extended grapheme cluster boundaries (UAX #29): text.size() + 1 entries,
// entry i is 1 when a cluster begins at text[i] (entry text.size() is 1,
// entry 0 is 1 for a non-empty text), 0 otherwise.
std::vector<uint8_t> findGraphemeBoundaries(std::span<const char32_t> text);

}  // namespace zentil

// The lines of a text box: UTF-8 decoded to code points that remember their
// bytes, then filled greedily into lines over the break opportunities.
// Widths come from the caller (the platform's advances), so the layout
// itself is plain arithmetic, the same for measuring and drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "text/line_breaks.h"

namespace zentil {

// UTF-8 decoded as utf8ToUtf16 (frame/utf8.h) decodes it, bad bytes and
// all, to code points: codePoints[i] began at byte byteOffsets[i];
// byteOffsets has one entry more, the text's length in bytes.
struct DecodedText {
  std::u32string codePoints;
  std::vector<size_t> byteOffsets;
};
DecodedText decodeUtf8(const char* text, size_t n);

// Code points that end a line wherever they stand: line feed, vertical tab,
// form feed, carriage return, NEL, line and paragraph separators. They are
// not drawn and take no width.
bool isLineEnd(char32_t c);

// Spaces that a line may end with without their width counting against the
// box (the ASCII space and the ideographic space), and line ends.
bool isTrailingSpace(char32_t c);

// One line: code points [begin, end) are drawn, [end, next) are the spaces
// and line end it finished with; the next line begins at next.
struct LayoutLine {
  size_t begin = 0, end = 0, next = 0;
  int64_t width = 0;  // the advances of [begin, end)
};

// Fills the text into lines of at most maxWidth (0 or less: no limit but
// the line ends), stopping after maxLines lines. advances[i] is the width of
// text[i]; breaks and clusters are findJapaneseLineBreaks's and
// findGraphemeBoundaries's answers for the text. A line ends at the last
// break opportunity before the first code point that would take it past
// maxWidth (trailing spaces never do); a line with no opportunity ends
// before that code point's cluster; a line holds at least one cluster, so
// every line moves on. The characters that may not begin a line (。、 and the
// like) carry no opportunity before them, so the character before them moves
// down with them. The lines cover the text in order: each begins where the
// one before ended (its next), the first at 0, and the last ends at the text's
// length unless maxLines stopped the layout earlier. Empty text has no lines;
// a line end at the very end of the text starts no empty line after it.
// Linear in the length of the text laid out.
std::vector<LayoutLine> layOutLines(std::span<const char32_t> text, std::span<const int32_t> advances,
                                    std::span<const LineBreak> breaks, std::span<const uint8_t> clusters,
                                    int64_t maxWidth, size_t maxLines);

}  // namespace zentil

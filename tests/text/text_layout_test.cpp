// The text box's layout inside the library: UTF-8 decoding with byte
// offsets, the break opportunities it relies on, greedy line filling over
// fixed advances, and the outline's widening of coverage.
#include "text/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/utf8.h"
#include "test_support.h"
#include "text/line_breaks.h"
#include "text/outline.h"

namespace zentil {
namespace {

std::u32string codePointsOf(const char* utf8) { return decodeUtf8(utf8, std::strlen(utf8)).codePoints; }

TEST(DecodeUtf8, GivesUtf8ToUtf16sCharactersForAnyBytes) {
  zt::Rng rng(24);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(size_t(rng.range(0, 12)), '\0');
    for (char& b : bytes) {
      const uint32_t pick = rng.next() % 4;
      b = char(pick == 0 ? 0x80 + rng.next() % 0x40 : pick == 1 ? 0xC0 + rng.next() % 0x40 : rng.next());
    }
    const DecodedText d = decodeUtf8(bytes.data(), bytes.size());
    std::u16string wide;
    for (char32_t c : d.codePoints) {
      if (c < 0x10000) {
        wide.push_back(char16_t(c));
      } else {
        wide.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        wide.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
      }
    }
    ASSERT_EQ(wide, utf8ToUtf16(bytes.data(), bytes.size())) << "round " << round;
    ASSERT_EQ(d.byteOffsets.size(), d.codePoints.size() + 1);
    ASSERT_EQ(d.byteOffsets.back(), bytes.size());
    ASSERT_TRUE(std::is_sorted(d.byteOffsets.begin(), d.byteOffsets.end()));
  }
}

TEST(DecodeUtf8, MapsEachCharacterToItsFirstByte) {
  struct Case {
    const char* bytes;
    std::vector<size_t> offsets;
  };
  const Case cases[] = {
      {"a\xE6\x97\xA5"
       "b",
       {0, 1, 4, 5}},
      {"\xE2\x82"
       "a",
       {0, 2, 3}},                       // one U+FFFD for the cut character
      {"\xC0\x80", {0, 1, 2}},           // two for an overlong form
      {"\xF0\x9F\x98\x80!", {0, 4, 5}},  // a character beyond the BMP
      {"", {0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeUtf8(c.bytes, std::strlen(c.bytes)).byteOffsets, c.offsets) << c.bytes;
  }
}

// Japanese line rules that hold under any implementation of the interface:
// no opportunity before the characters that may not begin a line, none
// after those that may not end one, and one between ordinary kana and
// ideographs.
TEST(JapaneseLineBreaks, KeepClosingMarksAndSmallKanaOffTheLineStart) {
  struct Case {
    const char* text;
    size_t before;  // code point index of the position
    LineBreak want;
  };
  const Case cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC", 1, LineBreak::kAllowed},  // 日|本
      {"\xE3\x81\x82\xE3\x80\x82", 1, LineBreak::kNone},     // あ|。
      {"\xE3\x81\x82\xE3\x80\x81", 1, LineBreak::kNone},     // あ|、
      {"\xE3\x81\x82\xE3\x80\x8D", 1, LineBreak::kNone},     // あ|」
      {"\xE3\x81\x8D\xE3\x82\x83", 1, LineBreak::kNone},     // き|ゃ
      {"\xE3\x82\xAD\xE3\x83\xA3", 1, LineBreak::kNone},     // キ|ャ
      {"\xE3\x81\x82\xE3\x83\xBC", 1, LineBreak::kNone},     // あ|ー
      {"\xE3\x80\x8C\xE3\x81\x82", 1, LineBreak::kNone},     // 「|あ
      {"\xE3\x81\x82\xE3\x80\x8C", 1, LineBreak::kAllowed},  // あ|「
      {"\xE3\x80\x82\xE3\x81\x82", 1, LineBreak::kAllowed},  // 。|あ
      {"ab cd", 3, LineBreak::kAllowed},
      {"ab cd", 1, LineBreak::kNone},
      {"ab cd", 2, LineBreak::kNone},  // not before the space
      {"a\nb", 2, LineBreak::kMandatory},
      {"a\r\nb", 2, LineBreak::kNone},
      {"a\r\nb", 3, LineBreak::kMandatory},
  };
  for (const Case& c : cases) {
    const std::u32string text = codePointsOf(c.text);
    const std::vector<LineBreak> breaks = findJapaneseLineBreaks(text);
    ASSERT_EQ(breaks.size(), text.size() + 1);
    EXPECT_EQ(breaks.front(), LineBreak::kNone) << c.text;
    EXPECT_EQ(breaks.back(), LineBreak::kMandatory) << c.text;
    EXPECT_EQ(breaks[c.before], c.want) << c.text << " at " << c.before;
  }
}

// The lines of text at fixed advances (10 pixels a character, 0 for
// combining marks and line ends), as "begin-end-next" triples.
std::string linesOf(const char* utf8, int64_t maxWidth, size_t maxLines = SIZE_MAX) {
  const std::u32string text = codePointsOf(utf8);
  std::vector<int32_t> advances;
  for (char32_t c : text) advances.push_back((c >= 0x300 && c <= 0x36F) || isLineEnd(c) ? 0 : 10);
  const std::vector<LineBreak> breaks = findJapaneseLineBreaks(text);
  const std::vector<uint8_t> clusters = findGraphemeBoundaries(text);
  std::string out;
  int64_t covered = 0;
  for (const LayoutLine& line : layOutLines(text, advances, breaks, clusters, maxWidth, maxLines)) {
    EXPECT_EQ(line.begin, size_t(covered)) << utf8;
    EXPECT_EQ(line.width, int64_t(10) * int64_t(line.end - line.begin) -
                              10 * std::count_if(text.begin() + line.begin, text.begin() + line.end,
                                                 [](char32_t c) { return c >= 0x300 && c <= 0x36F; }));
    covered = line.next;
    if (!out.empty()) out += " ";
    out += std::to_string(line.begin) + "-" + std::to_string(line.end) + "-" + std::to_string(line.next);
  }
  return out;
}

TEST(LayOutLines, FillsLinesGreedilyOverTheOpportunities) {
  struct Case {
    const char* text;
    int64_t maxWidth;
    const char* want;
  };
  const Case cases[] = {
      {"hello world", 60, "0-5-6 6-11-11"},
      {"hello world", 110, "0-11-11"},
      {"hello world", 0, "0-11-11"},          // no limit
      {"hello  world", 50, "0-5-7 7-12-12"},  // the spaces hang past the edge
      {"abc   def", 30, "0-3-6 6-9-9"},
      {"one two three", 75, "0-7-8 8-13-13"},
      {"a\nb", 100, "0-1-2 2-3-3"},
      {"a\r\nb", 100, "0-1-3 3-4-4"},
      {"a\n", 100, "0-1-2"},  // no empty line after a final line end
      {"a\n\nb", 100, "0-1-2 2-2-3 3-4-4"},
      {"abcdefghij", 35, "0-3-3 3-6-6 6-9-9 9-10-10"},  // a word wider than the box
      {"ab abcdefgh", 50, "0-2-3 3-8-8 8-11-11"},
      {"abc", 5, "0-1-1 1-2-2 2-3-3"},  // a box narrower than a character
      {"   abc", 40, "0-4-4 4-6-6"},    // leading spaces count
      {"e\xCC\x81"
       "e\xCC\x81"
       "e\xCC\x81",
       15, "0-2-2 2-4-4 4-6-6"},  // clusters kept whole
      {"e\xCC\x81"
       "e\xCC\x81",
       5, "0-2-2 2-4-4"},
      // 日本語です。 five wide: 。 may not begin a line, so す moves down with it.
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82", 50, "0-4-4 4-6-6"},
      // あいう「えお」 four wide: 「 may not end a line, so it moves down.
      {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x80\x8C\xE3\x81\x88\xE3\x81\x8A\xE3\x80\x8D", 40,
       "0-3-3 3-7-7"},
      {"", 100, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(linesOf(c.text, c.maxWidth), c.want) << c.text << " at " << c.maxWidth;
}

TEST(LayOutLines, StopsAfterMaxLines) {
  EXPECT_EQ(linesOf("aa bb cc dd", 20, 2), "0-2-3 3-5-6");
  EXPECT_EQ(linesOf("aa bb cc dd", 20, 1), "0-2-3");
}

// The disc dilation against its definition, every pixel.
std::vector<uint8_t> dilatedByDefinition(const std::vector<uint8_t>& in, int w, int h, int r) {
  std::vector<uint8_t> out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t m = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          if (dx * dx + dy * dy > r * r || x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h) continue;
          m = std::max(m, in[size_t(y + dy) * w + x + dx]);
        }
      out[size_t(y) * w + x] = m;
    }
  return out;
}

TEST(DilateCoverage, TakesTheGreatestCoverageWithinTheDisc) {
  zt::Rng rng(5);
  for (int round = 0; round < 120; ++round) {
    const int w = rng.range(1, 23), h = rng.range(1, 17),
              r = round < 100 ? rng.range(0, 7) : rng.range(8, 30);
    std::vector<uint8_t> in(size_t(w) * h);
    for (uint8_t& c : in) c = rng.next() % 6 == 0 ? rng.biasedByte() : 0;
    std::vector<uint8_t> out(in.size(), 0xAB);
    dilateCoverage(in.data(), out.data(), w, h, r);
    ASSERT_EQ(out, dilatedByDefinition(in, w, h, r))
        << "round " << round << " " << w << "x" << h << " r " << r;
  }
}

}  // namespace
}  // namespace zentil

// Extended grapheme clusters: every case of the Unicode conformance file, a
// few clusters a text box meets, and the shape of the result on long random
// texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "break_test_text.h"
#include "text/line_breaks.h"

namespace {

using zentil::findGraphemeBoundaries;

// The span only borrows the string's storage, so the string must outlive every use of it; the
// callers below pass named strings or table entries, not temporaries.
std::span<const char32_t> spanOf(const std::u32string& s) { return {s.data(), s.size()}; }

TEST(GraphemeBoundaries, EveryConformanceCasePasses) {
  const std::string path = std::string(ZENTIL_TEST_UNICODE_DIR) + "/auxiliary/GraphemeBreakTest.txt";
  const std::vector<zt::ConformanceCase> cases = zt::readConformanceCases(path);
  // An unreadable file gives an empty list, and the loop below would then pass without checking a
  // single case.
  ASSERT_GT(cases.size(), 500u) << "cannot read " << path;
  int failures = 0;
  for (const zt::ConformanceCase& c : cases) {
    // A text of n code points has n + 1 positions, both ends included, so a line with a mark too
    // few or too many stops the test here.
    ASSERT_EQ(c.breaks.size(), c.text.size() + 1) << "line " << c.line;
    const std::vector<uint8_t> got = findGraphemeBoundaries(spanOf(c.text));
    ASSERT_EQ(got.size(), c.text.size() + 1);
    std::vector<bool> gotBreaks(got.begin(), got.end());
    // The count goes up only on a mismatch. The first 20 are printed, and the rest show only in
    // the total checked after the loop.
    if (gotBreaks != c.breaks && ++failures <= 20) ADD_FAILURE() << "line " << c.line << ": " << c.source;
  }
  EXPECT_EQ(failures, 0) << "of " << cases.size() << " cases";
}

TEST(GraphemeBoundaries, TableOfClusters) {
  struct Case {
    std::u32string text;
    std::vector<uint8_t> want;
    const char* what;
  };
  // Entry i of want is the position before code point i, and the last entry is the end. Three flag
  // indicators give 1, 0, 1, 1: the first two pair up and the third stands alone. The empty text
  // has one position, both start and end.
  const Case cases[] = {
      {U"", {1}, "empty"},
      {U"ab", {1, 1, 1}, "letters"},
      {U"e\u0301x", {1, 0, 1, 1}, "a letter and its accent"},
      {U"か\u3099", {1, 0, 1}, "kana and a combining voiced mark"},
      {U"\r\n\n", {1, 0, 1, 1}, "CR LF is one cluster, LF another"},
      {U"\U0001F1EF\U0001F1F5\U0001F1FA", {1, 0, 1, 1}, "flags pair their indicators"},
      {U"\U0001F469\u200D\U0001F4BB!", {1, 0, 0, 1, 1}, "an emoji joined by ZWJ"},
      {U"\U0001F44D\U0001F3FD", {1, 0, 1}, "an emoji and its skin tone"},
      {U"\u1100\u1161\u11A8", {1, 0, 0, 1}, "a Korean syllable of jamo"},
      {U"a\u200D\U0001F600", {1, 0, 1, 1}, "ZWJ after a letter joins no emoji"},
      {U"\u0308", {1, 1}, "a mark alone"},
  };
  for (const Case& c : cases) EXPECT_EQ(findGraphemeBoundaries(spanOf(c.text)), c.want) << c.what;
}

TEST(GraphemeBoundaries, LongTextsGiveResultsOfTheirShape) {
  // The last two texts are single long runs: indicators, where a break depends on how many precede
  // it, and one emoji with 1048576 marks, all one cluster. Rescanning the run at each position
  // would take quadratic time.
  const std::u32string texts[] = {
      zt::textOfEveryKind(1 << 20, 11),
      std::u32string(1 << 20, U'\U0001F1E6'),
      U"\U0001F600" + std::u32string(1 << 20, U'\u0308'),
  };
  for (const std::u32string& text : texts) {
    const std::vector<uint8_t> b = findGraphemeBoundaries(spanOf(text));
    ASSERT_EQ(b.size(), text.size() + 1);
    EXPECT_EQ(b.front(), 1);
    EXPECT_EQ(b.back(), 1);
    // The conformance test compares entries as bools, so a stray 2 would pass there; here each
    // must be exactly 0 or 1.
    for (uint8_t v : b) ASSERT_LE(v, 1);
  }
}

// A line must end where the text says so, and that is always between two
// clusters.
TEST(GraphemeBoundaries, MandatoryLineBreaksFallBetweenClusters) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const std::u32string text = zt::textOfEveryKind(4000, seed);
    const std::vector<uint8_t> clusters = findGraphemeBoundaries(spanOf(text));
    const std::vector<zentil::LineBreak> lines = zentil::findLineBreaks(spanOf(text));
    for (size_t i = 0; i < text.size(); ++i) {
      // Both results are read at the same index. Between CR and LF clusters holds 0, so a
      // mandatory break reported there would fail.
      if (lines[i] == zentil::LineBreak::kMandatory) {
        ASSERT_EQ(clusters[i], 1) << seed << " " << i;
      }
    }
  }
}

}  // namespace

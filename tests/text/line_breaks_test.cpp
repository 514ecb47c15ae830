// Line breaking: every case of the Unicode conformance file, the mandatory
// breaks, the Japanese line rules as a table of sentences, the shape of the
// result on long random texts, and reading nothing past the span.
#include "text/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "break_test_text.h"

namespace {

using zentil::findJapaneseLineBreaks;
using zentil::findLineBreaks;
using zentil::LineBreak;

std::span<const char32_t> spanOf(const std::u32string& s) { return {s.data(), s.size()}; }

TEST(LineBreaks, EveryConformanceCasePasses) {
  const std::string path = std::string(ZENTIL_TEST_UNICODE_DIR) + "/auxiliary/LineBreakTest.txt";
  const std::vector<zt::ConformanceCase> cases = zt::readConformanceCases(path);
  ASSERT_GT(cases.size(), 7000u) << "cannot read " << path;
  int failures = 0;
  for (const zt::ConformanceCase& c : cases) {
    ASSERT_EQ(c.breaks.size(), c.text.size() + 1) << "line " << c.line;
    const std::vector<LineBreak> got = findLineBreaks(spanOf(c.text));
    ASSERT_EQ(got.size(), c.text.size() + 1);
    std::vector<bool> gotBreaks;
    for (LineBreak b : got) gotBreaks.push_back(b != LineBreak::kNone);
    if (gotBreaks != c.breaks && ++failures <= 20) {
      std::string marks;
      for (bool b : gotBreaks) marks += b ? " /" : " x";
      ADD_FAILURE() << "line " << c.line << ": " << c.source << "\n got:" << marks;
    }
  }
  EXPECT_EQ(failures, 0) << "of " << cases.size() << " cases";
}

// The conformance file tells a break from none; which breaks a line must
// take is this table's.
TEST(LineBreaks, HardBreaksAreMandatoryAndNothingElseIs) {
  struct Case {
    std::u32string text;
    std::vector<LineBreak> want;
  };
  constexpr LineBreak N = LineBreak::kNone, A = LineBreak::kAllowed, M = LineBreak::kMandatory;
  const Case cases[] = {
      {U"", {M}},
      {U"a", {N, M}},
      {U"a b", {N, N, A, M}},
      {U"a\nb", {N, N, M, M}},
      {U"a\r\nb", {N, N, N, M, M}},
      {U"a\rb", {N, N, M, M}},
      {U"\n\n", {N, M, M}},
      {U"a\u000Bb", {N, N, M, M}},      // line tabulation
      {U"a\u000Cb", {N, N, M, M}},      // form feed
      {U"a\u0085b", {N, N, M, M}},      // next line
      {U"a\u2028b", {N, N, M, M}},      // line separator
      {U"a\u2029b", {N, N, M, M}},      // paragraph separator
      {U"a  \nb", {N, N, N, N, M, M}},  // spaces before a line feed stay on its line
      {U"a\n\u0308", {N, N, M, M}},     // a mark after a line feed begins the next line
      {U"\u200Bb", {N, A, M}},          // zero width space
      {U"a\u00ADb", {N, N, A, M}},      // soft hyphen
  };
  for (const Case& c : cases) {
    std::string where;
    for (char32_t ch : c.text) where += std::to_string(uint32_t(ch)) + " ";
    EXPECT_EQ(findLineBreaks(spanOf(c.text)), c.want) << where;
  }
}

// A case's expected breaks: '|' marks an allowed break; the position after
// a line feed is mandatory; the end is.
struct Marked {
  std::u32string text;
  std::vector<LineBreak> breaks;
};

Marked parseMarked(const std::string& utf8) {
  Marked m;
  m.breaks.push_back(LineBreak::kNone);
  for (char32_t c : zt::codePoints(utf8)) {
    if (c == U'|') {
      m.breaks.back() = LineBreak::kAllowed;
      continue;
    }
    m.text.push_back(c);
    m.breaks.push_back(c == U'\n' ? LineBreak::kMandatory : LineBreak::kNone);
  }
  m.breaks.back() = LineBreak::kMandatory;
  return m;
}

// Sentences as a dialogue window shows them, with every place a line may
// end. No line begins with 。、」）！？・ー, a small kana or an iteration
// mark; none ends with 「（.
TEST(JapaneseLineBreaks, TableOfSentences) {
  const char* cases[] = {
      "「こ|ん|に|ち|は。」|と|言っ|た。",
      "「Hello」|と|言っ|た。",
      "RPG|の|世|界|へ|よ|う|こ|そ！",
      "HP|が|100|回|復|し|た。",
      "ゲー|ム|を|セー|ブ|し|ま|す|か？",
      "ちょっ|と|待っ|て……",
      "「あ|あ、|そ|う|だ」",
      "Press |A|ボ|タ|ン|を|押|し|て|く|だ|さ|い。",
      "（ね|こ）|が|い|る。",
      "『勇|者』|の|剣|は|ど|こ？",
      "ニュー・|ヨー|ク|へ",
      "い|すゞ|と|人々|と|学|問|の|すゝ|め",
      "ファ|イ|ア|ボー|ル！|ア|イ|ス|ス|トー|ム！",
      "は|い。\nい|い|え。",
      "は|い。\r\nい|い|え。",
      "Yes, |I |will. |「OK」",
      // Spaces do not open a break before a character that cannot begin a
      // line, and a zero width space neither before one nor after 「.
      "ス|コ|ア ：|100",
      "OK ・ |次|へ",
      "「\u200Bあ|い」",
      "あ\u200B」|い",
      "待っ|て ー|ね",
      // 〱 (a vertical repeat mark) and marks after 「.
      "い|ろ〱|と",
      "「\u3099あ」",
  };
  for (const char* text : cases) {
    const Marked m = parseMarked(text);
    EXPECT_EQ(findJapaneseLineBreaks(spanOf(m.text)), m.breaks) << text;
  }
}

// The Japanese rules only take breaks away: a mandatory break stays, and
// every break they leave, the default rules have too.
TEST(JapaneseLineBreaks, OnlyTakeAllowedBreaksAway) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const std::u32string text = zt::textOfEveryKind(2000, seed);
    const std::vector<LineBreak> base = findLineBreaks(spanOf(text));
    const std::vector<LineBreak> japanese = findJapaneseLineBreaks(spanOf(text));
    ASSERT_EQ(japanese.size(), base.size());
    for (size_t i = 0; i < base.size(); ++i) {
      if (base[i] != LineBreak::kAllowed) {
        ASSERT_EQ(japanese[i], base[i]) << seed << " " << i;
      }
    }
  }
}

// A megabyte of code points of every kind: the result has its shape, and
// the call finishes (quadratic work would not within the test's time).
TEST(LineBreaks, LongTextsGiveResultsOfTheirShape) {
  const std::u32string text = zt::textOfEveryKind(1 << 20, 7);
  for (const auto& breaks : {findLineBreaks(spanOf(text)), findJapaneseLineBreaks(spanOf(text))}) {
    ASSERT_EQ(breaks.size(), text.size() + 1);
    EXPECT_EQ(breaks.front(), LineBreak::kNone);
    EXPECT_EQ(breaks.back(), LineBreak::kMandatory);
  }
  // Runs that make a rule look far back or ahead: marks after an opening
  // parenthesis after a currency sign, spaces after an opening bracket,
  // zero width spaces and marks in turn, regional indicators.
  const std::u32string runs[] = {
      U"$(" + std::u32string(1 << 20, U'\u0308') + U"1",
      U"(" + std::u32string(1 << 20, U' ') + U"a",
      [] {
        std::u32string s = U"「";
        for (int i = 0; i < (1 << 19); ++i) s += U"\u200B\u0308";
        return s;
      }(),
      std::u32string(1 << 20, U'\U0001F1E6'),
  };
  for (const std::u32string& run : runs) {
    for (const auto& breaks : {findLineBreaks(spanOf(run)), findJapaneseLineBreaks(spanOf(run))}) {
      ASSERT_EQ(breaks.size(), run.size() + 1);
      EXPECT_EQ(breaks.back(), LineBreak::kMandatory);
    }
  }
}

// Whether $( may break depends on a digit after it: one just past the end
// of the span must not count.
TEST(LineBreaks, ReadNothingPastTheSpan) {
  const std::u32string whole = U"$(1";
  const std::span<const char32_t> part(whole.data(), 2);
  EXPECT_EQ(findLineBreaks(spanOf(whole)), (std::vector<LineBreak>{LineBreak::kNone, LineBreak::kNone,
                                                                   LineBreak::kNone, LineBreak::kMandatory}));
  EXPECT_EQ(findLineBreaks(part),
            (std::vector<LineBreak>{LineBreak::kNone, LineBreak::kAllowed, LineBreak::kMandatory}));
  const std::u32string marks = U"$(\u0308\u03081";
  EXPECT_EQ(findLineBreaks(std::span<const char32_t>(marks.data(), 4))[1], LineBreak::kAllowed);
  EXPECT_EQ(findLineBreaks(spanOf(marks))[1], LineBreak::kNone);
}

}  // namespace

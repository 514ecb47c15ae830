// The library's UTF-8 decoding: well-formed text and every kind of bad
// sequence, each replaced as the Unicode standard recommends.
#include "frame/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8ToUtf16, DecodesAndReplaces) {
  const struct {
    const char* what;
    std::string in;
    std::u16string out;
  } cases[] = {
      {"ASCII", "abc", u"abc"},
      {"two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", u"\u00E9\u3042\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"a cut three-byte character is one replacement", "\xE2\x82z", u"\uFFFDz"},
      {"a cut character at the very end", "a\xF0\x9F\x98", u"a\uFFFD"},
      {"overlong NUL: two replacements", "\xC0\x80", u"\uFFFD\uFFFD"},
      {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bytes that never appear", "\xFE\xFF", u"\uFFFD\uFFFD"},
      {"a lead byte followed by ASCII", "\xC3(", u"\uFFFD("},
      {"an embedded NUL is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(zentil::utf8ToUtf16(c.in.data(), c.in.size()), c.out) << c.what;
}

TEST(Utf8ToUtf16, ReadsNothingPastTheGivenLength) {
  // The lead byte's continuation bytes lie past n: they must not be taken.
  const char text[] = "\xE3\x81\x82";
  EXPECT_EQ(zentil::utf8ToUtf16(text, 1), u"\uFFFD");
  EXPECT_EQ(zentil::utf8ToUtf16(nullptr), u"");
}

}  // namespace

// UTF-8 text and paths from the host, as the platform's wide-character calls
// take them. The conversion is the library's own, so that every target sees
// the same characters for the same bytes, bad ones included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zentil {

// UTF-16 of the first n bytes of UTF-8 text. A byte sequence that is no
// well-formed UTF-8 character (a stray continuation byte, a lead byte
// without all its continuation bytes, an overlong form, a surrogate, a code
// point above U+10FFFF) becomes one U+FFFD for each maximal part of a
// character it holds, as the Unicode standard recommends: "\xE2\x82" is
// one, "\xC0\x80" two, "\xFF" one. Nothing past the n bytes is read.
std::u16string utf8ToUtf16(const char* text, size_t n);

// The same for zero-terminated text; null reads as empty.
std::u16string utf8ToUtf16(const char* text);

// One character of the n bytes of UTF-8 at p, starting at byte i (< n): its
// code point, U+FFFD for a maximal part of a character that is not whole (as
// utf8ToUtf16 reads them), and the byte after it.
struct Utf8Character {
  char32_t codePoint;
  size_t next;
};
inline Utf8Character decodeUtf8At(const unsigned char* p, size_t i, size_t n) {
  constexpr char32_t kReplacement = 0xFFFD;
  const unsigned char lead = p[i];
  if (lead < 0x80) return {lead, i + 1};
  // The number of continuation bytes and the range the second byte must lie
  // in (Table 3-7 of the Unicode standard: this rules out overlong forms,
  // surrogates and code points above U+10FFFF at the second byte).
  int more;
  unsigned char low = 0x80, high = 0xBF;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacement, i + 1};  // a continuation byte or C0, C1, F5..FF
  }
  size_t j = i + 1;
  for (int k = 0; k < more; ++k, ++j) {
    const unsigned char lo = k == 0 ? low : 0x80, hi = k == 0 ? high : 0xBF;
    if (j >= n || p[j] < lo || p[j] > hi) return {kReplacement, j};  // the maximal part read so far
    cp = cp << 6 | (p[j] & 0x3F);
  }
  return {cp, j};
}

}  // namespace zentil

/*
 * Decodes UTF-8 through decodeUtf8At, one character at a time, and appends each as UTF-16.
 */
#include "frame/utf8.h"

#include <cstring>

namespace zentil {

namespace {

void appendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

std::u16string utf8ToUtf16(const char* text, size_t n) {
  std::u16string out;
  if (!text) return out;
  // Enough for any input: no character gives more units than it has bytes.
  out.reserve(n);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < n;) {
    const Utf8Character c = decodeUtf8At(p, i, n);
    appendCodePoint(out, c.codePoint);
    i = c.next;
  }
  return out;
}

std::u16string utf8ToUtf16(const char* text) { return utf8ToUtf16(text, text ? std::strlen(text) : 0); }

}  // namespace zentil

#include "frame/utf8.h"

#include <cstring>

namespace zentil {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void appendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

std::u16string utf8ToUtf16(const char* text, size_t n) {
  std::u16string out;
  if (!text) return out;
  out.reserve(n);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // The number of continuation bytes and the range the second byte must
    // lie in (Table 3-7 of the Unicode standard: this rules out overlong
    // forms, surrogates and code points above U+10FFFF at the second byte).
    int more;
    unsigned char low = 0x80, high = 0xBF;
    uint32_t cp;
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
      out.push_back(kReplacement);  // a continuation byte or C0, C1, F5..FF
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool whole = true;
    for (int k = 0; k < more; ++k, ++j) {
      const unsigned char lo = k == 0 ? low : 0x80, hi = k == 0 ? high : 0xBF;
      if (j >= n || p[j] < lo || p[j] > hi) {
        whole = false;
        break;
      }
      cp = cp << 6 | (p[j] & 0x3F);
    }
    if (whole) {
      appendCodePoint(out, cp);
    } else {
      out.push_back(kReplacement);  // the maximal part read so far is one
    }
    i = j;
  }
  return out;
}

std::u16string utf8ToUtf16(const char* text) { return utf8ToUtf16(text, text ? std::strlen(text) : 0); }

}  // namespace zentil

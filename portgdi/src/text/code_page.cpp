#include "code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace portgdi {

UINT codePageOfCharset(BYTE charSet) {
  switch (charSet) {
    case SYMBOL_CHARSET: return 0;
    case SHIFTJIS_CHARSET: return 932;
    case HANGUL_CHARSET: return 949;
    case JOHAB_CHARSET: return 1361;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case THAI_CHARSET: return 874;
    case EASTEUROPE_CHARSET: return 1250;
    case VIETNAMESE_CHARSET: return 1258;
    default: return kAnsiCodePage;  // ANSI, DEFAULT, OEM, MAC and unknown sets
  }
}

const char* languageOfCharset(BYTE charSet) {
  switch (charSet) {
    case SYMBOL_CHARSET: return nullptr;
    case HANGUL_CHARSET:
    case JOHAB_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    case GREEK_CHARSET: return "el";
    case TURKISH_CHARSET: return "tr";
    case HEBREW_CHARSET: return "he";
    case ARABIC_CHARSET: return "ar";
    case BALTIC_CHARSET: return "lt";
    case RUSSIAN_CHARSET: return "ru";
    case THAI_CHARSET: return "th";
    case EASTEUROPE_CHARSET: return "pl";
    case VIETNAMESE_CHARSET: return "vi";
    default: return "ja";  // Shift-JIS, and the sets read in the ANSI code page 932
  }
}

bool isLeadByte(UINT codePage, BYTE b) {
  switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    case 1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default: return false;
  }
}

namespace {

const char* iconvName(UINT codePage) {
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1361: return "CP1361";
    case 874: return "CP874";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    default: return nullptr;
  }
}

// One converter per code page, opened on first use and kept for the life of
// the process (never destroyed, so text drawn during exit still works):
// opening one costs far more than a line of text.
iconv_t converter(UINT codePage) {
  static auto& converters = *new std::map<UINT, iconv_t>;
  auto it = converters.find(codePage);
  if (it != converters.end()) return it->second;
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  if (const char* name = iconvName(codePage)) cd = iconv_open("UTF-32LE", name);
  converters.emplace(codePage, cd);
  return cd;
}

// What a code page's undecodable bytes become: the katakana middle dot for
// 932 (its default character), a question mark elsewhere.
char32_t defaultChar(UINT codePage) { return codePage == 932 ? U'\u30FB' : U'?'; }

}  // namespace

std::u32string decodeText(const char* text, size_t n, UINT codePage) {
  std::u32string out;
  if (n == 0) return out;
  iconv_t cd = codePage ? converter(codePage) : reinterpret_cast<iconv_t>(-1);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // No converter: each byte is its own code point.
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(text[i]));
    return out;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a clean shift state
  std::string utf32(n * 4 + 8, '\0');
  char* in = const_cast<char*>(text);
  size_t inLeft = n;
  while (inLeft > 0) {
    char* dst = utf32.data();
    size_t dstLeft = utf32.size();
    const size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    const size_t produced = utf32.size() - dstLeft;
    for (size_t i = 0; i + 4 <= produced; i += 4) {
      const auto* p = reinterpret_cast<const unsigned char*>(utf32.data() + i);
      out.push_back(char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24);
    }
    if (r != size_t(-1)) break;
    if (errno == E2BIG) continue;
    // An invalid or incomplete sequence: one default character for a lead
    // byte and its trail byte (or the lone byte), then go on after it.
    const auto lead = static_cast<BYTE>(*in);
    const bool pair = isLeadByte(codePage, lead) && inLeft >= 2 && static_cast<BYTE>(in[1]) >= 0x40;
    const size_t skip = pair ? 2 : 1;
    out.push_back(defaultChar(codePage));
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::u32string decodeUtf16(const WCHAR* text, size_t n) {
  std::u32string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(unit);
    }
  }
  return out;
}

std::string toUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace portgdi

using namespace portgdi;

extern "C" {

UINT WINAPI GetACP(void) { return kAnsiCodePage; }

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return isLeadByte(kAnsiCodePage, TestChar) ? TRUE : FALSE; }

int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? int(std::strlen(lpString)) : 0; }

}  // extern "C"

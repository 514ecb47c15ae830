// Code pages of the stand-in: the system ANSI code page, the code page of
// each font character set, and decoding multibyte text to code points.
#pragma once

#include <portgdi.h>

#include <string>

namespace portgdi {

// The system ANSI code page the stand-in reports: Japanese Shift-JIS.
constexpr UINT kAnsiCodePage = 932;

// The code page of a LOGFONTA character set, or 0 for SYMBOL_CHARSET, whose
// bytes are code points themselves.
UINT codePageOfCharset(BYTE charSet);

// The fontconfig language tag of a character set ("ja", "ko", ...), or null
// when the character set says nothing of a language.
const char* languageOfCharset(BYTE charSet);

// Whether a byte leads a double-byte character in the code page.
bool isLeadByte(UINT codePage, BYTE byte);

// Decodes n bytes of text in a code page (0: each byte is its own code
// point) to code points. A sequence that is not a character of the code page
// becomes the code page's default character. The caller holds the font lock
// (the converters are shared).
std::u32string decodeText(const char* text, size_t n, UINT codePage);

// Decodes n UTF-16 units to code points: a high surrogate followed by a low
// one is one character; a surrogate without its partner stays as its own
// value, which no face maps, so it draws the face's missing glyph (the
// font's default glyph).
std::u32string decodeUtf16(const WCHAR* text, size_t n);

// Whether a code point is a UTF-16 surrogate, which only a lone surrogate
// decodes to.
constexpr bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// UTF-8 of code points, for fontconfig.
std::string toUtf8(const std::u32string& text);

}  // namespace portgdi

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

}  // namespace zentil

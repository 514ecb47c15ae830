// Helpers of the text calls, visible to the tests that look inside.
#pragma once

#include "frame/platform.h"

namespace zentil {

// Copies a multibyte face name into a zeroed LOGFONTA face field: byte by
// byte up to the name's terminator or the field's 32 bytes, never splitting
// a double-byte character (a lead byte with no room for its trail byte
// becomes a zero and ends the copy). The lead bytes are those of the
// system's ANSI code page. A null name copies nothing. Writes only inside
// the field.
void copyFaceName(char (&field)[LF_FACESIZE], const char* name);

// The COLORREF of the low 8 bits of red, green and blue.
COLORREF textColor(int red, int green, int blue);

}  // namespace zentil

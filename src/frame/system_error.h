// The system's own words for the error numbers that its file calls report.
#pragma once

#include <cstddef>

namespace zentil {

// Writes to out (size bytes, size > 0) the system's text for code: errno's
// (strerror) natively, GetLastError's (FormatMessage) on Windows, in UTF-8
// and without the final full stop and line break. Empty when the system has
// no text for the number.
void systemErrorText(unsigned code, char* out, size_t size);

}  // namespace zentil

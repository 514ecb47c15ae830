#include "frame/system_error.h"

#include <cstring>

#if defined(_WIN32)
#include "frame/platform.h"
#endif

namespace zentil {

namespace {

#if !defined(_WIN32)
// strerror_r comes in two forms: the POSIX one returns 0 and fills the
// buffer, the GNU one returns the text (which may be a static string).
[[maybe_unused]] const char* errorText(int result, const char* buffer) { return result == 0 ? buffer : ""; }
[[maybe_unused]] const char* errorText(const char* result, const char*) { return result ? result : ""; }
#endif

}  // namespace

void systemErrorText(unsigned code, char* out, size_t size) {
  out[0] = '\0';
#if defined(_WIN32)
  // The wide form, so that the text becomes UTF-8 whatever the ANSI code
  // page; the language is the user's.
  wchar_t wide[512];
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                 wide, DWORD(sizeof wide / sizeof wide[0]), nullptr);
  if (n == 0) return;
  const int got = WideCharToMultiByte(CP_UTF8, 0, wide, int(n), out, int(size - 1), nullptr, nullptr);
  out[got > 0 ? got : 0] = '\0';
#else
  char buffer[256];
  const char* text = errorText(strerror_r(int(code), buffer, sizeof buffer), buffer);
  std::strncpy(out, text, size - 1);
  out[size - 1] = '\0';
#endif
  // Messages end with a full stop and a line break ("Access is denied.\r\n").
  size_t length = std::strlen(out);
  while (length && (out[length - 1] == '\r' || out[length - 1] == '\n' || out[length - 1] == ' ' ||
                    out[length - 1] == '.'))
    out[--length] = '\0';
}

}  // namespace zentil

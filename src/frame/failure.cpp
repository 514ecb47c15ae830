#include "frame/failure.h"

#include <cstdio>
#include <cstring>

#include "frame/platform.h"

namespace zentil {

namespace {

// Plain arrays, so that no thread needs a constructor or destructor run for
// them and the first failure on a thread allocates nothing.
constexpr size_t kReasonBytes = 1024;
thread_local char threadReason[kReasonBytes];
constexpr size_t kPathBytes = 200;
thread_local char threadPath[kPathBytes + 4];

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Ends text, which holds length bytes, so that it does not stop inside a
// UTF-8 character: a last character whose bytes are not all there goes.
void endOnCharacterBoundary(char* text, size_t length) {
  size_t start = length;  // where the last character begins
  while (start > 0 && isContinuationByte(text[start - 1])) --start;
  size_t end = length;
  if (start > 0) {
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length - (start - 1) < need) end = start - 1;
  }
  text[end] = '\0';
}

}  // namespace

void reportFailureV(const char* format, va_list args) {
  const int written = std::vsnprintf(threadReason, kReasonBytes, format, args);
  if (written < 0) {
    threadReason[0] = '\0';
    return;
  }
  if (size_t(written) >= kReasonBytes) endOnCharacterBoundary(threadReason, kReasonBytes - 1);
}

void reportFailure(const char* format, ...) {
  va_list args;
  va_start(args, format);
  reportFailureV(format, args);
  va_end(args);
}

const char* currentFailure() { return threadReason; }

const char* quotedPath(const char* path) {
  if (!path) return "(null)";
  const size_t length = std::strlen(path);
  if (length <= kPathBytes) return path;
  std::memcpy(threadPath, path, kPathBytes);
  endOnCharacterBoundary(threadPath, kPathBytes);
  std::strcat(threadPath, "...");
  return threadPath;
}

}  // namespace zentil

extern "C" {

const char* ZENTIL_CALL zentilGetError(void) { return zentil::currentFailure(); }

const char* ZENTIL_CALL zentilVersion(void) { return ZENTIL_VERSION_STRING; }

}  // extern "C"

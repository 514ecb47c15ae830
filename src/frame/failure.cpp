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

// The length of the well-formed UTF-8 character at p, of at most `left`
// bytes, or 0 when none starts there (a stray continuation byte, a cut or
// overlong form, a surrogate, a code point above U+10FFFF).
size_t utf8SequenceLength(const unsigned char* p, size_t left) {
  const unsigned lead = p[0];
  if (lead < 0x80) return 1;
  size_t n = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < n || p[1] < low || p[1] > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return n;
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

constinit thread_local const char* threadCallName ZENTIL_FAST_TLS = nullptr;

#if defined(_WIN32)
namespace {
// The call name's TLS slot for as long as the library is loaded: one of the
// first 64, or kNoCallNameSlot.
unsigned long takeCallNameSlot() {
  const DWORD slot = TlsAlloc();
  if (slot == TLS_OUT_OF_INDEXES) return kNoCallNameSlot;
  if (slot < kNoCallNameSlot) return slot;
  TlsFree(slot);
  return kNoCallNameSlot;
}
struct CallNameSlotRelease {
  ~CallNameSlotRelease() {
    if (callNameSlot < kNoCallNameSlot) TlsFree(callNameSlot);
  }
} callNameSlotRelease;
}  // namespace
const unsigned long callNameSlot = takeCallNameSlot();
#endif

const char* currentCall() {
  const char* name = callNameNow();
  return name ? name : "zentil";
}

const char* quotedPath(const char* path) {
  if (!path) return "(null)";
  // Whole characters are copied while they fit; a byte that starts no
  // well-formed character is written as \xNN, so that the reason stays
  // UTF-8 whatever code page the path is in.
  const auto* p = reinterpret_cast<const unsigned char*>(path);
  const size_t length = std::strlen(path);
  size_t out = 0;
  bool plain = true;
  for (size_t i = 0; i < length;) {
    const size_t n = utf8SequenceLength(p + i, length - i);
    const size_t written = n ? n : 4;
    if (out + written > kPathBytes) {
      std::memcpy(threadPath + out, "...", 4);
      return threadPath;
    }
    if (n) {
      std::memcpy(threadPath + out, p + i, n);
    } else {
      static const char digits[] = "0123456789ABCDEF";
      const char escape[4] = {'\\', 'x', digits[p[i] >> 4], digits[p[i] & 15]};
      std::memcpy(threadPath + out, escape, 4);
      plain = false;
    }
    out += written;
    i += n ? n : 1;
  }
  if (plain) return path;
  threadPath[out] = '\0';
  return threadPath;
}

}  // namespace zentil

extern "C" {

const char* ZENTIL_CALL zentilGetError(void) { return zentil::currentFailure(); }

const char* ZENTIL_CALL zentilVersion(void) { return ZENTIL_VERSION_STRING; }

}  // extern "C"

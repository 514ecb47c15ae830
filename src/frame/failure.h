// The reason for the most recent failure on the calling thread, as
// zentilGetError hands it out. A call that fails or refuses for a cause worth
// telling says why here; a call that succeeds leaves the reason alone.
#pragma once

#include <cstdarg>

#if defined(_WIN32)
#include <windows.h>
#include <winternl.h>
#endif

namespace zentil {

#if defined(__GNUC__)
#define ZENTIL_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define ZENTIL_PRINTF_LIKE(f, a)
#endif

// Sets the calling thread's reason, printf-style (only %s, %c, %d, %u, %x
// and their widths: the Windows C runtime knows no more). A reason longer
// than the buffer is cut on a UTF-8 character boundary.
void reportFailure(const char* format, ...) ZENTIL_PRINTF_LIKE(1, 2);
void reportFailureV(const char* format, va_list args);

// The calling thread's reason; "" when none was set.
const char* currentFailure();

// The export running on the calling thread, which every reason names first
// ("pxlDraw32: src is null"). Each export opens a scope with its own name at
// its entry; the reason helpers read it, so the name need not be passed down
// to them. Scopes nest: an export called from inside another (pxlChangeAlpha
// from pxlLoad) names itself while it runs, and when it returns the outer
// call's name is current again.
//
// Every export opens one, so it is inline and its name lives where the
// thread's first instruction can reach it: initial-exec TLS in a shared
// object (a few bytes of the static TLS that the loader sets aside for
// libraries loaded later), constant-initialised so that no access goes
// through an initialisation check. On Windows, where the compiler emulates
// thread_local with a function call per access, the name lives in a slot of
// the thread's own TLS array, taken with TlsAlloc when the library loads and
// read and written in the thread environment block, as TlsGetValue and
// TlsSetValue do for the first 64 slots (without their setting the last
// error). A process that has used up those 64 slots before the library
// loads gets the emulated thread_local instead.
#if defined(__ELF__)
#define ZENTIL_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define ZENTIL_FAST_TLS
#endif
extern constinit thread_local const char* threadCallName ZENTIL_FAST_TLS;

#if defined(_WIN32)
// The slot of the call name, or kNoCallNameSlot.
inline constexpr unsigned long kNoCallNameSlot = 64;
extern const unsigned long callNameSlot;
// The calling thread's first 64 TLS slots, in its environment block (which
// fs:0x18 or gs:0x30 points to: NtCurrentTeb, whose intrinsic GCC 12 takes
// for an access out of bounds).
inline void** threadTlsSlots() {
  TEB* teb;
#if defined(__x86_64__)
  asm("movq %%gs:0x30, %0" : "=r"(teb));
#else
  asm("movl %%fs:0x18, %0" : "=r"(teb));
#endif
  return teb->TlsSlots;
}
inline const char* callNameNow() {
  return callNameSlot < kNoCallNameSlot ? static_cast<const char*>(threadTlsSlots()[callNameSlot])
                                        : threadCallName;
}
inline void setCallName(const char* name) {
  if (callNameSlot < kNoCallNameSlot)
    threadTlsSlots()[callNameSlot] = const_cast<char*>(name);
  else
    threadCallName = name;
}
#else
inline const char* callNameNow() { return threadCallName; }
inline void setCallName(const char* name) { threadCallName = name; }
#endif

class CallName {
 public:
  explicit CallName(const char* name) : outer_(callNameNow()) { setCallName(name); }
  ~CallName() { setCallName(outer_); }
  CallName(const CallName&) = delete;
  CallName& operator=(const CallName&) = delete;

 private:
  const char* outer_;
};

// The innermost open scope's name; "zentil" outside every export.
const char* currentCall();

// A path as it appears in a reason: at most 200 bytes of it (cut on a UTF-8
// boundary, with "..." after), "(null)" for none. Bytes that are no UTF-8
// (a path in another code page) appear as \xNN. The text lives in a
// per-thread buffer until the next call of quotedPath on the thread.
const char* quotedPath(const char* path);

}  // namespace zentil

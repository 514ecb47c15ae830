// The reasons the calls give for refusing, one helper per kind of cause, so
// that each cause is worded in one place. Every helper names the running
// export first (its CallName scope, frame/failure.h: "pxlDraw32: src is a
// font, not a bitmap") and sets the calling thread's reason; none changes
// anything else. The reasons of device contexts are beside MemoryDc
// (frame/memory_dc.h), those of files beside RegularFile
// (frame/regular_file.h). `role` is the
// argument's name as the header spells it ("src", "dest", "surface", "hdc").
#pragma once

#include <cstdint>

#include "frame/failure.h"
#include "frame/platform.h"

namespace zentil {

// A 64-bit value in decimal, for reasons: the Windows C runtime's printf
// knows no 64-bit conversion of the same spelling everywhere.
struct Decimal {
  explicit Decimal(int64_t value);
  static Decimal ofUnsigned(uint64_t value);
  char text[24];

 private:
  Decimal(uint64_t magnitude, bool negative);
};

// What kind of GDI object a handle is, as a noun with its article ("a font",
// "a memory DC"), or "no GDI object" for a stale or made-up handle.
const char* handleKind(HGDIOBJ handle);

// Whether GetObjectType's type is one of the device contexts.
bool isDeviceContextType(DWORD type);

// "call: role is null".
void reportNullArgument(const char* role);

// "call: role is a font, not a bitmap" (or "is null").
void reportNotBitmap(const char* role, HGDIOBJ handle);

// Why handle is no 32-bit bitmap with addressable pixels: null, no bitmap,
// another depth, or a 32-bit bitmap that is no DIB section.
void reportNotPixelSurface(const char* role, HGDIOBJ handle);

// A bitmap whose pixels cannot be addressed (it is no DIB section).
void reportPixelsNotAddressable(const char* role);

// "call: hdc is a bitmap, not a device context" (or "is null").
void reportNotDeviceContext(const char* role, HGDIOBJ handle);

// Opacity whose low 8 bits are 0: the call refuses before anything else.
void reportZeroOpacity(int opacity);

// A stretched rectangle whose far edge does not fit in 32 bits.
void reportUnrepresentableRect(const char* role, int x, int y, int w, int h);

// Why a w x h surface could not be made: a size the header refuses (width
// of 0 or less, height of 0 or INT_MIN), pixels over 2^31 - 1 bytes, or the
// platform's refusal of a size it could take.
void reportNoSurface(int w, int h);

// The platform refused to delete an object.
void reportNotDeleted(HGDIOBJ handle);

// No font could be made from the font record, or dc would not take it.
void reportNoFont();
void reportFontNotSelected(HDC dc);

// A map call with no map loaded.
void reportNoMap();

// "call: 'path': " and the rest, printf-style: what is wrong inside a file
// that could be opened. Each loader words its causes in one helper of its
// own on top of this one.
void reportBadFile(const char* path, const char* format, ...) ZENTIL_PRINTF_LIKE(2, 3);

}  // namespace zentil

// The reasons the calls give for refusing, one helper per kind of cause, so
// that each cause is worded in one place. Every helper names the call first
// ("pxlDraw32: src is a font, not a bitmap") and sets the calling thread's
// reason (frame/failure.h); none changes anything else. `role` is the
// argument's name as the header spells it ("src", "dest", "surface", "hdc").
#pragma once

#include <cstdint>

#include "frame/failure.h"
#include "frame/memory_dc.h"
#include "frame/platform.h"
#include "frame/regular_file.h"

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

// "call: role is null".
void reportNullArgument(const char* call, const char* role);

// "call: role is a font, not a bitmap" (or "is null").
void reportNotBitmap(const char* call, const char* role, HGDIOBJ handle);

// Why handle is no 32-bit bitmap with addressable pixels: null, no bitmap,
// another depth, or a 32-bit bitmap that is no DIB section.
void reportNotPixelSurface(const char* call, const char* role, HGDIOBJ handle);

// A bitmap whose pixels cannot be addressed (it is no DIB section).
void reportPixelsNotAddressable(const char* call, const char* role);

// "call: hdc is a bitmap, not a device context" (or "is null").
void reportNotDeviceContext(const char* call, const char* role, HGDIOBJ handle);

// Opacity whose low 8 bits are 0: the call refuses before anything else.
void reportZeroOpacity(const char* call, int opacity);

// A stretched rectangle whose far edge does not fit in 32 bits.
void reportUnrepresentableRect(const char* call, const char* role, int x, int y, int w, int h);

// Why a w x h surface could not be made: a size the header refuses (width
// of 0 or less, height of 0 or INT_MIN), pixels over 2^31 - 1 bytes, or the
// platform's refusal of a size it could take.
void reportNoSurface(const char* call, int w, int h);

// How a bitmap's memory device context failed (see BitmapDc): the handle is
// no bitmap, no context could be made (compatible with compatibleWith, the
// caller's DC, when there is one), or the bitmap could not be selected
// because another device context still holds it.
void reportDcFailure(const char* call, const char* role, HGDIOBJ handle, DcFailure failure,
                     HDC compatibleWith = nullptr);

// How a transfer's two contexts failed (TransferDcs), naming the bitmap
// that failed first: the destination's, then the source's.
void reportTransferDcFailure(const char* call, const TransferDcs& dcs, HGDIOBJ dest, HGDIOBJ src,
                             const char* destRole = "dest", const char* srcRole = "src");

// The platform refused to delete an object.
void reportNotDeleted(const char* call, HGDIOBJ handle);

// No font could be made from the font record, or dc would not take it.
void reportNoFont(const char* call);
void reportFontNotSelected(const char* call, HDC dc);

// A map call with no map loaded.
void reportNoMap(const char* call);

// "call: cannot open 'path': no such file", from the open's own cause.
void reportCannotOpen(const char* call, const char* path, const RegularFile& file);

// "call: 'path': " and the rest, printf-style: what is wrong inside a file
// that could be opened. Each loader words its causes in one helper of its
// own on top of this one.
void reportBadFile(const char* call, const char* path, const char* format, ...) ZENTIL_PRINTF_LIKE(3, 4);

}  // namespace zentil

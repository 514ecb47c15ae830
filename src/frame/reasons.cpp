/*
 * Words the reasons for failed calls and hands each to reportFailure with the running export's
 * name in front. The helpers do not decide whether a call fails: they are run after a refusal and
 * look at the handle or the numbers again only to pick the wording. Specific helpers fall back on
 * more general ones, from pixel surface to bitmap to null argument, so the most basic cause is the
 * one named.
 */
#include "frame/reasons.h"

#include <cstdarg>
#include <cstdio>

#include "frame/bitmap_info.h"
#include "frame/failure.h"

namespace zentil {

namespace {

// Types that GetObjectType reports, by their documented numbers (the
// stand-in declares only those it makes).
const char* objectTypeNoun(DWORD type) {
  switch (type) {
    case 1: return "a pen";
    case 2: return "a brush";
    case 3: return "a DC";
    case 4: return "a metafile DC";
    case 5: return "a palette";
    case 6: return "a font";
    case 7: return "a bitmap";
    case 8: return "a region";
    case 9: return "a metafile";
    case 10: return "a memory DC";
    case 11: return "an extended pen";
    case 12: return "an enhanced-metafile DC";
    case 13: return "an enhanced metafile";
    case 14: return "a colour space";
    default: return "no GDI object";
  }
}

}  // namespace

// The magnitude as unsigned, so that INT64_MIN works.
Decimal::Decimal(int64_t value) : Decimal(value < 0 ? 0 - uint64_t(value) : uint64_t(value), value < 0) {}

Decimal Decimal::ofUnsigned(uint64_t value) { return Decimal(value, false); }

// Digits come out lowest first and are copied back in reverse: for -120 the buffer holds 0, 2, 1
// and the text becomes -120. The do loop runs once even for 0, which would otherwise give an empty
// text. At most 20 digits, a sign and the terminator fill 22 of the 24 bytes.
Decimal::Decimal(uint64_t magnitude, bool negative) {
  // Digits from the right.
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int at = 0;
  if (negative) text[at++] = '-';
  while (n) text[at++] = digits[--n];
  text[at] = '\0';
}

bool isDeviceContextType(DWORD type) { return type == 3 || type == 4 || type == 10 || type == 12; }

const char* handleKind(HGDIOBJ handle) { return handle ? objectTypeNoun(GetObjectType(handle)) : "null"; }

void reportNullArgument(const char* role) { reportFailure("%s: %s is null", currentCall(), role); }

void reportNotBitmap(const char* role, HGDIOBJ handle) {
  if (!handle) return reportNullArgument(role);
  reportFailure("%s: %s is %s, not a bitmap", currentCall(), role, handleKind(handle));
}

void reportPixelsNotAddressable(const char* role) {
  reportFailure("%s: %s is a bitmap whose pixels cannot be addressed (not a DIB section)", currentCall(),
                role);
}

// The kind is settled before describeBitmap is asked for a depth. A 32-bit bitmap is reported as
// not addressable without a further test, so call this only for a handle already found unusable.
void reportNotPixelSurface(const char* role, HGDIOBJ handle) {
  if (!isBitmap(handle)) return reportNotBitmap(role, handle);
  const BITMAP bm = describeBitmap(handle);
  if (bm.bmBitsPixel != 32) {
    reportFailure("%s: %s is a %d-bit bitmap, not a 32-bit surface", currentCall(), role,
                  int(bm.bmBitsPixel));
  } else {
    reportPixelsNotAddressable(role);
  }
}

void reportNotDeviceContext(const char* role, HGDIOBJ handle) {
  if (!handle) return reportNullArgument(role);
  reportFailure("%s: %s is %s, not a device context", currentCall(), role, handleKind(handle));
}

void reportZeroOpacity(int opacity) {
  reportFailure("%s: opacity %d is 0 in its low 8 bits, so nothing is drawn", currentCall(), opacity);
}

void reportUnrepresentableRect(const char* role, int x, int y, int w, int h) {
  reportFailure("%s: the %s rectangle at (%d, %d) of %d x %d has an edge beyond 32 bits", currentCall(), role,
                x, y, w, h);
}

void reportNoSurface(int w, int h) {
  // The size that pxlNew asks of the platform: |w| x |h| pixels of 4 bytes,
  // below 2^64 for any two ints.
  const uint64_t bytes =
      4 * uint64_t(w < 0 ? -int64_t(w) : int64_t(w)) * uint64_t(h < 0 ? -int64_t(h) : int64_t(h));
  // Order matters: -5 x 10 is a bad width, although its magnitudes need only 200 bytes. A negative
  // height passes, so 100 x -50 counts as 20000 bytes. 30000 x 20000 needs 2400000000 and is over
  // the limit; what remains is put down to the platform.
  if (w <= 0) {
    reportFailure("%s: a width of %d makes no surface (it must be 1 or more)", currentCall(), w);
  } else if (h == 0 || h == INT32_MIN) {
    reportFailure("%s: a height of %d makes no surface", currentCall(), h);
  } else if (bytes > INT32_MAX) {
    reportFailure("%s: %d x %d pixels need %s bytes, over the limit of 2147483647", currentCall(), w, h,
                  Decimal::ofUnsigned(bytes).text);
  } else {
    reportFailure("%s: the platform could not make a %d x %d surface (%s bytes)", currentCall(), w, h,
                  Decimal::ofUnsigned(bytes).text);
  }
}

void reportNotDeleted(HGDIOBJ handle) {
  if (!GetObjectType(handle)) return reportFailure("%s: the handle is no GDI object", currentCall());
  reportFailure("%s: the platform would not delete %s (is it still selected into a device context?)",
                currentCall(), handleKind(handle));
}

void reportNoFont() { reportFailure("%s: no font could be made from the font record", currentCall()); }

void reportFontNotSelected(HDC dc) {
  // A bad dc also makes the selection fail, so it is ruled out before the font is mentioned.
  if (!isDeviceContextType(GetObjectType(dc))) return reportNotDeviceContext("dc", dc);
  reportFailure("%s: the device context would not take the font", currentCall());
}

void reportNoMap() { reportFailure("%s: no map is loaded", currentCall()); }

void reportBadFile(const char* path, const char* format, ...) {
  char detail[512];
  va_list args;
  va_start(args, format);
  // The detail is formatted on its own and then passed as an argument, so a percent sign in it is
  // not read as a conversion. Text beyond 511 characters is cut off.
  std::vsnprintf(detail, sizeof detail, format, args);
  va_end(args);
  reportFailure("%s: '%s': %s", currentCall(), quotedPath(path), detail);
}

}  // namespace zentil

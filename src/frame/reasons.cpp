#include "frame/reasons.h"

#include <cstdarg>
#include <cstdio>

#include "frame/bitmap_info.h"
#include "frame/failure.h"
#include "frame/system_error.h"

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

bool isDeviceContextType(DWORD type) { return type == 3 || type == 4 || type == 10 || type == 12; }

const char* fileErrorWords(FileError error) {
  switch (error) {
    case FileError::NoSuchFile: return "no such file";
    case FileError::PermissionDenied: return "permission denied";
    case FileError::NotRegularFile: return "not a regular file (a folder, a FIFO, a pipe or a device)";
    case FileError::ReadError: return "read error";
    default: return "the system refused it";
  }
}

}  // namespace

// The magnitude as unsigned, so that INT64_MIN works.
Decimal::Decimal(int64_t value) : Decimal(value < 0 ? 0 - uint64_t(value) : uint64_t(value), value < 0) {}

Decimal Decimal::ofUnsigned(uint64_t value) { return Decimal(value, false); }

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

const char* handleKind(HGDIOBJ handle) { return handle ? objectTypeNoun(GetObjectType(handle)) : "null"; }

void reportNullArgument(const char* call, const char* role) { reportFailure("%s: %s is null", call, role); }

void reportNotBitmap(const char* call, const char* role, HGDIOBJ handle) {
  if (!handle) return reportNullArgument(call, role);
  reportFailure("%s: %s is %s, not a bitmap", call, role, handleKind(handle));
}

void reportPixelsNotAddressable(const char* call, const char* role) {
  reportFailure("%s: %s is a bitmap whose pixels cannot be addressed (not a DIB section)", call, role);
}

void reportNotPixelSurface(const char* call, const char* role, HGDIOBJ handle) {
  if (!isBitmap(handle)) return reportNotBitmap(call, role, handle);
  const BITMAP bm = describeBitmap(handle);
  if (bm.bmBitsPixel != 32) {
    reportFailure("%s: %s is a %d-bit bitmap, not a 32-bit surface", call, role, int(bm.bmBitsPixel));
  } else {
    reportPixelsNotAddressable(call, role);
  }
}

void reportNotDeviceContext(const char* call, const char* role, HGDIOBJ handle) {
  if (!handle) return reportNullArgument(call, role);
  reportFailure("%s: %s is %s, not a device context", call, role, handleKind(handle));
}

void reportZeroOpacity(const char* call, int opacity) {
  reportFailure("%s: opacity %d is 0 in its low 8 bits, so nothing is drawn", call, opacity);
}

void reportUnrepresentableRect(const char* call, const char* role, int x, int y, int w, int h) {
  reportFailure("%s: the %s rectangle at (%d, %d) of %d x %d has an edge beyond 32 bits", call, role, x, y, w,
                h);
}

void reportNoSurface(const char* call, int w, int h) {
  // The size that pxlNew asks of the platform: |w| x |h| pixels of 4 bytes,
  // below 2^64 for any two ints.
  const uint64_t bytes =
      4 * uint64_t(w < 0 ? -int64_t(w) : int64_t(w)) * uint64_t(h < 0 ? -int64_t(h) : int64_t(h));
  if (w <= 0) {
    reportFailure("%s: a width of %d makes no surface (it must be 1 or more)", call, w);
  } else if (h == 0 || h == INT32_MIN) {
    reportFailure("%s: a height of %d makes no surface", call, h);
  } else if (bytes > INT32_MAX) {
    reportFailure("%s: %d x %d pixels need %s bytes, over the limit of 2147483647", call, w, h,
                  Decimal::ofUnsigned(bytes).text);
  } else {
    reportFailure("%s: the platform could not make a %d x %d surface (%s bytes)", call, w, h,
                  Decimal::ofUnsigned(bytes).text);
  }
}

void reportDcFailure(const char* call, const char* role, HGDIOBJ handle, DcFailure failure,
                     HDC compatibleWith) {
  switch (failure) {
    case DcFailure::NotBitmap: return reportNotBitmap(call, role, handle);
    case DcFailure::Refused:
      return reportFailure("%s: %s cannot be selected: it is still selected into a device context", call,
                           role);
    default:
      if (compatibleWith && !isDeviceContextType(GetObjectType(compatibleWith))) {
        return reportNotDeviceContext(call, "hdc", compatibleWith);
      }
      return reportFailure("%s: no memory device context could be made", call);
  }
}

void reportTransferDcFailure(const char* call, const TransferDcs& dcs, HGDIOBJ dest, HGDIOBJ src,
                             const char* destRole, const char* srcRole) {
  const bool destFailed = dcs.destFailed();
  reportDcFailure(call, destFailed ? destRole : srcRole, destFailed ? dest : src, dcs.failure());
}

void reportNotDeleted(const char* call, HGDIOBJ handle) {
  if (!GetObjectType(handle)) return reportFailure("%s: the handle is no GDI object", call);
  reportFailure("%s: the platform would not delete %s (is it still selected into a device context?)", call,
                handleKind(handle));
}

void reportNoFont(const char* call) { reportFailure("%s: no font could be made from the font record", call); }

void reportFontNotSelected(const char* call, HDC dc) {
  if (!isDeviceContextType(GetObjectType(dc))) return reportNotDeviceContext(call, "dc", dc);
  reportFailure("%s: the device context would not take the font", call);
}

void reportNoMap(const char* call) { reportFailure("%s: no map is loaded", call); }

void reportCannotOpen(const char* call, const char* path, const RegularFile& file) {
  if (!path) return reportNullArgument(call, "path");
  if (file.error() == FileError::Other) {
    // The system's words, and its number for them.
    char words[256];
    systemErrorText(file.systemCode(), words, sizeof words);
    return reportFailure("%s: cannot open '%s': %s (error %u)", call, quotedPath(path),
                         words[0] ? words : "the system refused it", file.systemCode());
  }
  reportFailure("%s: cannot open '%s': %s", call, quotedPath(path), fileErrorWords(file.error()));
}

void reportBadFile(const char* call, const char* path, const char* format, ...) {
  char detail[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(detail, sizeof detail, format, args);
  va_end(args);
  reportFailure("%s: '%s': %s", call, quotedPath(path), detail);
}

}  // namespace zentil

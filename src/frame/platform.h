// The one header through which the library reaches the graphics services:
// the real ones on Windows, the portable stand-in elsewhere. Nothing else in
// the library knows which it runs on, and no other source file of the
// library includes <windows.h> or <portgdi.h>; the public header <zentil.h>,
// included below for the declarations of the library's own exports, brings
// the same one for the library's callers.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <portgdi.h>
#endif

#include <zentil.h>

#include <cstddef>
#include <cstdint>

#include "frame/regular_file.h"

namespace zentil {

// Whether the platform decodes a BMP file from the bytes the library read
// (the stand-in), or reads the file by its path itself (LoadImage on
// Windows). A loader reads the whole file in the first case; in the second
// the head that its checks look at is enough.
#if defined(_WIN32)
inline constexpr bool kBmpDecodedFromBytes = false;
#else
inline constexpr bool kBmpDecodedFromBytes = true;
#endif

// The bitmap of the BMP file at path, which the caller has opened with
// FileSharing::Readers, still holds open, and has read and checked: `bytes`
// are its first `size` bytes, the whole file where kBmpDecodedFromBytes. So
// the platform loads the bytes that were checked: the stand-in decodes them
// themselves; on Windows LoadImageA (LoadImageW for a UTF-8 path) reads the
// file, which no one can write, rename or replace while the caller holds it.
// Result: a DIB section of the file's own size and depth, or 0 when the
// platform refuses the file.
HBITMAP loadCheckedBmp(const char* path, PathText text, const uint8_t* bytes, size_t size);

// Whether TransparentBlt between 32-bit DIB sections does what its
// documentation says: a source pixel is left out when its red, green and
// blue equal the key's, whatever its alpha; every other pixel is copied with
// all four of its bytes; the block is clipped to both bitmaps. The stand-in
// is written to do exactly that, so the library may put such a transfer on
// the pixels itself. The real services decide for themselves (some compare
// the whole word and write alpha 0 over the block), so there only
// TransparentBlt may draw it.
#if defined(_WIN32)
inline constexpr bool kKeyedCopyMatchesDocumentation = false;
#else
inline constexpr bool kKeyedCopyMatchesDocumentation = true;
#endif

}  // namespace zentil

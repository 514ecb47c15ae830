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

namespace zentil {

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

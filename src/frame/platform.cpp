// The platform's BMP loading, the one step where the real services and the
// stand-in are reached in different ways.
#include "frame/platform.h"

#if defined(_WIN32)
#include <string>

#include "frame/utf8.h"
#endif

namespace zentil {

HBITMAP loadCheckedBmp(const char* path, PathText text, const uint8_t* bytes, size_t size) {
#if defined(_WIN32)
  // The file's own size and depth, as a DIB section.
  constexpr UINT kFlags = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
  (void)bytes;
  (void)size;
  if (text == PathText::Utf8) {
    const std::u16string wide = utf8ToUtf16(path);
    return static_cast<HBITMAP>(
        LoadImageW(nullptr, reinterpret_cast<const WCHAR*>(wide.c_str()), IMAGE_BITMAP, 0, 0, kFlags));
  }
  return static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, kFlags));
#else
  (void)path;
  (void)text;
  return portgdiLoadBmpFromMemory(bytes, size);
#endif
}

}  // namespace zentil

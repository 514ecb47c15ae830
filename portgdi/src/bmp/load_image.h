// Loading BMP images into DIB sections (the lock is held by the caller).
#pragma once

#include "bmp_reader.h"
#include "objects.h"

namespace portgdi {

// A DIB section of the image's own size and depth holding the BMP file in
// data, or null when the reader refuses the file (status says why).
HBITMAP loadBmpFromMemory(const uint8_t* data, size_t size, BmpStatus* status = nullptr);

}  // namespace portgdi

// The steps that every loader of a whole image shares: the check that a BMP
// file's pixels lie inside it, and the cut of the caller's region out of the
// loaded image into a new surface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/platform.h"

namespace zentil {

// False when the first n bytes of a file of fileSize bytes start a BMP file
// ("BM") whose pixel offset lies at or past its end: Wine's LoadImage reads
// the pixels from wherever that offset points, and crashes when it lies past
// the end. Any other head (too short, not "BM") is the platform's to judge.
bool bmpPixelsInsideFile(const uint8_t* head, size_t n, int64_t fileSize);

// A new surface holding the w x h part at (sx, sy) of image, by pxlLoad's
// rules: w or h of 0 or less take the image's full size, parts outside the
// image stay 0, an image of fewer than 32 bits per pixel makes the surface
// opaque. image is deleted in every case. Result: the surface, or 0 when no
// copy could be made.
HBITMAP surfaceFromImage(const char* call, HBITMAP image, int sx, int sy, int w, int h);

}  // namespace zentil

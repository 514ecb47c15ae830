// The steps that every loader of a whole image shares: reading the file
// once, loading a BMP file from the bytes read, and the cut of the caller's
// region out of the loaded image into a new surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "frame/platform.h"
#include "frame/regular_file.h"

namespace zentil {

// The largest file read whole: more than a legal image could need (its rows
// stored uncompressed at 8 bytes a pixel, and then some), and in a 32-bit
// process no more than fits beside the decoded image.
inline constexpr int64_t kMaxImageFileBytes =
    sizeof(void*) >= 8 ? int64_t(1) << 31 : (int64_t(1) << 29) + (int64_t(1) << 25);

// The bytes read of a file, with one byte of room beyond them.
struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
};

// Reads the first `most` bytes of the open file into out (all of them when
// the file is shorter), the only read of the file. A file over
// kMaxImageFileBytes that is to be read whole, too little memory, a read
// error or a read that stops short: false, with call's reason.
bool readImageFile(const char* call, const char* path, RegularFile& file, size_t most, FileBytes* out);

// The bitmap of the BMP file at path, read through file (opened with
// FileSharing::Readers and still open): `bytes` were read by readImageFile,
// the whole file where the platform decodes from bytes
// (kBmpDecodedFromBytes), else at least its head. A file whose pixel data it
// cannot hold is refused before the platform sees it; the reason for every
// refusal is told from those bytes. Result: the platform's DIB section of
// the file's own depth, or 0.
HBITMAP loadBmpFile(const char* call, const char* path, PathText text, const RegularFile& file,
                    const FileBytes& bytes);

// A new surface holding the w x h part at (sx, sy) of image, by pxlLoad's
// rules: w or h of 0 or less take the image's full size, parts outside the
// image stay 0, an image of fewer than 32 bits per pixel makes the surface
// opaque. image is deleted in every case. Result: the surface, or 0 when no
// copy could be made.
HBITMAP surfaceFromImage(const char* call, HBITMAP image, int sx, int sy, int w, int h);

}  // namespace zentil

// The steps that every loader of a whole image shares: reading the file
// once, loading a BMP file from the bytes read, and the cut of the caller's
// region out of the loaded image into a new surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "frame/platform.h"
#include "frame/regular_file.h"
#include "surface/image/image_limits.h"

namespace zentil {

// The bytes read of a file, with one byte of room beyond them.
struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
};

// Reads the first `most` bytes of the open file into out (all of them when
// the file is shorter), the only read of the file. A file over
// kMaxImageFileBytes that is to be read whole, too little memory, a read
// error or a read that stops short: false, with call's reason.
bool readImageFile(const char* path, RegularFile& file, size_t most, FileBytes* out);

// Opens the BMP file at path held against writers, reads as much of it as
// loadBmpFile needs and loads it: the whole of a BMP load. Result as
// loadBmpFile's; a file that cannot be opened gives 0 with its cause.
HBITMAP loadHeldBmpFile(const char* path, PathText text);

// The bitmap of the BMP file at path of fileSize bytes: `bytes` were read by
// readImageFile, the whole file where the platform decodes from bytes
// (kBmpDecodedFromBytes), else at least its head of a file that is still
// held open against writers (FileSharing::Readers). A file whose pixel data it
// cannot hold is refused before the platform sees it; the reason for every
// refusal is told from those bytes. Result: the platform's DIB section of
// the file's own depth, or 0.
HBITMAP loadBmpFile(const char* path, PathText text, int64_t fileSize, const FileBytes& bytes);

// A new surface holding the w x h part at (sx, sy) of image, by pxlLoad's
// rules: w or h of 0 or less take the image's full size, parts outside the
// image stay 0, an image of fewer than 32 bits per pixel makes the surface
// opaque. image is deleted in every case. Result: the surface, or 0 when no
// copy could be made.
HBITMAP surfaceFromImage(HBITMAP image, int sx, int sy, int w, int h);

}  // namespace zentil

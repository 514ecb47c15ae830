// Every limit the image loaders keep, in one place. Each is checked before
// anything of that size is allocated; a build may lower one by defining it
// (-DZENTIL_MAX_IMAGE_SIDE=4096, say) to bound what a hostile file can cost.
#pragma once

#include <cstdint>

#ifndef ZENTIL_MAX_IMAGE_SIDE
#define ZENTIL_MAX_IMAGE_SIDE 16384
#endif
#ifndef ZENTIL_MAX_IMAGE_BYTES_LOG2
#define ZENTIL_MAX_IMAGE_BYTES_LOG2 (sizeof(void*) >= 8 ? 30 : 28)
#endif

namespace zentil {

// The largest decoded image: each side at most 16384 pixels, so that every
// size below fits 32-bit arithmetic, and the pixels at most what the process
// can hold twice over (the decoded image and the caller's surface cut from
// it live at once): 2^30 bytes, a whole 16384 x 16384 image, in a 64-bit
// process; 2^28 bytes (8192 x 8192, or 16384 x 4096) in a 32-bit one, whose
// 2 GiB of address space has no room for two images of 2^30.
inline constexpr uint32_t kMaxImageSide = ZENTIL_MAX_IMAGE_SIDE;
inline constexpr int kMaxImageBytesLog2 = ZENTIL_MAX_IMAGE_BYTES_LOG2;
inline constexpr uint64_t kMaxImageBytes = uint64_t(1) << kMaxImageBytesLog2;

// The largest file read whole: more than a legal image could need (its rows
// stored uncompressed at 8 bytes a pixel, and then some), and in a 32-bit
// process no more than fits beside the decoded image.
inline constexpr int64_t kMaxImageFileBytes =
    sizeof(void*) >= 8 ? int64_t(1) << 31 : (int64_t(1) << 29) + (int64_t(1) << 25);

// The ratio of claimed to held bytes: deflate expands data at most 1032
// times, so a file whose filtered rows would need more than that of its
// whole size (plus the few bytes a tiny stream may give beyond the ratio)
// cannot hold the image its header declares.
inline constexpr uint64_t kMaxInflateRatio = 1032;
inline constexpr uint64_t kInflateSlack = 1024;

// Ancillary chunks (text, profiles, unknown ones) may claim at most this
// much memory each: a zTXt or iCCP that inflates past it is dropped or
// refused before it costs more.
inline constexpr uint32_t kMaxAncillaryChunkBytes = 1 << 20;

}  // namespace zentil

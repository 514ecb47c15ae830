// Decoding PNG bytes to straight-alpha BGRA pixels and encoding such pixels
// as an 8-bit RGBA PNG. Two implementations, one per target: libpng
// (png_codec_libpng.cpp) and the Windows Imaging Component
// (png_codec_wic.cpp). Both give the same pixels for the same bytes:
//  - no gamma or colour management (gAMA, cHRM, iCCP, sRGB are ignored);
//  - grey of 1, 2 or 4 bits is widened by bit replication, v * 255 / (2^d - 1);
//  - 16-bit samples are reduced by rounding, (v * 255 + 32767) / 65535;
//  - a tRNS chunk counts where libpng takes it (readPngTransparency);
//  - palette entries take their alpha from tRNS (255 past its end);
//  - a grey or RGB tRNS colour key, compared at the file's own bit depth,
//    makes the pixels that match it alpha 0 with their colour kept;
//  - everything else is opaque.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentil {

inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// What the IHDR chunk declares.
struct PngHeader {
  uint32_t width = 0, height = 0;
  uint8_t bitDepth = 0, colorType = 0, interlace = 0;
};

// Reads the signature and the IHDR chunk that must follow it. False when the
// bytes do not start that way or the header's fields are no valid
// combination; *cause then says why.
bool readPngHeader(const uint8_t* data, size_t size, PngHeader* header, const char** cause);

// Walks every chunk from IHDR (which readPngHeader has checked) to IEND:
// each must lie inside the bytes and match its CRC, no critical chunk may
// be unknown, a palette image's valid PLTE must come before its image data,
// some IDAT must come, and IEND must end it. The codecs differ in what they
// forgive (a missing IEND, a damaged ancillary chunk) and in how they word
// the rest, so the library decides this before either sees the data. False,
// with the cause (naming the chunk) written to reasonText, otherwise.
bool checkPngChunks(const uint8_t* data, size_t size, char* reasonText, size_t reasonBytes);

// A grey or RGB colour key from the tRNS chunk, at the file's bit depth.
struct PngColorKey {
  bool present = false;
  uint16_t red = 0, green = 0, blue = 0;  // grey images: all three the grey level
};

// What the tRNS chunk gives, by libpng's rule of which tRNS counts (see
// png_chunks.cpp): a palette image's alphas (255 past their end; empty for
// none), or a grey or RGB image's colour key.
struct PngTransparency {
  std::vector<uint8_t> paletteAlpha;
  PngColorKey key;
};

// The bytes have passed checkPngChunks.
PngTransparency readPngTransparency(const uint8_t* data, size_t size, const PngHeader& header);

// The file without its tRNS chunks, for a decoder whose own reading of them
// is not libpng's: false (out untouched) when there are none. The bytes have
// passed checkPngChunks.
bool copyWithoutTrns(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

// 16-bit to 8-bit, to nearest.
inline uint8_t reduce16(uint32_t v) { return uint8_t((v * 255 + 32767) / 65535); }

// A grey level of depth bits (1, 2, 4 or 8) widened to 8 bits.
inline uint8_t widenGrey(uint32_t v, int depth) { return uint8_t(v * 255 / ((1u << depth) - 1)); }

// Decodes the whole image into pixels: header.width x header.height BGRA
// words, row 0 first, alpha straight. The caller has checked the header's
// sizes. False when the data is damaged or truncated; *cause then says why
// (static text).
bool decodePng(const uint8_t* data, size_t size, const PngHeader& header, uint32_t* pixels,
               const char** cause);

// Encodes width x height BGRA words (row 0 first, stride width) as an 8-bit
// RGBA PNG, non-interlaced, into out. False, with *cause, when the encoder
// fails.
bool encodePng(const uint32_t* pixels, int width, int height, std::vector<uint8_t>* out, const char** cause);

}  // namespace zentil

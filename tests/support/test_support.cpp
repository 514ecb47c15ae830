/*
 * Builds DIB sections of any depth for the tests and writes single raw pixels into them, finding
 * the bits again through GetObjectA.
 */
#include "test_support.h"

namespace zt {

HBITMAP makeDib(int w, int h, int bitCount, const std::vector<RGBQUAD>& colors, DWORD compression,
                const DWORD* masks) {
  // Zeroed room for 256 entries, the most that colors may hold; with no colours given, a paletted
  // DIB reads an all-black table from it.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  bih->biSize = sizeof(BITMAPINFOHEADER);
  bih->biWidth = w;
  bih->biHeight = h;
  bih->biPlanes = 1;
  bih->biBitCount = WORD(bitCount);
  bih->biCompression = compression;
  bih->biClrUsed = DWORD(colors.size());
  uint8_t* after = info.data() + sizeof(BITMAPINFOHEADER);
  // Masks and colour table occupy the same place after the header, so masks win when both are
  // given.
  if (compression == BI_BITFIELDS && masks) {
    std::memcpy(after, masks, 3 * sizeof(DWORD));
  } else if (!colors.empty()) {
    std::memcpy(after, colors.data(), colors.size() * sizeof(RGBQUAD));
  }
  void* bits = nullptr;
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr,
                          0);
}

void setRawPixel(HBITMAP dib, int x, int y, uint32_t raw) {
  BITMAP bm = {};
  GetObjectA(dib, sizeof bm, &bm);
  // Row 0 is the first in memory, which is the bottom of the picture in a bottom-up DIB.
  auto* row = static_cast<uint8_t*>(bm.bmBits) + size_t(y) * size_t(bm.bmWidthBytes);
  switch (bm.bmBitsPixel) {
    case 32: std::memcpy(row + 4 * x, &raw, 4); break;
    case 24:
      row[3 * x] = uint8_t(raw);
      row[3 * x + 1] = uint8_t(raw >> 8);
      row[3 * x + 2] = uint8_t(raw >> 16);
      break;
    case 16:
      row[2 * x] = uint8_t(raw);
      row[2 * x + 1] = uint8_t(raw >> 8);
      break;
    default: {
      const int bpp = bm.bmBitsPixel, perByte = 8 / bpp;
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 gives shift 0 in byte 1.
      const int shift = 8 - bpp * (x % perByte + 1);
      const uint32_t mask = (1u << bpp) - 1;
      uint8_t& b = row[x / perByte];
      b = uint8_t((b & ~(mask << shift)) | ((raw & mask) << shift));
    }
  }
}

}  // namespace zt

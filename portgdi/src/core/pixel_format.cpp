/*
 * Converts runs of pixels between a bitmap's stored format and 32-bit words. readSpan and
 * writeSpan locate the row with Bitmap::row and switch on bitCount: standard 32-bit rows are
 * copied whole, 24-bit pixels are moved by bytes, and 16-bit and other 32-bit layouts go through
 * the channel masks. The remaining depths are packed indexes into the colour table, where writing
 * has to search for the nearest entry.
 */
#include "pixel_format.h"

#include <bit>
#include <cstring>

namespace portgdi {

namespace {

// Extracts the channel under mask and widens it to 8 bits by replicating its
// high bits, the way the services expand 5-bit channels ((v << 3) | (v >> 2)).
inline uint32_t expandChannel(uint32_t value, uint32_t mask) {
  // An absent channel reads as 0. Without this test the shift would be 32, which is undefined for
  // a 32-bit value.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  // The count of set bits is the channel's width only if the mask's bits are contiguous.
  const int bits = std::popcount(mask >> shift);
  uint32_t v = (value & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  uint32_t out = 0;
  int filled = 0;
  // For the 5-bit value 22 (10110), the first pass takes all 5 bits and the second the top 3
  // (101), giving 22 << 3 | 5 = 181. Full scale thus becomes 255 at every width.
  while (filled < 8) {
    const int take = bits < 8 - filled ? bits : 8 - filled;
    out = (out << take) | (v >> (bits - take));
    filled += take;
  }
  return out;
}

inline uint32_t packChannel(uint32_t c8, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask >> shift);
  // Keeps the high bits, so it undoes expandChannel for channels of up to 8 bits: 181 >> 3 is 22
  // again.
  const uint32_t v = bits >= 8 ? c8 << (bits - 8) : c8 >> (8 - bits);
  return (v << shift) & mask;
}

inline uint32_t fromMasks(const Bitmap& bm, uint32_t raw) {
  return expandChannel(raw, bm.redMask) << 16 | expandChannel(raw, bm.greenMask) << 8 |
         expandChannel(raw, bm.blueMask);
}

inline uint32_t toMasks(const Bitmap& bm, uint32_t argb) {
  return packChannel((argb >> 16) & 0xFF, bm.redMask) | packChannel((argb >> 8) & 0xFF, bm.greenMask) |
         packChannel(argb & 0xFF, bm.blueMask);
}

inline uint32_t quadToArgb(const RGBQUAD& q) {
  return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

// Index of the colour-table entry nearest to argb (squared RGB distance,
// the lowest index on a tie).
int nearestIndex(const Bitmap& bm, uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  int best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
  // taken. An empty table yields index 0.
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < bm.colors.size(); ++i) {
    const RGBQUAD& q = bm.colors[i];
    const int dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

void readSpan(const Bitmap& bm, int x, int y, int n, uint32_t* out) {
  const uint8_t* row = bm.row(y);
  switch (bm.bitCount) {
    case 32:
      if (bm.isStandard32()) {
        std::memcpy(out, row + size_t(x) * 4, size_t(n) * 4);
      } else {
        for (int i = 0; i < n; ++i) {
          uint32_t raw;
          std::memcpy(&raw, row + size_t(x + i) * 4, 4);
          out[i] = fromMasks(bm, raw);
        }
      }
      return;
    case 24:
      for (int i = 0; i < n; ++i) {
        const uint8_t* p = row + size_t(x + i) * 3;
        out[i] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
      return;
    case 16:
      for (int i = 0; i < n; ++i) {
        const uint8_t* p = row + size_t(x + i) * 2;
        out[i] = fromMasks(bm, uint32_t(p[0]) | uint32_t(p[1]) << 8);
      }
      return;
    default: {
      const int bpp = bm.bitCount;
      const int perByte = 8 / bpp;
      const uint32_t indexMask = (1u << bpp) - 1;
      for (int i = 0; i < n; ++i) {
        const int px = x + i;
        const uint8_t byte = row[px / perByte];
        // The leftmost pixel sits in the highest bits of its byte. At 4 bits per pixel, column 4
        // is in byte 2 with shift 4, and column 5 in the same byte with shift 0.
        const int shift = 8 - bpp * (px % perByte + 1);
        const uint32_t index = (byte >> shift) & indexMask;
        out[i] = index < bm.colors.size() ? quadToArgb(bm.colors[index]) : 0;
      }
      return;
    }
  }
}

void writeSpan(Bitmap& bm, int x, int y, int n, const uint32_t* in) {
  uint8_t* row = bm.row(y);
  switch (bm.bitCount) {
    case 32:
      if (bm.isStandard32()) {
        std::memcpy(row + size_t(x) * 4, in, size_t(n) * 4);
      } else {
        for (int i = 0; i < n; ++i) {
          const uint32_t raw = toMasks(bm, in[i]);
          std::memcpy(row + size_t(x + i) * 4, &raw, 4);
        }
      }
      return;
    case 24:
      for (int i = 0; i < n; ++i) {
        uint8_t* p = row + size_t(x + i) * 3;
        p[0] = uint8_t(in[i]);
        p[1] = uint8_t(in[i] >> 8);
        p[2] = uint8_t(in[i] >> 16);
      }
      return;
    case 16:
      for (int i = 0; i < n; ++i) {
        const uint32_t raw = toMasks(bm, in[i]);
        uint8_t* p = row + size_t(x + i) * 2;
        p[0] = uint8_t(raw);
        p[1] = uint8_t(raw >> 8);
      }
      return;
    default: {
      const int bpp = bm.bitCount;
      const int perByte = 8 / bpp;
      const uint32_t indexMask = (1u << bpp) - 1;
      uint32_t lastColor = 0;
      // -1 forces a search for the first pixel; lastColor alone could not, as its initial 0 is
      // also black. After that, a run of one colour costs a single search.
      int lastIndex = -1;
      for (int i = 0; i < n; ++i) {
        const uint32_t c = in[i] & 0xFFFFFFu;
        if (lastIndex < 0 || c != lastColor) {
          lastIndex = nearestIndex(bm, c);
          lastColor = c;
        }
        const int px = x + i;
        uint8_t& byte = row[px / perByte];
        const int shift = 8 - bpp * (px % perByte + 1);
        // Replaces this pixel's bits only, so neighbours in the byte survive when a span starts or
        // ends inside it. Writing index 3 at shift 0 turns 0xAB into 0xA3.
        byte = uint8_t((byte & ~(indexMask << shift)) | ((uint32_t(lastIndex) & indexMask) << shift));
      }
      return;
    }
  }
}

}  // namespace portgdi

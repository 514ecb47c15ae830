// A small exact model of the platform's transfers, written from what the
// services were seen to do, pixel by pixel and without shortcuts, so that the
// platform (the real services on Windows, the stand-in elsewhere) can be
// checked against it on any rectangle.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tmodel {

// 0xAARRGGBB pixels, row 0 at the top.
struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  Image() = default;
  Image(int width, int height, uint32_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
  uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The source offsets that each destination offset takes along one axis, for
// D = |destExtent| destination and S = |srcExtent| source pixels. Enlarging,
// destination offset k takes the source pixel under its centre, a centre on
// a boundary going to the lower pixel: the one m with
// m < (k + 1/2) S / D <= m + 1. Shrinking, source offset m falls into the
// destination offset under its centre, chosen the same way, and each
// destination offset takes all the offsets that fall into it. When both
// extents are positive and D is 1, StretchBlt and TransparentBlt leave the
// last source pixel out.
inline std::vector<std::vector<int64_t>> axisGroups(int64_t destExtent, int64_t srcExtent,
                                                    bool dropLastOfOne) {
  const int64_t d = destExtent < 0 ? -destExtent : destExtent;
  const int64_t s = srcExtent < 0 ? -srcExtent : srcExtent;
  std::vector<std::vector<int64_t>> groups(static_cast<size_t>(d));
  if (d == 0 || s == 0) return groups;
  // "centre c = (2i + 1) / 2 of one side lies in cell j of the other side of n
  // cells over a length of m": j < c * n / m <= j + 1, as 2j * m < (2i + 1) n <= 2(j + 1) m.
  auto cellOf = [](int64_t i, int64_t n, int64_t m) {
    int64_t j = 0;
    while (2 * (j + 1) * m < (2 * i + 1) * n) ++j;
    return j;
  };
  if (d >= s) {
    for (int64_t k = 0; k < d; ++k) groups[size_t(k)].push_back(cellOf(k, s, d));
  } else {
    int64_t count = s;
    if (dropLastOfOne && destExtent > 0 && srcExtent > 0 && d == 1) count = s - 1;
    for (int64_t m = 0; m < count; ++m) groups[size_t(cellOf(m, d, s))].push_back(m);
  }
  return groups;
}

enum class Combine { Pick, And, Or };

// Calls put(x, y, value) for every destination pixel inside dest whose group
// holds a pixel inside src, with what the group gives: Pick keeps the group's
// last column and first row (in the order of the offsets), And and Or combine
// every pixel of the group that lies inside src.
inline void scaled(const Image& src, int destW, int destH, int64_t dx, int64_t dy, int64_t dw, int64_t dh,
                   int64_t sx, int64_t sy, int64_t sw, int64_t sh, bool dropLastOfOne, Combine combine,
                   const std::function<void(int, int, uint32_t)>& put) {
  const auto gx = axisGroups(dw, sw, dropLastOfOne);
  const auto gy = axisGroups(dh, sh, dropLastOfOne);
  for (size_t ky = 0; ky < gy.size(); ++ky) {
    const int64_t y = dh > 0 ? dy + int64_t(ky) : dy - int64_t(ky);
    if (y < 0 || y >= destH) continue;
    std::vector<int64_t> rows;
    for (int64_t m : gy[ky]) {
      const int64_t r = sh > 0 ? sy + m : sy - m;
      if (r >= 0 && r < src.h) rows.push_back(r);
    }
    if (rows.empty()) continue;
    for (size_t kx = 0; kx < gx.size(); ++kx) {
      const int64_t x = dw > 0 ? dx + int64_t(kx) : dx - int64_t(kx);
      if (x < 0 || x >= destW) continue;
      std::vector<int64_t> cols;
      for (int64_t m : gx[kx]) {
        const int64_t c = sw > 0 ? sx + m : sx - m;
        if (c >= 0 && c < src.w) cols.push_back(c);
      }
      if (cols.empty()) continue;
      uint32_t v;
      if (combine == Combine::Pick) {
        v = src.at(int(cols.back()), int(rows.front()));
      } else {
        v = combine == Combine::And ? 0xFFFFFFFFu : 0u;
        for (int64_t r : rows)
          for (int64_t c : cols)
            v = combine == Combine::And ? v & src.at(int(c), int(r)) : v | src.at(int(c), int(r));
      }
      put(int(x), int(y), v);
    }
  }
}

// Each channel, alpha included: (s * a + d * (255 - a) + 127) / 255.
inline uint32_t blend(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// StretchBlt with SRCCOPY in the given stretch mode (1 BLACKONWHITE,
// 2 WHITEONBLACK, 3 COLORONCOLOR).
inline void stretchBlt(Image& dest, int64_t dx, int64_t dy, int64_t dw, int64_t dh, const Image& src,
                       int64_t sx, int64_t sy, int64_t sw, int64_t sh, int mode = 1) {
  const Combine c = mode == 1 ? Combine::And : mode == 2 ? Combine::Or : Combine::Pick;
  scaled(src, dest.w, dest.h, dx, dy, dw, dh, sx, sy, sw, sh, true, c,
         [&](int x, int y, uint32_t v) { dest.at(x, y) = v; });
}

// TransparentBlt: FALSE for a negative size; scaled as StretchBlt scales in
// BLACKONWHITE mode, then every pixel whose red, green and blue differ from
// the key (0x00RRGGBB) is copied with its four bytes.
inline bool transparentBlt(Image& dest, int64_t dx, int64_t dy, int64_t dw, int64_t dh, const Image& src,
                           int64_t sx, int64_t sy, int64_t sw, int64_t sh, uint32_t keyRgb) {
  if (dw < 0 || dh < 0 || sw < 0 || sh < 0) return false;
  scaled(src, dest.w, dest.h, dx, dy, dw, dh, sx, sy, sw, sh, true, Combine::And,
         [&](int x, int y, uint32_t v) {
           if ((v & 0xFFFFFF) != keyRgb) dest.at(x, y) = v;
         });
  return true;
}

// AlphaBlend at constant opacity a: FALSE for a negative size or a source
// rectangle not wholly inside src; scaled as StretchBlt scales in
// COLORONCOLOR mode but keeping the last source pixel of a group of one.
// `opaqueSource`: the source has no alpha channel and counts as alpha 255.
inline bool alphaBlend(Image& dest, int64_t dx, int64_t dy, int64_t dw, int64_t dh, const Image& src,
                       int64_t sx, int64_t sy, int64_t sw, int64_t sh, uint32_t a, bool opaqueSource) {
  if (dw < 0 || dh < 0 || sw < 0 || sh < 0) return false;
  if (sx < 0 || sy < 0 || sx + sw > src.w || sy + sh > src.h) return false;
  scaled(src, dest.w, dest.h, dx, dy, dw, dh, sx, sy, sw, sh, false, Combine::Pick,
         [&](int x, int y, uint32_t v) {
           dest.at(x, y) = blend(opaqueSource ? v | 0xFF000000u : v, dest.at(x, y), a);
         });
  return true;
}

// BitBlt with SRCCOPY: StretchBlt with the same extents on both sides. Their
// signs never differ, so nothing is mirrored, and equal sizes pair the
// pixels one to one. A negative extent runs from the corner backwards, as
// StretchBlt's does: the corner's own pixel, then those before it.
inline void bitBlt(Image& dest, int64_t dx, int64_t dy, int64_t w, int64_t h, const Image& src, int64_t sx,
                   int64_t sy) {
  scaled(src, dest.w, dest.h, dx, dy, w, h, sx, sy, w, h, false, Combine::Pick,
         [&](int x, int y, uint32_t v) { dest.at(x, y) = v; });
}

}  // namespace tmodel

// Drawing text coverage onto a bitmap of any depth: glyph images and
// bars composited over the pixels, the background filled. The table lock is
// held by the caller.
#pragma once

#include <algorithm>
#include <cstdint>

#include "coverage_blend.h"
#include "coverage_rows.h"
#include "objects.h"
#include "pixel_buffer.h"
#include "pixel_format.h"

namespace portgdi {

// Draws coverage onto a bitmap, clipped to it. Bitmaps without an alpha
// channel count as opaque.
class CoveragePainter {
 public:
  CoveragePainter(Bitmap& bm, uint32_t color) : bm_(bm), color_(color), direct_(bm.isStandard32()) {}

  // Coverage rows of w x h at (x, y); the coverage pointer addresses row 0.
  void blend(int64_t x, int64_t y, int w, int h, const uint8_t* coverage, int pitch) {
    const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + w, bm_.width);
    const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + h, bm_.height);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = int(x1 - x0);
    for (int64_t row = y0; row < y1; ++row) {
      const uint8_t* cov = coverage + (row - y) * pitch + (x0 - x);
      uint32_t* span = spanFor(int(x0), int(row), n);
      if (direct_) {
        overRow(span, cov, n, color_);
      } else {
        for (int i = 0; i < n; ++i) span[i] = over(span[i] | 0xFF000000u, color_, cov[i]);
        writeSpan(bm_, int(x0), int(row), n, span);
      }
    }
  }

  // A solid rectangle [x0, x1) x [y0, y1) of the colour, replacing pixels.
  void fill(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color) {
    x0 = std::max<int64_t>(x0, 0), x1 = std::min<int64_t>(x1, bm_.width);
    y0 = std::max<int64_t>(y0, 0), y1 = std::min<int64_t>(y1, bm_.height);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = int(x1 - x0);
    for (int64_t row = y0; row < y1; ++row) {
      uint32_t* span = direct_ ? reinterpret_cast<uint32_t*>(bm_.row(int(row))) + x0 : buffer(n);
      std::fill(span, span + n, color);
      if (!direct_) writeSpan(bm_, int(x0), int(row), n, span);
    }
  }

 private:
  uint32_t* buffer(int n) { return convertedSpan_.get(size_t(n)); }
  uint32_t* spanFor(int x, int y, int n) {
    if (direct_) return reinterpret_cast<uint32_t*>(bm_.row(y)) + x;
    uint32_t* span = buffer(n);
    readSpan(bm_, x, y, n, span);
    return span;
  }

  Bitmap& bm_;
  uint32_t color_;
  bool direct_;
  PixelBuffer convertedSpan_;  // a span of a bitmap of another format, as 0xAARRGGBB
};

}  // namespace portgdi

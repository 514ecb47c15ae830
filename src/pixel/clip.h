// The clipping rule shared by every pixel operation.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zentil {

// Columns left <= x < right and rows top <= y < bottom; empty when
// left >= right or top >= bottom. As made by ClipRectToBounds, left and top
// are never negative, right and bottom never exceed the bounds, and an empty
// result has right = 0 or bottom = 0.
struct ClipRect {
  int32_t left, top, right, bottom;
};

// Clips the w x h rectangle at (x, y) (w and h already defaulted, so
// positive) to a boundsWidth x boundsHeight surface:
//   left = max(x, 0), top = max(y, 0),
//   right = min(x + w, boundsWidth), bottom = min(y + h, boundsHeight),
//   right = 0 when right <= left, bottom = 0 when bottom <= top.
// x + w is formed in 64 bits, so no argument can overflow.
inline ClipRect ClipRectToBounds(int32_t x, int32_t y, int32_t w, int32_t h, int32_t boundsWidth,
                                 int32_t boundsHeight) {
  ClipRect c;
  c.left = std::max<int32_t>(x, 0);
  c.top = std::max<int32_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + w, boundsWidth);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + h, boundsHeight);
  c.right = right <= c.left ? 0 : int32_t(right);
  c.bottom = bottom <= c.top ? 0 : int32_t(bottom);
  return c;
}

}  // namespace zentil

// The rectangle of the pixel operations and the map, and the one
// intersection that every clip of theirs is made with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zentil {

// Columns left <= x < right and rows top <= y < bottom; empty when
// left >= right or top >= bottom. As made by intersect (and so by
// ClipRectToBounds), an empty result has right = 0 or bottom = 0.
struct ClipRect {
  int32_t left, top, right, bottom;

  bool empty() const { return left >= right || top >= bottom; }

  // The part of this rectangle that lies in the w x h rectangle at (x, y)
  // (w and h not negative), which may lie anywhere: the arguments are 64
  // bits, so a corner plus a size from the caller cannot overflow.
  //   left = max(left, x), top = max(top, y),
  //   right = min(right, x + w), bottom = min(bottom, y + h),
  //   right = 0 when right <= left, bottom = 0 when bottom <= top.
  // A non-empty result lies inside this rectangle; the left (top) of an
  // empty one is kept to the range of int32_t.
  ClipRect intersect(int64_t x, int64_t y, int64_t w, int64_t h) const {
    const int64_t l = std::max<int64_t>(left, x), t = std::max<int64_t>(top, y);
    const int64_t r = std::min<int64_t>(right, x + w), b = std::min<int64_t>(bottom, y + h);
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    return ClipRect{int32_t(std::min(l, kMax)), int32_t(std::min(t, kMax)), r <= l ? 0 : int32_t(r),
                    b <= t ? 0 : int32_t(b)};
  }
};

// Clips the w x h rectangle at (x, y) (w and h already defaulted, so
// positive) to a boundsWidth x boundsHeight surface:
//   left = max(x, 0), top = max(y, 0),
//   right = min(x + w, boundsWidth), bottom = min(y + h, boundsHeight),
//   right = 0 when right <= left, bottom = 0 when bottom <= top.
// Left and top are never negative, right and bottom never exceed the bounds.
inline ClipRect ClipRectToBounds(int32_t x, int32_t y, int32_t w, int32_t h, int32_t boundsWidth,
                                 int32_t boundsHeight) {
  return ClipRect{0, 0, boundsWidth, boundsHeight}.intersect(x, y, w, h);
}

}  // namespace zentil

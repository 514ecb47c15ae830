// Clipping of same-size transfers between two bitmaps.
#pragma once

#include <algorithm>
#include <cstdint>

namespace portgdi {

// The part of a cx x cy block, from (sx, sy) of a source to (dx, dy) of a
// destination, whose pixels lie inside both bitmaps: offsets [i0, i1) across
// and [j0, j1) down. Empty when i0 >= i1 or j0 >= j1. 64-bit throughout, so
// any int arguments are safe.
struct BlockClip {
  int64_t i0, i1, j0, j1;
  bool empty() const { return i0 >= i1 || j0 >= j1; }
};

inline BlockClip clipBlock(int64_t dx, int64_t dy, int64_t cx, int64_t cy, int64_t dw, int64_t dh, int64_t sx,
                           int64_t sy, int64_t sw, int64_t sh) {
  BlockClip c;
  c.i0 = std::max<int64_t>({0, -dx, -sx});
  c.i1 = std::min<int64_t>({cx, dw - dx, sw - sx});
  c.j0 = std::max<int64_t>({0, -dy, -sy});
  c.j1 = std::min<int64_t>({cy, dh - dy, sh - sy});
  return c;
}

}  // namespace portgdi

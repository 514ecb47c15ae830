// The clipping rule, including arguments at the ends of the int range.
#include "pixel/clip.h"

#include <gtest/gtest.h>

#include <climits>

namespace zentil {
namespace {

TEST(ClipRectToBounds, Table) {
  struct Case {
    int x, y, w, h, bw, bh;
    ClipRect want;
  };
  // right and bottom are exclusive: x = 95 with w = 10 ends at 105, cut to 100. A negative left or
  // top rises to 0, but one beyond the bounds is kept. INT_MAX + INT_MAX does not fit an int, so
  // the sums must not wrap round.
  const Case cases[] = {
      {0, 0, 10, 10, 100, 50, {0, 0, 10, 10}},
      {-5, 0, 10, 1, 100, 50, {0, 0, 5, 1}},
      {95, 0, 10, 1, 100, 50, {95, 0, 100, 1}},
      {100, 0, 10, 1, 100, 50, {100, 0, 0, 1}},  // empty: right = 0
      {-20, 0, 10, 1, 100, 50, {0, 0, 0, 1}},
      {0, 60, 1, 1, 100, 50, {0, 60, 1, 0}},  // empty: bottom = 0
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 100, 50, {INT_MAX, INT_MAX, 0, 0}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 100, 50, {0, 0, 0, 0}},
      {INT_MIN, 0, 1, 1, 100, 50, {0, 0, 0, 1}},
      {-1, -1, INT_MAX, INT_MAX, 100, 50, {0, 0, 100, 50}},
      {0, 0, 5, 5, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ClipRect r = ClipRectToBounds(c.x, c.y, c.w, c.h, c.bw, c.bh);
    EXPECT_EQ(r.left, c.want.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.want.top) << c.x << "," << c.y;
    EXPECT_EQ(r.right, c.want.right) << c.x << "," << c.y;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.x << "," << c.y;
    // An empty result is marked by a 0 in right or bottom on the empty axis; the other axis keeps
    // its normal range, as in {100, 0, 0, 1}.
    const bool empty = r.left >= r.right || r.top >= r.bottom;
    if (empty) {
      EXPECT_TRUE(r.right == 0 || r.bottom == 0);
    }
  }
}

}  // namespace
}  // namespace zentil

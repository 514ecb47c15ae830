// Which source pixels each destination pixel of a scaled transfer takes,
// and the reading of source rows through that choice. Shared by StretchBlt,
// TransparentBlt and AlphaBlend; the table lock is held by the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "objects.h"

namespace portgdi {

// Along one axis a rectangle has a corner c and an extent e; its offset k
// (0 <= k < |e|) lies at c + k for a positive extent and at c - k for a
// negative one, so opposite signs of the source and destination extents
// mirror. With D = |destination extent| and S = |source extent|, destination
// offset k takes the group of source offsets m:
//   enlarging (D >= S): the one m = ceil((2k + 1) S / 2D) - 1, the source
//     pixel under the centre of the destination pixel, a centre that falls on
//     a boundary going to the lower pixel;
//   shrinking (D < S): every m whose centre falls into k, that is
//     ceil((2m + 1) D / 2S) - 1 = k, which begins at m = 0 for k = 0 and at
//     floor((2kS - D) / 2D) + 1 otherwise.
// When both extents are positive and D is 1, StretchBlt and TransparentBlt
// leave the last source pixel out of the only group (`dropLastOfOne`);
// AlphaBlend keeps it.
struct AxisGroup {
  // Source coordinates of the first and the last offset of the group (in
  // the order of m) that lie inside the source bitmap.
  int32_t first, last;
};

struct AxisMap {
  // Destination coordinates [begin, end) inside the destination bitmap
  // whose group holds at least one pixel of the source bitmap. They are
  // contiguous because the groups follow the offsets in order.
  int32_t begin = 0, end = 0;
  std::vector<AxisGroup> groups;  // groups[x - begin]
  // The lowest and highest source coordinates that any group names.
  int32_t sourceLow = 0, sourceHigh = -1;
  // Every group holds one source pixel (enlarging, or equal sizes).
  bool single = true;

  bool empty() const { return begin >= end; }
  int32_t size() const { return end - begin; }
};

// 64-bit arithmetic throughout: (2k + 1) S < 2^32 * 2^31 fits, so any int
// corners and extents are safe, INT32_MIN included.
void buildAxisMap(int64_t destCorner, int64_t destExtent, int64_t srcCorner, int64_t srcExtent,
                  int32_t destSize, int32_t srcSize, bool dropLastOfOne, AxisMap& map);

// How the source pixels of one group become one destination pixel.
enum class Combine {
  Pick,  // the last column and the first row of the group
  And,   // all of them ANDed together (BLACKONWHITE)
  Or,    // all of them ORed together (WHITEONBLACK)
};

// Source rows as 0xAARRGGBB words for the columns [low, high]: straight from
// the bitmap's memory for the standard 32-bit format, through a buffer
// otherwise (the last row read is kept, as enlarging reads a row many times).
// The buffer is the transfers' sourceRow: one SourceRows at a time.
class SourceRows {
 public:
  SourceRows(const Bitmap& bitmap, int32_t low, int32_t high);
  // Pointer p with p[x - low] the pixel at column x of row y.
  const uint32_t* row(int32_t y);

 private:
  const Bitmap& bitmap_;
  int32_t low_, count_;
  int32_t cached_ = -1;
  bool direct_;
  uint32_t* buffer_ = nullptr;
};

// Writes into out[0 .. xs.size()) the pixels that the destination row with
// source rows `rows` takes, one per destination column of xs.
void sampleRow(SourceRows& source, const AxisMap& xs, const AxisGroup& rows, Combine combine, uint32_t* out);

// A 32-bit copy of a whole bitmap, for a transfer whose source and
// destination are one bitmap.
std::unique_ptr<Bitmap> snapshot(const Bitmap& bitmap);

}  // namespace portgdi

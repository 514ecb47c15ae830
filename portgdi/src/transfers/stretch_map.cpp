/*
 * Turns a scaled transfer into table lookups. buildAxisMap works out, for one axis, the source
 * group of each destination coordinate that can be filled; the column map's sourceLow and
 * sourceHigh then bound what SourceRows reads, so the maps come first. sampleRow joins both: it
 * fetches the rows of one vertical group and reduces each horizontal group to one pixel. snapshot
 * supplies a separate source when a bitmap is stretched onto itself.
 */
#include "stretch_map.h"

#include <algorithm>
#include <cstdlib>

#include "pixel_format.h"
#include "transfer_buffers.h"

namespace portgdi {

namespace {

// First source offset of destination offset k when shrinking S onto D.
inline int64_t groupStart(int64_t k, int64_t s, int64_t d) {
  // Division truncates towards zero, so at k = 0 the formula would give 1 and lose offset 0.
  // Shrinking 5 onto 2, k = 1 starts at (10 - 2) / 4 + 1 = 3, which makes the groups 0..2 and
  // 3..4.
  return k == 0 ? 0 : (2 * k * s - d) / (2 * d) + 1;
}

}  // namespace

void buildAxisMap(int64_t destCorner, int64_t destExtent, int64_t srcCorner, int64_t srcExtent,
                  int32_t destSize, int32_t srcSize, bool dropLastOfOne, AxisMap& map) {
  // The callers reuse their maps, so old groups must go before any early return.
  map.begin = map.end = 0;
  map.groups.clear();
  map.sourceLow = 0;
  map.sourceHigh = -1;
  map.single = true;
  if (destExtent == 0 || srcExtent == 0 || destSize <= 0 || srcSize <= 0) return;
  const int64_t d = destExtent < 0 ? -destExtent : destExtent;
  const int64_t s = srcExtent < 0 ? -srcExtent : srcExtent;
  const bool destForward = destExtent > 0, srcForward = srcExtent > 0;

  // The destination coordinates that the rectangle covers, cut to the bitmap.
  const int64_t lo = std::max<int64_t>(destForward ? destCorner : destCorner - d + 1, 0);
  // A negative extent includes its corner: corner 5 with extent -3 covers 3 to 5.
  const int64_t hi = std::min<int64_t>(destForward ? destCorner + d : destCorner + 1, destSize);
  // The source offsets whose pixels lie inside the source bitmap.
  const int64_t validLo = srcForward ? -srcCorner : srcCorner - srcSize + 1;
  const int64_t validHi = srcForward ? srcSize - 1 - srcCorner : srcCorner;
  const bool drop = dropLastOfOne && destForward && srcForward && d == 1 && s > 1;
  const int64_t lastOffset = s - 1 - (drop ? 1 : 0);

  for (int64_t x = lo; x < hi; ++x) {
    const int64_t k = destForward ? x - destCorner : destCorner - x;
    int64_t a, b;
    if (d >= s) {
      // ceil(n / 2d) - 1 in integers, as (n - 1) / 2d. Enlarging 2 onto 3 gives 0, 0, 1: the
      // middle centre lies on the boundary and goes to the lower pixel.
      a = b = ((2 * k + 1) * s - 1) / (2 * d);
    } else {
      a = groupStart(k, s, d);
      b = k + 1 < d ? groupStart(k + 1, s, d) - 1 : lastOffset;
    }
    a = std::max(a, validLo);
    b = std::min(b, validHi);
    if (a > b) {
      if (!map.groups.empty()) break;  // the covered run has ended
      continue;
    }
    if (map.groups.empty()) map.begin = int32_t(x);
    const int32_t first = int32_t(srcForward ? srcCorner + a : srcCorner - a);
    const int32_t last = int32_t(srcForward ? srcCorner + b : srcCorner - b);
    map.groups.push_back({first, last});
    if (first != last) map.single = false;
  }
  if (map.groups.empty()) return;
  map.end = map.begin + int32_t(map.groups.size());
  const AxisGroup& f = map.groups.front();
  const AxisGroup& l = map.groups.back();
  // The groups run in one direction along the axis, so the two end groups hold the extremes.
  map.sourceLow = std::min({f.first, f.last, l.first, l.last});
  map.sourceHigh = std::max({f.first, f.last, l.first, l.last});
}

SourceRows::SourceRows(const Bitmap& bitmap, int32_t low, int32_t high)
    : bitmap_(bitmap), low_(low), count_(high - low + 1), direct_(bitmap.isStandard32()) {
  if (!direct_) buffer_ = transferBuffers.sourceRow.get(size_t(count_));
}

const uint32_t* SourceRows::row(int32_t y) {
  if (direct_) return reinterpret_cast<const uint32_t*>(bitmap_.row(y)) + low_;
  // A buffered row lasts only until another y is asked for, since both share one buffer.
  if (y != cached_) {
    readSpan(bitmap_, low_, y, count_, buffer_);
    cached_ = y;
  }
  return buffer_;
}

void sampleRow(SourceRows& source, const AxisMap& xs, const AxisGroup& rows, Combine combine, uint32_t* out) {
  const int32_t low = xs.sourceLow;
  const int32_t n = xs.size();
  const AxisGroup* groups = xs.groups.data();
  // A group of one pixel combines to that pixel.
  if (combine == Combine::Pick || (xs.single && rows.first == rows.last)) {
    const uint32_t* p = source.row(rows.first);
    for (int32_t i = 0; i < n; ++i) out[i] = p[groups[i].last - low];
    return;
  }
  const bool isAnd = combine == Combine::And;
  // Start from the value that leaves the first pixel unchanged under AND or OR.
  for (int32_t i = 0; i < n; ++i) out[i] = isAnd ? 0xFFFFFFFFu : 0u;
  const int32_t y0 = std::min(rows.first, rows.last), y1 = std::max(rows.first, rows.last);
  for (int32_t y = y0; y <= y1; ++y) {
    const uint32_t* p = source.row(y);
    for (int32_t i = 0; i < n; ++i) {
      // A mirrored source can give first > last, so the pair is ordered before the loop: 7 and 5
      // with low = 3 become 2 to 4.
      const int32_t c0 = std::min(groups[i].first, groups[i].last) - low;
      const int32_t c1 = std::max(groups[i].first, groups[i].last) - low;
      uint32_t v = out[i];
      if (isAnd) {
        for (int32_t c = c0; c <= c1; ++c) v &= p[c];
      } else {
        for (int32_t c = c0; c <= c1; ++c) v |= p[c];
      }
      out[i] = v;
    }
  }
}

std::unique_ptr<Bitmap> snapshot(const Bitmap& bitmap) {
  auto copy = std::make_unique<Bitmap>();
  copy->width = bitmap.width;
  copy->height = bitmap.height;
  copy->bitCount = 32;
  copy->stride = bitmap.width * 4;
  // As a 32-bit DIB the copy no longer counts as monochrome, so a MonoConversion must be built
  // from the original bitmap.
  copy->isDib = true;
  copy->redMask = 0x00FF0000u;
  copy->greenMask = 0x0000FF00u;
  copy->blueMask = 0x000000FFu;
  copy->bits = static_cast<uint8_t*>(std::malloc(size_t(copy->stride) * size_t(bitmap.height)));
  if (!copy->bits) return nullptr;
  for (int y = 0; y < bitmap.height; ++y)
    readSpan(bitmap, 0, y, bitmap.width, reinterpret_cast<uint32_t*>(copy->row(y)));
  return copy;
}

}  // namespace portgdi

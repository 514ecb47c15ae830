#include "text/outline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/coverage_composite_p.h"

namespace zentil {

namespace {

// The first byte of row[0, n) that is not 0, or n; eight bytes at a time,
// as most of a text's rows are mostly empty.
int firstInked(const uint8_t* row, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, row + i, 8);
    if (word != 0) break;
  }
  while (i < n && row[i] == 0) ++i;
  return i;
}

// The last byte of row[0, n) that is not 0; row holds one.
int lastInked(const uint8_t* row, int n) {
  int i = n;
  for (; i >= 8; i -= 8) {
    uint64_t word;
    std::memcpy(&word, row + i - 8, 8);
    if (word != 0) break;
  }
  while (row[i - 1] == 0) --i;
  return i - 1;
}

}  // namespace

// The disc is a stack of horizontal windows: at row distance dy its
// half-width is half(dy) = floor(sqrt(r^2 - dy^2)). So with
//   H_k(x) = max(in(x - k .. x + k))        (one source row),
// each inked source row y adds H_half(dy) of itself to output rows y - dy
// and y + dy. The windows grow by doubling their reach:
//   H_1(x)     = max(H_0(x - 1), H_0(x), H_0(x + 1)),
//   H_k+j(x)   = max(H_k(x - j), H_k(x + j))   for 1 <= j <= k,
// the two windows of half-width k meeting or overlapping when j <= k. As dy
// falls from r to 0 the half-width rises from half(r) to r, so a row takes
// O(r) passes of vector maxima over its inked columns plus r, whatever its
// width. A source row's window is kept over [first - r, last + r] of its
// inked columns [first, last]; outside that every H_k is 0.
void dilateCoverage(const uint8_t* in, uint8_t* out, int w, int h, int r) {
  std::memset(out, 0, size_t(w) * size_t(h));
  if (w <= 0 || h <= 0) return;
  if (r == 0) {
    std::memcpy(out, in, size_t(w) * size_t(h));
    return;
  }
  // The byte maxima in the vector set the library chose.
  const CoverageKernels& rows = activeCoverageKernels();
  std::vector<int> half(static_cast<size_t>(r) + 1);
  for (int dy = 0; dy <= r; ++dy) {
    int x = 0;
    while (int64_t(x + 1) * (x + 1) + int64_t(dy) * dy <= int64_t(r) * r) ++x;
    half[dy] = x;
  }
  // Two windows that take turns, each n = w + 2r bytes at most, with r bytes
  // of zeros before them (never written) and r after for the passes to read.
  const size_t span = size_t(w) + 2 * size_t(r);
  std::vector<uint8_t> bufferA(span + 2 * size_t(r)), bufferB(span + 2 * size_t(r));
  uint8_t* const windowA = bufferA.data() + r;
  uint8_t* const windowB = bufferB.data() + r;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = in + size_t(y) * w;
    const int first = firstInked(row, w);
    if (first == w) continue;
    const int last = lastInked(row, w);
    // The window covers columns [origin, origin + n): the inked columns and
    // r more each side, whose H_0 is 0.
    const int origin = first - r;
    const int n = last - first + 1 + 2 * r;
    uint8_t* current = windowA;
    uint8_t* spare = windowB;
    // Both windows read as 0 past n, whatever a wider row left there.
    std::memset(current, 0, size_t(n) + size_t(r));
    std::memset(spare + n, 0, size_t(r));
    std::memcpy(current + r, row + first, size_t(last - first + 1));
    // The output columns the window reaches.
    const int outLeft = std::max(origin, 0), outRight = std::min(origin + n, w);
    int k = 0;
    for (int dy = r; dy >= 0; --dy) {
      const int target = half[dy];
      while (k < target) {
        // H_1 is max(H_0(x - 1), H_0(x + 1)) and H_0 itself.
        const int j = k == 0 ? 1 : std::min(target - k, k);
        rows.maxOfShifted(current, spare, n, j);
        if (k == 0) rows.maxInto(spare, current, n);
        k += j;
        std::swap(current, spare);
      }
      for (const int to : {y - dy, y + dy}) {
        if (to < 0 || to >= h) continue;
        rows.maxInto(out + size_t(to) * w + outLeft, current + (outLeft - origin), outRight - outLeft);
        if (dy == 0) break;
      }
    }
  }
}

}  // namespace zentil

#include "text/outline.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zentil {

namespace {

// dst[i] = max(src[i - k .. i + k]) over the n bytes of src, those outside
// counting as 0. The window is 2k + 1 wide; over the row padded by k zeros
// each side, split into blocks of that width, the window that starts at j
// is the tail of j's block (suffix maxima) joined to the head of the block
// that holds j + 2k (prefix maxima).
void windowMax(const uint8_t* src, int n, int k, uint8_t* dst, std::vector<uint8_t>& padded,
               std::vector<uint8_t>& prefix, std::vector<uint8_t>& suffix) {
  if (k == 0) {
    std::memcpy(dst, src, size_t(n));
    return;
  }
  const int g = 2 * k + 1, m = n + 2 * k;
  padded.assign(size_t(m), 0);
  std::memcpy(padded.data() + k, src, size_t(n));
  prefix.resize(size_t(m));
  suffix.resize(size_t(m));
  const uint8_t* p = padded.data();
  for (int start = 0; start < m; start += g) {
    const int end = std::min(start + g, m);
    prefix[start] = p[start];
    for (int j = start + 1; j < end; ++j) prefix[j] = std::max(prefix[j - 1], p[j]);
    suffix[end - 1] = p[end - 1];
    for (int j = end - 2; j >= start; --j) suffix[j] = std::max(suffix[j + 1], p[j]);
  }
  for (int i = 0; i < n; ++i) dst[i] = std::max(suffix[i], prefix[i + 2 * k]);
}

}  // namespace

void dilateCoverage(const uint8_t* in, uint8_t* out, int w, int h, int r) {
  std::memset(out, 0, size_t(w) * size_t(h));
  if (w <= 0 || h <= 0) return;
  // The disc's half-width at each row distance: floor(sqrt(r^2 - dy^2)).
  std::vector<int> half(static_cast<size_t>(r) + 1);
  for (int dy = 0; dy <= r; ++dy) {
    int x = 0;
    while (int64_t(x + 1) * (x + 1) + int64_t(dy) * dy <= int64_t(r) * r) ++x;
    half[dy] = x;
  }
  std::vector<uint8_t> inked(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = in + size_t(y) * w;
    inked[y] = std::any_of(row, row + w, [](uint8_t c) { return c != 0; });
  }
  // Each inked source row widens into the output rows within r of it, by
  // the window of its distance to each.
  std::vector<uint8_t> widened(static_cast<size_t>(w)), padded, prefix, suffix;
  for (int y = 0; y < h; ++y) {
    if (!inked[y]) continue;
    const uint8_t* row = in + size_t(y) * w;
    for (int dy = 0; dy <= r; ++dy) {
      if (y - dy < 0 && y + dy >= h) break;
      windowMax(row, w, half[dy], widened.data(), padded, prefix, suffix);
      for (const int target : {y - dy, y + dy}) {
        if (target < 0 || target >= h) continue;
        uint8_t* o = out + size_t(target) * w;
        for (int x = 0; x < w; ++x) o[x] = std::max(o[x], widened[x]);
        if (dy == 0) break;
      }
    }
  }
}

}  // namespace zentil

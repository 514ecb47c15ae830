// The seeded generator behind every choice of the differential program, and
// the pickers of the values it passes: the same seed gives the same numbers
// on every target (64-bit arithmetic only, no library distributions).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace zdiff {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  // splitmix64: z = mix(state += golden ratio).
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1; n > 0.
  int below(int n) { return int(next() % uint64_t(n)); }
  // lo to hi, both included.
  int range(int lo, int hi) { return int(int64_t(lo) + int64_t(next() % uint64_t(int64_t(hi) - lo + 1))); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(int(N))];
  }

 private:
  uint64_t state_;
};

// The values at and next to the ends of int, where overflow faults live.
inline int extremeInt(Rng& rng) {
  static const int kExtremes[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -(1 << 30), 1 << 30};
  return rng.pick(kExtremes);
}

// A coordinate on one axis of a bitmap of the given size: mostly near it,
// sometimes far off, sometimes at the ends of int when `extremes`.
inline int coordinate(Rng& rng, int size, bool extremes) {
  const int roll = rng.below(100);
  if (roll < 70) return rng.range(-size / 2 - 2, size + 4);
  if (roll < 88 || !extremes) return rng.range(-300, 300);
  return extremeInt(rng);
}

// A width or height: 0 and negative (which mean "full size" to most calls),
// 1, the bitmap's size, a little more, anything up to twice it, or, when
// `extremes`, an end of int.
inline int extent(Rng& rng, int size, bool extremes) {
  const int roll = rng.below(100);
  if (roll < 12) return 0;
  if (roll < 20) return -rng.range(1, size + 8);
  if (roll < 26) return 1;
  if (roll < 40) return size;
  if (roll < 50) return size + rng.range(1, 20);
  if (roll < 92 || !extremes) return rng.range(1, 2 * size + 2);
  return extremeInt(rng);
}

// A colour, alpha or opacity argument: mostly a byte, sometimes a value
// whose low 8 bits differ from the value (256, 300, -1, ...).
inline int channelArgument(Rng& rng) {
  static const int kOdd[] = {256, 300, 511, 512, -1, -256, 0x1FF, INT_MIN, INT_MAX};
  const int roll = rng.below(100);
  if (roll < 20) return 0;
  if (roll < 40) return 255;
  if (roll < 88) return rng.range(1, 254);
  return rng.pick(kOdd);
}

// A colour used as a key or a fill: the colours that bitmaps are full of
// (so keys match), or any.
inline uint32_t keyColour(Rng& rng) {
  static const uint32_t kColours[] = {0xFF00FF, 0x000000, 0xFFFFFF, 0x123456, 0x00FF00, 0x808080};
  return rng.chance(80) ? rng.pick(kColours) : uint32_t(rng.next() & 0xFFFFFF);
}

// A byte biased to 0 and 255, where saturation and rounding faults live.
inline uint8_t biasedByte(Rng& rng) {
  switch (rng.below(4)) {
    case 0: return 0;
    case 1: return 255;
    default: return uint8_t(rng.next());
  }
}

}  // namespace zdiff

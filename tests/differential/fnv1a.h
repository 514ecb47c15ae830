// FNV-1a, 64 bits: the hash of the logged pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zdiff {

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

// h = (h XOR byte) * prime, for each byte in order.
inline uint64_t fnv1a(uint64_t h, uint8_t byte) { return (h ^ byte) * kFnvPrime; }

inline uint64_t fnv1a(const uint8_t* bytes, size_t n, uint64_t h = kFnvOffset) {
  for (size_t i = 0; i < n; ++i) h = fnv1a(h, bytes[i]);
  return h;
}

}  // namespace zdiff

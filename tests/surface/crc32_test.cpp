// The chunk CRC, computed sixteen bytes a step, against the definition
// computed one bit at a time: every input of one and two bytes, every
// length and start offset up to a few vectors' worth (the tails and the
// unaligned starts), long random buffers, continuation across a split, and
// natively against zlib's crc32.
#include "surface/image/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#ifndef _WIN32
#include <zlib.h>
#endif

namespace {

// The definition: the reflected polynomial 0xEDB88320 shifted through bit by
// bit, register preset to all ones and inverted at the end.
uint32_t bitwiseCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(n);
  for (auto& v : b) v = uint8_t(rng());
  return b;
}

TEST(Crc32, KnownValues) {
  const struct {
    const char* text;
    uint32_t crc;
  } cases[] = {{"", 0x00000000u}, {"a", 0xE8B7BE43u}, {"123456789", 0xCBF43926u}, {"IEND", 0xAE426082u}};
  for (const auto& c : cases)
    EXPECT_EQ(zentil::crc32(0, reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.crc)
        << c.text;
}

TEST(Crc32, EveryInputOfOneAndTwoBytes) {
  for (uint32_t v = 0; v < 0x10000; ++v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    if (v < 0x100) {
      ASSERT_EQ(zentil::crc32(0, b, 1), bitwiseCrc(b, 1)) << v;
    }
    ASSERT_EQ(zentil::crc32(0, b, 2), bitwiseCrc(b, 2)) << v;
  }
}

TEST(Crc32, EveryLengthAndOffsetOfShortInputs) {
  const std::vector<uint8_t> b = randomBytes(128, 1);
  for (size_t at = 0; at < 16; ++at)
    for (size_t n = 0; at + n <= 96; ++n)
      ASSERT_EQ(zentil::crc32(0, &b[at], n), bitwiseCrc(&b[at], n)) << at << " " << n;
}

TEST(Crc32, LongRandomInputsAndSplits) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    const size_t n = 1000 + rng() % 200000, at = rng() % 8, split = rng() % n;
    const std::vector<uint8_t> b = randomBytes(n + at, seed);
    const uint8_t* p = b.data() + at;
    const uint32_t want = bitwiseCrc(p, n);
    EXPECT_EQ(zentil::crc32(0, p, n), want) << "seed " << seed;
    EXPECT_EQ(zentil::crc32(zentil::crc32(0, p, split), p + split, n - split), want) << "seed " << seed;
#ifndef _WIN32
    EXPECT_EQ(zentil::crc32(0, p, n), uint32_t(::crc32(0, p, uInt(n)))) << "seed " << seed;
#endif
  }
}

// Bytes biased to 0x00 and 0xFF, as image data often is.
TEST(Crc32, RunsOfZerosAndOnes) {
  for (size_t n : {7, 8, 9, 64, 4096, 65537}) {
    for (uint8_t fill : {0x00, 0xFF}) {
      const std::vector<uint8_t> b(n, fill);
      EXPECT_EQ(zentil::crc32(0, b.data(), n), bitwiseCrc(b.data(), n)) << n << " " << int(fill);
    }
  }
}

}  // namespace

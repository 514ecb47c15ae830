// Slicing by eight: table k gives the CRC contribution of a byte followed by
// k zero bytes, so eight bytes are folded into the register with eight
// independent look-ups instead of eight dependent ones. Table 0 is the
// classic byte-at-a-time table, t0[i] = i shifted through 8 steps of
// c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1; tk[i] = (t(k-1)[i] >> 8) ^
// t0[t(k-1)[i] & 0xFF]. The bytes are combined little-end first whatever
// the processor's order, so the result is the same everywhere.
#include "surface/image/crc32.h"

namespace zentil {

namespace {

struct Tables {
  uint32_t t[8][256];
};

constexpr Tables makeTables() {
  Tables s{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    s.t[0][i] = c;
  }
  for (int k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i) s.t[k][i] = (s.t[k - 1][i] >> 8) ^ s.t[0][s.t[k - 1][i] & 0xFF];
  return s;
}

constexpr Tables kTables = makeTables();

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

uint32_t crc32(uint32_t crc, const uint8_t* p, size_t n) {
  const auto& t = kTables.t;
  uint32_t c = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t lo = le32(p) ^ c, hi = le32(p + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace zentil

// The hit overlay's pixel function.
#pragma once

#include <cstdint>

namespace zentil {

// Adds `add` to pixel p byte by byte, each byte capped at 255:
//   byte k of the result = min(byte k of p + byte k of add, 255).
// The overlay passes blue, green and red amounts with an alpha byte of 0,
// so alpha stays. Without carries between bytes:
//   low   = (p & 0x7F..) + (add & 0x7F..)        the sums of the low 7 bits
//   sum   = low ^ ((p ^ add) & 0x80..)            each byte's sum mod 256
//   carry = ((p & add) | ((p | add) & ~sum)) & 0x80..   bytes that passed 255
// and bytes with a carry become 255. Pure bit operations, so loops over it
// vectorise.
constexpr uint32_t saturatingAddBytes(uint32_t p, uint32_t add) {
  const uint32_t low = (p & 0x7F7F7F7Fu) + (add & 0x7F7F7F7Fu);
  const uint32_t sum = low ^ ((p ^ add) & 0x80808080u);
  const uint32_t carry = ((p & add) | ((p | add) & ~sum)) & 0x80808080u;
  return sum | ((carry >> 7) * 0xFFu);
}

}  // namespace zentil

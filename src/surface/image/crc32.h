// The CRC-32 of PNG chunks and zlib streams (ISO 3309, the reflected
// polynomial 0xEDB88320, initial value and final XOR 0xFFFFFFFF), sixteen
// bytes a step.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zentil {

// The CRC-32 of the n bytes at p; continues from crc, the CRC of the bytes
// before them (0 to start), so crc32(crc32(0, a), b) is the CRC of a then b.
uint32_t crc32(uint32_t crc, const uint8_t* p, size_t n);

}  // namespace zentil

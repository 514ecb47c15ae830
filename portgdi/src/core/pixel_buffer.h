// A buffer of 32-bit pixels that keeps its memory from one use to the next,
// so that drawing calls allocate nothing once it has grown to the spans they
// need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace portgdi {

class PixelBuffer {
 public:
  // At least n pixels; valid until the next call of get on this buffer.
  uint32_t* get(size_t n) {
    if (pixels_.size() < n) pixels_.resize(n);
    return pixels_.data();
  }

 private:
  std::vector<uint32_t> pixels_;
};

}  // namespace portgdi

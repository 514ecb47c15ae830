// A surface handle that the program owns: deleted with pxlDelete when it
// goes out of scope.
#pragma once

#include <zentil.h>

#include <cstdint>

namespace tools {

class Surface {
 public:
  explicit Surface(HBITMAP h = nullptr) : h_(h) {}
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() {
    if (h_) pxlDelete(h_);
  }
  // Takes h in place of the surface held before, which is deleted.
  void reset(HBITMAP h) {
    if (h_ && h_ != h) pxlDelete(h_);
    h_ = h;
  }
  HBITMAP get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  int width() const { return pxlGetWidth(h_); }
  int height() const { return pxlGetHeight(h_); }
  uint32_t* pixels() const { return static_cast<uint32_t*>(pxlGetBits(h_)); }
  uint8_t* bytes() const { return static_cast<uint8_t*>(pxlGetBits(h_)); }

 private:
  HBITMAP h_;
};

}  // namespace tools

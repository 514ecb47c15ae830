// Fuzzes pxlDrawTextBox and pxlMeasureTextBox: arbitrary bytes as text, any
// style fields (mostly near the ranges the calls take, sometimes beyond
// them), a box anywhere on and off a small surface. Besides crashes and
// sanitizer findings, a broken promise traps: a result outside -1 to the
// text's length, a pixel written outside the box, anything written by a
// refused call, or a measured text that does not fit the box measured for it.
#include <zentil.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/library_state.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr int kWidth = 48, kHeight = 32;
constexpr uint32_t kCanary = 0x5AC3A55Cu;

// Reads the fields of the case from the front of the input, zeros past it.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t word() {
    return uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24;
  }
  // Mostly a small signed value, sometimes any 32-bit one.
  int small(int range) {
    const uint8_t b = byte();
    if (b == 0xFF) return int(word());
    return int(b % (2 * range + 1)) - range;
  }
  std::string rest() const {
    return std::string(reinterpret_cast<const char*>(data_ + pos_), size_ - std::min(pos_, size_));
  }

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool attached = (zentil::onLoaderNotification(DLL_PROCESS_ATTACH), true);
  (void)attached;
  if (size > 4096) return 0;
  Reader in(data, size);
  ZentilTextStyle style = {};
  style.height = int(uint32_t(-4) - uint32_t(in.small(20)));
  style.color = in.word();
  style.outlineColor = in.word();
  style.outlineWidth = int(uint32_t(in.small(5)) + 3u);
  style.shadowColor = in.word();
  style.shadowX = in.small(8);
  style.shadowY = in.small(8);
  style.lineSpacing = in.small(20);
  style.flags = in.byte() % 0x14;
  style.reserved = in.byte() == 0x7F ? 1 : 0;
  const int x = in.small(60), y = in.small(40), w = in.small(70), h = in.small(50);
  std::string text = in.rest();
  text = text.substr(0, text.find('\0'));

  std::vector<uint32_t> before(size_t(kWidth) * kHeight, kCanary);
  HBITMAP s = pxlNew(kWidth, kHeight);
  require(s != nullptr);
  uint32_t* bits = static_cast<uint32_t*>(pxlGetBits(s));
  std::memcpy(bits, before.data(), before.size() * 4);
  const int got = pxlDrawTextBox(s, x, y, w, h, text.c_str(), &style);
  require(got >= -1 && got <= int(text.size()));
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px) {
      const bool inside =
          got >= 0 && px >= x && int64_t(px) < int64_t(x) + w && py >= y && int64_t(py) < int64_t(y) + h;
      if (!inside) require(bits[py * kWidth + px] == kCanary);
    }

  int mw = -1, mh = -1, lines = -1;
  const int measured = pxlMeasureTextBox(text.c_str(), w, &style, &mw, &mh, &lines);
  require(measured == 0 || measured == 1);
  if (measured == 0) require(mw == 0 && mh == 0 && lines == 0);
  // What was measured at a width fits a box of the measured size whole.
  if (measured == 1 && got >= 0 && lines > 0 && mw > 0 && mh > 0 && mw < 4096 && mh < 4096 && w > 0) {
    require(pxlDrawTextBox(s, 0, 0, mw, mh, text.c_str(), &style) == int(text.size()));
  }
  pxlDelete(s);
  return 0;
}

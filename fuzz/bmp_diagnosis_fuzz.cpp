// Fuzzes the check that a BMP file holds its pixels, the stand-in's decoding
// of the bytes checked, and the header-level diagnosis of a refused file:
// the first bytes of the file are the input, its length the input's size
// or a length taken from the input's last bytes (a file that claims to be
// longer than what was read). The check must refuse nothing that the
// stand-in decodes, and every input must give one reason, naming the call
// and the file, in plain ASCII and well inside the reason's buffer; a file
// that the check refuses is told by its pixel data.
#include <portgdi.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/failure.h"
#include "surface/image/bmp_diagnosis.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t fileSize = int64_t(size);
  if (size > zentil::kBmpHeadBytes + 4) {
    uint32_t claimed = 0;
    std::memcpy(&claimed, data + size - 4, 4);
    fileSize = int64_t(size) + claimed;
  }
  const bool holds = zentil::bmpHoldsItsPixels(data, size, fileSize);
  if (fileSize == int64_t(size)) {
    // What a native load does with the bytes it read: the whole file.
    HBITMAP image = portgdiLoadBmpFromMemory(data, size);
    require(holds || !image);
    if (image) DeleteObject(image);
  }
  zentil::reportFailure("%s", "");
  // The reasons name the export whose scope is open, as they do in pxlLoad.
  const zentil::CallName scope("pxlLoad");
  zentil::reportRefusedBmpHead("x.bmp", data, size, fileSize);
  const char* reason = zentil::currentFailure();
  const size_t length = std::strlen(reason);
  require(std::strncmp(reason, "pxlLoad: 'x.bmp': ", 18) == 0 && length > 18 && length < 512);
  for (size_t i = 0; i < length; ++i) require(reason[i] >= 0x20 && reason[i] < 0x7F);
  if (!holds) require(std::strstr(reason, "pixel data") != nullptr);
  return 0;
}

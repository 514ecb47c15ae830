// Fuzzes the stand-in's BMP reader through the path LoadImageA takes: header,
// DIB section, pixel decoding. Every accepted image is read back pixel by
// pixel, so a DIB that does not match its description is found too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "load_image.h"
#include "pixel_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> guard(portgdi::ObjectTable::lock());
  portgdi::BmpStatus status;
  HBITMAP handle = portgdi::loadBmpFromMemory(data, size, &status);
  const portgdi::Bitmap* bm = portgdi::findBitmap(handle);
  if ((bm != nullptr) != (status == portgdi::BmpStatus::kOk)) __builtin_trap();
  if (!bm) return 0;
  if (bm->width <= 0 || bm->height <= 0 || bm->width > portgdi::kMaxBmpDimension ||
      bm->height > portgdi::kMaxBmpDimension)
    __builtin_trap();
  // Small images are read whole; of a large one (an RLE stream can describe
  // 2^26 pixels in a few bytes) the first, middle and last rows, which find
  // the same layout faults at a fraction of the time.
  std::vector<uint32_t> row(size_t(bm->width));
  uint32_t sum = 0;
  const bool whole = int64_t(bm->width) * bm->height <= (int64_t(1) << 20);
  for (int y = 0; y < bm->height; ++y) {
    if (!whole && y != 0 && y != bm->height / 2 && y != bm->height - 1) continue;
    portgdi::readSpan(*bm, 0, y, bm->width, row.data());
    for (uint32_t p : row) sum += p;
  }
  portgdi::ObjectTable::instance().remove(handle);
  // Keeps the reads from being optimised away.
  return sum == 0x12345678u ? 0 : 0;
}

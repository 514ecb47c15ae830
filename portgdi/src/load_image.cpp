// LoadImageA for BMP files: the file is read whole, decoded by the BMP reader
// and handed out as a DIB section of the file's own depth.
#include "load_image.h"

#include <cstdio>
#include <memory>

#include "bitmaps.h"

namespace portgdi {

namespace {

// The largest file read: a file bigger than a 32-bit process can hold is no
// image the stand-in could give back.
constexpr size_t kMaxFileBytes = 0x7FFFFFFF;

bool readWholeFile(const char* path, std::vector<uint8_t>* out) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "rb"), &std::fclose);
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
    if (bytes.size() + n > kMaxFileBytes) return false;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (std::ferror(f.get())) return false;
  *out = std::move(bytes);
  return true;
}

}  // namespace

HBITMAP loadBmpFromMemory(const uint8_t* data, size_t size, BmpStatus* status) {
  BmpStatus dummy;
  if (!status) status = &dummy;
  BmpImage image;
  *status = readBmpHeader(data, size, &image);
  if (*status != BmpStatus::kOk) return nullptr;

  DibFormat format;
  format.width = image.width;
  format.height = image.topDown ? -image.height : image.height;
  format.bitCount = image.bitCount;
  format.compression = image.compression;
  format.redMask = image.redMask;
  format.greenMask = image.greenMask;
  format.blueMask = image.blueMask;
  format.colors = image.colors.data();
  format.colorCount = int(image.colors.size());
  HBITMAP handle = makeDibSection(format);
  Bitmap* bm = findBitmap(handle);
  if (!bm) {
    *status = BmpStatus::kTooLarge;
    return nullptr;
  }
  RowSink sink;
  sink.top = bm->row(0);
  sink.step = bm->topDown ? bm->stride : -ptrdiff_t(bm->stride);
  *status = decodeBmpPixels(image, data, size, sink);
  if (*status != BmpStatus::kOk) {
    ObjectTable::instance().remove(handle);
    return nullptr;
  }
  return handle;
}

}  // namespace portgdi

using namespace portgdi;

extern "C" HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  // Only BMP files at their own size, as DIB sections: the stand-in has no
  // resources, icons, cursors or device-dependent screen format to offer.
  if (hInst || !name || type != IMAGE_BITMAP || cx != 0 || cy != 0 ||
      fuLoad != (LR_LOADFROMFILE | LR_CREATEDIBSECTION))
    return nullptr;
  std::vector<uint8_t> bytes;
  if (!readWholeFile(name, &bytes)) return nullptr;
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  return loadBmpFromMemory(bytes.data(), bytes.size());
}

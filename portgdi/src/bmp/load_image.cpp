// LoadImageA and LoadImageW for BMP files: the file is read whole, decoded by the BMP reader
// and handed out as a DIB section of the file's own depth; portgdiLoadBmpFromMemory decodes a
// file that the caller has read.
#include "load_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "bitmaps.h"

namespace portgdi {

namespace {

// The largest file read: a file bigger than a 32-bit process can hold is no
// image the stand-in could give back.
constexpr size_t kMaxFileBytes = 0x7FFFFFFF;

// The whole file, read in one go: its size is known up front, so the bytes
// are not copied again as a buffer grows.
struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
};

// Opens path for reading only when it names a regular file. A folder, FIFO
// or device holds no image, and the open never waits: O_NONBLOCK keeps a
// FIFO with no writer from holding it up.
FILE* openRegularFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* file = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Reads of a regular file wait for the disk as usual.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file = fdopen(fd, "rb");
  }
  if (!file) close(fd);
  return file;
}

bool readWholeFile(const char* path, FileBytes* out) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(openRegularFile(path), &std::fclose);
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  const long end = std::ftell(f.get());
  if (end < 0 || uint64_t(end) > kMaxFileBytes || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
  // One byte more than the size, to see whether the file grew meanwhile.
  const size_t capacity = size_t(end) + 1;
  // Too little memory for the file is a refusal, not an exception.
  out->data.reset(new (std::nothrow) uint8_t[capacity]);
  if (!out->data) return false;
  out->size = std::fread(out->data.get(), 1, capacity, f.get());
  return !std::ferror(f.get()) && out->size <= size_t(end);
}

// The UTF-8 form of a zero-terminated UTF-16 name, as the file system takes
// it. False for a lone surrogate: no UTF-8 name stands for it, so the name
// cannot be opened.
bool utf16ToUtf8(const WCHAR* name, std::string* out) {
  for (size_t i = 0; name[i]; ++i) {
    uint32_t cp = name[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const uint32_t low = name[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      out->push_back(char(cp));
    } else if (cp < 0x800) {
      out->push_back(char(0xC0 | cp >> 6));
      out->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(char(0xE0 | cp >> 12));
      out->push_back(char(0x80 | (cp >> 6 & 0x3F)));
      out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(char(0xF0 | cp >> 18));
      out->push_back(char(0x80 | (cp >> 12 & 0x3F)));
      out->push_back(char(0x80 | (cp >> 6 & 0x3F)));
      out->push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

// Only BMP files at their own size, as DIB sections: the stand-in has no
// resources, icons, cursors or device-dependent screen format to offer.
HANDLE loadBmpFile(HINSTANCE hInst, const char* name, UINT type, int cx, int cy, UINT fuLoad) {
  if (hInst || !name || type != IMAGE_BITMAP || cx != 0 || cy != 0 ||
      fuLoad != (LR_LOADFROMFILE | LR_CREATEDIBSECTION))
    return nullptr;
  FileBytes bytes;
  if (!readWholeFile(name, &bytes)) return nullptr;
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  return loadBmpFromMemory(bytes.data.get(), bytes.size);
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
  return loadBmpFile(hInst, name, type, cx, cy, fuLoad);
}

extern "C" HBITMAP WINAPI portgdiLoadBmpFromMemory(const void* data, size_t size) {
  if (!data) return nullptr;
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  return loadBmpFromMemory(static_cast<const uint8_t*>(data), size);
}

extern "C" HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name) return nullptr;
  std::string utf8;
  if (!utf16ToUtf8(name, &utf8)) return nullptr;
  return loadBmpFile(hInst, utf8.c_str(), type, cx, cy, fuLoad);
}

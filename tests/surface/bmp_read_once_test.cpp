// BMP loading opens and reads the file once, and loads the bytes that it
// checked. This program stands between the library and the C library's
// open(): it counts the opens of one path and, right after the first, puts
// another file in its place, as a program that rewrites the file while it
// is being loaded would. A loader that opened the path again would load the
// other file's pixels (or the other file's hostile headers unchecked).
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

#include "test_files.h"
#include "test_support.h"

namespace {

// The path watched, the file put in its place after its first open, and the
// opens counted. Tests run one at a time on one thread.
struct Watch {
  std::string path, replacement;
  int opens = 0;
};
Watch* watch = nullptr;

void opened(const char* path) {
  if (!watch || !path || watch->path != path) return;
  if (++watch->opens == 1) std::rename(watch->replacement.c_str(), watch->path.c_str());
}

using OpenFunction = int (*)(const char*, int, ...);

int forward(const char* path, int flags, mode_t mode) {
  static OpenFunction real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
  const int fd = real(path, flags, mode);
  if (fd >= 0) opened(path);
  return fd;
}

mode_t modeArgument(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

}  // namespace

// The library's opens come here first: the program's own symbols are found
// before the C library's, once they are exported.
#define ZT_EXPORTED __attribute__((visibility("default")))

extern "C" ZT_EXPORTED int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return forward(path, flags, mode);
}

extern "C" ZT_EXPORTED int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return forward(path, flags, mode);
}

extern "C" ZT_EXPORTED int __open_2(const char* path, int flags) { return forward(path, flags, 0); }

namespace {

using zt::OwnedBitmap;

// A 2 x 2 24-bit BMP file of one colour (0xRRGGBB).
std::vector<uint8_t> oneColourBmp(uint32_t rgb) {
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  put('B' | 'M' << 8, 2), put(54 + 16, 4), put(0, 4), put(54, 4);
  put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2), put(0, 4), put(16, 4);
  put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  // Two rows of two pixels (blue, green, red), each padded to 8 bytes.
  for (int row = 0; row < 2; ++row) put(rgb, 3), put(rgb, 3), put(0, 2);
  return b;
}

// The top-left pixel of a loaded surface, 0 for none.
uint32_t topLeft(HBITMAP loaded) {
  const OwnedBitmap owned(loaded);
  return loaded ? zt::pixelAt(loaded, 0, 0) : 0;
}

class BmpReadOnce : public ::testing::Test {
 protected:
  void TearDown() override {
    watch = nullptr;
    zt::removeTempFiles();
  }
};

// The path holds a red picture when the load starts and a blue one (or one
// whose pixel data is far shorter than its header says) from the moment it
// is first opened. Each call opens the path once and gives red.
TEST_F(BmpReadOnce, AFileReplacedAfterItsOpenIsNotReadAgain) {
  std::vector<uint8_t> hostile = oneColourBmp(0x0000FF);
  hostile[22] = 100;  // 2 x 100 pixels: 800 bytes claimed, 16 held
  const struct {
    const char* what;
    std::vector<uint8_t> replacement;
  } replacements[] = {{"another picture", oneColourBmp(0x0000FF)}, {"short pixel data", hostile}};
  OwnedBitmap target(zt::filledSurface(2, 2, 0));
  const struct {
    const char* call;
    std::function<uint32_t(const char*)> topLeft;  // the pixel loaded, 0 for none
  } calls[] = {
      {"pxlLoad", [](const char* p) { return topLeft(pxlLoad(p, 0, 0, 0, 0)); }},
      {"pxlLoadImage", [](const char* p) { return topLeft(pxlLoadImage(p, 0, 0, 0, 0)); }},
      {"pxlReload",
       [&](const char* p) { return pxlReload(target, p, 0, 0, 0, 0) ? zt::pixelAt(target, 0, 0) : 0u; }},
  };
  for (const auto& r : replacements) {
    for (const auto& c : calls) {
      SCOPED_TRACE(std::string(c.call) + ", replaced by " + r.what);
      Watch w{zt::writeTempFile("checked.bmp", oneColourBmp(0xFF0000)),
              zt::writeTempFile("replacement.bmp", r.replacement)};
      watch = &w;
      const uint32_t pixel = c.topLeft(w.path.c_str());
      watch = nullptr;
      EXPECT_EQ(pixel, 0xFFFF0000u);
      EXPECT_EQ(w.opens, 1);
    }
  }
}

}  // namespace

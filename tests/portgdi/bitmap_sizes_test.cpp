// The sizes the stand-in's bitmap creators accept: at most 2^31 - 1 bytes of
// pixels, the limit of a 32-bit process, refused before anything is
// allocated and computed without overflow for every int width and height.
#include <climits>

#include "test_support.h"

namespace {

// Every way a host makes a bitmap of a given size and depth.
enum class Creator { Surface, DibSection, DeviceBitmap, ScreenBitmap, BitmapLikeADib };

const char* nameOf(Creator c) {
  switch (c) {
    case Creator::Surface: return "pxlNew";
    case Creator::DibSection: return "CreateDIBSection";
    case Creator::DeviceBitmap: return "CreateBitmap";
    case Creator::ScreenBitmap: return "CreateCompatibleBitmap(screen)";
    case Creator::BitmapLikeADib: return "CreateCompatibleBitmap(DC holding a DIB section)";
  }
  return "?";
}

HBITMAP make(Creator creator, int width, int height, int bitCount) {
  switch (creator) {
    case Creator::Surface: return bitCount == 32 ? pxlNew(width, height) : nullptr;
    case Creator::DibSection: return zt::makeDib(width, height, bitCount);
    case Creator::DeviceBitmap: return CreateBitmap(width, height, 1, UINT(bitCount), nullptr);
    case Creator::ScreenBitmap:
      return bitCount == 32 ? CreateCompatibleBitmap(nullptr, width, height) : nullptr;
    case Creator::BitmapLikeADib: {
      zt::OwnedBitmap model(zt::makeDib(1, 1, bitCount));
      zt::SelectedDc dc(model);
      return CreateCompatibleBitmap(dc.dc, width, height);
    }
  }
  return nullptr;
}

struct SizeCase {
  const char* what;
  int width, height, bitCount;
  bool made;
};

// Rows are whole 32-bit words, so the largest pixel array under the limit
// is 2^31 - 4 bytes, and the next size up is 2^31.
const SizeCase kSizes[] = {
    {"INT_MAX x INT_MAX", INT_MAX, INT_MAX, 32, false},
    {"INT_MAX x INT_MAX at 1 bit", INT_MAX, INT_MAX, 1, false},
    {"INT_MIN x INT_MIN", INT_MIN, INT_MIN, 32, false},
    {"INT_MAX x INT_MIN", INT_MAX, INT_MIN, 32, false},
    {"INT_MIN x INT_MAX", INT_MIN, INT_MAX, 32, false},
    {"1 x INT_MAX", 1, INT_MAX, 32, false},
    {"INT_MAX x 1", INT_MAX, 1, 32, false},
    {"65536 x 65536", 65536, 65536, 32, false},
    {"2^31 - 4 bytes, the largest under the limit", 1, 536870911, 32, true},
    {"2^31 - 4 bytes at 8 bits", 4, 536870911, 8, true},
    {"2^31 bytes, one row past the limit", 1, 536870912, 32, false},
    {"2^31 bytes at 8 bits", 4, 536870912, 8, false},
    {"2^31 bytes in wide rows", 16384, 32768, 32, false},
};

TEST(BitmapSizes, RefusedPastTheLimitAndMadeUpToIt) {
  for (Creator creator : {Creator::Surface, Creator::DibSection, Creator::DeviceBitmap, Creator::ScreenBitmap,
                          Creator::BitmapLikeADib}) {
    for (const SizeCase& c : kSizes) {
      SCOPED_TRACE(std::string(nameOf(creator)) + ", " + c.what);
      // The surface and screen creators only make 32-bit bitmaps.
      if ((creator == Creator::Surface || creator == Creator::ScreenBitmap) && c.bitCount != 32) continue;
      zt::OwnedBitmap b(make(creator, c.width, c.height, c.bitCount));
      // CreateBitmap and CreateCompatibleBitmap take a negative size as a
      // refusal, never as a bottom-up image.
      const bool made = c.made && c.width > 0 && c.height > 0;
      EXPECT_EQ(b.get() != nullptr, made);
      if (b) {
        BITMAP bm = {};
        ASSERT_EQ(GetObjectA(b, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, c.height);
      }
    }
  }
}

}  // namespace

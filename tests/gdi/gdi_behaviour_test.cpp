// Behaviour of the graphics services that the library relies on. These run
// against the real services on Windows and against the stand-in elsewhere,
// so the stand-in is held to what the services do.
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

using zt::SelectedDc;

// A fresh memory DC already holds a 1 x 1 monochrome bitmap. Drawing before a surface has been
// selected therefore lands on that single pixel instead of failing.
TEST(MemoryDc, FreshStateIsTheDocumentedDefault) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(GetTextAlign(dc), 0u);
  HGDIOBJ bmp = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP bm = {};
  ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  LOGFONTA lf = {};
  EXPECT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf), int(sizeof lf));
  EXPECT_TRUE(DeleteDC(dc));
}

// Each first call must hand back the default, which is what lets a caller save a setting and
// restore it later. The getter then proves that the new value took effect.
TEST(MemoryDc, SettersReturnThePreviousValue) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), 0u);
  EXPECT_EQ(GetTextAlign(dc), UINT(TA_BASELINE | TA_CENTER));
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
  DeleteDC(dc);
}

// SelectObject returns the object it replaces, or null when it refuses. The refusal by b must
// leave a untouched, and putting oldA back is what frees the bitmap for b.
TEST(SelectObject, ABitmapLivesInOneDcAtATime) {
  OwnedBitmap s(pxlNew(4, 4));
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HGDIOBJ oldA = SelectObject(a, s);
  EXPECT_NE(oldA, nullptr);
  EXPECT_EQ(SelectObject(b, s), nullptr);  // already selected into a
  EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), static_cast<HGDIOBJ>(s.get()));
  EXPECT_EQ(SelectObject(a, oldA), static_cast<HGDIOBJ>(s.get()));
  HGDIOBJ oldB = SelectObject(b, s);  // free again
  EXPECT_NE(oldB, nullptr);
  SelectObject(b, oldB);
  DeleteDC(a);
  DeleteDC(b);
}

// The bitmap is a raw handle because the test deletes it itself. The refused delete has to leave
// it intact, since the same handle is selected out and then deleted successfully.
TEST(DeleteObject, RefusesABitmapThatIsSelected) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine deletes a selected bitmap and returns 1; Win32 documents a failure";
#endif
  HBITMAP s = pxlNew(4, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, s);
  EXPECT_FALSE(DeleteObject(s));
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(s));
  DeleteDC(dc);
}

// The old bitmap is deliberately not selected back before DeleteDC. That the surface was let go
// shows in two ways: a second context can take it, and it can be deleted at the end.
TEST(DeleteDc, LetsGoOfTheSelectedBitmap) {
  HBITMAP s = pxlNew(4, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, s);
  EXPECT_TRUE(DeleteDC(dc));
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(other, s);
  EXPECT_NE(old, nullptr);
  SelectObject(other, old);
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(s));
}

// The result of DeleteObject is left unchecked; what counts is that the font can still be queried
// afterwards.
TEST(DeleteObject, StockObjectsAreHarmlessToDelete) {
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(font, nullptr);
  DeleteObject(font);
  LOGFONTA lf = {};
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));  // still usable
}

TEST(GetObjectA, WritesNothingForAHandleThatIsNotABitmapOrFont) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAP bm;
  // The 0xAB fill makes even a partial write visible: a call that fails must leave every byte of
  // the record as it was.
  std::memset(&bm, 0xAB, sizeof bm);
  EXPECT_EQ(GetObjectA(dc, sizeof bm, &bm), 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&bm);
  for (size_t i = 0; i < sizeof bm; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
  DeleteDC(dc);
  EXPECT_EQ(GetObjectA(nullptr, sizeof bm, &bm), 0);
}

TEST(CreateDIBSection, RefusesBadSizes) {
  struct Case {
    int w, h;
  };
  // Only the width is tried as negative, because a negative height is legal and means top-down
  // rows. At 32 bits, 40000 x 40000 needs 6.4 billion bytes, more than a 32-bit size can express.
  for (const Case c : {Case{0, 1}, {-1, 1}, {1, 0}, {40000, 40000}, {INT32_MAX, 1}}) {
    HBITMAP b = zt::makeDib(c.w, c.h, 32);
    EXPECT_EQ(b, nullptr) << c.w << " x " << c.h;
    if (b) DeleteObject(b);
  }
}

TEST(CreateDIBSection, ZeroFillsAndPadsRowsToWords) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    OwnedBitmap b(zt::makeDib(3, 2, bpp));
    ASSERT_TRUE(b);
    BITMAP bm = {};
    GetObjectA(b, sizeof bm, &bm);
    // Rows are rounded up to whole 32-bit words. Three pixels at 24 bits are 72 bits, so (72 + 31)
    // / 32 = 3 words, or 12 bytes; at 1 bit they still take 4 bytes.
    EXPECT_EQ(bm.bmWidthBytes, (3 * bpp + 31) / 32 * 4) << bpp;
    const auto* p = static_cast<const uint8_t*>(bm.bmBits);
    // Both rows are scanned over their full stride, so the padding must be zero as well.
    for (int i = 0; i < bm.bmWidthBytes * 2; ++i) EXPECT_EQ(p[i], 0) << bpp;
  }
}

// A bitmap from CreateBitmap reports its size and depth but a null bmBits, so code that writes
// pixels directly has to check the pointer and not just the depth.
TEST(CreateBitmap, DeviceDependentBitmapsHaveNoAddressablePixels) {
  OwnedBitmap b(CreateBitmap(8, 8, 1, 32, nullptr));
  ASSERT_TRUE(b);
  BITMAP bm = {};
  ASSERT_EQ(GetObjectA(b, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBits, nullptr);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  OwnedBitmap mono(CreateCompatibleBitmap(dc, 8, 8));  // a fresh memory DC holds a monochrome bitmap
  ASSERT_TRUE(mono);
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteDC(dc);
}

// BitBlt conversions between depths, read back as 32-bit pixels.
struct BlitCase {
  const char* name;
  int bitCount;
  DWORD compression;
  DWORD masks[3];
  uint32_t raw;       // source pixel as stored
  uint32_t expected;  // 32-bit result
};

// Five-bit channels widen by repeating their top bits: 16 becomes 16 << 3 | 16 >> 2 = 0x84, 8
// becomes 0x42 and 1 becomes 0x08. RGBQUAD stores blue first, so palette entry {0x30, 0x20, 0x10}
// reads as 0x00102030.
TEST(BitBlt, ConvertsEveryDepthTo32Bits) {
  const std::vector<RGBQUAD> palette = {{0, 0, 0, 0}, {0x30, 0x20, 0x10, 0}, {0xFF, 0xFF, 0xFF, 0}};
  const BlitCase cases[] = {
      {"8-bit index", 8, BI_RGB, {}, 1, 0x00102030},
      {"4-bit index", 4, BI_RGB, {}, 2, 0x00FFFFFF},
      {"1-bit index", 1, BI_RGB, {}, 1, 0x00102030},
      {"24-bit", 24, BI_RGB, {}, 0x00ABCDEF, 0x00ABCDEF},
      {"16-bit 5-5-5", 16, BI_RGB, {}, 0x7FFF, 0x00FFFFFF},
      {"16-bit 5-5-5 mid", 16, BI_RGB, {}, (16u << 10) | (8u << 5) | 1u, 0x00844208},
      {"32-bit keeps alpha", 32, BI_RGB, {}, 0x80ABCDEF, 0x80ABCDEF},
  };
  for (const BlitCase& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedBitmap src(zt::makeDib(2, -1, c.bitCount, c.bitCount <= 8 ? palette : std::vector<RGBQUAD>{},
                                c.compression, c.masks));
    ASSERT_TRUE(src);
    // Pixel 1 is used instead of pixel 0 so that the sub-byte depths must also find the right bits
    // within the byte.
    zt::setRawPixel(src, 1, 0, c.raw);
    // The destination starts as all ones, so an expected top byte of 0 shows that the copy wrote
    // it.
    OwnedBitmap dst(zt::filledSurface(2, 1, 0xFFFFFFFF));
    {
      // The inner scope ends both selections before the destination is read back.
      SelectedDc d(dst), s(src);
      BitBlt(d.dc, 0, 0, 2, 1, s.dc, 0, 0, SRCCOPY);
    }
    EXPECT_EQ(zt::pixelAt(dst, 1, 0), c.expected);
  }
}

// One source context serves both copies. The 24-bit result is stored as blue, green, red, so
// 0x80F08040 becomes 40 80 F0 and its alpha is dropped; the 8-bit result is the index of the
// matching palette entry.
TEST(BitBlt, ConvertsFrom32BitsToOtherDepths) {
  OwnedBitmap src(zt::filledSurface(1, 1, 0x80F08040));
  OwnedBitmap rgb(zt::makeDib(1, -1, 24));
  const std::vector<RGBQUAD> palette = {{0, 0, 0, 0}, {0x40, 0x80, 0xF0, 0}, {0xFF, 0xFF, 0xFF, 0}};
  OwnedBitmap pal(zt::makeDib(1, -1, 8, palette));
  {
    SelectedDc s(src), a(rgb), b(pal);
    BitBlt(a.dc, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY);
    BitBlt(b.dc, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY);
  }
  const auto* p = static_cast<const uint8_t*>(pxlGetBits(rgb));
  EXPECT_EQ(p[0], 0x40);
  EXPECT_EQ(p[1], 0x80);
  EXPECT_EQ(p[2], 0xF0);
  EXPECT_EQ(static_cast<const uint8_t*>(pxlGetBits(pal))[0], 1);  // nearest colour
}

TEST(BitBlt, ClipsToBothBitmaps) {
  OwnedBitmap src(zt::filledSurface(4, 4, 0));
  // Every source pixel gets its own value, so a copy that is shifted by a row or column cannot
  // pass.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) zt::setPixel(src, x, y, uint32_t(0x100 + y * 4 + x));
  OwnedBitmap dst(zt::filledSurface(5, 5, 0xEEEEEEEE));
  {
    SelectedDc d(dst), s(src);
    // Source block from (-1, 2): column -1 and rows 4+ do not exist; the
    // destination from (3, -1): columns 5+ and row -1 do not exist.
    BitBlt(d.dc, 3, -1, 4, 4, s.dc, -1, 2, SRCCOPY);
  }
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      // Maps a destination pixel back to its source. Clipping against both bitmaps leaves one
      // pixel: (4, 0) takes source (0, 3), which is 0x100 + 12 = 0x10C. Column 3 would need source
      // column -1, and row 1 would need source row 4, so both keep the fill.
      const int sx = x - 3 - 1, sy = y + 1 + 2;
      const bool written = x >= 3 && y <= 2 && sx >= 0 && sy < 4 && x - 3 < 4 && y + 1 < 4;
      EXPECT_EQ(zt::pixelAt(dst, x, y), written ? uint32_t(0x100 + sy * 4 + sx) : 0xEEEEEEEEu)
          << x << "," << y;
    }
}

// Source and destination overlap by four pixels. The row 1 2 3 4 5 6 must become 1 1 2 3 4 5; a
// plain left-to-right copy would read pixels it had just written and spread the 1 across the row.
TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
  OwnedBitmap s(zt::filledSurface(6, 1, 0));
  for (int x = 0; x < 6; ++x) zt::setPixel(s, x, 0, uint32_t(x + 1));
  {
    SelectedDc d(s);
    BitBlt(d.dc, 1, 0, 5, 1, d.dc, 0, 0, SRCCOPY);
  }
  for (int x = 0; x < 6; ++x) EXPECT_EQ(zt::pixelAt(s, x, 0), uint32_t(x == 0 ? 1 : x)) << x;
}

}  // namespace

// Making, converting, describing and deleting surfaces.
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

TEST(PxlNew, MakesATopDown32BitSurface) {
  OwnedBitmap s(pxlNew(640, 480));
  ASSERT_TRUE(s);
  EXPECT_EQ(pxlGetWidth(s), 640);
  EXPECT_EQ(pxlGetHeight(s), 480);
  EXPECT_EQ(pxlGetBPP(s), 32);
  auto* base = static_cast<uint8_t*>(pxlGetBits(s));
  ASSERT_NE(base, nullptr);
  for (size_t i = 0; i < 640u * 480u * 4u; ++i) ASSERT_EQ(base[i], 0) << i;  // zero-filled

  // Row y is 640 * 4 * y bytes after the first row: row 0 is the top row.
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ old = SelectObject(dc, s);
  // A one-pixel source lets GDI itself write at (7, 3), so the row order is checked through the
  // platform and not through the surface's own pixel helpers.
  OwnedBitmap probe(zt::filledSurface(1, 1, 0x00123456));
  HDC pdc = CreateCompatibleDC(nullptr);
  HGDIOBJ pold = SelectObject(pdc, probe);
  BitBlt(dc, 7, 3, 1, 1, pdc, 0, 0, SRCCOPY);
  SelectObject(pdc, pold);
  DeleteDC(pdc);
  SelectObject(dc, old);
  DeleteDC(dc);
  uint32_t v;
  // Pixel (7, 3) lies 4 * (640 * 3 + 7) = 7708 bytes in; a bottom-up layout would put it near the
  // end of the buffer.
  std::memcpy(&v, base + 4 * (640 * 3 + 7), 4);
  EXPECT_EQ(v & 0xFFFFFF, 0x123456u);
}

TEST(PxlNew, RefusesSizesThePlatformRefuses) {
  struct Case {
    int w, h;
  };
  // Besides zero and negative widths, these cover INT32_MIN, which has no positive counterpart in
  // an int, and products that overflow one: 65536 * 32768 is 2^31 pixels, and 46341 squared is
  // 2147488281, just above 2^31 - 1.
  for (const Case c :
       {Case{0, 10}, {-5, 10}, {10, 0}, {INT32_MIN, 1}, {1, INT32_MIN}, {65536, 32768}, {46341, 46341}}) {
    HBITMAP s = pxlNew(c.w, c.h);
    EXPECT_EQ(s, nullptr) << c.w << " x " << c.h;
    if (s) pxlDelete(s);
  }
}

TEST(PxlNew, NegativeHeightGivesABottomUpBitmap) {
  OwnedBitmap s(pxlNew(10, -5));
  ASSERT_TRUE(s);
  EXPECT_EQ(pxlGetHeight(s), 5);
  DIBSECTION ds = {};
  // GetObjectA fills a whole DIBSECTION only for a DIB section, so the returned size also proves
  // the kind of bitmap before biHeight is read.
  ASSERT_EQ(GetObjectA(s, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBmih.biHeight, 5);  // positive: bottom row first
}

TEST(PxlGet32bppDIB, ConvertsPalettedAndTrueColourBitmaps) {
  const std::vector<RGBQUAD> colors = {{10, 20, 30, 0}, {200, 100, 50, 0}, {1, 2, 3, 0}};
  OwnedBitmap pal(zt::makeDib(5, -3, 8, colors));
  OwnedBitmap rgb(zt::makeDib(5, -3, 24));
  ASSERT_TRUE(pal && rgb);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      zt::setRawPixel(pal, x, y, (x + y) % 3);
      // The factor reaches at most 4 + 10 * 2 = 24, giving 0x183048: no channel carries into the
      // next, and each pixel has its own colour.
      zt::setRawPixel(rgb, x, y, 0x010203u * uint32_t(x + 10 * y));
    }
  for (HBITMAP src : {pal.get(), rgb.get()}) {
    OwnedBitmap s(pxlGet32bppDIB(src, 0, 0, 0, 0));
    ASSERT_TRUE(s);
    EXPECT_EQ(pxlGetWidth(s), 5);
    EXPECT_EQ(pxlGetHeight(s), 3);
    EXPECT_EQ(pxlGetBPP(s), 32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        uint32_t want;
        if (src == pal.get()) {
          const RGBQUAD q = colors[(x + y) % 3];
          // RGBQUAD stores blue first, so the entry {10, 20, 30, 0} becomes 0x1E140A.
          want = uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
        } else {
          want = 0x010203u * uint32_t(x + 10 * y);
        }
        // Depths without alpha arrive with alpha 0.
        EXPECT_EQ(zt::pixelAt(s, x, y), want) << x << "," << y;
      }
    EXPECT_EQ(pxlGetWidth(src), 5);  // the source is still there
  }
}

TEST(PxlGet32bppDIB, TakesAPartAndLeavesTheRestBlank) {
  OwnedBitmap src(zt::filledSurface(8, 8, 0xFF000000));
  // The low bits number the source pixels 0 to 63, so a wrong offset is visible in the value, and
  // alpha 0x80 tells copied pixels from blank ones.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) zt::setPixel(src, x, y, 0x80000000u | uint32_t(y * 8 + x));
  // A 4 x 4 part from (6, 5): only 2 x 3 of it lies inside the source.
  OwnedBitmap s(pxlGet32bppDIB(src, 6, 5, 4, 4));
  ASSERT_TRUE(s);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = x < 2 && y < 3;
      // Result (0, 0) comes from source (6, 5), number 46, and (1, 2) from (7, 7), number 63, the
      // last one.
      EXPECT_EQ(zt::pixelAt(s, x, y), inside ? 0x80000000u | uint32_t((y + 5) * 8 + x + 6) : 0u)
          << x << "," << y;
    }
  // A default size is the source's full size, whatever the corner.
  OwnedBitmap full(pxlGet32bppDIB(src, 3, 0, 0, 0));
  ASSERT_TRUE(full);
  EXPECT_EQ(pxlGetWidth(full), 8);
  EXPECT_EQ(zt::pixelAt(full, 0, 0), 0x80000003u);  // 32 to 32 keeps alpha
  // Source columns 3 to 7 fill result columns 0 to 4, so column 5 is the first to receive nothing.
  EXPECT_EQ(zt::pixelAt(full, 5, 0), 0u);
}

TEST(PxlGet32bppDIB, UndescribableSourceWithDefaultSizeGivesZero) {
  EXPECT_EQ(pxlGet32bppDIB(nullptr, 0, 0, 0, 0), nullptr);
  // A given width is not enough: the height of 0 still has to come from the source, which cannot
  // be described.
  EXPECT_EQ(pxlGet32bppDIB(nullptr, 0, 0, 4, 0), nullptr);
}

TEST(PxlGet32bppDIB, ConvertsADeviceDependentBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  OwnedBitmap ddb(CreateCompatibleBitmap(nullptr, 4, 4));
  // A null device context may yield no compatible bitmap; an explicit 32-bit one then takes its
  // place.
  if (!ddb) ddb.reset(CreateBitmap(4, 4, 1, 32, nullptr));
  ASSERT_TRUE(ddb);
  EXPECT_EQ(pxlGetBits(ddb), nullptr);  // not addressable
  OwnedBitmap src(zt::filledSurface(4, 4, 0x00A0B0C0));
  HDC sdc = CreateCompatibleDC(nullptr);
  HGDIOBJ o1 = SelectObject(dc, ddb);
  HGDIOBJ o2 = SelectObject(sdc, src);
  BitBlt(dc, 0, 0, 4, 4, sdc, 0, 0, SRCCOPY);
  // GDI lets a bitmap be selected into only one device context at a time, so both are deselected
  // before the conversion below needs to read ddb.
  SelectObject(dc, o1);
  SelectObject(sdc, o2);
  DeleteDC(sdc);
  DeleteDC(dc);
  OwnedBitmap s(pxlGet32bppDIB(ddb, 0, 0, 0, 0));
  ASSERT_TRUE(s);
  // Only colour is compared, as the alpha byte of a device-dependent bitmap is not part of what is
  // tested here.
  EXPECT_EQ(zt::pixelAt(s, 3, 3) & 0xFFFFFF, 0xA0B0C0u);
}

TEST(SurfaceQueries, HandlesThatAreNotBitmapsGiveZero) {
  EXPECT_EQ(pxlGetWidth(nullptr), 0);
  EXPECT_EQ(pxlGetHeight(nullptr), 0);
  EXPECT_EQ(pxlGetBPP(nullptr), 0);
  EXPECT_EQ(pxlGetBits(nullptr), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // A live handle of another GDI type must be turned down as well as null.
  EXPECT_EQ(pxlGetWidth(reinterpret_cast<HBITMAP>(dc)), 0);
  DeleteDC(dc);
}

TEST(SurfaceQueries, DescribeOtherDepths) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    OwnedBitmap b(zt::makeDib(7, 3, bpp));
    ASSERT_TRUE(b) << bpp;
    EXPECT_EQ(pxlGetWidth(b), 7);
    EXPECT_EQ(pxlGetHeight(b), 3);
    EXPECT_EQ(pxlGetBPP(b), bpp);
    EXPECT_NE(pxlGetBits(b), nullptr);
  }
}

TEST(PxlDelete, ReportsWhatDeleteObjectReports) {
  EXPECT_EQ(pxlDelete(nullptr), 0);
  // Held as a raw handle because the test deletes it itself; an owner would delete it a second
  // time.
  HBITMAP s = pxlNew(4, 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pxlDelete(s), 1);
}

}  // namespace

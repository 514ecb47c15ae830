// How the transfer family handles a refused device context (injected in the
// stand-in), and the stand-in's transfers on extreme coordinates.
#include <climits>
#include <functional>

#include "fault_injection.h"
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

TEST(TransferFamily, ARefusedDeviceContextDrawsNothingAndReturnsZero) {
  OwnedBitmap dest(zt::filledSurface(4, 4, 0x01020304));
  OwnedBitmap src(zt::filledSurface(4, 4, 0x00FFFFFF));
  HDC host = CreateCompatibleDC(nullptr);
  HGDIOBJ hostOld = SelectObject(host, dest);
  struct Member {
    const char* name;
    int contexts;  // how many memory DCs the member makes
    std::function<int()> call;
  };
  const Member members[] = {
      {"pxlDraw", 2, [&] { return pxlDraw(dest, 0, 0, src, 0, 0, 0, 0); }},
      {"pxlDrawEx", 2, [&] { return pxlDrawEx(dest, 0, 0, 4, 4, src, 0, 0, 0, 0); }},
      {"pxlDrawKey", 2, [&] { return pxlDrawKey(dest, 0, 0, src, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawKeyEx", 2, [&] { return pxlDrawKeyEx(dest, 0, 0, 0, 0, src, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawAlpha", 2, [&] { return pxlDrawAlpha(dest, 0, 0, src, 0, 0, 0, 0, 200); }},
      {"pxlDrawAlphaEx", 2, [&] { return pxlDrawAlphaEx(dest, 0, 0, 0, 0, src, 0, 0, 0, 0, 200); }},
      {"pxlDrawDC", 1, [&] { return pxlDrawDC(host, 0, 0, src, 0, 0, 0, 0); }},
      {"pxlDrawKeyDC", 1, [&] { return pxlDrawKeyDC(host, 0, 0, src, 0, 0, 0, 0, 1, 2, 3); }},
      {"pxlDrawAlphaDC", 1, [&] { return pxlDrawAlphaDC(host, 0, 0, src, 0, 0, 0, 0, 200); }},
  };
  for (const Member& m : members) {
    // dest is held by the host's DC; the surface members need it free.
    const bool dcMember = m.contexts == 1;
    if (!dcMember) SelectObject(host, hostOld);
    for (int skip = 0; skip < m.contexts; ++skip) {
      SCOPED_TRACE(testing::Message() << m.name << ", DC " << skip << " refused");
      const DWORD before = zt::gdiObjectCount();
      portgdi::testing::failDcCreation(1, skip);
      EXPECT_EQ(m.call(), 0);
      portgdi::testing::failDcCreation(0);
      EXPECT_EQ(zt::gdiObjectCount(), before) << "the DC that was made is deleted";
      for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(dest)[i], 0x01020304u);
    }
    if (!dcMember) SelectObject(host, dest);
  }
  SelectObject(host, hostOld);
  DeleteDC(host);
}

// Corners and sizes at the ends of the int range: nothing overflows (the
// sanitizer build checks), and the work stays bounded by the bitmaps.
TEST(StandInTransfers, ExtremeCoordinates) {
  OwnedBitmap src(zt::filledSurface(3, 3, 0x00102030));
  OwnedBitmap dest(zt::filledSurface(5, 5, 0));
  HDC d = CreateCompatibleDC(nullptr);
  HDC s = CreateCompatibleDC(nullptr);
  HGDIOBJ oldD = SelectObject(d, dest);
  HGDIOBJ oldS = SelectObject(s, src);
  const int values[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 2, INT_MAX - 1, INT_MAX};
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 128, 0};
  for (int a : values)
    for (int b : values) {
      SCOPED_TRACE(testing::Message() << a << " " << b);
      StretchBlt(d, a, 0, b, 5, s, 0, 0, a, 3, SRCCOPY);
      StretchBlt(d, 0, b, 5, a, s, a, b, 3, b, SRCCOPY);
      TransparentBlt(d, a, b, b, a, s, 0, 0, a, b, RGB(1, 2, 3));
      TransparentBlt(d, 0, 0, a, 5, s, b, 0, 3, 3, RGB(1, 2, 3));
      AlphaBlend(d, a, b, b, a, s, 0, 0, 3, 3, blend);
      AlphaBlend(d, 0, 0, 5, 5, s, a, b, 1, 1, blend);
      BitBlt(d, a, b, a, b, s, b, a, SRCCOPY);
    }
  SelectObject(d, oldD);
  SelectObject(s, oldS);
  DeleteDC(d);
  DeleteDC(s);
  // A full-size stretch from 3 x 3 over the whole surface still samples right.
  EXPECT_EQ(pxlDrawEx(dest, 0, 0, 5, 5, src, 0, 0, 0, 0), 1);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(zt::pixels(dest)[i], 0x00102030u);
}

}  // namespace

// Rules that only the stand-in defines: how it validates handles, counts
// objects and refuses sizes.
#include "objects.h"
#include "test_support.h"

namespace {

TEST(HandleTable, StaleAndForeignHandlesAreRefused) {
  HBITMAP s = pxlNew(2, 2);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(DeleteObject(s));
  // The slot is reused by the next object, but the old handle stays dead.
  HBITMAP t = pxlNew(2, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t, s);
  EXPECT_EQ(pxlGetWidth(s), 0);
  EXPECT_FALSE(DeleteObject(s));
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(dc, s), nullptr);
  int local = 0;
  for (void* garbage :
       {static_cast<void*>(&local), reinterpret_cast<void*>(1), reinterpret_cast<void*>(~uintptr_t(0))}) {
    EXPECT_EQ(GetObjectType(garbage), 0u);
    EXPECT_FALSE(DeleteObject(garbage));
    EXPECT_EQ(SelectObject(dc, garbage), nullptr);
    EXPECT_FALSE(DeleteDC(static_cast<HDC>(garbage)));
  }
  // A handle of the wrong kind.
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(t)));
  EXPECT_FALSE(DeleteObject(dc));
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(t), t), nullptr);
  DeleteDC(dc);
  DeleteObject(t);
}

// Deleted DCs' records are reused: a new DC still starts from the fresh
// state, holds nothing of the old one, and the old handle stays dead.
TEST(HandleTable, ReusedDcRecordsStartFresh) {
  HBITMAP s = pxlNew(2, 2);
  HDC old = CreateCompatibleDC(nullptr);
  HGDIOBJ stock = SelectObject(old, s);
  SetBkMode(old, TRANSPARENT);
  SetTextColor(old, RGB(1, 2, 3));
  SetStretchBltMode(old, HALFTONE);
  SelectObject(old, stock);
  ASSERT_TRUE(DeleteDC(old));
  HDC fresh = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetBkMode(fresh), OPAQUE);
  EXPECT_EQ(GetTextColor(fresh), RGB(0, 0, 0));
  EXPECT_EQ(GetStretchBltMode(fresh), BLACKONWHITE);
  EXPECT_EQ(GetCurrentObject(fresh, OBJ_BITMAP), stock);
  EXPECT_FALSE(DeleteDC(old));
  EXPECT_EQ(GetBkMode(old), 0);
  DeleteDC(fresh);
  DeleteObject(s);
}

TEST(HandleTable, CountsLiveObjects) {
  const DWORD base = zt::gdiObjectCount();
  HBITMAP a = pxlNew(1, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(zt::gdiObjectCount(), base + 2);
  GetStockObject(DEFAULT_GUI_FONT);  // stock objects do not count
  EXPECT_EQ(zt::gdiObjectCount(), base + 2);
  DeleteDC(dc);
  DeleteObject(a);
  EXPECT_EQ(zt::gdiObjectCount(), base);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), 0u);
}

// Freed slots come back in the order they were freed, so the slot of a
// deleted handle is taken again as late as possible.
TEST(HandleTable, ReusesSlotsOldestFirst) {
  constexpr uintptr_t kIndexMask = (uintptr_t(1) << portgdi::ObjectTable::kIndexBits) - 1;
  auto slotOf = [&](HGDIOBJ h) { return reinterpret_cast<uintptr_t>(h) & kIndexMask; };
  HBITMAP a = pxlNew(1, 1), b = pxlNew(1, 1), c = pxlNew(1, 1);
  const uintptr_t slots[3] = {slotOf(b), slotOf(a), slotOf(c)};
  DeleteObject(b);
  DeleteObject(a);
  DeleteObject(c);
  // Older free slots may stand before these three; make objects until all
  // three have come back, and check the order in which they did.
  std::vector<HBITMAP> made;
  std::vector<uintptr_t> order;
  while (order.size() < 3 && made.size() < 100000) {
    made.push_back(pxlNew(1, 1));
    for (uintptr_t s : slots)
      if (slotOf(made.back()) == s) order.push_back(s);
  }
  EXPECT_EQ(order, std::vector<uintptr_t>(std::begin(slots), std::end(slots)));
  EXPECT_EQ(pxlGetWidth(a), 0);  // the stale handles stay dead
  EXPECT_EQ(pxlGetWidth(b), 0);
  for (HBITMAP h : made) DeleteObject(h);
}

// A game loop: a few long-lived sheets and a back buffer, and every frame
// many transfers that each make, select and delete two DCs. However many
// slots stand free, the table's own memory must stop growing once the
// loop has run a while.
TEST(HandleTable, MemoryStaysFlatOverManyFrames) {
  zt::OwnedBitmap back(pxlNew(64, 64));
  zt::OwnedBitmap sheets[3] = {zt::OwnedBitmap(pxlNew(32, 32)), zt::OwnedBitmap(pxlNew(32, 32)),
                               zt::OwnedBitmap(pxlNew(32, 32))};
  // Objects made and deleted while loading leave free slots behind.
  {
    std::vector<zt::OwnedBitmap> loading;
    for (int i = 0; i < 8; ++i) loading.emplace_back(pxlNew(1, 1));
  }
  auto frame = [&] {
    for (int tile = 0; tile < 40; ++tile) {
      HDC dest = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr);
      HGDIOBJ oldDest = SelectObject(dest, back), oldSrc = SelectObject(src, sheets[tile % 3]);
      BitBlt(dest, (tile % 2) * 32, 0, 32, 32, src, 0, 0, SRCCOPY);
      SelectObject(src, oldSrc);
      SelectObject(dest, oldDest);
      DeleteDC(src);
      DeleteDC(dest);
    }
  };
  const portgdi::ObjectTable& table = portgdi::ObjectTable::instance();
  for (int i = 0; i < 50; ++i) frame();
  const size_t warm = table.bytesHeld();
  for (int i = 0; i < 2000; ++i) frame();
  EXPECT_EQ(table.bytesHeld(), warm);
}

TEST(CreateDIBSection, SizeLimitIsTheSameOnEveryPlatform) {
  // 2^31 - 1 bytes of pixels at most, computed without overflow.
  EXPECT_EQ(zt::makeDib(0x7FFFFFFF, 1, 32), nullptr);
  EXPECT_EQ(zt::makeDib(16384, 32768, 32), nullptr);  // exactly 2^31 bytes
  EXPECT_EQ(zt::makeDib(1, INT32_MIN, 8), nullptr);
}

TEST(CreateDIBSection, ReportsTheFormatItMade) {
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  zt::OwnedBitmap b(zt::makeDib(3, -2, 16, {}, BI_BITFIELDS, masks));
  ASSERT_TRUE(b);
  DIBSECTION ds = {};
  ASSERT_EQ(GetObjectA(b, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBmih.biHeight, -2);
  EXPECT_EQ(ds.dsBmih.biCompression, DWORD(BI_BITFIELDS));
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  // A buffer smaller than BITMAP gets nothing.
  BITMAP bm = {};
  EXPECT_EQ(GetObjectA(b, 8, &bm), 0);
  EXPECT_EQ(GetObjectA(b, 0, nullptr), int(sizeof(DIBSECTION)));
}

TEST(BitBlt, MonochromeBitmapsTakeTheDcColours) {
  zt::OwnedBitmap mono(CreateBitmap(2, 1, 1, 1, nullptr));
  zt::OwnedBitmap dst(zt::filledSurface(2, 1, 0));
  HDC m = CreateCompatibleDC(nullptr), d = CreateCompatibleDC(nullptr);
  HGDIOBJ om = SelectObject(m, mono), od = SelectObject(d, dst);
  SetTextColor(d, RGB(10, 20, 30));
  SetBkColor(d, RGB(200, 100, 50));
  // Pixel 1 white (bit 1), pixel 0 black: colour to monochrome by the source
  // DC's background colour first.
  zt::OwnedBitmap src(zt::filledSurface(2, 1, 0x00FFFFFF));
  zt::setPixel(src, 0, 0, 0x00000001);
  HDC s = CreateCompatibleDC(nullptr);
  HGDIOBJ os = SelectObject(s, src);
  BitBlt(m, 0, 0, 2, 1, s, 0, 0, SRCCOPY);
  BitBlt(d, 0, 0, 2, 1, m, 0, 0, SRCCOPY);
  EXPECT_EQ(zt::pixelAt(dst, 0, 0), 0x000A141Eu);  // text colour
  EXPECT_EQ(zt::pixelAt(dst, 1, 0), 0x00C86432u);  // background colour
  SelectObject(s, os);
  SelectObject(m, om);
  SelectObject(d, od);
  DeleteDC(s);
  DeleteDC(m);
  DeleteDC(d);
}

}  // namespace

// How surface making handles a refused device context (injected in the
// stand-in).
#include "fault_injection.h"
#include "test_support.h"

namespace {

TEST(PxlGet32bppDIB, NoDeviceContextsMeansNoSurface) {
  zt::OwnedBitmap src(zt::filledSurface(4, 4, 0x11223344));
  for (int skip : {0, 1}) {
    const DWORD before = zt::gdiObjectCount();
    portgdi::testing::failDcCreation(1, skip);
    EXPECT_EQ(pxlGet32bppDIB(src, 0, 0, 0, 0), nullptr) << skip;
    EXPECT_EQ(zt::gdiObjectCount(), before) << "the new surface was released";
    portgdi::testing::failDcCreation(0);
  }
}

}  // namespace

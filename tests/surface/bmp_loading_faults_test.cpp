// How BMP loading handles a refused device context (injected in the
// stand-in).
#include <string>

#include "fault_injection.h"
#include "test_support.h"

namespace {

const std::string kRgb24 = std::string(ZENTIL_TEST_BMP_DIR) + "/g/rgb24.bmp";

TEST(PxlLoad, NoDeviceContextsMeansNoSurface) {
  // The two passes refuse a device context at different points: skip 0 and skip 1 move the single
  // injected failure along the load.
  for (int skip : {0, 1}) {
    // Counted before the load, so an object left behind on the failure path shows up as a higher
    // count afterwards.
    const DWORD before = zt::gdiObjectCount();
    portgdi::testing::failDcCreation(1, skip);
    EXPECT_EQ(pxlLoad(kRgb24.c_str(), 0, 0, 0, 0), nullptr) << skip;
    EXPECT_EQ(zt::gdiObjectCount(), before) << "the image and the new surface were released";
    portgdi::testing::failDcCreation(0);
  }
}

TEST(PxlReload, NoDeviceContextsMeansNoCopyButStillOpaque) {
  zt::OwnedBitmap target(zt::filledSurface(4, 4, 0x00123456));
  for (int skip : {0, 1}) {
    portgdi::testing::failDcCreation(1, skip);
    EXPECT_EQ(pxlReload(target, kRgb24.c_str(), 0, 0, 0, 0), 0) << skip;
    portgdi::testing::failDcCreation(0);
    // The target began with alpha 0, so 0xFF above an unchanged 123456 shows that alpha was set
    // although no colour was copied.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(zt::pixels(target)[i], 0xFF123456u) << skip;
  }
}

}  // namespace

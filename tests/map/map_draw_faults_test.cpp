// How map drawing handles a refused device context (injected in the
// stand-in): that tile is left out and the call goes on.
#include "fault_injection.h"
#include "map_fixture.h"

namespace {

using zt::cell;

class MapDrawFaults : public zt::MapTest {};

TEST_F(MapDrawFaults, RefusedContextSkipsOnlyItsTile) {
  zt::MapFile m(3, 1);
  for (int c = 0; c < 3; ++c) m.at(c, 0) = cell(uint8_t(c + 1));
  ASSERT_EQ(zt::loadMap(m), 1);
  zt::OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, 1));
  // Each tile makes two contexts: skipping 2, 3 refuses the middle tile's
  // first or second one.
  for (int skip : {2, 3}) {
    SCOPED_TRACE(skip);
    zt::OwnedBitmap dest(zt::filledSurface(96, 32, 0));
    const DWORD before = zt::gdiObjectCount();
    portgdi::testing::failDcCreation(1, skip);
    EXPECT_EQ(tmlDrawMap(dest, lower, nullptr, 0, 0, 0, 0), 1);
    portgdi::testing::failDcCreation(0);
    EXPECT_EQ(zt::gdiObjectCount(), before) << "every context made was deleted";
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 0, 0)).tile, 1);
    EXPECT_EQ(zt::pixelAt(dest, 32, 0), 0u);
    EXPECT_EQ(zt::pixelAt(dest, 63, 31), 0u);
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 64, 0)).tile, 3);
  }
}

}  // namespace

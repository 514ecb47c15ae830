// How map drawing handles a refused device context (injected in the
// stand-in): the tiles that needed it are left out and the call goes on,
// and every context that was made is deleted.
#include "fault_injection.h"
#include "map/map_draw_per_tile.h"
#include "map_fixture.h"

namespace {

using zt::cell;

class MapDrawFaults : public zt::MapTest {};

// Drawn tile by tile, each tile makes two contexts of its own: skipping 2,
// 3 refuses the middle tile's first or second one, and only that tile is
// lost.
TEST_F(MapDrawFaults, TileByTileARefusedContextSkipsOnlyItsTile) {
  zt::MapFile m(3, 1);
  for (int c = 0; c < 3; ++c) m.at(c, 0) = cell(uint8_t(c + 1));
  ASSERT_EQ(zt::loadMap(m), 1);
  zt::OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, 1));
  for (int skip : {2, 3}) {
    SCOPED_TRACE(skip);
    zt::OwnedBitmap dest(zt::filledSurface(96, 32, 0));
    const DWORD before = zt::gdiObjectCount();
    portgdi::testing::failDcCreation(1, skip);
    EXPECT_EQ(zentil::drawMapPassPerTile(zentil::MapPass::LowerAndOrdinary, dest, lower, nullptr, 0, 0, 0, 0),
              1);
    portgdi::testing::failDcCreation(0);
    EXPECT_EQ(zt::gdiObjectCount(), before) << "every context made was deleted";
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 0, 0)).tile, 1);
    EXPECT_EQ(zt::pixelAt(dest, 32, 0), 0u);
    EXPECT_EQ(zt::pixelAt(dest, 63, 31), 0u);
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 64, 0)).tile, 3);
  }
}

// The library's calls make one context for the destination and one for
// each sheet, the first time a tile needs them, in that order: the
// destination's, the lower sheet's, then (keyed) the upper sheet's. A
// context that cannot be made leaves out every tile that needs it for the
// rest of the call; the others are drawn, and the next call tries again.
TEST_F(MapDrawFaults, ARefusedContextSkipsTheTilesThatNeedIt) {
  zt::MapFile m(3, 1);
  for (int c = 0; c < 3; ++c) m.at(c, 0) = cell(uint8_t(c + 1), 0, c == 1 ? 5 : 0);
  ASSERT_EQ(zt::loadMap(m), 1);
  zt::OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, 1)), upper(zt::makeOpaqueSheet(zt::kUpper, 1));
  const struct {
    const char* name;
    bool keyed;
    int skip;
    bool lowerDrawn, upperDrawn;
  } cases[] = {
      {"blended, destination's context refused", false, 0, false, true},
      {"blended, lower sheet's context refused", false, 1, false, true},
      {"keyed, destination's context refused", true, 0, false, false},
      {"keyed, lower sheet's context refused", true, 1, false, true},
      {"keyed, upper sheet's context refused", true, 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tmlSetColorKeyFlag(c.keyed ? 1 : 0);
    zt::OwnedBitmap dest(zt::filledSurface(96, 32, 0x7F7E7D7Cu));  // decodes as no tile pixel
    const DWORD before = zt::gdiObjectCount();
    portgdi::testing::failDcCreation(1, c.skip);
    EXPECT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 1);
    portgdi::testing::failDcCreation(0);
    EXPECT_EQ(zt::gdiObjectCount(), before) << "every context made was deleted";
    for (int x : {0, 64}) {
      const zt::TilePixel p = zt::decodeTilePixel(zt::pixelAt(dest, x + 3, 7));
      EXPECT_EQ(p.valid, c.lowerDrawn) << "x " << x;
      if (c.lowerDrawn) {
        EXPECT_EQ(p.tile, x / 32 + 1);
      }
    }
    const zt::TilePixel middle = zt::decodeTilePixel(zt::pixelAt(dest, 32 + 3, 7));
    EXPECT_EQ(middle.valid, c.lowerDrawn || c.upperDrawn);
    if (c.upperDrawn) {
      EXPECT_EQ(middle.layer, zt::kUpper);
      EXPECT_EQ(middle.tile, 5);
    } else if (c.lowerDrawn) {
      EXPECT_EQ(middle.layer, zt::kLower);
    }
    // Nothing is remembered between calls.
    EXPECT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 1);
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 3, 7)).tile, 1);
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 32 + 3, 7)).tile, 5);
  }
}

}  // namespace

// The hit overlay: which pixels it tints, by how much, and what it leaves.
#include <climits>

#include "map_fixture.h"

namespace {

using zt::cell;
using zt::MapFile;
using zt::OwnedBitmap;

class HitOverlay : public zt::MapTest {};

// (blue, green, red, alpha) bytes as one pixel.
constexpr uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return b | g << 8 | r << 16 | a << 24;
}

TEST_F(HitOverlay, AddsAndCapsEachColour) {
  const struct {
    int r, g, b;
    uint32_t before, after;
  } cases[] = {
      {10, 0, 0, bgra(10, 20, 250, 128), bgra(10, 20, 255, 128)},
      {256, 0, 0, bgra(10, 20, 250, 128), bgra(10, 20, 250, 128)},  // only the low 8 bits count
      {300, 0, 0, bgra(10, 20, 100, 128), bgra(10, 20, 144, 128)},  // 300 adds 44
      {255, 255, 255, bgra(255, 255, 255, 0), bgra(255, 255, 255, 0)},
      {1, 2, 3, bgra(0, 0, 0, 255), bgra(3, 2, 1, 255)},
      {-1, 0, 0, bgra(0, 0, 1, 7), bgra(0, 0, 255, 7)},  // -1 adds 255
  };
  ASSERT_EQ(zt::loadMap(MapFile(1, 1, cell(0, zt::kHitAll))), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r << ", " << c.g << ", " << c.b);
    OwnedBitmap dest(zt::filledSurface(32, 32, c.before));
    EXPECT_EQ(tmlDrawHitJudge(dest, 0, 0, 0, 0, c.r, c.g, c.b), 1);
    EXPECT_EQ(zt::snapshot(dest), std::vector<uint32_t>(32 * 32, c.after));
  }
}

// Tinted areas, as '#' in rows of the destination, for flagged cells placed
// as the layer drawing places them.
TEST_F(HitOverlay, TintsTheFlaggedCellsWhereTheyLand) {
  MapFile m(8, 2, cell(0, zt::kHitLeft | zt::kHitUp | zt::kPriority));
  m.at(1, 0) = cell(0, zt::kHitAll);
  m.at(3, 0) = cell(0, zt::kHitAll | zt::kPriority);
  m.at(4, 1) = cell(0, 0xFF);
  ASSERT_EQ(zt::loadMap(m), 1);
  const struct {
    int scrollX, scrollY, destX, destY;
    int destW;
    std::vector<std::pair<int, int>> columns;  // tinted [from, to) in row 0
    std::vector<std::pair<int, int>> columnsRow1;
  } cases[] = {
      {0, 0, 0, 0, 200, {{32, 64}, {96, 128}}, {{128, 160}}},
      // Scroll 40: cell 1 at x = -8, tinted from 0 to 23.
      {40, 0, 0, 0, 200, {{0, 24}, {56, 88}}, {{88, 120}}},
      // On a surface 100 wide, cell 3 at x = 96 is tinted from 96 to 99.
      {0, 0, 0, 0, 100, {{32, 64}, {96, 100}}, {}},
      // Cell 3 at x = 100 or beyond is left out.
      {0, 0, 4, 0, 100, {{36, 68}}, {}},
      {-7, -9, 0, 0, 200, {{32, 64}, {96, 128}}, {{128, 160}}},
      {0, 0, -40, 0, 200, {{0, 24}, {56, 88}}, {{88, 120}}},
      {0, 0, INT_MIN, INT_MIN, 200, {}, {}},
      {INT_MAX, INT_MAX, 0, 0, 200, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "scroll " << c.scrollX << " dest " << c.destX << " width " << c.destW);
    OwnedBitmap dest(zt::filledSurface(c.destW, 64, 0x80101010u));
    EXPECT_EQ(tmlDrawHitJudge(dest, c.scrollX, c.scrollY, c.destX, c.destY, 1, 1, 1), 1);
    for (int y = 0; y < 64; ++y) {
      const auto& runs = y < 32 ? c.columns : c.columnsRow1;
      for (int x = 0; x < c.destW; ++x) {
        bool in = false;
        for (auto [from, to] : runs) in = in || (x >= from && x < to);
        ASSERT_EQ(zt::pixelAt(dest, x, y), in ? 0x80111111u : 0x80101010u) << x << ", " << y;
      }
    }
  }
}

// Tinting falls exactly on the tiles of the cells drawn with the same
// arguments, whatever the view, scroll and position.
TEST_F(HitOverlay, FollowsTheLayerDrawing) {
  zt::Rng rng(31);
  OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower));
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    MapFile m(rng.range(1, 9), rng.range(1, 7));
    for (uint32_t& v : m.cells) v = cell(rng.next() % 2 ? 0x11 : 0x22, uint8_t(rng.next()));
    ASSERT_EQ(zt::loadMap(m), 1);
    tmlSetMapViewSize(rng.range(0, 10), rng.range(0, 8));
    const int sx = rng.range(-40, 200), sy = rng.range(-40, 200), dx = rng.range(-50, 50),
              dy = rng.range(-50, 50);
    OwnedBitmap dest(zt::filledSurface(rng.range(1, 150), rng.range(1, 120), 0x7F7E7D7Cu));
    ASSERT_EQ(tmlDrawMap(dest, lower, nullptr, sx, sy, dx, dy), 1);
    const std::vector<uint32_t> drawn = zt::snapshot(dest);
    ASSERT_EQ(tmlDrawHitJudge(dest, sx, sy, dx, dy, 0, 0, 0x80), 1);
    const std::vector<uint32_t> tinted = zt::snapshot(dest);
    for (size_t i = 0; i < drawn.size(); ++i) {
      const zt::TilePixel p = zt::decodeTilePixel(drawn[i]);
      bool flagged = false;
      if (p.valid) {
        // The lower tile names nothing of the cell, so find the cell from the
        // pixel's place.
        const int x = int(i % pxlGetWidth(dest)), y = int(i / pxlGetWidth(dest));
        const int64_t mx = int64_t(x) - dx + std::max(sx, 0), my = int64_t(y) - dy + std::max(sy, 0);
        flagged = (m.at(int(mx / 32), int(my / 32)) >> 8) & zt::kHitAll;
      }
      ASSERT_EQ(tinted[i], flagged ? (drawn[i] + 0x80) : drawn[i]) << i;
    }
  }
}

TEST_F(HitOverlay, LeavesOtherDestinationsAlone) {
  OwnedBitmap dest(zt::filledSurface(32, 32, 0x01020304u));
  EXPECT_EQ(tmlDrawHitJudge(dest, 0, 0, 0, 0, 9, 9, 9), 0) << "no map loaded";
  ASSERT_EQ(zt::loadMap(MapFile(2, 2, cell(0, zt::kHitLeft | zt::kHitUp))), 1);
  EXPECT_EQ(tmlDrawHitJudge(dest, 0, 0, 0, 0, 9, 9, 9), 1) << "no flagged cell";
  EXPECT_EQ(zt::snapshot(dest), std::vector<uint32_t>(32 * 32, 0x01020304u));

  ASSERT_EQ(zt::loadMap(MapFile(2, 2, cell(0, zt::kHitAll))), 1);
  EXPECT_EQ(tmlDrawHitJudge(nullptr, 0, 0, 0, 0, 9, 9, 9), 1);
  OwnedBitmap dest24(zt::makeDib(32, 32, 24));
  EXPECT_EQ(tmlDrawHitJudge(dest24, 0, 0, 0, 0, 9, 9, 9), 1);
  const auto* bytes = static_cast<const uint8_t*>(pxlGetBits(dest24));
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0);
  HDC notABitmap = CreateCompatibleDC(nullptr);
  EXPECT_EQ(tmlDrawHitJudge(reinterpret_cast<HBITMAP>(notABitmap), 0, 0, 0, 0, 9, 9, 9), 1);
  DeleteDC(notABitmap);
  ASSERT_EQ(tmlLoadMapData(zt::writeTempFile("empty.bin", zt::mapBytes(0, 2)).c_str()), 1);
  EXPECT_EQ(tmlDrawHitJudge(dest, 0, 0, 0, 0, 9, 9, 9), 1);
  EXPECT_EQ(zt::snapshot(dest), std::vector<uint32_t>(32 * 32, 0x01020304u));
}

}  // namespace

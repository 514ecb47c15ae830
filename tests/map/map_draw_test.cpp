// Drawing the map's layers: which cells are visible, where their tiles land,
// the two passes, both upper-layer modes and the handles that may be null.
#include <climits>

#include "map_fixture.h"

namespace {

using zt::cell;
using zt::DrawCall;
using zt::MapFile;
using zt::ModelPass;
using zt::OwnedBitmap;

constexpr uint32_t kBackground = 0x7F7E7D7Cu;  // decodes as no tile pixel

class MapDraw : public zt::MapTest {};

// Compares a surface with the model's image and names the first few
// differences.
void expectImage(HBITMAP dest, const std::vector<uint32_t>& want, uint32_t mask = 0xFFFFFFFFu) {
  const int w = pxlGetWidth(dest), h = pxlGetHeight(dest);
  int shown = 0, wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t got = zt::pixelAt(dest, x, y) & mask, exp = want[size_t(y) * w + x] & mask;
      if (got == exp) continue;
      ++wrong;
      if (shown++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << got << " want " << exp;
    }
  EXPECT_EQ(wrong, 0);
}

// With viewWidth 10 and a map 20 cells wide, drawn at destX 0: the columns
// drawn and the x of the first.
TEST_F(MapDraw, VisibleColumnsAndTheirPositions) {
  const struct {
    int scrollX, viewWidth;
    int firstCol, lastCol;  // lastCol < firstCol: nothing drawn
    int firstX;
  } cases[] = {
      {0, 10, 0, 9, 0},    {40, 10, 1, 11, -8},      {-5, 10, 0, 9, 0},      {630, 10, 19, 19, -22},
      {640, 10, 0, -1, 0}, {0, 0, 0, -1, 0},         {8, 0, 0, 0, -8},       {96, 0, 0, -1, 0},
      {31, 1, 0, 1, -31},  {600, 10, 18, 19, -24},   {-INT_MAX, 3, 0, 2, 0}, {INT_MAX, 10, 0, -1, 0},
      {33, -1, 0, -1, 0},  {33, INT_MAX, 1, 19, -1},
  };
  MapFile m(20, 1);
  for (int c = 0; c < 20; ++c) m.at(c, 0) = cell(uint8_t(c));
  ASSERT_EQ(zt::loadMap(m), 1);
  OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, 2));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scrollX " << c.scrollX << " viewWidth " << c.viewWidth);
    tmlSetMapViewSize(c.viewWidth, 1);
    OwnedBitmap dest(zt::filledSurface(700, 40, kBackground));
    EXPECT_EQ(tmlDrawMap(dest, lower, nullptr, c.scrollX, 0, 0, 0), 1);
    for (int x = 0; x < 700; ++x) {
      const int64_t offset = int64_t(x) - c.firstX;
      const int64_t col = c.firstCol + offset / 32;
      const bool drawn = c.lastCol >= c.firstCol && offset >= 0 && col <= c.lastCol;
      const zt::TilePixel p = zt::decodeTilePixel(zt::pixelAt(dest, x, 5));
      ASSERT_EQ(p.valid, drawn) << "x " << x;
      if (drawn) {
        ASSERT_EQ(p.tile, col) << "x " << x;
        ASSERT_EQ(p.tx, offset % 32) << "x " << x;
        ASSERT_EQ(p.ty, 5);
      }
      ASSERT_EQ(zt::pixelAt(dest, x, 35), kBackground) << "below the map's one row, x " << x;
    }
  }
}

TEST_F(MapDraw, VisibleRowsAndTheirPositions) {
  MapFile m(1, 20);
  for (int r = 0; r < 20; ++r) m.at(0, r) = cell(uint8_t(16 * (r % 16) + r / 16));
  ASSERT_EQ(zt::loadMap(m), 1);
  OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower));
  // scrollY 45 with viewHeight 8: rows 1 to 9, the first at y = -13.
  OwnedBitmap dest(zt::filledSurface(40, 320, kBackground));
  EXPECT_EQ(tmlDrawMap(dest, lower, nullptr, 0, 45, 0, 0), 1);
  for (int y = 0; y < 320; ++y) {
    const int row = 1 + (y + 13) / 32;
    const zt::TilePixel p = zt::decodeTilePixel(zt::pixelAt(dest, 3, y));
    ASSERT_EQ(p.valid, row <= 9) << "y " << y;
    if (!p.valid) continue;
    ASSERT_EQ(p.tile, 16 * (row % 16) + row / 16) << "y " << y;
    ASSERT_EQ(p.ty, (y + 13) % 32) << "y " << y;
  }
}

// The lower layer is an opaque copy of all four bytes of each tile pixel:
// tile 0 is a tile like any other, and tiles outside a short sheet are
// clipped away.
TEST_F(MapDraw, LowerLayerMatchesTheModel) {
  zt::Rng rng(20261222);
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    MapFile m(rng.range(0, 9), rng.range(0, 7));
    for (uint32_t& v : m.cells) v = cell(uint8_t(rng.next()), uint8_t(rng.next()), uint8_t(rng.next()));
    ASSERT_EQ(zt::loadMap(m), 1);
    const int viewW = rng.range(-1, 11), viewH = rng.range(-1, 9);
    tmlSetMapViewSize(viewW, viewH);
    const DrawCall call{rng.range(-40, 300), rng.range(-40, 250), rng.range(-80, 80), rng.range(-80, 80)};
    OwnedBitmap lower(
        zt::makeSheet(zt::kLower, rng.range(1, 16), [&](int, int, int) { return rng.biasedByte(); }));
    const int w = rng.range(1, 180), h = rng.range(1, 140);
    OwnedBitmap dest(zt::filledSurface(w, h, kBackground));
    std::vector<uint32_t> want = zt::snapshot(dest);
    zt::modelDraw(want, w, h, m, viewW, viewH, call, ModelPass::Map, zt::modelOf(lower), {}, {});
    EXPECT_EQ(tmlDrawMap(dest, lower, nullptr, call.scrollX, call.scrollY, call.destX, call.destY), 1);
    expectImage(dest, want);
    EXPECT_EQ(tmlDrawPriorityMap(dest, nullptr, call.scrollX, call.scrollY, call.destX, call.destY), 1);
    expectImage(dest, want);
  }
}

TEST_F(MapDraw, NoMapDrawsNothingAndFails) {
  OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, 1)), upper(zt::makeOpaqueSheet(zt::kUpper, 1));
  OwnedBitmap dest(zt::filledSurface(64, 64, kBackground));
  ASSERT_EQ(zt::loadMap(MapFile(2, 2)), 1);
  tmlDeleteMapData();
  EXPECT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 0);
  EXPECT_EQ(tmlDrawPriorityMap(dest, upper, 0, 0, 0, 0), 0);
  EXPECT_EQ(tmlDrawMap(nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(zt::snapshot(dest), std::vector<uint32_t>(64 * 64, kBackground));
}

TEST_F(MapDraw, NullHandlesAndEmptyMaps) {
  OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, 1)), upper(zt::makeOpaqueSheet(zt::kUpper, 1));
  const std::vector<uint32_t> lowerBefore = zt::snapshot(lower), upperBefore = zt::snapshot(upper);
  ASSERT_EQ(zt::loadMap(MapFile(3, 3, cell(1, zt::kPriority, 2))), 1);
  EXPECT_EQ(tmlDrawMap(nullptr, lower, upper, 0, 0, 0, 0), 1);
  EXPECT_EQ(tmlDrawPriorityMap(nullptr, upper, 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::snapshot(lower), lowerBefore);
  EXPECT_EQ(zt::snapshot(upper), upperBefore);

  // Something that is not a bitmap is a destination with nothing to draw on.
  HDC notABitmap = CreateCompatibleDC(nullptr);
  EXPECT_EQ(tmlDrawMap(reinterpret_cast<HBITMAP>(notABitmap), lower, upper, 0, 0, 0, 0), 1);
  EXPECT_EQ(tmlDrawPriorityMap(reinterpret_cast<HBITMAP>(notABitmap), upper, 0, 0, 0, 0), 1);
  DeleteDC(notABitmap);

  OwnedBitmap dest(zt::filledSurface(96, 96, kBackground));
  EXPECT_EQ(tmlDrawMap(dest, nullptr, nullptr, 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::snapshot(dest), std::vector<uint32_t>(96 * 96, kBackground));

  for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}}) {
    ASSERT_EQ(tmlLoadMapData(zt::writeTempFile("empty.bin", zt::mapBytes(w, h)).c_str()), 1);
    EXPECT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 1);
    EXPECT_EQ(tmlDrawPriorityMap(dest, upper, 0, 0, 0, 0), 1);
    EXPECT_EQ(zt::snapshot(dest), std::vector<uint32_t>(96 * 96, kBackground));
  }
}

// Views and scrolls at the ends of the int range draw what exact arithmetic
// gives, clipped to the destination, and return at once: only the cells
// that can reach the destination are visited.
TEST_F(MapDraw, ExtremeViewsScrollsAndPositions) {
  MapFile m(2048, 1024);
  for (size_t i = 0; i < m.cells.size(); ++i) m.cells[i] = cell(uint8_t(i * 7), 0, 0);
  ASSERT_EQ(zt::loadMap(m, "big.bin"), 1);
  OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower));
  const struct {
    int viewW, viewH;
    DrawCall call;
  } cases[] = {
      {INT_MAX, INT_MAX, {0, 0, 0, 0}},
      {INT_MAX, INT_MAX, {65530, 32760, 0, 0}},
      {INT_MAX, INT_MAX, {65530, 32760, 20, 9}},
      {INT_MAX, INT_MAX, {INT_MAX, INT_MAX, 0, 0}},
      {INT_MAX, INT_MAX, {1000, 1000, INT_MIN, INT_MIN}},
      {INT_MAX, INT_MAX, {1000, 1000, INT_MAX, INT_MAX}},
      {INT_MAX, INT_MAX, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}},
      {INT_MAX, INT_MAX, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
      {INT_MAX, INT_MAX, {3000, 3000, -INT_MAX, 40}},
      {INT_MIN, INT_MIN, {5, 5, 0, 0}},
      {10, 8, {65535 - 64, 32767 - 64, 0, 0}},
      {INT_MAX, 2, {100, 100, -20, -20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "view " << c.viewW << " x " << c.viewH << " scroll " << c.call.scrollX << ", "
                 << c.call.scrollY << " dest " << c.call.destX << ", " << c.call.destY);
    tmlSetMapViewSize(c.viewW, c.viewH);
    OwnedBitmap dest(zt::filledSurface(100, 70, kBackground));
    std::vector<uint32_t> want = zt::snapshot(dest);
    zt::modelDraw(want, 100, 70, m, c.viewW, c.viewH, c.call, ModelPass::Map, zt::modelOf(lower), {}, {});
    const DrawCall& k = c.call;
    EXPECT_EQ(tmlDrawMap(dest, lower, nullptr, k.scrollX, k.scrollY, k.destX, k.destY), 1);
    expectImage(dest, want);
    EXPECT_EQ(tmlDrawPriorityMap(dest, lower, k.scrollX, k.scrollY, k.destX, k.destY), 1);
    EXPECT_EQ(tmlDrawMap(nullptr, lower, lower, k.scrollX, k.scrollY, k.destX, k.destY), 1);
  }
}

// Upper sheets for the two modes: in blend mode a mix of clear, opaque and
// part-transparent pixels; in keyed mode every third pixel is the key colour
// (255, 0, 255), with alpha 0 so that Wine, which compares the whole word,
// sees it as the key too.
OwnedBitmap upperSheet(bool keyed, int rows = 16) {
  OwnedBitmap s(zt::makeSheet(zt::kUpper, rows, [](int tile, int tx, int ty) {
    const int k = (tile + tx * 3 + ty * 5) % 7;
    return k == 0 ? 0 : k == 1 ? 255 : 40 * k;
  }));
  if (keyed) {
    for (int y = 0; y < pxlGetHeight(s); ++y)
      for (int x = 0; x < pxlGetWidth(s); ++x)
        if ((x + y) % 3 == 0) zt::setPixel(s, x, y, 0x00FF00FFu);
  }
  return s;
}

// Under Wine, TransparentBlt writes alpha 0 over the whole destination
// rectangle, so keyed results are compared by colour there.
#if defined(_WIN32)
constexpr uint32_t kKeyedMask = 0x00FFFFFFu;
constexpr bool kWineKeyed = true;
#else
constexpr uint32_t kKeyedMask = 0xFFFFFFFFu;
constexpr bool kWineKeyed = false;
#endif

// Alpha-blended, then colour-keyed.
const bool kUpperModes[] = {false, true};

void setMode(bool keyed) {
  if (keyed) {
    tmlSetColorKey(255, 0, 255);
  } else {
    tmlSetColorKey(255, 0, 255);
    tmlSetColorKeyFlag(0);
  }
}

// Both passes with random maps, views, scrolls and flags against the model,
// in both upper-layer modes; the priority tiles land over whatever lay there
// after the first pass.
TEST_F(MapDraw, BothPassesMatchTheModel) {
  zt::Rng rng(7);
  for (bool keyed : kUpperModes) {
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(::testing::Message() << (keyed ? "keyed" : "blended") << " round " << round);
      setMode(keyed);
      MapFile m(rng.range(1, 8), rng.range(1, 6));
      for (uint32_t& v : m.cells) {
        const uint8_t upper = rng.next() % 3 == 0 ? 0 : uint8_t(rng.next());
        v = cell(uint8_t(rng.next()), uint8_t(rng.next() & 0x1F), upper);
      }
      ASSERT_EQ(zt::loadMap(m), 1);
      const int viewW = rng.range(0, 9), viewH = rng.range(0, 7);
      tmlSetMapViewSize(viewW, viewH);
      const DrawCall call{rng.range(-40, 200), rng.range(-40, 150), rng.range(-60, 60), rng.range(-60, 60)};
      OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, rng.range(1, 16)));
      // Under Wine 8.0, TransparentBlt writes black where the block leaves
      // its source instead of leaving those pixels alone, so there keyed
      // sheets hold every tile.
      const int upperRows = rng.range(1, 16);
      OwnedBitmap upper(upperSheet(keyed, keyed && kWineKeyed ? 16 : upperRows));
      const int w = rng.range(1, 160), h = rng.range(1, 120);
      OwnedBitmap dest(zt::filledSurface(w, h, kBackground));
      std::vector<uint32_t> want = zt::snapshot(dest);
      const zt::UpperMode mode{keyed, 0xFF00FF};
      zt::modelDraw(want, w, h, m, viewW, viewH, call, ModelPass::Map, zt::modelOf(lower), zt::modelOf(upper),
                    mode);
      EXPECT_EQ(tmlDrawMap(dest, lower, upper, call.scrollX, call.scrollY, call.destX, call.destY), 1);
      expectImage(dest, want, keyed ? kKeyedMask : 0xFFFFFFFFu);
      // Something the host draws between the passes stays under the
      // priority tiles only.
      for (int i = 0; i < w * h; i += 3) zt::pixels(dest)[i] = want[i] = 0x40302010u;
      zt::modelDraw(want, w, h, m, viewW, viewH, call, ModelPass::Priority, {}, zt::modelOf(upper), mode);
      EXPECT_EQ(tmlDrawPriorityMap(dest, upper, call.scrollX, call.scrollY, call.destX, call.destY), 1);
      expectImage(dest, want, keyed ? kKeyedMask : 0xFFFFFFFFu);
    }
  }
}

// One cell of each kind, checked by the tile pixel that lands on it.
TEST_F(MapDraw, PriorityCellsInBothPasses) {
  for (bool keyed : kUpperModes) {
    SCOPED_TRACE(keyed ? "keyed" : "blended");
    setMode(keyed);
    MapFile m(4, 1);
    m.at(0, 0) = cell(5, 0, 0x23);              // ordinary upper tile from (96, 64)
    m.at(1, 0) = cell(6, zt::kPriority, 0x23);  // priority upper tile
    m.at(2, 0) = cell(0, zt::kPriority, 0);     // priority flag, no upper tile
    m.at(3, 0) = cell(0, 0, 0);                 // lower tile 0, no upper tile
    ASSERT_EQ(zt::loadMap(m), 1);
    OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower)), upper(zt::makeOpaqueSheet(zt::kUpper));
    OwnedBitmap dest(zt::filledSurface(128, 32, kBackground));
    auto at = [&](int x) { return zt::decodeTilePixel(zt::pixelAt(dest, x, 7)); };
    ASSERT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 1);
    EXPECT_EQ(at(3).layer, zt::kUpper);
    EXPECT_EQ(at(3).tile, 0x23);
    EXPECT_EQ(zt::pixelAt(upper, 96 + 3, 64 + 7) & 0xFFFFFF, zt::pixelAt(dest, 3, 7) & 0xFFFFFF);
    EXPECT_EQ(at(32 + 3).layer, zt::kLower);
    EXPECT_EQ(at(32 + 3).tile, 6);
    EXPECT_EQ(at(64 + 3).tile, 0);
    EXPECT_EQ(at(96 + 3).layer, zt::kLower);
    EXPECT_EQ(at(96 + 3).tile, 0);

    zt::pixels(dest)[7 * 128 + 3] = kBackground;  // the host's sprite over cell 0
    ASSERT_EQ(tmlDrawPriorityMap(dest, upper, 0, 0, 0, 0), 1);
    EXPECT_EQ(zt::pixelAt(dest, 3, 7), kBackground) << "ordinary cells get nothing from the priority pass";
    EXPECT_EQ(at(32 + 3).layer, zt::kUpper);
    EXPECT_EQ(at(32 + 3).tile, 0x23);
    EXPECT_EQ(at(64 + 3).layer, zt::kLower);
    EXPECT_EQ(at(96 + 3).layer, zt::kLower);
  }
}

// A null sheet skips its own layer only.
TEST_F(MapDraw, NullSheetSkipsOnlyItsLayer) {
  for (bool keyed : kUpperModes) {
    SCOPED_TRACE(keyed ? "keyed" : "blended");
    setMode(keyed);
    ASSERT_EQ(zt::loadMap(MapFile(1, 1, cell(4, 0, 9))), 1);
    OwnedBitmap lower(zt::makeOpaqueSheet(zt::kLower, 1)), upper(zt::makeOpaqueSheet(zt::kUpper, 1));
    OwnedBitmap dest(zt::filledSurface(32, 32, kBackground));
    ASSERT_EQ(tmlDrawMap(dest, nullptr, upper, 0, 0, 0, 0), 1);
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 1, 1)).layer, zt::kUpper);
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 1, 1)).tile, 9);
    ASSERT_EQ(tmlDrawMap(dest, lower, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(zt::decodeTilePixel(zt::pixelAt(dest, 1, 1)).layer, zt::kLower);
  }
}

// Blending keeps the destination's alpha: clear pixels leave the lower tile,
// opaque ones replace its colour only.
TEST_F(MapDraw, BlendedUpperTilesKeepTheLowerAlpha) {
  ASSERT_EQ(zt::loadMap(MapFile(1, 1, cell(0, 0, 1))), 1);
  OwnedBitmap lower(zt::filledSurface(512, 32, 0x5A102030u));
  OwnedBitmap upper(zt::filledSurface(512, 32, 0));
  zt::setPixel(upper, 32, 0, 0x00FFFFFFu);  // clear
  zt::setPixel(upper, 33, 0, 0xFF405060u);  // opaque
  zt::setPixel(upper, 34, 0, 0x80C86432u);  // half: the worked example's source
  OwnedBitmap dest(zt::filledSurface(32, 32, 0));
  ASSERT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(dest, 0, 0), 0x5A102030u);
  EXPECT_EQ(zt::pixelAt(dest, 1, 0), 0x5A405060u);
  EXPECT_EQ(zt::pixelAt(dest, 2, 0), zt::blendModel(0x80C86432u, 0x5A102030u));
}

// Blending needs two 32-bit surfaces; the lower layer is drawn regardless.
TEST_F(MapDraw, BlendedUpperNeedsThirtyTwoBits) {
  ASSERT_EQ(zt::loadMap(MapFile(1, 1, cell(0, 0, 1))), 1);
  OwnedBitmap lower(zt::filledSurface(64, 32, 0xFF112233u)), upper(zt::filledSurface(64, 32, 0xFFAABBCCu));
  OwnedBitmap dest24(zt::makeDib(32, 32, 24));
  ASSERT_EQ(tmlDrawMap(dest24, lower, upper, 0, 0, 0, 0), 1);
  const auto* bytes = static_cast<const uint8_t*>(pxlGetBits(dest24));
  EXPECT_EQ(bytes[0], 0x33);
  EXPECT_EQ(bytes[2], 0x11);
  OwnedBitmap upper24(zt::makeDib(64, 32, 24));
  OwnedBitmap dest(zt::filledSurface(32, 32, 0));
  ASSERT_EQ(tmlDrawMap(dest, lower, upper24, 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(dest, 5, 5), 0xFF112233u);
}

// The key and its flag are read when each tile is drawn: a key set between
// calls applies to the next call, and a flag of any non-zero value keys.
TEST_F(MapDraw, KeyedUpperTilesLeaveOutTheKeyColour) {
  ASSERT_EQ(zt::loadMap(MapFile(1, 1, cell(0, 0, 1))), 1);
  OwnedBitmap lower(zt::filledSurface(64, 32, 0xFF102030u)), upper(zt::filledSurface(64, 32, 0x00405060u));
  zt::setPixel(upper, 32, 0, 0x00FF00FFu);
  zt::setPixel(upper, 33, 0, 0x00FE00FFu);
  OwnedBitmap dest(zt::filledSurface(32, 32, 0));
  tmlSetColorKey(255, 0, 255);
  tmlSetColorKeyFlag(5);
  ASSERT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(dest, 0, 0) & kKeyedMask, 0xFF102030u & kKeyedMask);
  EXPECT_EQ(zt::pixelAt(dest, 1, 0) & 0xFFFFFF, 0xFE00FFu);
  EXPECT_EQ(zt::pixelAt(dest, 2, 0) & 0xFFFFFF, 0x405060u);
  tmlSetColorKey(0x40, 0x50, 0x60);
  ASSERT_EQ(tmlDrawMap(dest, lower, upper, 0, 0, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(dest, 2, 0) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(zt::pixelAt(dest, 0, 0) & 0xFFFFFF, 0xFF00FFu);
}

}  // namespace

// A destination that is also a sheet: each tile goes through one context
// holding the bitmap, so it is copied from the sheet as it stands when that
// tile is drawn, overlapping blocks as if through a buffer. Both upper-layer
// modes, and the lower layer, tile by tile.
TEST_F(MapDraw, ADestinationThatIsAlsoASheet) {
  // Cells (0, 0) and (1, 0) copy tiles 1 and 2 onto the sheet's own tiles
  // 0 and 1; cell (1, 0) has upper tile 3 in its own pass.
  MapFile map(2, 1);
  map.at(0, 0) = cell(1);
  map.at(1, 0) = cell(2, 0, 3);
  ASSERT_EQ(zt::loadMap(map), 1);
  for (const bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "keyed" : "blended");
    tmlSetColorKeyFlag(keyed ? 1 : 0);
    OwnedBitmap sheet(zt::makeOpaqueSheet(zt::kLower, 1));
    std::vector<uint32_t> want = zt::snapshot(sheet);
    const int w = pxlGetWidth(sheet);
    auto copyTile = [&](int fromTile, int toX) {
      const std::vector<uint32_t> now = want;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) want[size_t(y) * w + toX + x] = now[size_t(y) * w + fromTile * 32 + x];
    };
    copyTile(1, 0);   // lower of cell (0, 0)
    copyTile(2, 32);  // lower of cell (1, 0)
    copyTile(3, 32);  // upper of cell (1, 0): opaque, so keyed and blended agree
    EXPECT_EQ(tmlDrawMap(sheet, sheet, sheet, 0, 0, 0, 0), 1);
    expectImage(sheet, want, 0x00FFFFFFu);
  }
}

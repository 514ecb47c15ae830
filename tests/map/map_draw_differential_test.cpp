// The map's drawing calls against the plain way of drawing a map, every
// tile through a transfer of its own (drawMapPassPerTile). Seeded random
// maps, views, scrolls and positions; destinations and sheets of every kind
// the calls may meet: 32-bit surfaces of odd sizes, bottom-up 32-bit DIBs,
// 32-bit DIBs with bit fields, 24-bit and 8-bit DIBs, a 32-bit
// device-dependent bitmap, null, a destination that is one of the sheets or
// both, one sheet for both layers, and a bitmap that the caller's own DC
// holds; both upper-layer modes. Two identical sets of bitmaps are made for
// each case, one drawn each way, and every byte of every bitmap and every
// result must agree. The test runs on both targets and on every kernel set
// (ZENTIL_KERNELS=scalar, sse2 or avx2).
//
// Every case is made from its seed alone. To replay one, set
// ZENTIL_MAP_CASE to its seed and run this test.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "map/map_draw_per_tile.h"
#include "map_fixture.h"

namespace {

using zt::OwnedBitmap;
using zt::Rng;

enum class Kind { Surface, BottomUp32, Bitfields32, Dib24, Dib8, Ddb32, Null };
const char* kindName(Kind k) {
  static const char* const names[] = {
      "surface", "bottom-up 32-bit", "32-bit bit fields", "24-bit", "8-bit", "32-bit DDB", "null"};
  return names[int(k)];
}

// Which passed handle is another's.
enum class Alias { None, LowerIsDest, UpperIsDest, BothAreDest, UpperIsLower };
const char* aliasName(Alias a) {
  static const char* const names[] = {"", "lower is dest", "upper is dest", "both sheets are dest",
                                      "one sheet for both"};
  return names[int(a)];
}

// Which bitmap the caller's own DC holds while the map is drawn.
enum class Held { None, Dest, Lower, Upper };
const char* heldName(Held h) {
  static const char* const names[] = {"", "caller holds dest", "caller holds lower", "caller holds upper"};
  return names[int(h)];
}

struct BitmapRecipe {
  Kind kind = Kind::Null;
  int width = 0, height = 0;
  uint64_t contentSeed = 0;
};

// One tile's animation, set with tmlSetTileAnimation.
struct Animation {
  int layer = 0, tile = 0;
  std::vector<unsigned char> frames;
  std::vector<int> durations;
};

struct Case {
  zt::MapFile map;
  std::vector<Animation> animations;
  int mapTime = 0;
  int viewW = 0, viewH = 0;
  zt::DrawCall call;
  BitmapRecipe dest, lower, upper;
  Alias alias = Alias::None;
  Held held = Held::None;
  bool keyed = false;
  int keyFlag = 0;
  uint8_t keyRed = 0, keyGreen = 0, keyBlue = 0;

  uint32_t keyRgb() const { return uint32_t(keyRed) << 16 | uint32_t(keyGreen) << 8 | keyBlue; }
};

std::string describe(const Case& c) {
  const auto recipe = [](const BitmapRecipe& b) {
    return std::string(kindName(b.kind)) + " " + std::to_string(b.width) + " x " + std::to_string(b.height);
  };
  return "map " + std::to_string(c.map.width) + " x " + std::to_string(c.map.height) + ", view " +
         std::to_string(c.viewW) + " x " + std::to_string(c.viewH) + ", scroll " +
         std::to_string(c.call.scrollX) + ", " + std::to_string(c.call.scrollY) + ", at " +
         std::to_string(c.call.destX) + ", " + std::to_string(c.call.destY) + "; dest " + recipe(c.dest) +
         ", lower " + recipe(c.lower) + ", upper " + recipe(c.upper) + "; " +
         (c.keyed ? "keyed" : "blended") + " " + aliasName(c.alias) + " " + heldName(c.held) + "; " +
         std::to_string(c.animations.size()) + " animations at " + std::to_string(c.mapTime) + " ms";
}

// Animations of tiles the map uses (and some it does not), for a third of
// the cases, from a generator of their own so that every seed's map,
// bitmaps and calls stay what they were without them.
void addAnimations(Case& c, uint64_t seed) {
  Rng rng(seed ^ 0x616E696D61746564ull);
  if (rng.range(0, 2) != 0) return;
  const int count = rng.range(1, 6);
  for (int i = 0; i < count; ++i) {
    Animation a;
    const uint32_t v = c.map.cells[size_t(rng.range(0, int(c.map.cells.size()) - 1))];
    a.layer = rng.range(0, 1);
    a.tile = rng.range(0, 3) == 0 ? rng.range(1, 255) : int(a.layer ? (v >> 16) & 0xFF : v & 0xFF);
    if (a.layer == 1 && a.tile == 0) a.tile = 1;
    const int frames = rng.range(1, 5);
    for (int k = 0; k < frames; ++k) {
      a.frames.push_back(uint8_t(rng.range(a.layer, 63)));
      a.durations.push_back(rng.range(1, 3) == 1 ? rng.range(1, 0x7FFFFFFF) : rng.range(1, 300));
    }
    c.animations.push_back(a);
  }
  c.mapTime = int(rng.next());
}

Kind randomKind(Rng& rng) {
  // Mostly surfaces, the case that is drawn on the pixels.
  const int k = rng.range(0, 15);
  if (k < 8) return Kind::Surface;
  return Kind(k - 7 < int(Kind::Null) ? k - 7 : int(Kind::Null));
}

// A size around the given ones, often odd, sometimes tiny.
int randomExtent(Rng& rng, int typical) {
  switch (rng.range(0, 5)) {
    case 0: return rng.range(1, 3);
    case 1: return typical;
    case 2: return typical + rng.range(-31, 31);
    default: return rng.range(1, typical + 40);
  }
}

Case makeCase(uint64_t seed) {
  Rng rng(seed);
  Case c;
  c.map = zt::MapFile(rng.range(1, 9), rng.range(1, 7));
  for (uint32_t& v : c.map.cells) {
    // Tiles mostly in the first rows of a sheet, some far outside it.
    const auto tile = [&] { return uint8_t(rng.range(0, 3) == 0 ? rng.next() : rng.next() % 48); };
    const uint8_t upper = rng.range(0, 2) == 0 ? 0 : tile();
    const uint8_t flags = uint8_t(rng.next() & 0x1F);
    v = zt::cell(tile(), flags, upper, uint8_t(rng.next()));
  }
  c.viewW = rng.range(-1, 10);
  c.viewH = rng.range(-1, 8);
  c.call = {rng.range(-40, 300), rng.range(-40, 220), rng.range(-90, 90), rng.range(-90, 90)};
  c.dest = {randomKind(rng), randomExtent(rng, 120), randomExtent(rng, 90), rng.next()};
  c.lower = {randomKind(rng), randomExtent(rng, 512), randomExtent(rng, 96), rng.next()};
  c.upper = {randomKind(rng), randomExtent(rng, 512), randomExtent(rng, 96), rng.next()};
  if (rng.range(0, 4) == 0) c.alias = Alias(rng.range(1, 4));
  if (rng.range(0, 9) == 0) c.held = Held(rng.range(1, 3));
  c.keyed = rng.range(0, 1) == 1;
  c.keyFlag = c.keyed ? (rng.range(0, 1) ? 1 : int(rng.next() | 1)) : 0;
  if (rng.range(0, 1)) {
    c.keyRed = 255, c.keyBlue = 255;
  } else {
    c.keyRed = uint8_t(rng.next()), c.keyGreen = uint8_t(rng.next()), c.keyBlue = uint8_t(rng.next());
  }
  return c;
}

// The bytes of a bitmap's pixel memory, rows as it stores them.
struct RawPixels {
  uint8_t* bytes = nullptr;
  size_t size = 0;
};
RawPixels rawPixels(HBITMAP b) {
  BITMAP bm = {};
  if (!b || !GetObjectA(b, sizeof bm, &bm) || !bm.bmBits) return {};
  return {static_cast<uint8_t*>(bm.bmBits), size_t(bm.bmWidthBytes) * size_t(bm.bmHeight)};
}

// A bitmap made to its recipe, filled from its seed. 32-bit pixels are often the
// key colour, with alpha 0 or any other.
OwnedBitmap makeBitmap(const BitmapRecipe& recipe, uint32_t keyRgb) {
  Rng rng(recipe.contentSeed);
  const int w = recipe.width, h = recipe.height;
  OwnedBitmap b;
  switch (recipe.kind) {
    case Kind::Null: return b;
    case Kind::Surface: b.reset(pxlNew(w, h)); break;
    case Kind::BottomUp32: b.reset(zt::makeDib(w, h, 32)); break;
    case Kind::Bitfields32: {
      const DWORD masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
      b.reset(zt::makeDib(w, -h, 32, {}, BI_BITFIELDS, masks));
      break;
    }
    case Kind::Dib24: b.reset(zt::makeDib(w, rng.range(0, 1) ? h : -h, 24)); break;
    case Kind::Dib8: {
      std::vector<RGBQUAD> palette(256);
      for (RGBQUAD& q : palette) q = {uint8_t(rng.next()), uint8_t(rng.next()), uint8_t(rng.next()), 0};
      b.reset(zt::makeDib(w, h, 8, palette));
      break;
    }
    case Kind::Ddb32: {
      // Filled from a surface of the same size through the platform.
      b.reset(CreateBitmap(w, h, 1, 32, nullptr));
      OwnedBitmap from(makeBitmap({Kind::Surface, w, h, recipe.contentSeed}, keyRgb));
      pxlDraw(b, 0, 0, from, 0, 0, 0, 0);
      return b;
    }
  }
  const RawPixels raw = rawPixels(b);
  if (!raw.bytes) return b;
  BITMAP bm = {};
  GetObjectA(b, sizeof bm, &bm);
  if (bm.bmBitsPixel == 32) {
    auto* p = reinterpret_cast<uint32_t*>(raw.bytes);
    for (size_t i = 0; i < raw.size / 4; ++i)
      p[i] = rng.range(0, 3) == 0 ? keyRgb | (rng.range(0, 1) ? 0u : uint32_t(rng.biasedByte()) << 24)
                                  : rng.biasedPixel();
  } else {
    for (size_t i = 0; i < raw.size; ++i) raw.bytes[i] = rng.biasedByte();
  }
  return b;
}

// A copy of what a bitmap holds: its pixel memory, or for a
// device-dependent bitmap what the platform copies out of it.
std::vector<uint8_t> contents(HBITMAP b) {
  if (!b) return {};
  if (const RawPixels raw = rawPixels(b); raw.bytes) return {raw.bytes, raw.bytes + raw.size};
  OwnedBitmap copy(pxlGet32bppDIB(b, 0, 0, 0, 0));
  const RawPixels raw = rawPixels(copy);
  return {raw.bytes, raw.bytes + raw.size};
}

// One set of bitmaps for a case, and the handles the calls get.
struct World {
  OwnedBitmap destOwned, lowerOwned, upperOwned;
  HBITMAP dest = nullptr, lower = nullptr, upper = nullptr;

  explicit World(const Case& c)
      : destOwned(makeBitmap(c.dest, c.keyRgb())),
        lowerOwned(makeBitmap(c.lower, c.keyRgb())),
        upperOwned(makeBitmap(c.upper, c.keyRgb())),
        dest(destOwned),
        lower(lowerOwned),
        upper(upperOwned) {
    switch (c.alias) {
      case Alias::None: break;
      case Alias::LowerIsDest: lower = dest; break;
      case Alias::UpperIsDest: upper = dest; break;
      case Alias::BothAreDest: lower = upper = dest; break;
      case Alias::UpperIsLower: upper = lower; break;
    }
  }
  HBITMAP heldBitmap(Held h) const {
    switch (h) {
      case Held::Dest: return dest;
      case Held::Lower: return lower;
      case Held::Upper: return upper;
      default: return nullptr;
    }
  }
  std::vector<std::vector<uint8_t>> snapshot() const {
    return {contents(destOwned), contents(lowerOwned), contents(upperOwned)};
  }
};

// The results of both passes, and then what every bitmap holds.
struct Outcome {
  int mapResult = -1, priorityResult = -1;
  std::vector<std::vector<uint8_t>> bitmaps;
};

enum class Way { Library, PerTile };

Outcome draw(const Case& c, Way way) {
  World w(c);
  Outcome o;
  {
    std::unique_ptr<zt::SelectedDc> caller;
    if (HBITMAP h = w.heldBitmap(c.held)) caller = std::make_unique<zt::SelectedDc>(h);
    const zt::DrawCall& k = c.call;
    if (way == Way::Library) {
      o.mapResult = tmlDrawMap(w.dest, w.lower, w.upper, k.scrollX, k.scrollY, k.destX, k.destY);
      o.priorityResult = tmlDrawPriorityMap(w.dest, w.upper, k.scrollX, k.scrollY, k.destX, k.destY);
    } else {
      using zentil::MapPass;
      o.mapResult = zentil::drawMapPassPerTile(MapPass::LowerAndOrdinary, w.dest, w.lower, w.upper, k.scrollX,
                                               k.scrollY, k.destX, k.destY);
      o.priorityResult = zentil::drawMapPassPerTile(MapPass::Priority, w.dest, nullptr, w.upper, k.scrollX,
                                                    k.scrollY, k.destX, k.destY);
    }
  }
  o.bitmaps = w.snapshot();
  return o;
}

// Names the first byte where two bitmaps differ.
::testing::AssertionResult sameBytes(const char* name, const std::vector<uint8_t>& got,
                                     const std::vector<uint8_t>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << name << ": " << got.size() << " bytes, want " << want.size();
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return ::testing::AssertionFailure() << name << ": byte " << i << " (pixel " << i / 4 << ") is "
                                           << int(got[i]) << ", drawn tile by tile " << int(want[i]);
  return ::testing::AssertionSuccess();
}

// Draws the case both ways and compares everything.
void checkCase(const Case& c) {
  ASSERT_EQ(zt::loadMap(c.map), 1);
  tmlSetMapViewSize(c.viewW, c.viewH);
  tmlSetColorKey(c.keyRed, c.keyGreen, c.keyBlue);
  tmlSetColorKeyFlag(c.keyFlag);
  zt::clearAnimations();
  for (const Animation& a : c.animations)
    ASSERT_EQ(tmlSetTileAnimation(a.layer, a.tile, a.frames.data(), a.durations.data(), int(a.frames.size())),
              1)
        << zentilGetError();
  tmlSetMapTime(c.mapTime);

  const DWORD before = zt::gdiObjectCount();
  const Outcome want = draw(c, Way::PerTile);
  const Outcome got = draw(c, Way::Library);
  EXPECT_EQ(zt::gdiObjectCount(), before);
  EXPECT_EQ(got.mapResult, want.mapResult);
  EXPECT_EQ(got.priorityResult, want.priorityResult);
  const char* names[] = {"dest", "lower", "upper"};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameBytes(names[i], got.bitmaps[i], want.bitmaps[i]));
}

void runCase(uint64_t seed) {
  Case c = makeCase(seed);
  addAnimations(c, seed);
  SCOPED_TRACE(::testing::Message() << "seed " << seed << ": " << describe(c));
  checkCase(c);
}

class MapDrawDifferential : public zt::MapTest {};

TEST_F(MapDrawDifferential, EveryTileAsItsOwnTransferDrawsIt) {
  if (const char* only = std::getenv("ZENTIL_MAP_CASE")) {
    runCase(std::strtoull(only, nullptr, 10));
    return;
  }
  for (uint64_t seed = 1; seed <= 1500; ++seed) {
    runCase(seed);
    if (HasFailure()) break;  // the first failing case says enough
  }
}

// A map screen's usual shape, many times: a surface larger than the view,
// full sheets, every tile inside them, so the rows of both layers are put
// down in one go. Scrolls off the tile grid clip the outer tiles. The two
// sheets are of one size or of two (rows of different lengths, so a row of
// one sheet found by the other's stride shows).
TEST_F(MapDrawDifferential, FullSheetsOnALargeSurface) {
  struct SheetSizes {
    int lowerW, lowerH, upperW, upperH;
  };
  const SheetSizes shapes[] = {{512, 256, 512, 256}, {512, 256, 544, 288}, {608, 320, 512, 256}};
  for (const SheetSizes& shape : shapes) {
    for (bool keyed : {false, true}) {
      for (uint64_t seed = 1; seed <= 25; ++seed) {
        Rng rng(seed);
        Case c;
        c.map = zt::MapFile(12, 10);
        for (uint32_t& v : c.map.cells) {
          const uint8_t upper = rng.range(0, 1) ? uint8_t(rng.next() % 128) : 0;
          v = zt::cell(uint8_t(rng.next() % 128), uint8_t(rng.next() & 0x1F), upper);
        }
        c.viewW = rng.range(6, 12);
        c.viewH = rng.range(5, 10);
        c.call = {rng.range(-10, 100), rng.range(-10, 80), rng.range(-40, 40), rng.range(-40, 40)};
        c.dest = {Kind::Surface, rng.range(200, 330), rng.range(150, 260), rng.next()};
        c.lower = {Kind::Surface, shape.lowerW, shape.lowerH, rng.next()};
        c.upper = {Kind::Surface, shape.upperW, shape.upperH, rng.next()};
        c.keyed = keyed;
        c.keyFlag = keyed ? 1 : 0;
        c.keyRed = 255, c.keyBlue = 255;
        addAnimations(c, seed);
        SCOPED_TRACE(::testing::Message() << (keyed ? "keyed" : "blended") << " seed " << seed << ", sheets "
                                          << shape.lowerW << " and " << shape.upperW << " wide");
        checkCase(c);
        if (HasFailure()) return;
      }
    }
  }
}

// Every kind of destination with every kind of lower and upper sheet, in
// both modes, on a map that fills the destination: tiles put on the pixels
// and tiles left to the platform meet in the same rows.
TEST_F(MapDrawDifferential, EveryKindOfDestinationAndSheet) {
  const Kind kinds[] = {Kind::Surface, Kind::BottomUp32, Kind::Bitfields32, Kind::Dib24,
                        Kind::Dib8,    Kind::Ddb32,      Kind::Null};
  uint64_t seed = 0;
  for (bool keyed : {false, true})
    for (Kind dest : kinds)
      for (Kind lower : kinds)
        for (Kind upper : kinds) {
          Rng rng(++seed);
          Case c;
          c.map = zt::MapFile(6, 4);
          for (uint32_t& v : c.map.cells) {
            const uint8_t upperTile = rng.range(0, 2) ? uint8_t(rng.next() % 32) : 0;
            v = zt::cell(uint8_t(rng.next() % 32), uint8_t(rng.next() & 0x1F), upperTile);
          }
          c.viewW = 5, c.viewH = 3;
          c.call = {rng.range(0, 40), rng.range(0, 40), rng.range(-20, 20), rng.range(-20, 20)};
          c.dest = {dest, rng.range(130, 160), rng.range(80, 100), rng.next()};
          c.lower = {lower, 512, 64, rng.next()};
          c.upper = {upper, 512, 64, rng.next()};
          c.keyed = keyed;
          c.keyFlag = keyed ? 1 : 0;
          c.keyRed = 255, c.keyBlue = 255;
          SCOPED_TRACE(::testing::Message() << "seed " << seed << ": " << describe(c));
          checkCase(c);
          if (HasFailure()) return;
        }
}

// A destination that is also a sheet, with tiles landing across their own
// blocks in it: each copy must read its block as it was before the copy
// began, each blend see what the same blend wrote before, and the copies of
// the lower layer feed later tiles of the same call.
TEST_F(MapDrawDifferential, ADestinationDrawnFromItself) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Rng rng(seed);
    Case c;
    c.map = zt::MapFile(6, 5);
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 6; ++col) {
        // Mostly the tile under the cell or a neighbour of it.
        const auto nearby = [&] {
          const int tc = std::clamp(col + rng.range(-1, 1), 0, 15),
                    tr = std::clamp(r + rng.range(-1, 1), 0, 15);
          return uint8_t(tr * 16 + tc);
        };
        c.map.at(col, r) = zt::cell(nearby(), uint8_t(rng.next() & 0x1F), rng.range(0, 2) ? nearby() : 0);
      }
    c.viewW = 6, c.viewH = 5;
    c.call = {rng.range(-8, 40), rng.range(-8, 40), rng.range(-40, 40), rng.range(-40, 40)};
    const Kind kinds[] = {Kind::Surface, Kind::Surface, Kind::BottomUp32, Kind::Dib24};
    c.dest = {kinds[rng.range(0, 3)], rng.range(150, 200), rng.range(120, 170), rng.next()};
    c.lower = {Kind::Surface, 512, 64, rng.next()};
    c.upper = {Kind::Surface, 512, 64, rng.next()};
    const Alias aliases[] = {Alias::LowerIsDest, Alias::UpperIsDest, Alias::BothAreDest};
    c.alias = aliases[rng.range(0, 2)];
    c.keyed = rng.range(0, 1) == 1;
    c.keyFlag = c.keyed ? 1 : 0;
    c.keyRed = 255, c.keyBlue = 255;
    addAnimations(c, seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ": " << describe(c));
    checkCase(c);
    if (HasFailure()) return;
  }
}

}  // namespace

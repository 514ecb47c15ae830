// from-tiled --lower-sheet/--upper-sheet: layers of flipped and rotated
// tiles from several tilesets, converted with composed sheets and drawn
// through the library, against pixels the test turns itself from the
// tileset images.
#include <gtest/gtest.h>
#include <png.h>
#include <zentil.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "surface.h"
#include "tiled_fixture.h"

namespace {

using mt::Encoding;

constexpr uint32_t kH = 0x80000000u, kV = 0x40000000u, kD = 0x20000000u;
constexpr uint32_t kTurns[] = {0, kH, kV, kD, kH | kV, kH | kD, kV | kD, kH | kV | kD};

// A tile's own colours: every pixel of every tile differs from its
// neighbours and from its mirror images, so any wrong turn or cut shows.
std::array<uint8_t, 3> tileColour(int seed, int x, int y) {
  return {uint8_t(x * 7 + seed), uint8_t(y * 7 + seed * 3), uint8_t((x * 31 + y * 5 + seed * 11) & 0xFF)};
}

struct TileImage {
  std::array<std::array<std::array<uint8_t, 3>, 32>, 32> px;  // [y][x]
};

TileImage tileOf(int seed) {
  TileImage t;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) t.px[y][x] = tileColour(seed, x, y);
  return t;
}

// Tiled's turns as it documents them, done one after another on the tile:
// the diagonal flip first (x and y swapped), then left to right, then top
// to bottom.
TileImage turned(TileImage t, uint32_t turns) {
  if (turns & kD)
    for (int y = 0; y < 32; ++y)
      for (int x = y + 1; x < 32; ++x) std::swap(t.px[y][x], t.px[x][y]);
  if (turns & kH)
    for (auto& row : t.px) std::reverse(row.begin(), row.end());
  if (turns & kV) std::reverse(t.px.begin(), t.px.end());
  return t;
}

// Writes a tileset image of `columns` x `rows` tiles with a margin and
// spacing, the gaps magenta; tile i shows tileOf(seed + i).
void writeTilesetImage(const std::string& name, int columns, int rows, int margin, int spacing, int seed) {
  const int w = 2 * margin + columns * 32 + (columns - 1) * spacing;
  const int h = 2 * margin + rows * 32 + (rows - 1) * spacing;
  tools::Surface s(pxlNew(w, h));
  ASSERT_TRUE(s);
  uint8_t* bits = s.bytes();
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = bits + 4 * i;
    p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
  }
  for (int t = 0; t < columns * rows; ++t) {
    const int left = margin + (t % columns) * (32 + spacing), top = margin + (t / columns) * (32 + spacing);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const auto c = tileColour(seed + t, x, y);
        uint8_t* p = bits + 4 * (size_t(top + y) * size_t(w) + size_t(left + x));
        p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 255;
      }
  }
  ASSERT_EQ(pxlSavePNG(s.get(), (mt::scratchDir() + "/" + name + ".png").c_str()), 1);
}

std::vector<uint8_t> readPngRgb(const std::string& path, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = int(image.width);
  *height = int(image.height);
  return rgb;
}

// Three tilesets: "plain" (16 x 2 tiles, seeds from 0), "gapped" (5 x 2
// tiles with a margin of 2 and spacing of 1, seeds from 100) for the lower
// layer, and "tops" (16 tiles, seeds from 200) for the upper one. Tile 2 of
// plain is hit-all, tile 1 of tops is priority.
mt::TiledDesc mixedDesc() {
  mt::TiledDesc d;
  d.width = 8;
  d.height = 3;
  mt::TilesetDesc plain{.name = "plain", .firstGid = 1, .tileCount = 32, .columns = 16};
  plain.tiles = {{2, {{"hit_all", "bool", "true"}}}};
  mt::TilesetDesc gapped{
      .name = "gapped", .firstGid = 33, .tileCount = 10, .columns = 5, .margin = 2, .spacing = 1};
  mt::TilesetDesc tops{.name = "tops", .firstGid = 43, .tileCount = 16, .columns = 16};
  tops.tiles = {{1, {{"priority", "bool", "true"}}}};
  d.tilesets = {plain, gapped, tops};
  std::vector<uint32_t> lower, upper(24, 0);
  // Row 0: plain tile 2 in every orientation; row 1: gapped tiles 0-7 in
  // every orientation; row 2: repeats, which share their sheet slots.
  for (int i = 0; i < 8; ++i) lower.push_back((1 + 2) | kTurns[i]);
  for (int i = 0; i < 8; ++i) lower.push_back(uint32_t(33 + i) | kTurns[(i + 3) % 8]);
  for (int i = 0; i < 8; ++i) lower.push_back(i % 2 ? (1 + 2) | kTurns[i] : uint32_t(1 + 31));
  upper[1] = 43 + 1;
  upper[10] = (43 + 1) | kH | kD;
  upper[20] = (43 + 15) | kV;
  d.layers = {{"lower", lower}, {"upper", upper}};
  return d;
}

// The tile of the first tileset holding gid, by its seed.
int seedOf(uint32_t gid) {
  const uint32_t id = gid & 0x0FFFFFFFu;
  return id >= 43 ? 200 + int(id - 43) : id >= 33 ? 100 + int(id - 33) : int(id - 1);
}

struct SheetKinds {
  const char* lower;
  const char* upper;
};

void PrintTo(const SheetKinds& k, std::ostream* os) { *os << k.lower << " and " << k.upper; }

class ComposedSheetTest : public testing::TestWithParam<SheetKinds> {};

TEST_P(ComposedSheetTest, DrawsEveryTileAsTiledTurnsIt) {
  const SheetKinds kinds = GetParam();
  const mt::TiledDesc desc = mixedDesc();
  writeTilesetImage("plain", 16, 2, 0, 0, 0);
  writeTilesetImage("gapped", 5, 2, 2, 1, 100);
  writeTilesetImage("tops", 16, 1, 0, 0, 200);
  for (bool xml : {false, true}) {
    const std::string dir = mt::scratchDir();
    const std::string path = mt::writeTiled(desc, xml, xml ? Encoding::kZlib : Encoding::kCsv);
    const std::string out = dir + "/out.map", lowerSheet = dir + "/lower." + kinds.lower,
                      upperSheet = dir + "/upper." + kinds.upper, picture = dir + "/out.png";
    mt::RunResult r = mt::runTool(
        {"from-tiled", path, "-o", out, "--lower-sheet", lowerSheet, "--upper-sheet", upperSheet});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = mt::runTool({"render", out, lowerSheet, upperSheet, "-o", picture});
    ASSERT_EQ(r.status, 0) << r.err;

    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = readPngRgb(picture, &w, &h);
    ASSERT_EQ(w, 8 * 32);
    ASSERT_EQ(h, 3 * 32);
    for (int cell = 0; cell < 24; ++cell) {
      const uint32_t gid = desc.layers[1].gids[size_t(cell)] ? desc.layers[1].gids[size_t(cell)]
                                                             : desc.layers[0].gids[size_t(cell)];
      const TileImage want = turned(tileOf(seedOf(gid)), gid & 0xE0000000u);
      const int cx = cell % 8 * 32, cy = cell / 8 * 32;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const uint8_t* got = &rgb[(size_t(cy + y) * size_t(w) + size_t(cx + x)) * 3];
          ASSERT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), want.px[y][x])
              << (xml ? "xml" : "json") << ", cell " << cell << ", pixel (" << x << ", " << y << ")";
        }
    }

    // A tile keeps its flags however it is turned; repeats share a slot.
    const std::vector<uint8_t> bytes = mt::readBytes(out);
    ASSERT_EQ(bytes.size(), 8u + 24 * 4);
    const auto cellAt = [&](int i) { return &bytes[8 + 4 * size_t(i)]; };
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(cellAt(i)[0], i) << "the lower sheet's slots in the order the cells show them";
      EXPECT_EQ(cellAt(i)[1] & 0x01, 0x01) << "cell " << i;
    }
    EXPECT_EQ(cellAt(17)[0], 1);
    EXPECT_EQ(cellAt(16)[0], cellAt(18)[0]);
    EXPECT_EQ(cellAt(1)[2], 1) << "the upper sheet starts at 1: 0 means no upper tile";
    EXPECT_EQ(cellAt(1)[1] & 0x10, 0x10);
    EXPECT_EQ(cellAt(10)[1] & 0x10, 0x10);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ComposedSheetTest,
                         testing::Values(SheetKinds{"png", "png"}, SheetKinds{"bmp", "png"},
                                         SheetKinds{"png", "BMP"}),
                         [](const testing::TestParamInfo<SheetKinds>& i) {
                           return std::string(i.param.lower) + "_" + i.param.upper;
                         });

// Tiled's own renderer (tmxrasterizer) and zentil-map render of the
// converted map give the same pixels: flipped, rotated and mixed-tileset
// tiles, every layer encoding, an infinite map's chunks.
TEST(TiledRenderingTest, ZentilMapDrawsWhatTiledDraws) {
#ifndef ZENTIL_TMXRASTERIZER
  FAIL() << "Tiled's tmxrasterizer was not found when the build was configured (Debian: tiled)";
#else
  writeTilesetImage("plain", 16, 2, 0, 0, 0);
  writeTilesetImage("gapped", 5, 2, 2, 1, 100);
  writeTilesetImage("tops", 16, 1, 0, 0, 200);
  // The mixed map's tiles as 2 x 2 chunks of an infinite map around
  // Tiled's origin, cropped by the tool to their bounding box (6 x 4).
  mt::TiledDesc infinite = mixedDesc();
  infinite.infinite = true;
  for (mt::LayerDesc& layer : infinite.layers) {
    const std::vector<uint32_t> gids = layer.gids;
    layer.gids.clear();
    for (int cy : {-2, 0})
      for (int cx : {-4, -2, 0}) {
        mt::ChunkDesc c{.x = cx, .y = cy, .width = 2, .height = 2, .gids = {}};
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < 2; ++x) c.gids.push_back(gids[size_t((cy + 2 + y) % 3 * 8 + (cx + 4 + x))]);
        layer.chunks.push_back(c);
      }
  }
  const struct {
    const char* name;
    mt::TiledDesc desc;
    bool xml;
    Encoding encoding;
  } cases[] = {
      {"tmx_zlib", mixedDesc(), true, Encoding::kZlib},
      {"tmx_zstd", mixedDesc(), true, Encoding::kZstd},
      {"tmx_tiles", mixedDesc(), true, Encoding::kXmlTiles},
      {"tmj_csv", mixedDesc(), false, Encoding::kCsv},
      {"tmj_gzip", mixedDesc(), false, Encoding::kGzip},
      {"infinite_tmx", infinite, true, Encoding::kBase64},
      {"infinite_tmj", infinite, false, Encoding::kCsv},
  };
  const std::string dir = mt::scratchDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = mt::writeTiled(c.desc, c.xml, c.encoding, c.name);
    const std::string stem = dir + "/" + c.name;
    mt::RunResult r = mt::runTool({"from-tiled", path, "-o", stem + ".map", "--lower-sheet",
                                   stem + "-lower.png", "--upper-sheet", stem + "-upper.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = mt::runTool({"render", stem + ".map", stem + "-lower.png", stem + "-upper.png", "-o", stem + ".png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string tiled = std::string("QT_QPA_PLATFORM=offscreen '") + ZENTIL_TMXRASTERIZER + "' '" +
                              path + "' '" + stem + "-tiled.png' > '" + stem + "-tiled.log' 2>&1";
    ASSERT_EQ(std::system(tiled.c_str()), 0) << tiled;

    // Tiled draws an infinite map over whole chunks of its own, 16 x 16
    // cells: from its cell (-16, -16) here, where the tool's crop begins at
    // Tiled's cell (-4, -2).
    const int offsetX = c.desc.infinite ? (16 - 4) * 32 : 0, offsetY = c.desc.infinite ? (16 - 2) * 32 : 0;
    int w = 0, h = 0, tw = 0, th = 0;
    const std::vector<uint8_t> ours = readPngRgb(stem + ".png", &w, &h);
    const std::vector<uint8_t> theirs = readPngRgb(stem + "-tiled.png", &tw, &th);
    ASSERT_EQ(std::make_pair(w, h),
              c.desc.infinite ? std::make_pair(6 * 32, 4 * 32) : std::make_pair(8 * 32, 3 * 32));
    ASSERT_GE(tw, offsetX + w);
    ASSERT_GE(th, offsetY + h);
    int differing = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* a = &ours[(size_t(y) * size_t(w) + size_t(x)) * 3];
        const uint8_t* b = &theirs[(size_t(offsetY + y) * size_t(tw) + size_t(offsetX + x)) * 3];
        if (std::equal(a, a + 3, b)) continue;
        if (differing++ == 0) firstX = x, firstY = y;
      }
    EXPECT_EQ(differing, 0) << "first at pixel (" << firstX << ", " << firstY << ")";
  }
#endif
}

// A tileset whose image has a transparent colour (Tiled's "trans"): its
// pixels of that colour are clear in the composed sheet, so the lower tile
// shows through them, and keep their colour for colour-keyed drawing.
TEST(ComposedSheetTest, TheTransparentColourIsClear) {
  mt::TiledDesc d;
  d.width = 1;
  d.height = 1;
  d.tilesets = {{.name = "plain", .firstGid = 1, .tileCount = 16, .columns = 16},
                {.name = "keyed", .firstGid = 17, .tileCount = 16, .columns = 16, .transparent = "ff00ff"}};
  d.layers = {{"lower", {1 + 3}}, {"upper", {(17 + 1) | kH}}};
  writeTilesetImage("plain", 16, 1, 0, 0, 0);
  // Tile 1 of "keyed": magenta on its left half, its own colours on the right.
  {
    tools::Surface s(pxlNew(512, 32));
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 512; ++x) {
        const auto c = tileColour(50, x % 32, y);
        uint8_t* p = s.bytes() + 4 * (size_t(y) * 512 + size_t(x));
        const bool key = x % 32 < 16;
        p[0] = key ? 255 : c[2], p[1] = key ? 0 : c[1], p[2] = key ? 255 : c[0], p[3] = 255;
      }
    ASSERT_EQ(pxlSavePNG(s.get(), (mt::scratchDir() + "/keyed.png").c_str()), 1);
  }
  for (bool xml : {false, true}) {
    const std::string dir = mt::scratchDir();
    const std::string path = mt::writeTiled(d, xml, Encoding::kCsv);
    mt::RunResult r = mt::runTool({"from-tiled", path, "-o", dir + "/out.map", "--lower-sheet",
                                   dir + "/lower.png", "--upper-sheet", dir + "/upper.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = mt::runTool(
        {"render", dir + "/out.map", dir + "/lower.png", dir + "/upper.png", "-o", dir + "/out.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = readPngRgb(dir + "/out.png", &w, &h);
    ASSERT_EQ(rgb.size(), 32u * 32 * 3);
    const TileImage lower = tileOf(3);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Flipped left to right: the magenta half is now on the right.
        const auto want = x >= 16 ? lower.px[y][x] : tileColour(50, 31 - x, y);
        const uint8_t* got = &rgb[(size_t(y) * 32 + size_t(x)) * 3];
        ASSERT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), want)
            << (xml ? "xml" : "json") << ", pixel (" << x << ", " << y << ")";
      }
    r = mt::runTool({"render", dir + "/out.map", dir + "/lower.png", dir + "/upper.png", "-o",
                     dir + "/out-keyed.png", "--color-key", "255,0,255"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPngRgb(dir + "/out-keyed.png", &w, &h), rgb);
  }
}

// More distinct tiles and orientations than a sheet has slots: refused with
// the count, nothing written.
TEST(ComposedSheetTest, RefusesMoreTilesThanASheetHolds) {
  mt::TiledDesc d;
  d.width = 16;
  d.height = 17;
  d.tilesets = {{.name = "big", .firstGid = 1, .tileCount = 256}};
  std::vector<uint32_t> all, upper(272, 0);
  for (uint32_t i = 0; i < 272; ++i) all.push_back(i < 256 ? 1 + i : (1 + i - 256) | kH);
  std::copy_n(all.begin(), 256, upper.begin());
  const struct {
    std::vector<mt::LayerDesc> layers;
    const char* option;
    const char* words;
  } cases[] = {
      {{{"lower", all}},
       "--lower-sheet",
       "layer 'lower' uses 272 distinct tiles and orientations; a sheet holds 256"},
      {{{"lower", std::vector<uint32_t>(272, 1)}, {"upper", upper}},
       "--upper-sheet",
       "layer 'upper' uses 256 distinct tiles and orientations; an upper sheet holds 255"},
  };
  for (const auto& c : cases) {
    d.layers = c.layers;
    const std::string path = mt::writeTiled(d, false, Encoding::kCsv);
    const std::string out = mt::scratchDir() + "/out.map", sheet = mt::scratchDir() + "/sheet.png";
    const mt::RunResult r = mt::runTool({"from-tiled", path, "-o", out, c.option, sheet});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    EXPECT_TRUE(mt::readBytes(out).empty());
    EXPECT_TRUE(mt::readBytes(sheet).empty());
  }
}

TEST(ComposedSheetTest, SheetOptionsAreChecked) {
  mt::TiledDesc d = mixedDesc();
  const std::string path = mt::writeTiled(d, false, Encoding::kCsv);
  const std::string dir = mt::scratchDir();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* words;
  } cases[] = {
      {{"--lower-sheet", dir + "/lower.gif"}, 2, "lower.gif: a composed sheet is written as PNG or BMP"},
      {{"--lower-sheet", dir + "/s.png", "--upper-sheet", dir + "/s.png"}, 2, "name the same file"},
      // The tileset images are missing: named, and nothing is written.
      {{"--lower-sheet", dir + "/lower.png", "--upper-sheet", dir + "/upper.png"},
       1,
       "tileset 'plain': its image cannot be loaded"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"from-tiled", path, "-o", dir + "/out.map"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const mt::RunResult r = mt::runTool(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    EXPECT_TRUE(mt::readBytes(dir + "/out.map").empty());
    EXPECT_TRUE(mt::readBytes(dir + "/lower.png").empty());
  }
}

}  // namespace

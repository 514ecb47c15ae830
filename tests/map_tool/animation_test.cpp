// Tile animations through zentil-map: from-tiled writes the animations of
// the tiles the layers show into OUT.map.anim, their frames found as the
// layer finds its tiles (composed sheets give the frames places of their
// own), refuses frames the library cannot show, and to-tiled writes them
// back as Tiled animations, so that the round trip gives the same files.
#include <gtest/gtest.h>
#include <zentil.h>

#include <filesystem>
#include <functional>

#include "animation_file.h"
#include "from_tiled.h"
#include "tiled_fixture.h"

namespace {

namespace fs = std::filesystem;
using mt::Encoding;

// A 3 x 1 map. Lower: tiles 5, 5, 1 of "ground" (5 is water: 5, 6, 7);
// ground's tile 40 is animated but not used. Upper: tile 3 of "things" (a
// torch: 3, 4) on the middle cell.
mt::TiledDesc animatedDesc() {
  mt::TiledDesc d;
  d.width = 3;
  d.height = 1;
  mt::TilesetDesc ground{.name = "ground", .firstGid = 1, .tileCount = 64};
  // Ids here, frames included, count from 0 within the tileset, while the layers below hold gids,
  // which are firstGid plus id. Gid 6 is therefore ground's tile 5, gid 2 its tile 1, and 65 + 3
  // is tile 3 of things.
  ground.tiles = {{5, {}, 0, {{5, 200}, {6, 200}, {7, 150}}}, {40, {}, 0, {{41, 10}}}};
  mt::TilesetDesc things{.name = "things", .firstGid = 65, .tileCount = 32};
  things.tiles = {{3, {}, 0, {{3, 100}, {4, 100}}}};
  d.tilesets = {ground, things};
  d.layers = {{"lower", {6, 6, 2}}, {"upper", {0, 65 + 3, 0}}};
  return d;
}

std::string text(const std::vector<maptool::AnimationLine>& lines) {
  return maptool::animationFileText(lines);
}

// Water fills two cells yet gets one line, and tile 40 gets none because no cell shows it. The
// upper line reads 3, the id within its tileset, not gid 68. With default options no sheet is
// composed, so the ids serve directly as sheet indices.
TEST(FromTiledAnimationTest, TheShownTilesAnimationsInSheetIndices) {
  for (bool xml : {false, true}) {
    const std::string path = mt::writeTiled(animatedDesc(), xml, Encoding::kCsv);
    const maptool::Conversion c = maptool::convertTiledFile(path, {});
    EXPECT_EQ(text(c.animations),
              "# tile animations: layer, tile, then frame:milliseconds\n"
              "lower 5 5:200 6:200 7:150\n"
              "upper 3 3:100 4:100\n")
        << (xml ? "xml" : "json");
    EXPECT_TRUE(c.warnings.empty());
  }
}

// A composed sheet holds the tiles the cells show first, then the frames
// of the animated ones, turned as the tile they animate.
TEST(FromTiledAnimationTest, AComposedSheetGivesEveryFrameAPlace) {
  mt::TiledDesc d = animatedDesc();
  // The top bit turns water left to right in cells 0 and 2, while cell 1 stays plain. Both turned
  // cells must share one slot, and the frames must carry the same bit, or the water would face the
  // other way as it animates.
  d.layers[0].gids = {6 | 0x80000000u, 2, 6 | 0x80000000u};
  for (bool xml : {false, true}) {
    const std::string path = mt::writeTiled(d, xml, Encoding::kCsv);
    maptool::FromTiledOptions options;
    options.composeLower = true;
    const maptool::Conversion c = maptool::convertTiledFile(path, options);
    ASSERT_TRUE(c.lowerSheet);
    // Slots fill in the order of first use. Cell 0 takes slot 0 and cell 1 slot 1, and cell 2
    // repeats slot 0. The first frame is the turned tile 5 again, so it reuses slot 0, and only
    // tiles 6 and 7 add slots 2 and 3. This gives the line "0:200 2:200 3:150" below, while the
    // upper layer, not composed, keeps index 3.
    const std::vector<std::optional<maptool::SheetTile>> want = {
        maptool::SheetTile{0, 5, 0x80000000u}, maptool::SheetTile{0, 1, 0},
        maptool::SheetTile{0, 6, 0x80000000u}, maptool::SheetTile{0, 7, 0x80000000u}};
    EXPECT_EQ(c.lowerSheet->slots, want);
    EXPECT_EQ(c.map.cells[0].lowerTile, 0);
    EXPECT_EQ(c.map.cells[1].lowerTile, 1);
    EXPECT_EQ(text(c.animations),
              "# tile animations: layer, tile, then frame:milliseconds\n"
              "lower 0 0:200 2:200 3:150\n"
              "upper 3 3:100 4:100\n");
  }
}

// One way to spoil animatedDesc(). The change is applied to a fresh copy, and words must appear
// somewhere in the tool's stderr. The name also becomes the test's suffix, so it must be unique
// and hold only letters, digits and underscores.
struct Refusal {
  const char* name;
  std::function<void(mt::TiledDesc&)> change;
  const char* words;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class FromTiledAnimationRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(FromTiledAnimationRefusalTest, NamesTheTileAndTheFrame) {
  mt::TiledDesc d = animatedDesc();
  GetParam().change(d);
  for (bool xml : {false, true}) {
    const std::string path = mt::writeTiled(d, xml, Encoding::kCsv);
    const std::string out = mt::scratchDir() + "/out.map";
    // Both outputs are removed before the run, so that the checks for their absence below speak of
    // this run and not of files left by an earlier case or pass.
    std::remove(out.c_str());
    std::remove((out + ".anim").c_str());
    const mt::RunResult r = mt::runTool({"from-tiled", path, "-o", out});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().words), std::string::npos) << (xml ? "xml: " : "json: ") << r.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".anim"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromTiledAnimationRefusalTest,
    testing::Values(
        Refusal{
            "frame_beyond_sixteen_columns",
            [](mt::TiledDesc& d) {
              // In a sheet 20 tiles wide, tile 17 lies in column 17 of row 0, past the last
              // readable column, 15. Tile 5 still fits, so the refusal falls on frame 2: the
              // message counts frames from 1 but columns and rows from 0.
              d.tilesets[0].columns = 20;
              d.tilesets[0].tiles[0].frames = {{5, 10}, {17, 10}};
            },
            "layer 'lower', cell (0, 0): tile 5 of tileset 'ground': frame 2 of its animation shows tile 17, "
            "in column 17, row 0 of its sheet, beyond the 16 x 16 tiles the library reads (give "
            "--lower-sheet FILE to compose a sheet)"},
        Refusal{
            "upper_frame_zero",
            [](mt::TiledDesc& d) {
              // Only the upper layer refuses index 0. The lower layer may use it, as the composed
              // sheet's "0:200" above shows.
              d.tilesets[1].tiles[0].frames = {{3, 10}, {0, 10}};
            },
            "layer 'upper', cell (1, 0): tile 3 of tileset 'things': frame 2 of its animation shows tile 0, "
            "sheet index 0, which means no upper tile"},
        Refusal{
            "zero_duration",
            [](mt::TiledDesc& d) {
              // Zero lies inside the range 0 to 2147483647 that the negative_duration case quotes,
              // so it is refused by a different rule with its own wording: the library's minimum
              // of 1 ms.
              d.tilesets[0].tiles[0].frames = {{5, 0}};
            },
            "tile 5 of tileset 'ground': frame 1 of its animation lasts 0 ms; the library shows a frame for "
            "1 ms or more"},
        Refusal{"too_many_frames",
                [](mt::TiledDesc& d) {
                  // One frame over the limit. The expected words spell out 65 and 64, so they must
                  // be changed together with ZENTIL_ANIMATION_MAX_FRAMES.
                  d.tilesets[0].tiles[0].frames.assign(ZENTIL_ANIMATION_MAX_FRAMES + 1, {5, 10});
                },
                "tile 5 of tileset 'ground': its animation has 65 frames; the library takes 64"},
        Refusal{"frame_outside_the_tileset",
                [](mt::TiledDesc& d) {
                  // Ground's 64 tiles have ids 0 to 63, so 64 is the first one outside. As a gid
                  // it would be 1 + 64 = 65, the first tile of things, but a frame cannot reach
                  // into another tileset.
                  d.tilesets[0].tiles[0].frames = {{64, 10}};
                },
                "tileset 'ground': tile 5: animation frame 1: the frame shows tile 64, which is not in the "
                "tileset (64 tiles); a frame is a tile of its own tileset"},
        Refusal{"negative_duration",
                [](mt::TiledDesc& d) {
                  d.tilesets[0].tiles[0].frames = {{5, -5}};
                },
                "tileset 'ground': tile 5: animation frame 1: the frame's duration -5 ms is not 0 to "
                "2147483647"}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// from-tiled -> to-tiled -> from-tiled: the same map file and the same
// animation file, which the library loads.
TEST(AnimationRoundTripTest, ToTiledWritesTheAnimationsBack) {
  const std::string dir = mt::scratchDir();
  for (bool xml : {false, true}) {
    const std::string path = mt::writeTiled(animatedDesc(), xml, Encoding::kCsv);
    mt::RunResult r = mt::runTool({"from-tiled", path, "-o", dir + "/first.map"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> anim = mt::readBytes(dir + "/first.map.anim");
    ASSERT_FALSE(anim.empty());
    // This loads the file into the library within the test's own process, where it outlives the
    // loop; the last line of the test loads an empty file for that reason.
    EXPECT_EQ(tmlLoadTileAnimations((dir + "/first.map.anim").c_str()), 1) << zentilGetError();

    // No --animations is given, so to-tiled has to pick up first.map.anim by itself from beside
    // the map.
    r = mt::runTool({"to-tiled", dir + "/first.map", mt::assetPath("lower.bmp"), mt::assetPath("upper.bmp"),
                     "-o", dir + "/edit.tmj"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = mt::runTool({"from-tiled", dir + "/edit.tmj", "-o", dir + "/second.map", "--strict"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mt::readBytes(dir + "/second.map"), mt::readBytes(dir + "/first.map"));
    EXPECT_EQ(mt::readBytes(dir + "/second.map.anim"), anim);
  }
  // With no animation file beside the map (or named), none is written, and
  // the one an earlier conversion left beside the output is removed, so that
  // it cannot animate the new map.
  fs::remove(dir + "/first.map.anim");
  // The last pass of the loop must have left this file, or the check for its removal below would
  // pass without testing anything.
  ASSERT_TRUE(fs::exists(dir + "/second.map.anim"));
  mt::RunResult r = mt::runTool({"to-tiled", dir + "/first.map", mt::assetPath("lower.bmp"),
                                 mt::assetPath("upper.bmp"), "-o", dir + "/plain.tmj"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = mt::runTool({"from-tiled", dir + "/plain.tmj", "-o", dir + "/second.map"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/second.map.anim"));
  // The removal is reported on stderr even though the run succeeds with status 0.
  EXPECT_NE(r.err.find("second.map.anim: removed; the map has no tile animations"), std::string::npos)
      << r.err;
  tmlLoadTileAnimations(mt::writeText("none.map.anim", "").c_str());
}

TEST(AnimationRoundTripTest, ABadAnimationFileIsRefusedWithTheLibrarysReason) {
  const std::string dir = mt::scratchDir();
  maptool::MapFile map;
  map.width = map.height = 1;
  map.cells = {maptool::MapCell{}};
  maptool::writeFileBytes(dir + "/one.map", maptool::encodeMapFile(map));
  // The first line is valid, so the reported position must come from the second: "upper" takes
  // columns 1 to 5 and a space column 6, which puts the 0 in column 7.
  const std::string bad = mt::writeText("bad.map.anim", "lower 1 2:10\nupper 0 1:10\n");
  const mt::RunResult r =
      mt::runTool({"to-tiled", dir + "/one.map", mt::assetPath("lower.bmp"), mt::assetPath("upper.bmp"),
                   "--animations", bad, "-o", dir + "/one.tmj"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tmlLoadTileAnimations: '" + bad +
                       "': line 2, column 7: upper tile 0 means no upper tile and cannot be animated"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir + "/one.tmj"));
}

// The sample world's water, as the viewer loads it.
TEST(AnimationRoundTripTest, TheSampleWorldsAnimationsLoad) {
  EXPECT_EQ(tmlLoadTileAnimations(mt::assetPath("world.map.anim").c_str()), 1) << zentilGetError();
  // As in the round trip, an empty file is loaded last so that the sample world's animations do
  // not stay behind for later tests.
  tmlLoadTileAnimations(mt::writeText("none.map.anim", "").c_str());
}

}  // namespace

// to-tiled and back: a map file written as a Tiled map and converted again
// gives the same bytes, every byte of every cell included.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "surface.h"
#include "tiled_fixture.h"
#include "to_tiled.h"

namespace {

namespace fs = std::filesystem;

// Writes the map as edit.tmj with its sheets beside it, then converts that back. The files stay in
// the scratch directory, where EveryValueOfEveryByteOfACell looks at them again.
maptool::MapFile roundTrip(const maptool::MapFile& map) {
  tools::Surface lower(pxlLoad(mt::assetPath("lower.bmp").c_str(), 0, 0, 0, 0));
  tools::Surface upper(pxlLoad(mt::assetPath("upper.bmp").c_str(), 0, 0, 0, 0));
  EXPECT_TRUE(lower && upper);
  const std::string tmj = mt::scratchDir() + "/edit.tmj";
  maptool::writeTiledMap(map, lower.get(), upper.get(), tmj);
  return mt::fromTiled(tmj);
}

// Goes through both commands as a user would, while the tests that use roundTrip call the
// converter directly.
TEST(RoundTripTest, SampleWorldComesBackByteForByte) {
  const std::string dir = mt::scratchDir();
  const mt::RunResult to = mt::runTool({"to-tiled", mt::assetPath("world.map"), mt::assetPath("lower.bmp"),
                                        mt::assetPath("upper.bmp"), "-o", dir + "/world.tmj"});
  ASSERT_EQ(to.status, 0) << to.err;
  for (const char* sheet : {"world-lower.png", "world-upper.png", "world-flags.png"})
    EXPECT_TRUE(fs::is_regular_file(dir + "/" + sheet)) << sheet;
  // The spare sheet is written only when some cell has a spare byte other than 0.
  EXPECT_FALSE(fs::exists(dir + "/world-spare.png"));  // every spare byte is 0

  const mt::RunResult back = mt::runTool({"from-tiled", dir + "/world.tmj", "-o", dir + "/world.map"});
  ASSERT_EQ(back.status, 0) << back.err;
  const std::vector<uint8_t> original = mt::readBytes(mt::assetPath("world.map"));
  // An 8-byte header and 64 x 48 cells of 4 bytes, 12296 in all. readBytes gives an empty vector
  // for a missing file, so this also keeps two empty results from passing as equal.
  ASSERT_EQ(original.size(), 8u + 64 * 48 * 4);
  EXPECT_EQ(mt::readBytes(dir + "/world.map"), original);
}

TEST(RoundTripTest, EveryValueOfEveryByteOfACell) {
  // 256 cells: each byte of the cell takes every value once, in different
  // orders, so no two bytes move together.
  maptool::MapFile map;
  map.width = 32;
  map.height = 8;
  // 37 and 101 are odd, so multiplying by them modulo 256 reaches every value once. Cell 0 is {0,
  // 255, 11, 7} and cell 1 is {1, 254, 48, 108}, so a swap of two bytes cannot go unnoticed.
  for (int i = 0; i < 256; ++i)
    map.cells.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 37 + 11), uint8_t(i * 101 + 7)});
  const maptool::MapFile back = roundTrip(map);
  // Comparing the encoded files covers width and height as well as the cells.
  EXPECT_EQ(maptool::encodeMapFile(back), maptool::encodeMapFile(map));
  // Unlike the sample world, this map has spare bytes other than 0, so the extra sheet must exist.
  EXPECT_TRUE(fs::is_regular_file(mt::scratchDir() + "/edit-spare.png"));
  // What to-tiled writes comes back without a warning, so even under
  // --strict.
  const mt::RunResult r = mt::runTool(
      {"from-tiled", mt::scratchDir() + "/edit.tmj", "-o", mt::scratchDir() + "/edit.map", "--strict"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(mt::readBytes(mt::scratchDir() + "/edit.map"), maptool::encodeMapFile(map));
}

TEST(RoundTripTest, SmallAndEmptyMaps) {
  // The third map has nothing but a spare byte. The last two have no cells, yet their sizes, 0 x 3
  // and 5 x 0, must survive the trip.
  const maptool::MapFile cases[] = {
      {1, 1, {{0, 0, 0, 0}}},
      {1, 1, {{200, 0x08, 0, 0}}},  // only a bit the library does not read
      {2, 1, {{0, 0, 0, 9}, {0, 0, 0, 0}}},
      {0, 3, {}},
      {5, 0, {}},
  };
  for (const maptool::MapFile& map : cases)
    EXPECT_EQ(maptool::encodeMapFile(roundTrip(map)), maptool::encodeMapFile(map))
        << map.width << " x " << map.height;
}

// Looks at the written JSON itself, since a round trip alone would not show whether the layers and
// tilesets are usable in an editor.
TEST(ToTiledTest, LayersAndTilesetsForEditing) {
  maptool::MapFile map{2, 1, {{3, 0x11, 5, 0}, {4, 0x00, 0, 0}}};
  tools::Surface lower(pxlLoad(mt::assetPath("lower.bmp").c_str(), 0, 0, 0, 0));
  tools::Surface upper(pxlLoad(mt::assetPath("upper.bmp").c_str(), 0, 0, 0, 0));
  const std::string tmj = mt::scratchDir() + "/small.tmj";
  maptool::writeTiledMap(map, lower.get(), upper.get(), tmj);
  const std::vector<uint8_t> text = mt::readBytes(tmj);
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end());

  // No fourth layer or tileset, as both cells have a spare byte of 0.
  ASSERT_EQ(doc["layers"].size(), 3u);
  EXPECT_EQ(doc["layers"][0]["name"], "lower");
  EXPECT_EQ(doc["layers"][1]["name"], "upper");
  EXPECT_EQ(doc["layers"][2]["name"], "flags");
  const auto& tilesets = doc["tilesets"];
  ASSERT_EQ(tilesets.size(), 3u);
  for (const auto& t : tilesets) {
    EXPECT_EQ(t["columns"], 16);
    EXPECT_EQ(t["tilewidth"], 32);
    EXPECT_TRUE(fs::is_regular_file(mt::scratchDir() + "/" + t["image"].get<std::string>())) << t["image"];
  }
  // A tile's id in its tileset is its sheet index.
  const uint32_t lowerFirst = tilesets[0]["firstgid"], upperFirst = tilesets[1]["firstgid"];
  // A global id is the tileset's firstgid plus the sheet index: with a firstgid of 1, lower tiles
  // 3 and 4 are stored as 4 and 5.
  EXPECT_EQ(doc["layers"][0]["data"], nlohmann::json::array({lowerFirst + 3, lowerFirst + 4}));
  // Upper index 0 means no tile, so it is written as the empty id 0, not as upperFirst.
  EXPECT_EQ(doc["layers"][1]["data"], nlohmann::json::array({upperFirst + 5, 0}));
  // The flags palette starts with hit-all alone; the cell's hit-all and
  // priority is another tile of it, and a cell without flags is empty.
  const auto& flags = tilesets[2];
  EXPECT_EQ(flags["tiles"][0]["properties"],
            nlohmann::json::parse(R"([{"name":"hit_all","type":"bool","value":true}])"));
  const uint32_t flagGid = doc["layers"][2]["data"][0];
  // Subtracting firstgid gives the tile's own id, which also serves as its place in the tiles
  // array.
  const auto& tile = flags["tiles"][flagGid - flags["firstgid"].get<uint32_t>()];
  EXPECT_EQ(tile["properties"], nlohmann::json::parse(R"([{"name":"hit_all","type":"bool","value":true},
                                                           {"name":"priority","type":"bool","value":true}])"));
  EXPECT_EQ(doc["layers"][2]["data"][1], 0);
}

// Malformed input, unreadable sheets and an output that cannot be written end with status 1; an
// output name of the wrong kind is a usage error, status 2.
TEST(ToTiledTest, RefusesWhatCannotComeBack) {
  const std::string dir = mt::scratchDir();
  // The header and the one cell end at byte 12, so 0xAA is the first byte too many.
  const std::string trailing = mt::writeBytes("trailing.map", mt::headerThen(1, 1, {1, 0, 0, 0, 0xAA}));
  const std::string good = mt::writeBytes("good.map", mt::headerThen(1, 1, {1, 0, 0, 0}));
  const std::string lower = mt::assetPath("lower.bmp"), upper = mt::assetPath("upper.bmp");
  // For the missing directory the message names a-lower.png, not a.tmj: the sheets are written
  // before the map that refers to them.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string words;
  } cases[] = {
      {{"to-tiled", trailing, lower, upper, "-o", dir + "/a.tmj"}, 1, trailing + ": byte 12: trailing bytes"},
      {{"to-tiled", good, dir + "/none.bmp", upper, "-o", dir + "/a.tmj"},
       1,
       dir + "/none.bmp: cannot be loaded as a PNG or BMP sheet"},
      {{"to-tiled", good, lower, good, "-o", dir + "/a.tmj"},
       1,
       good + ": cannot be loaded as a PNG or BMP sheet"},
      {{"to-tiled", good, lower, upper, "-o", dir + "/missing/a.tmj"}, 1, dir + "/missing/a-lower.png: "},
      {{"to-tiled", good, lower, upper, "-o", dir + "/a.tmx"}, 2, "name the output .tmj"},
  };
  for (const auto& c : cases) {
    const mt::RunResult r = mt::runTool(c.args);
    EXPECT_EQ(r.status, c.status) << c.words;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
  }
}

}  // namespace

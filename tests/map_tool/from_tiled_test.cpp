// from-tiled: small Tiled maps in both formats and every layer encoding,
// converted and compared cell by cell; and everything the map file cannot
// hold, refused with the layer and cell.
#include "from_tiled.h"

#include <gtest/gtest.h>

#include <functional>

#include "tiled_fixture.h"
#include "tiled_reader.h"

namespace {

using maptool::MapCell;
using mt::Encoding;

// Builds small Tiled maps as mt::TiledDesc values, has the fixture write them as JSON or XML,
// converts those files and compares the result with cells worked out by hand. The sample map and
// its expected cells are a matched pair, so a change to one must be carried to the other. The
// refusal cases reach into the sample by index, which ties them to the order of its tilesets,
// tiles and properties. Several tests also run the tool itself and check its output bytes,
// messages and exit status.
constexpr uint8_t kHitAll = 0x01, kHitLeft = 0x02, kHitUp = 0x04, kPriority = 0x10;

mt::Prop yes(const char* name) { return {name, "bool", "true"}; }

// A 4 x 3 map on three tilesets: ground for the lower layer, things for the
// upper one, marks for a flags layer in a group. Tile properties give flags
// from all three layers.
mt::TiledDesc sampleDesc() {
  mt::TiledDesc s;
  // Ids are listed row by row, so index i of a layer is cell (i % 4, i / 4), and each layer below
  // holds 4 * 3 = 12 of them.
  s.width = 4;
  s.height = 3;
  // The id ranges leave no gaps: ground has 1 to 256, things 257 to 320, marks 321 to 336. A
  // tile's index is its id less the first id, so id 262 is tile 5 of things.
  mt::TilesetDesc ground{.name = "ground", .firstGid = 1, .tileCount = 256};
  // Tile 3 sets a flag; tile 4 has the same property with the value false, which must set nothing.
  // The lower layer uses them as ids 4 and 5, at cells (2, 0) and (0, 1).
  ground.tiles = {{3, {yes("hit_all")}}, {4, {{"hit_all", "bool", "false"}}}};
  mt::TilesetDesc things{.name = "things", .firstGid = 257, .tileCount = 64};
  things.tiles = {{5, {yes("priority")}}, {6, {yes("hit_left")}}};
  mt::TilesetDesc marks{.name = "marks", .firstGid = 321, .tileCount = 16};
  // Tile 0 gives one flag, tile 1 gives flags, the extra bit 128 and a spare byte, and tile 2 has
  // only a false flag and a string property. Cell (3, 1) holds tile 2 and must come out all zero.
  marks.tiles = {{0, {yes("hit_up")}},
                 {1, {yes("hit_all"), yes("priority"), {"flag_bits", "int", "128"}, {"spare", "int", "7"}}},
                 {2, {{"hit_left", "bool", "false"}, {"note", "string", "anything"}}}};
  s.tilesets = {ground, things, marks};
  // Id 0 is an empty cell. The upper and flags layers may have them, but the lower layer needs a
  // tile in each cell, since an empty one is refused unless a fill tile is given.
  s.layers = {
      {"lower", {1, 2, 4, 256, 5, 17, 1, 1, 100, 1, 1, 18}},
      {"upper", {0, 258, 262, 0, 263, 0, 320, 0, 0, 0, 0, 258}},
      {"flags", {0, 321, 0, 0, 322, 0, 0, 323, 0, 0, 322, 0}, true},
  };
  return s;
}

// Fields run lower tile, flags, upper tile, spare byte. Flags are joined across layers: at cell
// (0, 1) the lower id 5 adds nothing, the upper id 263 (tile 6) adds hit_left, and the marks id
// 322 (tile 1) adds hit_all, priority, 128 and the spare byte 7.
std::vector<MapCell> sampleCells() {
  return {
      {0, 0, 0, 0},
      {1, kHitUp, 1, 0},
      {3, kHitAll | kPriority, 5, 0},
      {255, 0, 0, 0},
      {4, kHitLeft | kHitAll | kPriority | 0x80, 6, 7},
      {16, 0, 0, 0},
      {0, 0, 63, 0},
      {0, 0, 0, 0},
      {99, 0, 0, 0},
      {0, 0, 0, 0},
      {0, kHitAll | kPriority | 0x80, 0, 7},
      {17, 0, 1, 0},
  };
}

// The size checks are ASSERTs so that the loop cannot index past the end of map.cells. They leave
// only this helper: the calling test goes on after a failure here.
void expectCells(const maptool::MapFile& map, int width, int height, const std::vector<MapCell>& cells) {
  ASSERT_EQ(map.width, width);
  ASSERT_EQ(map.height, height);
  ASSERT_EQ(map.cells.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const MapCell &got = map.cells[i], &want = cells[i];
    // Index 6 in a map 4 wide is reported as cell (2, 1). The fields are cast to int because a
    // stream would print a uint8_t as a character.
    EXPECT_EQ(got, want) << "cell (" << i % size_t(width) << ", " << i / size_t(width) << "): got "
                         << int(got.lowerTile) << "/" << int(got.flags) << "/" << int(got.upperTile) << "/"
                         << int(got.spare) << ", want " << int(want.lowerTile) << "/" << int(want.flags)
                         << "/" << int(want.upperTile) << "/" << int(want.spare);
  }
}

struct Format {
  bool xml;
  Encoding encoding;
  bool externalTilesets;
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const Format& f, std::ostream* os) {
  *os << (f.xml ? "xml " : "json ") << mt::encodingName(f.encoding);
}

// GoogleTest needs each name to be unique and made of letters, digits and underscores. The suffix
// keeps apart the two JSON CSV cases, which differ only in where their tilesets are.
std::string formatName(const testing::TestParamInfo<Format>& i) {
  return std::string(i.param.xml ? "xml_" : "json_") + mt::encodingName(i.param.encoding) +
         (i.param.externalTilesets ? "_external" : "");
}

class TiledFormatTest : public testing::TestWithParam<Format> {};

TEST_P(TiledFormatTest, ConvertsCellByCell) {
  const Format f = GetParam();
  mt::TiledDesc desc = sampleDesc();
  if (f.externalTilesets) {
    // One of each format, named from either kind of map.
    desc.tilesets[1].externalFile = "things.tsx";
    desc.tilesets[2].externalFile = "marks.tsj";
  }
  const std::string path = mt::writeTiled(desc, f.xml, f.encoding);
  // Checked against hand-made cells first: the byte comparison further down takes its expected
  // bytes from this same conversion, so it proves nothing without this.
  expectCells(mt::fromTiled(path), 4, 3, sampleCells());

  // The program writes the same cells.
  const std::string out = mt::scratchDir() + "/out.map";
  const mt::RunResult r = mt::runTool({"from-tiled", path, "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(mt::readBytes(out), maptool::encodeMapFile(mt::fromTiled(path)));
}

// Tile elements belong to Tiled's XML, so kXmlTiles has no JSON case. External tilesets are tried
// once for each kind of map, with CSV in JSON and zlib in XML.
INSTANTIATE_TEST_SUITE_P(
    Formats, TiledFormatTest,
    testing::Values(Format{false, Encoding::kCsv, false}, Format{false, Encoding::kBase64, false},
                    Format{false, Encoding::kZlib, false}, Format{false, Encoding::kGzip, false},
                    Format{true, Encoding::kCsv, false}, Format{true, Encoding::kBase64, false},
                    Format{true, Encoding::kZlib, false}, Format{true, Encoding::kGzip, false},
                    Format{true, Encoding::kXmlTiles, false}, Format{false, Encoding::kCsv, true},
                    Format{true, Encoding::kZlib, true}, Format{false, Encoding::kZstd, false},
                    Format{true, Encoding::kZstd, false}),
    formatName);

// An infinite map's chunks, 2 x 2 cells each around Tiled's origin: the
// map is cropped to their bounding box, and the tool says where the origin
// went.
class InfiniteMapTest : public testing::TestWithParam<Format> {};

// Four lower chunks cover x from -3 to 0 and y from -1 to 2, a box of 4 x 4. The one upper chunk
// covers only the box's lower right quarter, and the cells outside it must come out with upper
// tile 0.
TEST_P(InfiniteMapTest, IsCroppedToItsChunks) {
  const Format f = GetParam();
  mt::TiledDesc desc;
  desc.infinite = true;
  desc.width = 30;  // what Tiled writes for an infinite map, and means nothing
  desc.height = 20;
  desc.tilesets = {{.name = "ground", .firstGid = 1, .tileCount = 256},
                   {.name = "things", .firstGid = 257, .tileCount = 64}};
  desc.tilesets[0].tiles = {{5, {yes("hit_all")}}};
  // Lower tile at Tiled's (x, y): 1 + (x + 3) + 16 * (y + 1), tile index
  // (x + 3) + 16 * (y + 1), for x in -3..0 and y in -1..2.
  mt::LayerDesc lower{"lower", {}};
  for (int cy : {-1, 1})
    for (int cx : {-3, -1}) {
      mt::ChunkDesc c{.x = cx, .y = cy, .width = 2, .height = 2, .gids = {}};
      // Ids go row by row within the chunk, not across the map: the chunk at (-3, -1) gets 1, 2,
      // 17, 18.
      for (int y = cy; y < cy + 2; ++y)
        for (int x = cx; x < cx + 2; ++x) c.gids.push_back(uint32_t(1 + (x + 3) + 16 * (y + 1)));
      lower.chunks.push_back(c);
    }
  mt::LayerDesc upper{"upper", {}};
  // Id 258 lies at Tiled's (0, 1) and id 259 at (-1, 2). Taking off the box's corner (-3, -1) puts
  // them at column 3, row 2 and at column 2, row 3, as tiles 1 and 2.
  upper.chunks = {{.x = -1, .y = 1, .width = 2, .height = 2, .gids = {0, 258, 259, 0}}};
  desc.layers = {lower, upper};

  const std::string path = mt::writeTiled(desc, f.xml, f.encoding);
  std::vector<MapCell> cells;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      MapCell c{uint8_t(col + 16 * row), 0, 0, 0};
      if (c.lowerTile == 5) c.flags = kHitAll;
      if (col == 3 && row == 2) c.upperTile = 1;
      if (col == 2 && row == 3) c.upperTile = 2;
      cells.push_back(c);
    }
  expectCells(mt::fromTiled(path), 4, 4, cells);

  const std::string out = mt::scratchDir() + "/out.map";
  const mt::RunResult r = mt::runTool({"from-tiled", path, "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            path +
                ": the infinite map is cropped to its chunks, 4 x 4 cells; Tiled's cell (-3, -1) is the "
                "map's cell (0, 0)\n");
  EXPECT_EQ(mt::readBytes(out), maptool::encodeMapFile(mt::fromTiled(path)));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, InfiniteMapTest,
    testing::Values(Format{false, Encoding::kCsv, false}, Format{false, Encoding::kBase64, false},
                    Format{false, Encoding::kZstd, false}, Format{true, Encoding::kCsv, false},
                    Format{true, Encoding::kZlib, false}, Format{true, Encoding::kZstd, false},
                    Format{true, Encoding::kXmlTiles, false}),
    formatName);

TEST(FromTiledTest, SheetIndexIsTheTilesPlaceInItsImageSixteenToARow) {
  // A tileset image 8 tiles wide: tile 9 sits in column 1 of row 1, which a
  // 16-wide sheet calls index 17.
  mt::TiledDesc desc;
  desc.width = 3;
  desc.height = 1;
  desc.tilesets = {{.name = "narrow", .firstGid = 1, .tileCount = 64, .columns = 8}};
  // The lower ids are tiles 7, 9 and 63, at column 7 of row 0, column 1 of row 1 and column 7 of
  // row 7, so 7, 17 and 119 in a 16-wide sheet. Upper id 17 is tile 16, in column 0 of row 2, so
  // 32.
  desc.layers = {{"lower", {8, 10, 64}}, {"upper", {0, 2, 17}}};
  for (bool xml : {false, true})
    expectCells(mt::fromTiled(mt::writeTiled(desc, xml, Encoding::kCsv)), 3, 1,
                {{7, 0, 0, 0}, {17, 0, 1, 0}, {7 * 16 + 7, 0, 16 * 2, 0}});
}

TEST(FromTiledTest, EmptyLowerCellsTakeTheFillTileWhenOneIsGiven) {
  mt::TiledDesc desc;
  desc.width = 2;
  desc.height = 1;
  desc.tilesets = {{.name = "ground"}};
  desc.layers = {{"lower", {0, 3}}};
  const std::string path = mt::writeTiled(desc, false, Encoding::kCsv);
  maptool::FromTiledOptions fill;
  // The fill is a sheet index, not a tile id: it goes into the cell as 42, while the id 3 beside
  // it becomes tile 2.
  fill.fillLower = 42;
  expectCells(maptool::convertFromTiled(maptool::readTiledMap(path), fill, path), 2, 1,
              {{42, 0, 0, 0}, {2, 0, 0, 0}});

  const std::string out = mt::scratchDir() + "/out.map";
  const mt::RunResult r = mt::runTool({"from-tiled", path, "-o", out, "--fill-lower", "42"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Spells out the four bytes of each cell instead of calling the encoder, which also pins their
  // order in the file: lower tile, flags, upper tile, spare.
  EXPECT_EQ(mt::readBytes(out), mt::headerThen(2, 1, {42, 0, 0, 0, 2, 0, 0, 0}));
}

// Each case changes the sample map in one way that the map file cannot hold.
struct Refusal {
  const char* name;
  std::function<void(mt::TiledDesc&)> change;
  // Must be found in the error whichever format the map was written in, so it cannot quote
  // anything that only JSON or only XML would give.
  const char* words;
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class FromTiledRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(FromTiledRefusalTest, NamesThePlaceInBothFormats) {
  const Refusal& c = GetParam();
  mt::TiledDesc desc = sampleDesc();
  c.change(desc);
  for (bool xml : {false, true}) {
    const std::string path = mt::writeTiled(desc, xml, xml ? Encoding::kBase64 : Encoding::kCsv);
    const std::string error = mt::errorOf([&] { mt::fromTiled(path); });
    // rfind from position 0 can match only at the start, so the message has to open with the path,
    // not merely contain it.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.words), std::string::npos) << (xml ? "xml: " : "json: ") << error;
  }
}

// The cell in a message follows from the index: gids[9] is column 1 of row 2, and its id 260 is
// tile 260 - 257 = 3 of things. Tiled keeps flips in the top bits of an id, so setting them leaves
// the tile's number as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, FromTiledRefusalTest,
    testing::Values(
        Refusal{"flipped", [](mt::TiledDesc& s) { s.layers[0].gids[1] |= 0x80000000u; },
                "layer 'lower', cell (1, 0): the tile is flipped or rotated; the library draws tiles only as "
                "they are, so give --lower-sheet FILE"},
        Refusal{"rotated", [](mt::TiledDesc& s) { s.layers[1].gids[5] = 258 | 0x20000000u; },
                "layer 'upper', cell (1, 1): the tile is flipped or rotated; the library draws tiles only as "
                "they are, so give --upper-sheet FILE"},
        Refusal{"map_tile_size", [](mt::TiledDesc& s) { s.tileSize = 16; }, "the map's tiles are 16 x 16"},
        Refusal{"tileset_tile_size", [](mt::TiledDesc& s) { s.tilesets[1].tileSize = 48; },
                "layer 'upper', cell (1, 0): tile 1 of tileset 'things': the tileset's tiles are 48 x 48"},
        Refusal{"infinite_without_chunks", [](mt::TiledDesc& s) { s.infinite = true; },
                "the infinite map has no chunks of tiles"},
        Refusal{"isometric", [](mt::TiledDesc& s) { s.orientation = "isometric"; },
                "the map is isometric; only orthogonal"},
        Refusal{"past_256",
                [](mt::TiledDesc& s) {
                  s.tilesets[0].tileCount = 256;
                  // The first ids of things and marks move up before the insert, while positions 1
                  // and 2 still mean them. The new tileset then has ids 257 to 556, clear of 600.
                  s.tilesets[1].firstGid = 600;
                  s.tilesets[2].firstGid = 700;
                  s.tilesets.insert(s.tilesets.begin() + 1,
                                    {.name = "big", .firstGid = 257, .tileCount = 300});
                  // The sample's upper and flags ids would now fall in other tilesets, so the
                  // layers are replaced. Id 547 is tile 290 of the new tileset, and 290 / 16 gives
                  // row 18, past the last row, 15.
                  s.layers = {{"lower", std::vector<uint32_t>(12, 257 + 290)}};
                },
                "cell (0, 0): tile 290 of tileset 'big' is in row 18 of its sheet; a sheet holds 16 rows"},
        Refusal{"wide_sheet", [](mt::TiledDesc& s) { s.tilesets[0].columns = 20; },
                "layer 'lower', cell (1, 1): tile 16 of tileset 'ground' is in column 16 of a sheet 20 tiles "
                "wide"},
        Refusal{
            "two_sheets_in_a_layer", [](mt::TiledDesc& s) { s.layers[0].gids[9] = 260; },
            "layer 'lower', cell (1, 2): tile 3 of tileset 'things': the layer's other tiles come from "
            "tileset 'ground' (11 of its 12 tiles); a layer draws from one sheet (give --lower-sheet FILE "
            "to compose one from all of them)"},
        // The layer's sheet is the one most of its tiles come from, and
        // the stray tile is blamed wherever it lies, the first cell too.
        Refusal{"stray_tile_in_the_first_cell", [](mt::TiledDesc& s) { s.layers[0].gids[0] = 260; },
                "layer 'lower', cell (0, 0): tile 3 of tileset 'things': the layer's other tiles come from "
                "tileset 'ground' (11 of its 12 tiles); a layer draws from one sheet"},
        Refusal{"stray_first_upper_tile", [](mt::TiledDesc& s) { s.layers[1].gids[1] = 5; },
                "layer 'upper', cell (1, 0): tile 4 of tileset 'ground': the layer's other tiles come from "
                "tileset 'things' (4 of its 5 tiles)"},
        Refusal{"upper_index_0", [](mt::TiledDesc& s) { s.layers[1].gids[3] = 257; },
                "layer 'upper', cell (3, 0): tile 0 of tileset 'things' is sheet index 0"},
        Refusal{"empty_lower_cell", [](mt::TiledDesc& s) { s.layers[0].gids[6] = 0; },
                "layer 'lower', cell (2, 1): no tile; lower tile 0 is a real tile"},
        Refusal{"no_lower_layer", [](mt::TiledDesc& s) { s.layers.erase(s.layers.begin()); },
                "no tile layer named 'lower'"},
        Refusal{"unknown_layer", [](mt::TiledDesc& s) { s.layers[2].name = "decor"; },
                "tile layer 'decor': a map file has only the layers lower, upper, flags and spare"},
        Refusal{"two_upper_layers", [](mt::TiledDesc& s) { s.layers[2].name = "upper"; },
                "two tile layers are named 'upper'"},
        Refusal{"flag_as_string", [](mt::TiledDesc& s) { s.tilesets[2].tiles[0].props[0].type = "string"; },
                "tileset 'marks': tile 0: property 'hit_up' is of type string; it must be a bool"},
        Refusal{"flag_as_int",
                [](mt::TiledDesc& s) {
                  s.tilesets[0].tiles[0].props = {{"hit_all", "int", "1"}};
                },
                "tile 3: property 'hit_all' is of type int; it must be a bool"},
        Refusal{"spare_too_big", [](mt::TiledDesc& s) { s.tilesets[2].tiles[1].props[3].value = "300"; },
                "property 'spare' is 300; it must be 0 to 255"},
        Refusal{"spare_as_bool", [](mt::TiledDesc& s) { s.tilesets[2].tiles[1].props[3] = yes("spare"); },
                "property 'spare' is of type bool; it must be an int"},
        Refusal{"two_spare_bytes",
                [](mt::TiledDesc& s) {
                  // Position 1 in the list is tile 6, which the upper layer has at cell (0, 1).
                  // The flags tile there gives 7, so the two disagree.
                  s.tilesets[1].tiles[1].props.push_back({"spare", "int", "9"});
                },
                "layer 'flags', cell (0, 1): its tile gives the spare byte 7, but the tile of layer 'upper' "
                "gave 9"},
        Refusal{"past_the_tileset", [](mt::TiledDesc& s) { s.layers[2].gids[0] = 321 + 16; },
                "layer 'flags', cell (0, 0): tile id 337 is past the end of tileset 'marks' (16 tiles from "
                "id 321)"},
        Refusal{"before_every_tileset",
                [](mt::TiledDesc& s) {
                  s.tilesets[0].firstGid = 5;
                  s.layers[0].gids[0] = 4;
                },
                "layer 'lower', cell (0, 0): tile id 4 is in no tileset"},
        Refusal{"image_collection",
                [](mt::TiledDesc& s) {
                  s.tilesets[1].imageCollection = true;
                  // Lists just the tiles that the upper layer uses, so the refusal has to come
                  // from the tileset being a collection and not from a tile it lacks.
                  s.tilesets[1].tiles = {{1, {}}, {5, {}}, {6, {}}, {63, {}}};
                },
                "tile 1 of tileset 'things': the tileset is a collection of images"},
        Refusal{"spacing", [](mt::TiledDesc& s) { s.tilesets[0].spacing = 2; }, "has a margin or spacing"},
        Refusal{"shared_first_id", [](mt::TiledDesc& s) { s.tilesets[2].firstGid = 257; },
                "tilesets 'things' and 'marks' share the first id 257"}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST(FromTiledTest, RefusalIsExitStatusOneAndWritesNothing) {
  mt::TiledDesc desc = sampleDesc();
  // Index 6 is cell (2, 1). The same change is among the refusal cases; here it shows the exit
  // status, the program's name before the path, and that no output bytes are left.
  desc.layers[0].gids[6] = 0;
  const std::string path = mt::writeTiled(desc, true, Encoding::kCsv);
  const std::string out = mt::scratchDir() + "/out.map";
  const mt::RunResult r = mt::runTool({"from-tiled", path, "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("zentil-map: " + path + ": layer 'lower', cell (2, 1): no tile", 0), 0u) << r.err;
  EXPECT_TRUE(mt::readBytes(out).empty());
}

}  // namespace

// from-tiled's warnings: what a Tiled map holds that the map file cannot,
// and near misses, each told on standard error with exit status 0, and
// errors that write nothing under --strict.
#include <gtest/gtest.h>

#include <functional>

#include "tiled_fixture.h"

namespace {

using mt::Encoding;

// A 2 x 1 map: lower tiles from "ground", upper ones from "things", a
// flags layer in a group; nothing in it gets a warning.
mt::TiledDesc quietDesc() {
  mt::TiledDesc d;
  d.width = 2;
  d.height = 1;
  // Gids 1 to 16 belong to this tileset and 17 to 32 to "things", so the ranges do not overlap and
  // a gid minus its firstGid gives the tile id.
  mt::TilesetDesc ground{.name = "ground", .firstGid = 1, .tileCount = 16};
  // "note" is unknown to the map file too, but it resembles no known name, so it passes silently;
  // the misspelling cases rely on that difference.
  ground.tiles = {{1, {{"hit_all", "bool", "true"}, {"note", "string", "far from every known name"}}}};
  d.tilesets = {ground, {.name = "things", .firstGid = 17, .tileCount = 16}};
  // Gid 2 is tile 1 of "ground", the one with properties; 18 is tile 1 of "things" (18 - 17), and
  // 0 leaves a cell empty. The third field puts only the flags layer inside the group.
  d.layers = {{"lower", {1, 2}}, {"upper", {0, 18}}, {"flags", {2, 0}, true}};
  return d;
}

// One change to the quiet map and the warning it must cause. A null change leaves the map as it
// is; null words mean that standard error must stay empty.
struct Warning {
  const char* name;
  std::function<void(mt::TiledDesc&)> change;
  const char* words;  // what the warning says, after the map's path
};

// GoogleTest finds this by argument lookup and shows the case's name in failures instead of a dump
// of the struct's bytes.
void PrintTo(const Warning& c, std::ostream* os) { *os << c.name; }

class FromTiledWarningTest : public testing::TestWithParam<Warning> {};

// Each case runs on the same description written as JSON and then as XML, so both readers must
// give the same words.
TEST_P(FromTiledWarningTest, WarnsAndConvertsOrRefusesUnderStrict) {
  const Warning& c = GetParam();
  mt::TiledDesc desc = quietDesc();
  // Calling an empty std::function would throw, and the "none" case has one.
  if (c.change) c.change(desc);
  for (bool xml : {false, true}) {
    const std::string path = mt::writeTiled(desc, xml, Encoding::kCsv);
    const std::string out = mt::scratchDir() + "/out.map";
    // Both formats write to the same out.map, so a file left by the JSON pass could pass for the
    // XML pass's output.
    std::remove(out.c_str());
    mt::RunResult r = mt::runTool({"from-tiled", path, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // A quiet case ends here for this format; it has no run under --strict.
    if (!c.words) {
      EXPECT_EQ(r.err, "") << (xml ? "xml" : "json");
      continue;
    }
    // rfind with position 0 matches only at the very start, so nothing may be printed before the
    // warning.
    EXPECT_EQ(r.err.rfind("zentil-map: warning: " + path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << (xml ? "xml: " : "json: ") << r.err;
    // One newline means one warning: a change that sets off a second one fails here, which also
    // keeps the "1 warning" count below right.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(mt::readBytes(out).empty());

    // The run above wrote this file; unless it goes, the check that --strict writes nothing would
    // find the old bytes.
    std::remove(out.c_str());
    r = mt::runTool({"from-tiled", path, "-o", out, "--strict"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 warning made errors by --strict; nothing written"), std::string::npos) << r.err;
    EXPECT_TRUE(mt::readBytes(out).empty());
  }
}

// The name function at the end turns each case's name into a test name, so names must be unique
// and hold only letters, digits and underscores. In the last case gid 2 becomes 0x10000002, in
// cell (1, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, FromTiledWarningTest,
    testing::Values(
        Warning{"none", nullptr, nullptr},
        Warning{"property_in_another_case",
                [](mt::TiledDesc& d) { d.tilesets[0].tiles[0].props[0].name = "Hit_All"; },
                "tileset 'ground': tile 1: property 'Hit_All' is not one the map file knows, and is ignored; "
                "did you mean 'hit_all'?"},
        Warning{"property_misspelled",
                [](mt::TiledDesc& d) {
                  d.tilesets[1].tiles = {{1, {{"Priorty", "bool", "true"}}}};
                },
                "tileset 'things': tile 1: property 'Priorty' is not one the map file knows, and is ignored; "
                "did you mean 'priority'?"},
        Warning{"layer_properties",
                [](mt::TiledDesc& d) {
                  d.layers[0].props = {{"music", "string", "calm"}};
                },
                "layer 'lower': the layer's custom properties (or its group's) are not kept"},
        Warning{"flags_layer_properties",
                [](mt::TiledDesc& d) {
                  d.layers[2].props = {{"note", "string", "paint walls"}};
                },
                "layer 'group': layer 'flags': the layer's custom properties (or its group's) are not kept"},
        // The flags and spare layers are never drawn: how they show in Tiled
        // is no loss (to-tiled writes them see-through, the spare one hidden).
        Warning{"flags_layer_look",
                [](mt::TiledDesc& d) {
                  d.layers[2].opacity = 0.6;
                  d.layers[2].visible = false;
                  d.layers[2].offsetX = 3;
                  // Only the flags layer is in the group here, so hiding the group touches no
                  // drawn layer.
                  d.groupHidden = true;
                },
                nullptr},
        Warning{"hidden_layer", [](mt::TiledDesc& d) { d.layers[1].visible = false; },
                "layer 'upper': the layer is hidden in Tiled (or its group is); the map file has no hidden "
                "layers"},
        Warning{"hidden_group",
                [](mt::TiledDesc& d) {
                  // The layer's own visible flag stays true, so the warning can come only from the
                  // hidden group. The flags layer shares that group and must add no second
                  // warning.
                  d.layers[1].inGroup = true;
                  d.groupHidden = true;
                },
                "layer 'group': layer 'upper': the layer is hidden in Tiled (or its group is)"},
        Warning{"layer_opacity", [](mt::TiledDesc& d) { d.layers[1].opacity = 0.5; },
                "layer 'upper': the layer's opacity 0.5 is not kept"},
        Warning{"layer_offset",
                [](mt::TiledDesc& d) {
                  // Both offsets are told in one warning, as a pair.
                  d.layers[0].offsetX = 8;
                  d.layers[0].offsetY = -4;
                },
                "layer 'lower': the layer's offset (8, -4) pixels is not kept"},
        Warning{"parallax", [](mt::TiledDesc& d) { d.layers[0].parallaxX = 0.5; },
                "layer 'lower': the layer's parallax factor (0.5, 1) is not kept"},
        Warning{"tint", [](mt::TiledDesc& d) { d.layers[0].tint = "#ff8080"; },
                "layer 'lower': the layer's tint colour #ff8080 is not kept"},
        // Kept in the animation file beside the map: nothing lost.
        Warning{"tile_animation", [](mt::TiledDesc& d) { d.tilesets[0].tiles[0].animationFrames = 3; },
                nullptr},
        Warning{"upper_from_the_lower_tileset",
                [](mt::TiledDesc& d) {
                  // Gid 3 is tile 2 of "ground", where the lower layer's gids 1 and 2 also lie;
                  // "things" is then used by no layer, which must not add a warning.
                  d.layers[1].gids = {0, 3};
                },
                "layer 'upper': its tiles come from tileset 'ground', which the lower layer draws from"},
        Warning{"hexagonal_turn", [](mt::TiledDesc& d) { d.layers[0].gids[1] |= 0x10000000u; },
                "layer 'lower', cell (1, 0): the tile carries Tiled's hexagonal 120-degree turn"}),
    [](const testing::TestParamInfo<Warning>& i) { return std::string(i.param.name); });

}  // namespace

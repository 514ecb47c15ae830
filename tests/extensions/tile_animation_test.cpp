// Tile animations: tmlSetTileAnimation's refusals, the frame each map time
// selects in both passes and both upper-layer modes, what stays the cell's
// own (flags, hit tests, cells), tmlLoadTileAnimations with good and bad
// files, and which map calls keep the animations.
#include <gtest/gtest.h>
#include <zentil.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../map/map_fixture.h"
#include "test_files.h"

namespace {

using zt::cell;
using zt::MapFile;
using zt::OwnedBitmap;

class TileAnimation : public zt::MapTest {
 protected:
  void SetUp() override {
    zt::MapTest::SetUp();
    // Cell 0: lower 1, ordinary upper 5, every hit flag. Cell 1: lower 1,
    // priority upper 5. Cell 2: lower 9, no upper tile.
    MapFile map(3, 1);
    map.at(0, 0) = cell(1, zt::kHitAll | zt::kHitLeft | zt::kHitUp, 5, 0xAB);
    map.at(1, 0) = cell(1, zt::kPriority, 5);
    map.at(2, 0) = cell(9);
    map_ = map;
    ASSERT_EQ(zt::loadMap(map), 1);
  }

  // The tile whose pixels cover the middle of cell col, and its layer, as
  // "lower 3" or "upper 7" (or "none").
  static std::string shown(HBITMAP dest, int col) {
    const zt::TilePixel p = zt::decodeTilePixel(zt::pixelAt(dest, col * 32 + 16, 16));
    if (!p.valid) return "none";
    return std::string(p.layer == zt::kUpper ? "upper " : "lower ") + std::to_string(p.tile);
  }

  // What the three cells show after tmlDrawMap, then after
  // tmlDrawPriorityMap, as "a, b, c | a, b, c".
  std::string drawBothPasses() {
    OwnedBitmap dest(pxlNew(96, 32));
    EXPECT_EQ(tmlDrawMap(dest, lower_, upper_, 0, 0, 0, 0), 1);
    std::string out = shown(dest, 0) + ", " + shown(dest, 1) + ", " + shown(dest, 2) + " | ";
    EXPECT_EQ(tmlDrawPriorityMap(dest, upper_, 0, 0, 0, 0), 1);
    return out + shown(dest, 0) + ", " + shown(dest, 1) + ", " + shown(dest, 2);
  }

  MapFile map_;
  OwnedBitmap lower_ = zt::makeOpaqueSheet(zt::kLower);
  OwnedBitmap upper_ = zt::makeOpaqueSheet(zt::kUpper);
};

int setAnimation(int layer, int tile, const std::vector<unsigned char>& frames, const std::vector<int>& ms) {
  return tmlSetTileAnimation(layer, tile, frames.data(), ms.data(), int(frames.size()));
}

TEST_F(TileAnimation, WithoutAnimationsEveryCellShowsItsOwnTiles) {
  EXPECT_EQ(drawBothPasses(), "upper 5, lower 1, lower 9 | upper 5, upper 5, lower 9");
}

// Lower tile 1: 2 for 100 ms, 3 for 50, 4 for 250 (400 in all). Upper tile
// 5: 6 for 300, 7 for 100. Times wrap at the total; negative ones count back
// from its end.
TEST_F(TileAnimation, TheMapTimeSelectsTheFrameInBothPassesAndModes) {
  ASSERT_EQ(setAnimation(0, 1, {2, 3, 4}, {100, 50, 250}), 1);
  ASSERT_EQ(setAnimation(1, 5, {6, 7}, {300, 100}), 1);
  const struct {
    int time;
    int lower, upper;
  } cases[] = {
      {0, 2, 6},    {99, 2, 6},   {100, 3, 6},  {149, 3, 6},     {150, 4, 6},     {299, 4, 6},
      {300, 4, 7},  {399, 4, 7},  {400, 2, 6},  {1234567, 4, 6}, {-1, 4, 7},      {-100, 4, 7},
      {-101, 4, 6}, {-250, 4, 6}, {-251, 3, 6}, {INT_MIN, 4, 7}, {INT_MAX, 2, 6}, {-400, 2, 6},
  };
  for (int keyFlag : {0, 1}) {
    // The key is a colour no sheet pixel has, so keyed tiles are whole.
    tmlSetColorKey(255, 0, 255);
    tmlSetColorKeyFlag(keyFlag);
    for (const auto& c : cases) {
      tmlSetMapTime(c.time);
      const std::string l = "lower " + std::to_string(c.lower), u = "upper " + std::to_string(c.upper);
      EXPECT_EQ(drawBothPasses(), u + ", " + l + ", lower 9 | " + u + ", " + u + ", lower 9")
          << "time " << c.time << ", colour-key flag " << keyFlag;
    }
  }
}

// Durations whose sum passes INT_MAX: the total is a 64-bit sum, so every
// time lands in the frame it counts to.
TEST_F(TileAnimation, TotalsBeyondAnIntWrapAtTheirFullLength) {
  ASSERT_EQ(setAnimation(0, 1, {2, 3, 4}, {INT_MAX, INT_MAX, 5}), 1);
  // total = 2^32 + 3; -1 is its last millisecond, -6 the last of frame 3.
  const struct {
    int time, lower;
  } cases[] = {{0, 2}, {INT_MAX - 1, 2}, {INT_MAX, 3}, {-1, 4}, {-5, 4}, {-6, 3}, {INT_MIN, 3}};
  for (const auto& c : cases) {
    tmlSetMapTime(c.time);
    OwnedBitmap dest(pxlNew(96, 32));
    ASSERT_EQ(tmlDrawMap(dest, lower_, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(shown(dest, 1), "lower " + std::to_string(c.lower)) << "time " << c.time;
  }
}

TEST_F(TileAnimation, OnlyTheDrawnTileChanges) {
  ASSERT_EQ(setAnimation(0, 1, {2}, {10}), 1);
  ASSERT_EQ(setAnimation(1, 5, {6}, {10}), 1);
  tmlSetMapTime(3);
  OwnedBitmap dest(pxlNew(96, 32));
  ASSERT_EQ(tmlDrawMap(dest, lower_, upper_, 0, 0, 0, 0), 1);
  // The overlay tints the cell of the hit-all flag alone.
  OwnedBitmap overlay(pxlNew(96, 32));
  ASSERT_EQ(tmlDrawHitJudge(overlay, 0, 0, 0, 0, 50, 0, 0), 1);
  EXPECT_EQ(zt::pixelAt(overlay, 16, 16), 0x00320000u);
  EXPECT_EQ(zt::pixelAt(overlay, 48, 16), 0u);
  EXPECT_EQ(tmlHitTestAll(0, 0), 0);
  EXPECT_EQ(tmlHitTestLeft(0, 0), 0);
  EXPECT_EQ(tmlHitTestUp(0, 0), 0);
  EXPECT_EQ(tmlHitTestAll(1, 0), 1);
  for (int c = 0; c < 3; ++c) {
    unsigned v = 0;
    ASSERT_EQ(tmlGetMapCell(c, 0, &v), 1);
    EXPECT_EQ(v, map_.at(c, 0)) << c;
  }
  const auto* cells = static_cast<const uint8_t*>(tmlGetMapData());
  EXPECT_EQ(std::memcmp(cells, map_.bytes().data() + 8, 12), 0);
}

// Every refusal: 0, a reason, and the animations as they were (lower tile 1
// still shows frame 2, upper tile 5 frame 6, and no other tile changed).
TEST_F(TileAnimation, RefusedAnimationsChangeNothing) {
  const unsigned char frames[] = {2, 3, 0};
  const int good[] = {10, 20, 30}, zero[] = {10, 0, 30}, negative[] = {-1, 10, 10};
  const struct {
    int layer, tile;
    const unsigned char* frames;
    const int* durations;
    int count;
    const char* reason;
  } cases[] = {
      {2, 1, frames, good, 2, "layer 2 is neither 0 (lower) nor 1 (upper)"},
      {-1, 1, frames, good, 2, "layer -1 is neither 0 (lower) nor 1 (upper)"},
      {0, 256, frames, good, 2, "tile 256 is outside 0 to 255"},
      {0, -1, frames, good, 2, "tile -1 is outside 0 to 255"},
      {1, 0, frames, good, 2, "upper tile 0 means no upper tile and cannot be animated"},
      {1, 0, nullptr, nullptr, 0, "upper tile 0 means no upper tile and cannot be animated"},
      {0, 1, frames, good, -1, "-1 frames, not 0 to 64"},
      {0, 1, frames, good, ZENTIL_ANIMATION_MAX_FRAMES + 1, "65 frames, not 0 to 64"},
      {0, 1, nullptr, good, 2, "frames is null"},
      {0, 1, frames, nullptr, 2, "durations is null"},
      {0, 1, frames, zero, 3, "frame 1 lasts 0 ms, not above 0"},
      {1, 5, frames, negative, 3, "frame 0 lasts -1 ms, not above 0"},
      {1, 5, frames, good, 3, "frame 2 is upper tile 0, which is no tile"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(setAnimation(0, 1, {2}, {10}), 1);
    ASSERT_EQ(setAnimation(1, 5, {6}, {10}), 1);
    EXPECT_EQ(tmlSetTileAnimation(c.layer, c.tile, c.frames, c.durations, c.count), 0) << c.reason;
    EXPECT_EQ(std::string(zentilGetError()), std::string("tmlSetTileAnimation: ") + c.reason);
    EXPECT_EQ(drawBothPasses(), "upper 6, lower 2, lower 9 | upper 6, upper 6, lower 9") << c.reason;
  }
}

TEST_F(TileAnimation, CountZeroRemovesAndALaterSetReplaces) {
  ASSERT_EQ(setAnimation(0, 1, {2, 3}, {10, 10}), 1);
  ASSERT_EQ(setAnimation(0, 1, {4}, {10}), 1);  // replaces
  EXPECT_EQ(drawBothPasses(), "upper 5, lower 4, lower 9 | upper 5, upper 5, lower 9");
  EXPECT_EQ(tmlSetTileAnimation(0, 1, nullptr, nullptr, 0), 1);
  EXPECT_EQ(drawBothPasses(), "upper 5, lower 1, lower 9 | upper 5, upper 5, lower 9");
  // Frames of the lower layer may be 0, and a frame may be the tile itself.
  ASSERT_EQ(setAnimation(0, 9, {0, 9}, {10, 10}), 1);
  EXPECT_EQ(drawBothPasses(), "upper 5, lower 1, lower 0 | upper 5, upper 5, lower 0");
  const unsigned char most[ZENTIL_ANIMATION_MAX_FRAMES] = {};
  int ms[ZENTIL_ANIMATION_MAX_FRAMES];
  for (int& v : ms) v = 1;
  EXPECT_EQ(tmlSetTileAnimation(0, 9, most, ms, ZENTIL_ANIMATION_MAX_FRAMES), 1) << zentilGetError();
}

// The animations describe the sheets: a new, loaded or deleted map keeps
// them.
TEST_F(TileAnimation, MapsComeAndGoAndTheAnimationsStay) {
  ASSERT_EQ(setAnimation(0, 1, {2}, {10}), 1);
  tmlDeleteMapData();
  ASSERT_EQ(tmlNewMapData(3, 1), 1);
  ASSERT_EQ(tmlSetMapCell(1, 0, cell(1)), 1);
  OwnedBitmap dest(pxlNew(96, 32));
  ASSERT_EQ(tmlDrawMap(dest, lower_, upper_, 0, 0, 0, 0), 1);
  EXPECT_EQ(shown(dest, 1), "lower 2");
  ASSERT_EQ(zt::loadMap(map_), 1);
  EXPECT_EQ(drawBothPasses(), "upper 5, lower 2, lower 9 | upper 5, upper 5, lower 9");
}

std::string animationFile(const std::string& name, const std::string& text) {
  return zt::writeTempFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST_F(TileAnimation, AFileReplacesEveryAnimation) {
  ASSERT_EQ(setAnimation(0, 9, {3}, {10}), 1);  // not in the file: removed
  const std::string path = animationFile("good.map.anim",
                                         "# water and a torch\n"
                                         "\n"
                                         "lower 1 2:100 3:50\t4:250   # ripples\r\n"
                                         "  upper\t5 6:300 7:100\n"
                                         "0 200 201:5\n"
                                         "1 200 201:5");  // no end of line
  ASSERT_EQ(tmlLoadTileAnimations(path.c_str()), 1) << zentilGetError();
  tmlSetMapTime(120);
  EXPECT_EQ(drawBothPasses(), "upper 6, lower 3, lower 9 | upper 6, upper 6, lower 9");
  tmlSetMapTime(-1);
  EXPECT_EQ(drawBothPasses(), "upper 7, lower 4, lower 9 | upper 7, upper 7, lower 9");
  // An empty file removes them all; one of comments alike.
  for (const char* text : {"", "# nothing\n\n   \n"}) {
    ASSERT_EQ(setAnimation(0, 1, {3}, {10}), 1);
    ASSERT_EQ(tmlLoadTileAnimations(animationFile("empty.map.anim", text).c_str()), 1) << zentilGetError();
    EXPECT_EQ(drawBothPasses(), "upper 5, lower 1, lower 9 | upper 5, upper 5, lower 9");
  }
}

// Every bad file: 0, the reason naming the file, line and column, and the
// animations as they were.
TEST_F(TileAnimation, ABadFileChangesNothing) {
  const std::string longLine = "lower 1 " + std::string(ZENTIL_ANIMATION_LINE_MAX_BYTES, ' ') + "2:10\n";
  std::string manyFrames = "lower 1";
  for (int i = 0; i <= ZENTIL_ANIMATION_MAX_FRAMES; ++i) manyFrames += " 2:1";
  const struct {
    std::string text, reason;
  } cases[] = {
      {"middle 1 2:10\n", "line 1, column 1: expected the layer: lower, upper, 0 or 1"},
      {"\n2 1 2:10\n", "line 2, column 1: expected the layer: lower, upper, 0 or 1"},
      {"Lower 1 2:10\n", "line 1, column 1: expected the layer: lower, upper, 0 or 1"},
      {"lower\n", "line 1, column 6: expected the tile after the layer"},
      {"lower # tile\n", "line 1, column 7: expected the tile after the layer"},
      {"lower x 2:10\n", "line 1, column 7: expected the tile as a number"},
      {"lower -1 2:10\n", "line 1, column 7: expected the tile as a number"},
      {"lower 2147483648 2:10\n", "line 1, column 7: expected the tile as a number"},
      {"lower 256 2:10\n", "line 1, column 7: tile 256 is outside 0 to 255"},
      {"lower 1\n", "line 1, column 8: expected frame:milliseconds pairs after the tile"},
      {"lower 1 2\n", "line 1, column 9: expected frame:milliseconds, two numbers"},
      {"lower 1 2:\n", "line 1, column 9: expected frame:milliseconds, two numbers"},
      {"lower 1 :10\n", "line 1, column 9: expected frame:milliseconds, two numbers"},
      {"lower 1 2:10:5\n", "line 1, column 9: expected frame:milliseconds, two numbers"},
      {"lower 1 2:1x\n", "line 1, column 9: expected frame:milliseconds, two numbers"},
      {"lower 1 2:10 3:-4\n", "line 1, column 14: expected frame:milliseconds, two numbers"},
      {"lower 1 2:10 3:0\n", "line 1, column 14: frame 1 lasts 0 ms, not above 0"},
      {"lower 1 256:10\n", "line 1, column 9: frame tile 256 is outside 0 to 255"},
      {"upper 0 2:10\n", "line 1, column 7: upper tile 0 means no upper tile and cannot be animated"},
      {"upper 5 6:10 0:10\n", "line 1, column 14: frame 1 is upper tile 0, which is no tile"},
      {"lower 1 2:10\nlower 1 3:10\n", "line 2, column 7: lower tile 1 is animated on line 1 already"},
      {"lower 1 2:10\r\rlower 2 3:10\n", "line 1, column 9: expected frame:milliseconds, two numbers"},
      {std::string("lower 1 2:10\n\0\n", 15), "line 2, column 1: expected the layer: lower, upper, 0 or 1"},
      {"lower\xC2\xA0"
       "1 2:10\n",
       "line 1, column 1: expected the layer: lower, upper, 0 or 1"},
      {manyFrames + "\n", "line 1, column 265: more than 64 frames"},
      {longLine, "line 1, column 4097: the line is longer than 4096 bytes"},
      {std::string(ZENTIL_ANIMATION_FILE_MAX_BYTES + 1, '\n'), "the file holds more than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(setAnimation(0, 1, {2}, {10}), 1);
    ASSERT_EQ(setAnimation(1, 5, {6}, {10}), 1);
    const std::string path = animationFile("bad.map.anim", c.text);
    EXPECT_EQ(tmlLoadTileAnimations(path.c_str()), 0) << c.reason;
    EXPECT_EQ(std::string(zentilGetError()), "tmlLoadTileAnimations: '" + path + "': " + c.reason);
    EXPECT_EQ(drawBothPasses(), "upper 6, lower 2, lower 9 | upper 6, upper 6, lower 9") << c.reason;
  }
  EXPECT_EQ(tmlLoadTileAnimations(nullptr), 0);
  EXPECT_EQ(std::string(zentilGetError()), "tmlLoadTileAnimations: path is null");
  const std::string missing = ::testing::TempDir() + "no-such-file.map.anim";
  EXPECT_EQ(tmlLoadTileAnimations(missing.c_str()), 0);
  EXPECT_NE(std::string(zentilGetError()).find("cannot open"), std::string::npos) << zentilGetError();
  EXPECT_EQ(drawBothPasses(), "upper 6, lower 2, lower 9 | upper 6, upper 6, lower 9");
}

}  // namespace

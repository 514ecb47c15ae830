// render: the whole map drawn through the library, as a host would draw it
// with a view as large as the map.
#include <gtest/gtest.h>
#include <png.h>

#include "map_render.h"
#include "surface.h"
#include "tiled_fixture.h"

namespace {

// The picture's RGB bytes, read back with libpng.
std::vector<uint8_t> readPngRgb(const std::string& path, int* width, int* height) {
  // The format must be set between the two calls: the first reads the header, the second converts
  // the pixels to three bytes each. On failure the result is empty and width and height are left
  // alone, so callers start them at 0 and assert them.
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

// A 3 x 2 map: an ordinary upper tile, a priority one, a hit-all cell.
std::vector<uint8_t> sampleMap() {
  // Each cell is four bytes: lower tile, flags, upper tile and a spare byte. Cells (2, 0) and (0,
  // 1) carry 0x01, hit-all, and cell (1, 0) carries 0x10, priority. The last two cells have the
  // flags 0x02 and 0x04, which must not be tinted as hit-all.
  return mt::headerThen(
      3, 2, {0, 0, 1, 0, 7, 0x10, 3, 0, 9, 0x01, 0, 0, 4, 0x01, 5, 0, 2, 0x02, 0, 0, 21, 0x04, 10, 0});
}

// What the library draws for the map, as RGB bytes.
std::vector<uint8_t> drawnByTheLibrary(const std::string& mapPath, bool hits) {
  tools::Surface lower(pxlLoad(mt::assetPath("lower.bmp").c_str(), 0, 0, 0, 0));
  tools::Surface upper(pxlLoad(mt::assetPath("upper.bmp").c_str(), 0, 0, 0, 0));
  // 3 x 2 cells of 32 pixels make 96 x 64, so the view set below covers the whole map.
  tools::Surface back(pxlNew(96, 64));
  EXPECT_EQ(tmlLoadMapData(mapPath.c_str()), 1);
  tmlSetMapViewSize(3, 2);
  tmlDrawMap(back.get(), lower.get(), upper.get(), 0, 0, 0, 0);
  // Order matters: the priority tiles go over the finished map, and the hit tint goes over both.
  tmlDrawPriorityMap(back.get(), upper.get(), 0, 0, 0, 0);
  if (hits) tmlDrawHitJudge(back.get(), 0, 0, 0, 0, 110, 0, 0);
  tmlDeleteMapData();
  // The library holds one map and one view size for the whole process, so both are put back for
  // the checks that follow.
  tmlSetMapViewSize(10, 8);
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 96 * 64; ++i) {
    // The surface has four bytes a pixel with blue first, so they are swapped to match the RGB
    // order of readPngRgb.
    const uint8_t* p = back.bytes() + 4 * i;
    rgb.insert(rgb.end(), {p[2], p[1], p[0]});
  }
  return rgb;
}

// Renders in this process, without and with hits, and compares the picture byte for byte with one
// drawn by direct library calls.
TEST(RenderTest, DrawsWhatTheLibraryDraws) {
  const std::string mapPath = mt::writeBytes("small.map", sampleMap());
  for (bool hits : {false, true}) {
    const std::string out = mt::scratchDir() + (hits ? "/hits.png" : "/plain.png");
    // A known view size that differs from the map's 3 x 2, so a view that is not restored shows up
    // below.
    tmlSetMapViewSize(10, 8);
    maptool::renderMap(mapPath, mt::assetPath("lower.bmp"), mt::assetPath("upper.bmp"), out,
                       {.hits = hits, .colorKey = {}});
    // The library is left as it was found: no map, the view as it was.
    EXPECT_EQ(tmlGetMapData(), nullptr);
    // The view size comes packed in one 64-bit value, width in the low 32 bits and height in the
    // high 32.
    EXPECT_EQ(tmlGetMapViewSize(), 10 | (8ll << 32));
    int w = 0, h = 0;
    const std::vector<uint8_t> picture = readPngRgb(out, &w, &h);
    ASSERT_EQ(w, 96);
    ASSERT_EQ(h, 64);
    EXPECT_EQ(picture, drawnByTheLibrary(mapPath, hits)) << (hits ? "with hits" : "plain");
  }
}

// Runs the tool twice on one map and checks each pixel, so a tint that spills into a neighbouring
// cell or another colour channel fails.
TEST(RenderTest, HitsTintOnlyTheHitAllCells) {
  const std::string mapPath = mt::writeBytes("small.map", sampleMap());
  const std::string dir = mt::scratchDir();
  ASSERT_EQ(mt::runTool({"render", mapPath, mt::assetPath("lower.bmp"), mt::assetPath("upper.bmp"), "-o",
                         dir + "/plain.png"})
                .status,
            0);
  const mt::RunResult r = mt::runTool({"render", mapPath, mt::assetPath("lower.bmp"),
                                       mt::assetPath("upper.bmp"), "-o", dir + "/hits.png", "--hits"});
  ASSERT_EQ(r.status, 0) << r.err;
  int w = 0, h = 0;
  const std::vector<uint8_t> plain = readPngRgb(dir + "/plain.png", &w, &h);
  const std::vector<uint8_t> hits = readPngRgb(dir + "/hits.png", &w, &h);
  ASSERT_EQ(plain.size(), hits.size());
  // Two failed reads would give two empty vectors of equal size; the width check stops the test
  // before the loop indexes them.
  ASSERT_EQ(w, 96);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      const size_t i = (size_t(y) * 96 + size_t(x)) * 3;
      // Dividing by 32 turns a pixel into its cell: pixel (70, 10) is in cell (2, 0), which is
      // hit-all.
      const bool hitAll = (x / 32 == 2 && y / 32 == 0) || (x / 32 == 0 && y / 32 == 1);
      // The tint adds 110 to red and stops at 255: 100 becomes 210, 200 becomes 255. Green and
      // blue stay as they were.
      const int red = std::min(255, plain[i] + 110);
      ASSERT_EQ(hits[i], hitAll ? red : plain[i]) << x << ", " << y;
      ASSERT_EQ(hits[i + 1], plain[i + 1]);
      ASSERT_EQ(hits[i + 2], plain[i + 2]);
    }
}

// The sheets as PNG files draw the same picture as the BMP files they were
// made from.
TEST(RenderTest, TakesPngSheets) {
  const std::string dir = mt::scratchDir();
  const std::string mapPath = mt::writeBytes("small.map", sampleMap());
  for (const char* name : {"lower", "upper"}) {
    tools::Surface bmp(pxlLoad(mt::assetPath((std::string(name) + ".bmp").c_str()).c_str(), 0, 0, 0, 0));
    ASSERT_TRUE(bmp);
    ASSERT_EQ(pxlSavePNG(bmp.get(), (dir + "/" + name + ".png").c_str()), 1);
  }
  // The BMP sheets are drawn in this process and the PNG sheets through the tool, so the command
  // is covered too.
  maptool::renderMap(mapPath, mt::assetPath("lower.bmp"), mt::assetPath("upper.bmp"), dir + "/bmp.png", {});
  const mt::RunResult r =
      mt::runTool({"render", mapPath, dir + "/lower.png", dir + "/upper.png", "-o", dir + "/png.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  int w = 0, h = 0;
  const std::vector<uint8_t> fromPng = readPngRgb(dir + "/png.png", &w, &h);
  // Without this size check, two unreadable pictures would compare equal as empty vectors.
  EXPECT_EQ(fromPng.size(), 96u * 64 * 3);
  EXPECT_EQ(fromPng, readPngRgb(dir + "/bmp.png", &w, &h));
}

TEST(RenderTest, RefusesWhatItCannotDraw) {
  const std::string dir = mt::scratchDir();
  const std::string good = mt::writeBytes("good.map", sampleMap());
  const std::string empty = mt::writeBytes("empty.map", mt::headerThen(0, 4, {}));
  // Three bytes where 3 x 2 cells need 24; the expected message points at byte 8, where the first
  // cell begins.
  const std::string cut = mt::writeBytes("cut.map", mt::headerThen(3, 2, {1, 2, 3}));
  // 1100 x 1100 cells are 35200 pixels a side, more than one surface holds.
  const std::string huge =
      mt::writeBytes("huge.map", mt::headerThen(1100, 1100, std::vector<uint8_t>(1100 * 1100 * 4)));
  const std::string lower = mt::assetPath("lower.bmp"), upper = mt::assetPath("upper.bmp");
  // One input is bad in each case. The last passes a valid map file as the upper sheet, so the
  // sheet is judged by its content.
  const struct {
    std::string map, lower, upper;
    std::string words;
  } cases[] = {
      {empty, lower, upper, empty + ": the map has no cells to draw"},
      {cut, lower, upper, cut + ": byte 8: truncated cells"},
      {huge, lower, upper, huge + ": 35200 x 35200 pixels are more than one surface holds"},
      {good, dir + "/none.bmp", upper, dir + "/none.bmp: cannot be loaded as a PNG or BMP sheet"},
      {good, lower, good, good + ": cannot be loaded as a PNG or BMP sheet"},
  };
  for (const auto& c : cases) {
    const std::string error = mt::errorOf(
        [&] { maptool::renderMap(c.map, c.lower, c.upper, dir + "/out.png", maptool::RenderOptions{}); });
    // rfind from position 0 matches only at the start, so the message must begin with the name of
    // the file at fault.
    EXPECT_EQ(error.rfind(c.words, 0), 0u) << error;
    EXPECT_EQ(tmlGetMapData(), nullptr);
  }
}

}  // namespace

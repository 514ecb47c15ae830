// The thread contract: calls on different surfaces from different threads
// give what the same calls give on one thread, while another thread changes
// the library-wide settings; the settings are never seen half changed, and
// each thread's failure reason is its own.
//
// Eight workers each load images, run pixel operations and transfers, draw
// text at heights of their own with pxlDrawFont, pxlDrawTextUTF8 and
// pxlDrawTextBox, draw a
// batch, save a PNG and load it back, and draw the map, on surfaces of
// their own; the results are compared with those of the same work done
// before on one thread. A ninth thread meanwhile sets the font (to what it
// was), the colour key, the view size and the map (one of two of the same
// size, now and then edited, saved and loaded back), and the workers read a
// cell of it. A second test draws the map while another thread sets, loads
// and removes tile animations and moves the map time. Under ThreadSanitizer this also proves that no two
// calls touch the same memory unordered.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../text/ink.h"
#include "test_files.h"
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

constexpr int kWorkers = 8;
constexpr int kRounds = 4;
constexpr int kMapCells = 6;  // maps of 6 x 6 cells, views of 4 or 5

std::string bmpPath(const std::string& name) { return std::string(ZENTIL_TEST_BMP_DIR) + "/" + name; }

std::vector<uint32_t> pixelsOf(HBITMAP s) {
  if (!s || pxlGetBPP(s) != 32) return {};
  const uint32_t* p = zt::pixels(s);
  return std::vector<uint32_t>(p, p + size_t(pxlGetWidth(s)) * pxlGetHeight(s));
}

// A tile sheet of 16 x 2 tiles of 32 x 32, each tile its own opaque pattern.
OwnedBitmap makeTileSheet() {
  OwnedBitmap sheet(pxlNew(512, 64));
  uint32_t* p = zt::pixels(sheet);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint32_t tile = uint32_t((y / 32) * 16 + x / 32);
      p[y * 512 + x] = 0xFF000000u | (tile * 7) << 16 | uint32_t(x % 32) << 11 | uint32_t(y % 32) << 3;
    }
  return sheet;
}

// A map whose cells differ by `salt`, some with upper tiles.
std::vector<uint8_t> mapFile(int salt) {
  std::vector<uint32_t> cells;
  for (int r = 0; r < kMapCells; ++r)
    for (int c = 0; c < kMapCells; ++c) {
      const uint32_t lower = uint32_t((c * (salt + 1) + r * 3) % 32);
      const uint32_t upper = (c + r + salt) % 3 == 0 ? uint32_t((c + salt) % 31 + 1) : 0;
      cells.push_back(lower | upper << 16);
    }
  std::vector<uint8_t> bytes(8 + cells.size() * 4);
  const int32_t size[2] = {kMapCells, kMapCells};
  std::memcpy(bytes.data(), size, 8);
  std::memcpy(bytes.data() + 8, cells.data(), cells.size() * 4);
  return bytes;
}

// What a worker makes, to compare with the single-threaded reference.
struct Outcome {
  std::vector<uint32_t> loadedBmp, loadedPng, drawn, reloaded;
  std::string failures;  // what went wrong that needs no reference
};

struct Shared {
  std::string pngPath;
  std::string mapPaths[2];
  std::string savedMapPath;  // the settings thread saves the map here and loads it back
  uint32_t probedCell[2];    // the cell at (kProbeCol, kProbeRow) of each map
};

constexpr int kProbeCol = 2, kProbeRow = 3;

uint32_t cellOf(const std::vector<uint8_t>& file, int col, int row) {
  uint32_t cell;
  std::memcpy(&cell, file.data() + 8 + 4 * (row * kMapCells + col), 4);
  return cell;
}

// One worker's work, the same whichever thread runs it.
Outcome work(int index, const Shared& shared, const std::string& savePath) {
  Outcome out;
  auto fail = [&](const std::string& what) { out.failures += what + "\n"; };

  const OwnedBitmap bmp(pxlLoad(bmpPath("g/rgb24.bmp").c_str(), 0, 0, 0, 0));
  out.loadedBmp = pixelsOf(bmp);
  const OwnedBitmap png(pxlLoadImage(shared.pngPath.c_str(), 0, 0, 0, 0));
  out.loadedPng = pixelsOf(png);
  if (out.loadedBmp.empty() || out.loadedPng.empty()) fail("a loader failed");

  // The reason of a failure belongs to the thread that failed.
  const std::string missing = "missing-" + std::to_string(index) + ".bmp";
  if (pxlLoad(missing.c_str(), 0, 0, 0, 0) != nullptr ||
      std::strstr(zentilGetError(), missing.c_str()) == nullptr)
    fail(std::string("another thread's reason: ") + zentilGetError());

  const OwnedBitmap s = zt::filledSurface(160, 96, 0xFF000000u | uint32_t(index) * 0x00102030u);
  pxlDrawColor(s, 200, 10 * index, 40, 90, 4, 4, 60, 30);
  pxlDraw32(s, index, 8, bmp, 3, 3, 64, 40, 100 + 10 * index);
  pxlDrawAddAlpha(s, 70, 2, png, 0, 0, 40, 40, 128, index & 1);
  pxlAddColor(s, 20, -10, 5 * index, 0, 50, 80, 40, 0);
  pxlHue(s, 30 * index, 80, 0, 80, 48);
  pxlMonotone(s, 100, 40, 60, 56);
  pxlDraw(s, 120, 60, bmp, 0, 0, 40, 36);
  pxlDrawAlpha(s, 0, 60, bmp, 10, 10, 50, 36, 90 + index);
  // Heights of this worker's own: the text shows each at its own height.
  pxlDrawFont(s, "Ag\x93\xfa", -9 - index, 2, 2, 255, 255, 255);
  pxlDrawTextUTF8(s, "Wy\xE6\x97\xA5", -10 - 2 * index, 60, 40, 255, 200, 0);
  ZentilTextStyle box = {};
  box.height = -11 - index;
  box.color = 0xFFFFE0A0u;
  box.outlineColor = 0xC0000000u;
  box.outlineWidth = 1 + index % 3;
  if (pxlDrawTextBox(s, 90, 50, 66, 40, "Box text \xE3\x80\x8C\xE6\x97\xA5\xE3\x80\x8D wraps", &box) <= 0)
    fail(std::string("text box: ") + zentilGetError());
  int w = 0, h = 0;
  if (!pxlMeasureTextUTF8("Wy", -10 - 2 * index, &w, &h) || w <= 0 || h < 10 + 2 * index)
    fail("measured " + std::to_string(w) + " x " + std::to_string(h));
  const ZentilSprite sprites[] = {{130, 4, 0, 0, 16, 16, 255},
                                  {140, 10, 8, 8, 16, 16, 128},
                                  {150, 80, 20, 20, 32, 32, 64 + index},
                                  {-4, 90, 0, 0, 12, 12, 200}};
  pxlDraw32Batch(s, bmp, sprites, 4);
  out.drawn = pixelsOf(s);

  if (!pxlSavePNG(s, savePath.c_str())) fail(std::string("save: ") + zentilGetError());
  const OwnedBitmap back(pxlLoadImage(savePath.c_str(), 0, 0, 0, 0));
  out.reloaded = pixelsOf(back);

  // The settings as the other thread leaves them: never half changed.
  const long long view = tmlGetMapViewSize();
  if (int32_t(view) != int32_t(view >> 32)) fail("a torn view size");
  const COLORREF key = tmlGetColorKey();
  if ((key & 0xFF) != ((key >> 8) & 0xFF) || (key & 0xFF) != ((key >> 16) & 0xFF)) fail("a torn colour key");
  unsigned cell = 0;
  if (!tmlGetMapCell(kProbeCol, kProbeRow, &cell))
    fail(std::string("tmlGetMapCell: ") + zentilGetError());
  else if (cell != shared.probedCell[0] && cell != shared.probedCell[1])
    fail("a cell of neither map");
  return out;
}

// The map drawn by a worker: one of the two maps, never a mix, whatever
// the view and the key are while it draws (the sheet has no key colour and
// is opaque, so keyed and blended tiles give the same pixels).
std::vector<uint32_t> drawMap(HBITMAP sheet) {
  const OwnedBitmap s = zt::filledSurface(128, 128, 0xFF00FF00u);
  if (!tmlDrawMap(s, sheet, sheet, 0, 0, 0, 0)) return {};
  tmlDrawPriorityMap(s, sheet, 0, 0, 0, 0);
  return pixelsOf(s);
}

void setSettings(int step, const Shared& shared) {
  zt::restoreDefaultFont();  // the font it was: a write that readers must not see torn
  tmlSetMapViewSize(4 + step % 2, 4 + step % 2);
  tmlSetColorKey(1 + step % 3, 1 + step % 3, 1 + step % 3);
  tmlSetColorKeyFlag(step % 2);
  tmlLoadMapData(shared.mapPaths[step % 2].c_str());
  if (step % 3 == 2) {
    // An edit that changes nothing, and the map saved and loaded back: the
    // drawing threads must still see one of the two maps whole.
    unsigned cell = 0;
    if (tmlGetMapCell(kProbeCol, kProbeRow, &cell)) tmlSetMapCell(kProbeCol, kProbeRow, cell);
    if (tmlSaveMapData(shared.savedMapPath.c_str())) tmlLoadMapData(shared.savedMapPath.c_str());
  }
}

TEST(Threads, CallsOnTheirOwnSurfacesMatchOneThreadWhileSettingsChange) {
  zt::restoreDefaultFont();
  Shared shared;
  const OwnedBitmap sheet = makeTileSheet();
  {
    const OwnedBitmap source = zt::filledSurface(48, 48, 0x80336699u);
    for (int i = 0; i < 48 * 48; ++i) zt::pixels(source)[i] ^= uint32_t(i * 2654435761u) & 0x7F7F7F7Fu;
    shared.pngPath = zt::writeTempFile("threads-source.png", {});
    ASSERT_EQ(pxlSavePNG(source, shared.pngPath.c_str()), 1) << zentilGetError();
  }
  for (int m = 0; m < 2; ++m) {
    shared.mapPaths[m] = zt::writeTempFile("threads-" + std::to_string(m) + ".map", mapFile(m));
    shared.probedCell[m] = cellOf(mapFile(m), kProbeCol, kProbeRow);
  }
  ASSERT_NE(shared.probedCell[0], shared.probedCell[1]);
  shared.savedMapPath = zt::writeTempFile("threads-saved.map", {});
  std::vector<std::string> savePaths;
  for (int i = 0; i < kWorkers; ++i)
    savePaths.push_back(zt::writeTempFile("threads-" + std::to_string(i) + ".png", {}));

  // The references, on this thread alone.
  // Every combination of the settings the other thread makes (each of its
  // calls changes one), each drawn whole; a map drawn while they change must
  // be one of these.
  std::vector<std::vector<uint32_t>> mapReference;
  for (int m = 0; m < 2; ++m)
    for (int view = 4; view <= 5; ++view)
      for (int flag = 0; flag < 2; ++flag) {
        ASSERT_EQ(tmlLoadMapData(shared.mapPaths[m].c_str()), 1);
        tmlSetMapViewSize(view, view);
        tmlSetColorKey(1, 1, 1);
        tmlSetColorKeyFlag(flag);
        mapReference.push_back(drawMap(sheet));
        ASSERT_FALSE(mapReference.back().empty());
      }
  ASSERT_NE(mapReference.front(), mapReference.back());
  setSettings(0, shared);
  const auto isReference = [&](const std::vector<uint32_t>& map) {
    for (const auto& r : mapReference)
      if (map == r) return true;
    return false;
  };
  std::vector<Outcome> reference;
  for (int i = 0; i < kWorkers; ++i) {
    reference.push_back(work(i, shared, savePaths[i]));
    ASSERT_EQ(reference.back().failures, "") << i;
    ASSERT_EQ(reference.back().reloaded, reference.back().drawn) << i;
  }
  // The heights show: two workers' text differs.
  ASSERT_NE(reference[0].drawn, reference[1].drawn);

  std::atomic<int> running{kWorkers};
  std::vector<std::string> problems(kWorkers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkers; ++i) {
    threads.emplace_back([&, i] {
      // A sheet of its own: a transfer selects its source into a device
      // context, which one bitmap allows only one of at a time.
      const OwnedBitmap ownSheet = makeTileSheet();
      for (int round = 0; round < kRounds; ++round) {
        const Outcome got = work(i, shared, savePaths[i]);
        const Outcome& want = reference[i];
        std::string& p = problems[i];
        p += got.failures;
        if (got.loadedBmp != want.loadedBmp) p += "the BMP loaded differently\n";
        if (got.loadedPng != want.loadedPng) p += "the PNG loaded differently\n";
        if (got.drawn != want.drawn) p += "the surface differs\n";
        if (got.reloaded != got.drawn) p += "the saved PNG differs\n";
        const std::vector<uint32_t> map = drawMap(ownSheet);
        if (!isReference(map)) p += "a map drawn from settings half changed\n";
      }
      running.fetch_sub(1);
    });
  }
  std::thread settings([&] {
    for (int step = 0; running.load() > 0; ++step) setSettings(step, shared);
  });
  for (std::thread& t : threads) t.join();
  settings.join();
  for (int i = 0; i < kWorkers; ++i) EXPECT_EQ(problems[i], "") << "worker " << i;

  tmlDeleteMapData();
  tmlSetMapViewSize(10, 8);
  tmlSetColorKey(0, 0, 0);
  tmlSetColorKeyFlag(0);
  zt::restoreDefaultFont();
  zt::removeTempFiles();
}

// Tile animations and the map time change on one thread while workers
// draw: every map drawn is one of the animation states drawn whole, never a
// table made from a set half replaced.
TEST(Threads, MapsDrawnWhileAnimationsChangeAreEachOneWholeState) {
  const std::string mapPath = zt::writeTempFile("threads-anim.map", mapFile(0));
  // Lower tile 3 (cell (0, 1) shows it) becomes 7 then 8; upper tile 1
  // becomes 5.
  const std::string text = "lower 3 7:100 8:100\nupper 1 5:1000\n";
  const std::string animPath =
      zt::writeTempFile("threads.map.anim", std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_EQ(tmlLoadMapData(mapPath.c_str()), 1);
  tmlSetMapViewSize(kMapCells, kMapCells);
  const OwnedBitmap sheet = makeTileSheet();
  const unsigned char lowerFrames[] = {7, 8}, upperFrames[] = {5};
  const int lowerMs[] = {100, 100}, upperMs[] = {1000};
  // Every state the settings thread passes through: either animation on or
  // off, at either time.
  std::vector<std::vector<uint32_t>> references;
  for (int lower = 0; lower < 2; ++lower)
    for (int upper = 0; upper < 2; ++upper)
      for (int time : {0, 150}) {
        ASSERT_EQ(tmlSetTileAnimation(0, 3, lowerFrames, lowerMs, lower ? 2 : 0), 1);
        ASSERT_EQ(tmlSetTileAnimation(1, 1, upperFrames, upperMs, upper), 1);
        tmlSetMapTime(time);
        references.push_back(drawMap(sheet));
      }
  ASSERT_NE(references[0], references[4]);  // the lower animation shows
  ASSERT_NE(references[4], references[5]);  // and its time
  ASSERT_NE(references[0], references[2]);  // the upper one too
  const auto isReference = [&](const std::vector<uint32_t>& map) {
    for (const auto& r : references)
      if (map == r) return true;
    return false;
  };
  std::atomic<int> running{kWorkers};
  std::vector<std::string> problems(kWorkers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkers; ++i) {
    threads.emplace_back([&, i] {
      const OwnedBitmap ownSheet = makeTileSheet();
      for (int round = 0; round < 8 * kRounds; ++round)
        if (!isReference(drawMap(ownSheet))) problems[i] += "a map drawn from animations half changed\n";
      running.fetch_sub(1);
    });
  }
  std::thread settings([&] {
    for (int step = 0; running.load() > 0; ++step) {
      tmlSetMapTime(step % 2 ? 150 : 0);
      if (!tmlLoadTileAnimations(animPath.c_str())) problems[0] += std::string(zentilGetError()) + "\n";
      tmlSetTileAnimation(0, 3, nullptr, nullptr, 0);
      tmlSetTileAnimation(1, 1, upperFrames, upperMs, step % 3 ? 1 : 0);
      tmlSetTileAnimation(0, 3, lowerFrames, lowerMs, 2);
    }
  });
  for (std::thread& t : threads) t.join();
  settings.join();
  for (int i = 0; i < kWorkers; ++i) EXPECT_EQ(problems[i], "") << "worker " << i;

  tmlSetTileAnimation(0, 3, nullptr, nullptr, 0);
  tmlSetTileAnimation(1, 1, nullptr, nullptr, 0);
  tmlSetMapTime(0);
  tmlDeleteMapData();
  tmlSetMapViewSize(10, 8);
  zt::removeTempFiles();
}

}  // namespace

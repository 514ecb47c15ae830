// Loading the map file, map and view sizes, hit queries and the colour key.
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

#if !defined(_WIN32)
#include <dirent.h>
#endif

#include "map_fixture.h"

namespace {

using zt::cell;
using zt::MapFile;

class MapData : public zt::MapTest {};

uint32_t lowHalf(long long v) { return uint32_t(uint64_t(v)); }
uint32_t highHalf(long long v) { return uint32_t(uint64_t(v) >> 32); }

// A 3 x 2 map whose cells are all different, spare bytes included.
MapFile threeByTwo() {
  MapFile m(3, 2);
  for (int i = 0; i < 6; ++i)
    m.cells[i] = cell(uint8_t(10 + i), uint8_t(i), uint8_t(20 + i), uint8_t(0xA0 + i));
  return m;
}

TEST_F(MapData, CellsAreTheFileBytesFromOffsetEight) {
  const MapFile m = threeByTwo();
  const std::vector<uint8_t> bytes = m.bytes();
  ASSERT_EQ(tmlLoadMapData(zt::writeTempFile("three_by_two.bin", bytes).c_str()), 1);
  EXPECT_EQ(lowHalf(tmlGetMapSize()), 3u);
  EXPECT_EQ(highHalf(tmlGetMapSize()), 2u);
  const auto* data = static_cast<const uint8_t*>(tmlGetMapData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, bytes.data() + 8, 24), 0);
  // Cell (2, 1) is the sixth record of the file.
  EXPECT_EQ(data[5 * 4 + 0], 15);
  EXPECT_EQ(data[5 * 4 + 3], 0xA5);
}

TEST_F(MapData, FileLengths) {
  const std::vector<uint8_t> exact = threeByTwo().bytes();
  struct Case {
    const char* what;
    size_t length;  // bytes of `exact` kept, or more with padding
    int result;
  };
  const Case cases[] = {
      {"exact", 32, 1},        {"one byte short", 31, 0}, {"extra bytes", 40, 1}, {"header only", 8, 0},
      {"half a header", 4, 0}, {"seven bytes", 7, 0},     {"empty", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = exact;
    bytes.resize(c.length, 0xEE);
    ASSERT_EQ(zt::loadMap(MapFile(1, 1)), 1);  // a map to be replaced or released
    EXPECT_EQ(tmlLoadMapData(zt::writeTempFile("lengths.bin", bytes).c_str()), c.result);
    if (c.result) {
      ASSERT_NE(tmlGetMapData(), nullptr);
      EXPECT_EQ(std::memcmp(tmlGetMapData(), exact.data() + 8, 24), 0);
    } else {
      EXPECT_EQ(tmlGetMapData(), nullptr);
    }
  }
}

TEST_F(MapData, ReplacingAndFailedLoads) {
  ASSERT_EQ(zt::loadMap(MapFile(2, 2, cell(7))), 1);
  ASSERT_EQ(zt::loadMap(MapFile(4, 1, cell(9))), 1);
  EXPECT_EQ(lowHalf(tmlGetMapSize()), 4u);
  EXPECT_EQ(static_cast<const uint8_t*>(tmlGetMapData())[12], 9);

  // A path that cannot be opened changes nothing.
  EXPECT_EQ(tmlLoadMapData((::testing::TempDir() + "no_such_dir/none.bin").c_str()), 0);
  EXPECT_EQ(tmlLoadMapData(nullptr), 0);
  ASSERT_NE(tmlGetMapData(), nullptr);
  EXPECT_EQ(lowHalf(tmlGetMapSize()), 4u);

  // A short file leaves no map, and the size its header claimed.
  EXPECT_EQ(tmlLoadMapData(zt::writeTempFile("short.bin", zt::mapBytes(5, 6, {1, 2, 3})).c_str()), 0);
  EXPECT_EQ(tmlGetMapData(), nullptr);
  EXPECT_EQ(lowHalf(tmlGetMapSize()), 5u);
  EXPECT_EQ(highHalf(tmlGetMapSize()), 6u);

  // A file too short for its header leaves the size as it was.
  EXPECT_EQ(tmlLoadMapData(zt::writeTempFile("tiny.bin", {1, 0, 0, 0, 2}).c_str()), 0);
  EXPECT_EQ(lowHalf(tmlGetMapSize()), 5u);
  EXPECT_EQ(highHalf(tmlGetMapSize()), 6u);
}

// A folder, a FIFO or a pipe is no map file: each counts as a path that
// cannot be opened, so the map loaded before stays, and one with no writer
// does not hold the call up.
TEST_F(MapData, PathsThatNameNoRegularFileChangeNothing) {
  zt::NonRegularPaths paths;
  ASSERT_EQ(zt::loadMap(MapFile(4, 1, cell(9))), 1);
  const void* cells = tmlGetMapData();
  for (const zt::NonRegularPaths::Entry& p : paths.entries()) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(paths.call([&] { return tmlLoadMapData(p.path.c_str()); }), 0);
    EXPECT_EQ(tmlGetMapData(), cells);
    EXPECT_EQ(lowHalf(tmlGetMapSize()), 4u);
  }
  EXPECT_FALSE(paths.waited()) << "a load waited for a writer";
}

// Headers that no cell array can match fail like a short file: result 0, no
// map, the header's size reported. A header claiming far more than the file
// holds is refused before any memory is spent on it (see the internal
// tests), so each of these returns at once.
TEST_F(MapData, ImpossibleHeadersFail) {
  const struct {
    int32_t width, height;
  } headers[] = {
      {-1, 1},
      {1, -1},
      {INT_MIN, INT_MIN},
      {-2, -3},
      {65536, 8192},       // exactly 2^31 bytes of cells
      {46341, 46341},      // 4 w h overflows 32 bits
      {INT_MAX, INT_MAX},  // 4 w h overflows even 64 bits
      {40000, 40000},      // 6.4e9 bytes
      {16000, 16000},      // 1.024e9 bytes: allowed, but the file holds 32
      {1, 536870911},      // 2^31 - 4 bytes: the largest allowed size
  };
  for (const auto& h : headers) {
    SCOPED_TRACE(::testing::Message() << h.width << " x " << h.height);
    ASSERT_EQ(zt::loadMap(MapFile(1, 1)), 1);
    std::vector<uint8_t> bytes = zt::mapBytes(h.width, h.height, std::vector<uint8_t>(32, 0x5A));
    EXPECT_EQ(tmlLoadMapData(zt::writeTempFile("impossible.bin", bytes).c_str()), 0);
    EXPECT_EQ(tmlGetMapData(), nullptr);
    EXPECT_EQ(int32_t(lowHalf(tmlGetMapSize())), h.width);
    EXPECT_EQ(int32_t(highHalf(tmlGetMapSize())), h.height);
    EXPECT_EQ(tmlHitTestAll(0, 0), 0);
  }
}

// The number of files this process has open, where the platform can tell
// (-1 elsewhere).
int openFileCount() {
#if defined(_WIN32)
  return -1;
#else
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
#endif
}

// Every load closes its file, whatever the outcome: Windows refuses to
// delete a file that is still open, and Linux counts the process's files.
TEST_F(MapData, EveryLoadClosesItsFile) {
  const std::vector<uint8_t> files[] = {
      MapFile(2, 2).bytes(),
      zt::mapBytes(2, 2, {1}),
      zt::mapBytes(-1, 2, {}),
      zt::mapBytes(40000, 40000, std::vector<uint8_t>(32)),
      {1, 2, 3},
      {},
  };
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(i);
    const std::string path = zt::writeTempFile("closed.bin", files[i]);
    const int before = openFileCount();
    tmlLoadMapData(path.c_str());
    EXPECT_EQ(openFileCount(), before);
    EXPECT_EQ(std::remove(path.c_str()), 0);
  }
}

TEST_F(MapData, EmptyMapsCountAsLoaded) {
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}, std::pair{0, INT_MAX}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    ASSERT_EQ(tmlLoadMapData(zt::writeTempFile("empty_map.bin", zt::mapBytes(w, h)).c_str()), 1);
    EXPECT_NE(tmlGetMapData(), nullptr);
    EXPECT_EQ(tmlHitTestAll(0, 0), 0);  // no cell: blocked
  }
}

TEST_F(MapData, HitQueriesReadOneFlagEach) {
  const struct {
    uint8_t flags;
    int all, left, up;
  } cases[] = {
      {0x00, 1, 1, 1}, {0x01, 0, 1, 1}, {0x02, 1, 0, 1}, {0x04, 1, 1, 0},
      {0x07, 0, 0, 0}, {0x10, 1, 1, 1}, {0xE8, 1, 1, 1}, {0xFF, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.flags));
    MapFile m(3, 2, cell(1, 0x07));
    m.at(2, 1) = cell(1, c.flags);
    ASSERT_EQ(zt::loadMap(m), 1);
    EXPECT_EQ(tmlHitTestAll(2, 1), c.all);
    EXPECT_EQ(tmlHitTestLeft(2, 1), c.left);
    EXPECT_EQ(tmlHitTestUp(2, 1), c.up);
  }
}

// Where there is no cell the queries answer as for a set flag, instead of
// reading outside the cells or through a null pointer.
TEST_F(MapData, HitQueriesOutsideTheMapBlock) {
  const std::pair<int, int> outside[] = {
      {-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, 0}};
  for (bool loaded : {false, true}) {
    if (loaded) {
      ASSERT_EQ(zt::loadMap(MapFile(3, 2)), 1);
    }
    for (auto [col, row] : outside) {
      SCOPED_TRACE(::testing::Message() << "loaded " << loaded << " at " << col << ", " << row);
      EXPECT_EQ(tmlHitTestAll(col, row), 0);
      EXPECT_EQ(tmlHitTestLeft(col, row), 0);
      EXPECT_EQ(tmlHitTestUp(col, row), 0);
    }
    // With no map, not even the cells of the size last read exist.
    EXPECT_EQ(tmlHitTestAll(0, 0), loaded ? 1 : 0);
  }
  tmlDeleteMapData();
  EXPECT_EQ(tmlHitTestLeft(1, 1), 0);
}

TEST_F(MapData, DeleteKeepsTheSize) {
  ASSERT_EQ(zt::loadMap(MapFile(3, 2)), 1);
  tmlDeleteMapData();
  EXPECT_EQ(tmlGetMapData(), nullptr);
  EXPECT_EQ(lowHalf(tmlGetMapSize()), 3u);
  EXPECT_EQ(highHalf(tmlGetMapSize()), 2u);
  tmlDeleteMapData();
  EXPECT_EQ(tmlGetMapData(), nullptr);
}

TEST_F(MapData, ViewSizeIsStoredAsGiven) {
  EXPECT_EQ(lowHalf(tmlGetMapViewSize()), 10u);
  EXPECT_EQ(highHalf(tmlGetMapViewSize()), 8u);
  for (auto [w, h] : {std::pair{0, 0}, std::pair{-3, 7}, std::pair{INT_MAX, INT_MIN}}) {
    tmlSetMapViewSize(w, h);
    EXPECT_EQ(int32_t(lowHalf(tmlGetMapViewSize())), w);
    EXPECT_EQ(int32_t(highHalf(tmlGetMapViewSize())), h);
  }
  ASSERT_EQ(zt::loadMap(MapFile(2, 2)), 1);
  tmlDeleteMapData();
  EXPECT_EQ(int32_t(lowHalf(tmlGetMapViewSize())), INT_MAX) << "loading and deleting keep the view";
}

TEST_F(MapData, ColourKey) {
  EXPECT_EQ(tmlGetColorKey(), 0u);
  EXPECT_EQ(tmlGetColorKeyFlag(), 0);
  tmlSetColorKey(255, 0, 255);
  EXPECT_EQ(tmlGetColorKey(), 0x00FF00FFu);
  EXPECT_EQ(tmlGetColorKeyFlag(), 1);
  tmlSetColorKey(0x1FF, 0x100, 0x80);
  EXPECT_EQ(tmlGetColorKey(), 0x008000FFu);  // 255, 0, 128
  tmlSetColorKeyFlag(5);
  EXPECT_EQ(tmlGetColorKeyFlag(), 5);
  tmlSetColorKeyFlag(0);
  EXPECT_EQ(tmlGetColorKey(), 0x008000FFu) << "switching off keeps the key";
  tmlSetColorKeyFlag(-7);
  EXPECT_EQ(tmlGetColorKeyFlag(), -7);
}

}  // namespace

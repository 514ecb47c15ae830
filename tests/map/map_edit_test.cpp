// Maps made and edited by the host: tmlNewMapData, tmlSetMapCell,
// tmlGetMapCell and tmlSaveMapData, their refusals and reasons, and the
// round trip through a saved file and tmlLoadMapData.
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map_fixture.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#define zt_getpid _getpid
#else
#include <unistd.h>
#define zt_getpid getpid
#endif

namespace {

using zt::cell;
using zt::MapFile;

uint32_t lowHalf(long long v) { return uint32_t(uint64_t(v)); }
uint32_t highHalf(long long v) { return uint32_t(uint64_t(v) >> 32); }

// Saved files go to a folder of the test's own, removed at the end.
class MapEdit : public zt::MapTest {
 protected:
  void SetUp() override {
    zt::MapTest::SetUp();
    folder_ = ::testing::TempDir() + "zentil_map_edit_" + std::to_string(zt_getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::create_directories(folder_, ec);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    zt::MapTest::TearDown();
  }
  std::string file(const std::string& name) const { return folder_ + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
      out.push_back(entry.path().filename().string());
    return out;
  }

 private:
  std::string folder_;
};

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The cells as tmlGetMapCell reads them, row by row.
std::vector<uint32_t> cellsRead(int width, int height) {
  std::vector<uint32_t> out;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      unsigned v = 0xDEADBEEF;
      EXPECT_EQ(tmlGetMapCell(c, r, &v), 1) << c << ", " << r;
      out.push_back(v);
    }
  return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// New maps of every size the loader takes are all zero cells, count as
// loaded, and replace the map before them; the view size and colour key
// stay as they were.
TEST_F(MapEdit, NewMapsAreZeroCellsOfTheGivenSize) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{3, 2}, {1, 1}, {0, 0}, {0, 5}, {7, 0}, {256, 3}};
  tmlSetMapViewSize(4, 3);
  tmlSetColorKey(1, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    ASSERT_EQ(zt::loadMap(MapFile(2, 2, cell(9, 0x13, 8, 7))), 1);  // a map to be replaced
    ASSERT_EQ(tmlNewMapData(c.width, c.height), 1) << zentilGetError();
    EXPECT_EQ(lowHalf(tmlGetMapSize()), uint32_t(c.width));
    EXPECT_EQ(highHalf(tmlGetMapSize()), uint32_t(c.height));
    const auto* data = static_cast<const uint8_t*>(tmlGetMapData());
    ASSERT_NE(data, nullptr);
    const std::vector<uint8_t> zeros(size_t(c.width) * c.height * 4, 0);
    if (!zeros.empty()) {
      EXPECT_EQ(std::memcmp(data, zeros.data(), zeros.size()), 0);
    }
    EXPECT_EQ(cellsRead(c.width, c.height), std::vector<uint32_t>(size_t(c.width) * c.height, 0u));
  }
  EXPECT_EQ(tmlGetMapViewSize(), 4LL | 3LL << 32);
  EXPECT_EQ(tmlGetColorKey(), COLORREF(0x030201));
  EXPECT_EQ(tmlGetColorKeyFlag(), 1);
}

// A set cell holds its four bytes in file order and is what every reader of
// the map sees: tmlGetMapData's bytes, the hit queries and the drawing.
TEST_F(MapEdit, SetCellsAreTheFileBytesEveryReaderSees) {
  ASSERT_EQ(tmlNewMapData(3, 2), 1);
  const uint32_t value = cell(0x12, zt::kHitAll | zt::kHitUp | 0x80, 0x34, 0xA5);
  ASSERT_EQ(tmlSetMapCell(2, 1, value), 1) << zentilGetError();
  ASSERT_EQ(tmlSetMapCell(0, 0, 0xFFFFFFFFu), 1);
  const auto* data = static_cast<const uint8_t*>(tmlGetMapData());
  const uint8_t sixth[4] = {0x12, 0x85, 0x34, 0xA5};
  EXPECT_EQ(std::memcmp(data + 5 * 4, sixth, 4), 0);
  EXPECT_EQ(data[0] & data[1] & data[2] & data[3], 0xFF);
  unsigned got = 0;
  ASSERT_EQ(tmlGetMapCell(2, 1, &got), 1);
  EXPECT_EQ(got, value);
  EXPECT_EQ(tmlHitTestAll(2, 1), 0);
  EXPECT_EQ(tmlHitTestLeft(2, 1), 1);
  EXPECT_EQ(tmlHitTestUp(2, 1), 0);
  EXPECT_EQ(tmlHitTestAll(1, 1), 1);

  // Lower tile 0x12 is drawn at cell (2, 1): tile column 2, tile row 1 of
  // the sheet.
  zt::OwnedBitmap sheet = zt::makeOpaqueSheet(zt::kLower, 2);
  zt::OwnedBitmap dest(pxlNew(96, 64));
  ASSERT_EQ(tmlDrawMap(dest, sheet, nullptr, 0, 0, 0, 0), 1);
  const zt::TilePixel p = zt::decodeTilePixel(zt::pixels(dest)[size_t(32 + 5) * 96 + 64 + 7]);
  ASSERT_TRUE(p.valid);
  EXPECT_EQ(p.tile, 0x12);
  EXPECT_EQ(p.tx, 7);
  EXPECT_EQ(p.ty, 5);
}

// Every refusal returns 0, names the call and the cause, and changes
// nothing: the map before it stays loaded with its cells, and a refused
// read leaves *cell as it was.
TEST_F(MapEdit, RefusalsGiveAReasonAndChangeNothing) {
  const std::string missingFolder = file("no-such-folder/x.map");
  struct Case {
    const char* what;
    bool mapLoaded;  // a 3 x 2 map is loaded first
    int (*call)(const std::string& path);
    std::string reason;  // the reason's beginning
  };
  const Case cases[] = {
      {"negative width", true, [](const std::string&) { return tmlNewMapData(-1, 4); },
       "tmlNewMapData: -1 x 4 cells: a negative width"},
      {"negative height", true, [](const std::string&) { return tmlNewMapData(4, INT_MIN); },
       "tmlNewMapData: 4 x -2147483648 cells: a negative height"},
      {"over the limit", true, [](const std::string&) { return tmlNewMapData(40000, 40000); },
       "tmlNewMapData: 40000 x 40000 cells (1600000000 cells of 4 bytes) are over the limit of 2147483647 "
       "bytes"},
      {"largest int sizes", true, [](const std::string&) { return tmlNewMapData(INT_MAX, INT_MAX); },
       "tmlNewMapData: 2147483647 x 2147483647 cells"},
      {"one cell over the limit", true, [](const std::string&) { return tmlNewMapData(536870912, 1); },
       "tmlNewMapData: 536870912 x 1 cells"},
      {"set left of the map", true, [](const std::string&) { return tmlSetMapCell(-1, 0, 5); },
       "tmlSetMapCell: cell (-1, 0) is outside the 3 x 2 map"},
      {"set right of the map", true, [](const std::string&) { return tmlSetMapCell(3, 0, 5); },
       "tmlSetMapCell: cell (3, 0) is outside the 3 x 2 map"},
      {"set above the map", true, [](const std::string&) { return tmlSetMapCell(0, -1, 5); },
       "tmlSetMapCell: cell (0, -1) is outside the 3 x 2 map"},
      {"set below the map", true, [](const std::string&) { return tmlSetMapCell(2, 2, 5); },
       "tmlSetMapCell: cell (2, 2) is outside the 3 x 2 map"},
      {"set far outside", true, [](const std::string&) { return tmlSetMapCell(INT_MAX, INT_MIN, 5); },
       "tmlSetMapCell: cell (2147483647, -2147483648) is outside the 3 x 2 map"},
      {"set with no map", false, [](const std::string&) { return tmlSetMapCell(0, 0, 5); },
       "tmlSetMapCell: no map is loaded"},
      {"get outside the map", true,
       [](const std::string&) {
         unsigned v = 77;
         const int r = tmlGetMapCell(0, 2, &v);
         return v == 77 ? r : 99;
       },
       "tmlGetMapCell: cell (0, 2) is outside the 3 x 2 map"},
      {"get with no map", false,
       [](const std::string&) {
         unsigned v = 77;
         const int r = tmlGetMapCell(0, 0, &v);
         return v == 77 ? r : 99;
       },
       "tmlGetMapCell: no map is loaded"},
      {"get into null", true, [](const std::string&) { return tmlGetMapCell(0, 0, nullptr); },
       "tmlGetMapCell: cell is null"},
      {"save to a null path", true, [](const std::string&) { return tmlSaveMapData(nullptr); },
       "tmlSaveMapData: path is null"},
      {"save with no map", false, [](const std::string& path) { return tmlSaveMapData(path.c_str()); },
       "tmlSaveMapData: no map is loaded"},
      {"save into a missing folder", true,
       [](const std::string& path) { return tmlSaveMapData(path.c_str()); },
       "tmlSaveMapData: cannot write '"},
  };
  MapFile before(3, 2);
  for (int i = 0; i < 6; ++i)
    before.cells[size_t(i)] = cell(uint8_t(10 + i), uint8_t(i), uint8_t(20 + i), 0xA0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmlDeleteMapData();
    if (c.mapLoaded) {
      ASSERT_EQ(zt::loadMap(before), 1);
    }
    const long long size = tmlGetMapSize();
    EXPECT_EQ(c.call(missingFolder), 0);
    const std::string reason = zentilGetError();
    EXPECT_EQ(reason.compare(0, c.reason.size(), c.reason), 0) << reason;
    EXPECT_EQ(tmlGetMapSize(), size);
    if (c.mapLoaded) {
      EXPECT_EQ(cellsRead(3, 2), before.cells);
    } else {
      EXPECT_EQ(tmlGetMapData(), nullptr);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

// new + set + save, then tmlLoadMapData: the same size, the same cells and
// the same bytes from tmlGetMapData; the file is the map file layout byte
// for byte. Empty maps and maps of every byte value go round too.
TEST_F(MapEdit, SavedMapsLoadBackTheSame) {
  struct Case {
    const char* what;
    int width, height;
  };
  const Case cases[] = {{"3 x 2", 3, 2}, {"one row", 17, 1}, {"one column", 1, 9},
                        {"empty", 0, 0}, {"no rows", 4, 0},  {"every byte", 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(tmlNewMapData(c.width, c.height), 1);
    MapFile want(c.width, c.height);
    for (int r = 0; r < c.height; ++r)
      for (int col = 0; col < c.width; ++col) {
        const int i = r * c.width + col;
        want.at(col, r) = cell(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i ^ 0x5A));
        ASSERT_EQ(tmlSetMapCell(col, r, want.at(col, r)), 1);
      }
    const std::string path = file(std::string(c.what) + ".map");
    ASSERT_EQ(tmlSaveMapData(path.c_str()), 1) << zentilGetError();
    const std::vector<uint8_t> bytes = readFile(path);
    EXPECT_EQ(bytes, want.bytes());
    const std::vector<uint8_t> held(static_cast<const uint8_t*>(tmlGetMapData()),
                                    static_cast<const uint8_t*>(tmlGetMapData()) + want.cells.size() * 4);

    tmlDeleteMapData();
    ASSERT_EQ(tmlLoadMapData(path.c_str()), 1) << zentilGetError();
    EXPECT_EQ(lowHalf(tmlGetMapSize()), uint32_t(c.width));
    EXPECT_EQ(highHalf(tmlGetMapSize()), uint32_t(c.height));
    EXPECT_EQ(cellsRead(c.width, c.height), want.cells);
    const auto* loaded = static_cast<const uint8_t*>(tmlGetMapData());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(loaded, loaded + held.size()), held);
  }
}

// A loaded map is saved as it was loaded (bytes past the last cell are not
// part of the map), and saving over an existing file, longer or shorter,
// replaces it whole and leaves no temporary file beside it.
TEST_F(MapEdit, SavingOverAnExistingFileReplacesItWhole) {
  const std::string path = file("world.map");
  {
    std::ofstream out(path, std::ios::binary);
    const std::vector<uint8_t> old = zt::mapBytes(2, 2, std::vector<uint8_t>(16 + 5, 0xEE));
    out.write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
  }
  ASSERT_EQ(tmlLoadMapData(path.c_str()), 1);
  ASSERT_EQ(tmlSaveMapData(path.c_str()), 1) << zentilGetError();
  EXPECT_EQ(readFile(path), MapFile(2, 2, 0xEEEEEEEEu).bytes());

  for (const MapFile& next : {MapFile(5, 4, cell(1, 2, 3, 4)), MapFile(1, 1, cell(9)), MapFile(0, 3)}) {
    ASSERT_EQ(tmlNewMapData(next.width, next.height), 1);
    for (int r = 0; r < next.height; ++r)
      for (int c = 0; c < next.width; ++c) ASSERT_EQ(tmlSetMapCell(c, r, next.at(c, r)), 1);
    ASSERT_EQ(tmlSaveMapData(path.c_str()), 1) << zentilGetError();
    EXPECT_EQ(readFile(path), next.bytes());
  }
  EXPECT_EQ(names(), std::vector<std::string>{"world.map"});
}

// Paths that cannot be written are refused with the system's cause, and
// whatever is at them stays.
TEST_F(MapEdit, UnwritablePathsAreRefusedWithTheirCause) {
  ASSERT_EQ(tmlNewMapData(2, 2), 1);
  std::filesystem::create_directory(file("folder"));
  struct Case {
    std::string what, path, cause;
  };
  const Case cases[] = {
      {"a missing folder", file("no-such-folder/x.map"), "cannot create the file: the folder does not exist"},
      {"a folder", file("folder"), "not a regular file (a folder, a FIFO, a pipe or a device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tmlSaveMapData(c.path.c_str()), 0);
    const std::string reason = zentilGetError();
    EXPECT_EQ(reason.rfind("tmlSaveMapData: cannot write '" + c.path + "': ", 0), 0u) << reason;
    EXPECT_TRUE(endsWith(reason, c.cause)) << reason;
  }
  EXPECT_TRUE(std::filesystem::is_directory(file("folder")));
  EXPECT_FALSE(std::filesystem::exists(file("no-such-folder")));
}

// Paths are UTF-8 on every target.
TEST_F(MapEdit, SavesToUtf8Paths) {
  ASSERT_EQ(tmlNewMapData(1, 1), 1);
  ASSERT_EQ(tmlSetMapCell(0, 0, cell(4, 1, 2, 3)), 1);
  const std::string path = file("\xE5\x9C\xB0\xE5\x9B\xB3 \xC3\xA9t\xC3\xA9.map");  // "地図 été.map"
  ASSERT_EQ(tmlSaveMapData(path.c_str()), 1) << zentilGetError();
  // tmlLoadMapData takes paths in the ANSI code page, so the file is read
  // back by its UTF-8 name here.
#if defined(_WIN32)
  std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), int(wide.size()));
  std::FILE* f = _wfopen(wide.c_str(), L"rb");
#else
  std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(64);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  EXPECT_EQ(bytes, MapFile(1, 1, cell(4, 1, 2, 3)).bytes());
}

}  // namespace

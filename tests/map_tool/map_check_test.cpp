// info and check: what a map file holds, and every way it can be malformed,
// each named at its byte offset.
#include <gtest/gtest.h>

#include "map_file.h"
#include "map_report.h"
#include "tiled_fixture.h"

namespace {

using maptool::MapProblem;
using Kind = maptool::MapProblem::Kind;

// Byte i is i * 7 + 1 modulo 256, so cellBytes(4) gives 1, 8, 15, 22. Since 7 is odd, the values
// repeat only after 256 bytes, and a byte that is dropped or shifted shows up in a comparison.
std::vector<uint8_t> cellBytes(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
  return b;
}

// The name doubles as the file's stem and as the suffix of the test name, so it has to be unique
// in the table and made of letters, digits and underscores. The problem list must hold at least
// one entry, because both tests read entry 0.
struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<std::pair<Kind, uint64_t>> problems;  // kind and offset, in order
  const char* words;                                // in the first message
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class MalformedMapTest : public testing::TestWithParam<BadFile> {};

TEST_P(MalformedMapTest, ScanNamesEachProblemAtItsOffset) {
  const BadFile& c = GetParam();
  const std::string path = mt::writeBytes(std::string(c.name) + ".map", c.bytes);
  const maptool::MapScan scan = maptool::scanMapFile(path);
  EXPECT_EQ(scan.fileBytes, c.bytes.size());
  // This stops the test on a mismatch instead of going on: the loop and the message check below
  // index into scan.problems and would run past its end if the scan found fewer.
  ASSERT_EQ(scan.problems.size(), c.problems.size());
  for (size_t i = 0; i < c.problems.size(); ++i) {
    EXPECT_EQ(scan.problems[i].kind, c.problems[i].first) << i;
    EXPECT_EQ(scan.problems[i].offset, c.problems[i].second) << i;
  }
  EXPECT_NE(scan.problems[0].message.find(c.words), std::string::npos) << scan.problems[0].message;
  EXPECT_FALSE(scan.wellFormed());
  // Only whole cells that the header declares are ever read.
  EXPECT_LE(scan.cells.size() * 4, scan.declaredCellBytes);
}

TEST_P(MalformedMapTest, CheckExitsOneAndPrintsTheOffset) {
  const BadFile& c = GetParam();
  const std::string path = mt::writeBytes(std::string(c.name) + ".map", c.bytes);
  const mt::RunResult r = mt::runTool({"check", path});
  EXPECT_EQ(r.status, 1);
  // Just the first expected problem is looked for in the tool's output; the scan test above covers
  // the whole list and its order.
  EXPECT_NE(r.err.find(path + ": byte " + std::to_string(c.problems[0].second) + ": "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
  // The library's loader refuses or ignores the same things; readMapFile,
  // which to-tiled uses, refuses them all.
  EXPECT_NE(mt::errorOf([&] { maptool::readMapFile(path); }).find(c.words), std::string::npos);
}

// The header is 8 bytes, width at 0 and height at 4, so a bad size is reported at the offset of
// its own field. Cell k starts at 8 + 4 * k, and truncation is reported where the first incomplete
// cell starts: 3 x 2 with 22 cell bytes has 5 whole cells, so cell 5, which is (2, 1), is named at
// 8 + 20 = 28 although the file ends at 30. Trailing bytes start after the last declared cell: 2 x
// 1 ends at 16, and 11 - 8 = 3 are left. 536870912 cells need 2147483648 bytes, one more than the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedMapTest,
    testing::Values(
        BadFile{"empty", {}, {{Kind::kShortHeader, 0}}, "short header"},
        BadFile{"five_bytes", {3, 0, 0, 0, 2}, {{Kind::kShortHeader, 5}}, "ends after 5 bytes"},
        BadFile{"negative_width", mt::headerThen(-1, 2, {}), {{Kind::kNegativeSize, 0}}, "negative width -1"},
        BadFile{"negative_height",
                mt::headerThen(2, -3, cellBytes(8)),
                {{Kind::kNegativeSize, 4}},
                "negative height -3"},
        BadFile{"both_negative",
                mt::headerThen(INT32_MIN, -1, {}),
                {{Kind::kNegativeSize, 0}, {Kind::kNegativeSize, 4}},
                "negative width -2147483648"},
        BadFile{"oversized",
                mt::headerThen(70000, 70000, cellBytes(16)),
                {{Kind::kOversized, 0}},
                "70000 x 70000 cells need 19600000000 bytes"},
        BadFile{"one_over_the_limit",
                mt::headerThen(536870912, 1, {}),
                {{Kind::kOversized, 0}},
                "over the 2147483647"},
        BadFile{"cut_inside_a_cell",
                mt::headerThen(3, 2, cellBytes(22)),
                {{Kind::kTruncated, 28}},
                "cell (2, 1) is cut short"},
        BadFile{"last_cell_missing",
                mt::headerThen(3, 2, cellBytes(20)),
                {{Kind::kTruncated, 28}},
                "need 32 bytes, the file has 28; cell (2, 1) is missing"},
        BadFile{
            "no_cells_at_all", mt::headerThen(3, 2, {}), {{Kind::kTruncated, 8}}, "cell (0, 0) is missing"},
        // A short file claiming a huge map: read up to its end, nothing more.
        BadFile{"huge_claim",
                mt::headerThen(16000, 16000, cellBytes(40)),
                {{Kind::kTruncated, 48}},
                "cell (10, 0) is missing"},
        BadFile{"trailing_bytes",
                mt::headerThen(2, 1, cellBytes(11)),
                {{Kind::kTrailing, 16}},
                "3 bytes after the last cell"},
        BadFile{"empty_map_with_trailing",
                mt::headerThen(0, 7, cellBytes(1)),
                {{Kind::kTrailing, 8}},
                "1 byte after the last cell"}),
    [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

// The cases with a zero side are files of just the 8 header bytes: no cells is a valid map, as
// long as nothing follows the header. Encoding the map that was read and comparing it with the
// bytes written catches a cell byte lost or reordered, which the size checks alone would miss.
TEST(MapCheckTest, WellFormedFilesPassAndKeepEveryCellByte) {
  struct Case {
    int32_t width, height;
  } cases[] = {{3, 2}, {1, 1}, {0, 5}, {7, 0}};
  for (const Case& c : cases) {
    // The sides are widened to size_t before multiplying, and the trailing 4 is the size of a
    // cell, so 3 x 2 asks for 24 bytes.
    const std::vector<uint8_t> cells = cellBytes(size_t(c.width) * size_t(c.height) * 4);
    const std::string path = mt::writeBytes("good.map", mt::headerThen(c.width, c.height, cells));
    const maptool::MapScan scan = maptool::scanMapFile(path);
    EXPECT_TRUE(scan.wellFormed()) << c.width << " x " << c.height;
    const maptool::MapFile map = maptool::readMapFile(path);
    EXPECT_EQ(map.width, c.width);
    EXPECT_EQ(map.height, c.height);
    EXPECT_EQ(maptool::encodeMapFile(map), mt::headerThen(c.width, c.height, cells));
    const mt::RunResult r = mt::runTool({"check", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("well-formed, " + std::to_string(c.width) + " x " + std::to_string(c.height)),
              std::string::npos);
  }
}

TEST(MapCheckTest, TrailingBytesAreAcceptedOnlyWhenAskedFor) {
  // The single cell takes bytes 8 to 11, which leaves 0xEE at byte 12 as the one extra byte.
  const std::string path = mt::writeBytes("trailing.map", mt::headerThen(1, 1, {9, 1, 2, 3, 0xEE}));
  EXPECT_NE(mt::errorOf([&] { maptool::readMapFile(path); }).find("byte 12: trailing bytes"),
            std::string::npos);
  // The second argument lets the reader accept extra bytes. They are left out of the result, which
  // still has the one cell the header declares.
  const maptool::MapFile map = maptool::readMapFile(path, true);
  ASSERT_EQ(map.cells.size(), 1u);
  EXPECT_EQ(map.cells[0], (maptool::MapCell{9, 1, 2, 3}));
}

// A file that cannot be opened is an error thrown by the scan, not an entry in its problem list,
// so even info, which describes malformed files with status 0, exits with 1 here.
TEST(MapCheckTest, MissingFileIsBadInput) {
  const std::string path = mt::scratchDir() + "/absent.map";
  EXPECT_NE(mt::errorOf([&] { maptool::scanMapFile(path); }).find("No such file"), std::string::npos);
  for (const char* command : {"check", "info"}) {
    const mt::RunResult r = mt::runTool({command, path});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, "zentil-map: " + path + ": No such file or directory\n");
  }
}

// A 4 x 2 map with known content, cell by cell.
std::vector<uint8_t> sampleCells() {
  return {
      0,   0x01, 0, 0,  // hit-all
      0,   0x00, 5, 0,  //
      7,   0x10, 5, 0,  // priority with an upper tile
      7,   0x12, 0, 0,  // priority without one, hit-left
      7,   0x04, 9, 3,  // hit-up, spare 3
      255, 0x41, 0, 0,  // hit-all and a bit the library does not read
      7,   0x00, 0, 0,  //
      7,   0x80, 0, 1,  // another unread bit, spare 1
  };
}

// The expected numbers follow from sampleCells. Flag bytes 0x01 and 0x41 make two hit-all cells,
// 0x10 and 0x12 two priority cells, and 0x12 also counts as hit-left. Bits 0x40 and 0x80 sit in
// two different cells and are reported together as 0xc0. An upper index of 0 means no upper tile,
// which is why five cells are counted without one and 0 is not listed as a tile.
TEST(MapInfoTest, CountsTilesFlagsAndPriorityAndNamesOddities) {
  const std::string path = mt::writeBytes("sample.map", mt::headerThen(4, 2, sampleCells()));
  std::ostringstream out;
  maptool::writeInfo(out, path, maptool::scanMapFile(path));
  const std::string s = out.str();
  for (const char* line : {
           ": 40 bytes\n",
           "size: 4 x 2 cells (8-byte header + 32 bytes of cells = 40 bytes)\n",
           "lower layer: 3 tiles: 0 x2, 7 x5, 255 x1\n",
           "upper layer: 2 tiles (5 cells without one): 5 x2, 9 x1\n",
           "flags: hit-all 2, hit-left 1, hit-up 1, priority 2\n",
           "priority cells: 2 (1 with an upper tile)\n",
           "spare byte: 2 cells not 0\n",
           "1 priority cells have no upper tile",
           "2 cells carry flag bits the library does not read (0xc0)",
       })
    EXPECT_NE(s.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << s;
  // The line that says nothing is odd must not appear next to the oddities listed above.
  EXPECT_EQ(s.find("odd: nothing"), std::string::npos);
}

TEST(MapInfoTest, DescribesAMalformedFileAsFarAsItGoes) {
  std::vector<uint8_t> cells = sampleCells();
  // 26 of the 32 cell bytes remain: 6 whole cells and 2 bytes of the seventh. The seventh starts
  // at 8 + 24 = 32, the offset expected below, and both lost cells have lower tile 7, so its count
  // falls from 5 to 3.
  cells.resize(cells.size() - 6);  // cell (2, 1) cut short, (3, 1) missing
  const std::string path = mt::writeBytes("cut.map", mt::headerThen(4, 2, cells));
  const mt::RunResult r = mt::runTool({"info", path});
  // Unlike check, info succeeds on a malformed file: it reports the problem as part of its
  // description and counts the whole cells that are there.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("cells present: 6 of 8"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("byte 32: truncated cells"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("lower layer: 3 tiles: 0 x2, 7 x3, 255 x1"), std::string::npos) << r.out;

  // The cell ends at byte 12 and the file at byte 14, so two bytes are left over.
  const std::string trailing = mt::writeBytes("trailing.map", mt::headerThen(1, 1, {1, 0, 0, 0, 0, 0}));
  std::ostringstream out;
  maptool::writeInfo(out, trailing, maptool::scanMapFile(trailing));
  EXPECT_NE(out.str().find("byte 12: trailing bytes: 2 bytes after the last cell"), std::string::npos);

  const std::string empty = mt::writeBytes("empty.map", mt::headerThen(0, 3, {}));
  std::ostringstream none;
  maptool::writeInfo(none, empty, maptool::scanMapFile(empty));
  EXPECT_NE(none.str().find("no cells: the map loads but draws nothing"), std::string::npos) << none.str();
}

// Pins the sample asset: editing world.map so that its size changes or an oddity appears breaks
// this test.
TEST(MapInfoTest, SampleWorldHasNothingOdd) {
  const mt::RunResult r = mt::runTool({"info", mt::assetPath("world.map")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("size: 64 x 48 cells"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("odd: nothing"), std::string::npos) << r.out;
}

}  // namespace

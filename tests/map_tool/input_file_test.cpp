// What zentil-map reads: regular files only, and each command only the kind
// of file it takes; anything else is refused at once, naming what it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tiled_fixture.h"

namespace {

// A Tiled map of one 1 x 1 lower layer whose tileset is the file source.
std::string mapWithTileset(const std::string& source, bool xml) {
  if (xml)
    return R"(<map orientation="orthogonal" width="1" height="1" tilewidth="32" tileheight="32">)"
           R"(<tileset firstgid="1" source=")" +
           source +
           R"("/><layer name="lower" width="1" height="1"><data encoding="csv">1</data></layer></map>)";
  return R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":32,"tileheight":32,)"
         R"("tilesets":[{"firstgid":1,"source":")" +
         source + R"("}],"layers":[{"name":"lower","type":"tilelayer","width":1,"height":1,"data":[1]}]})";
}

TEST(InputFileTest, OnlyRegularFilesAreRead) {
  const std::string dir = mt::scratchDir();
  // Nothing ever writes to the FIFO: a tool that opens it for reading waits
  // for ever, one that reads /dev/zero never ends.
  const std::string fifo = dir + "/pipe.map";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string lower = mt::assetPath("lower.bmp"), upper = mt::assetPath("upper.bmp");
  const std::string fifoKind = ": a FIFO (named pipe); zentil-map reads only regular files";
  const std::string deviceKind = ": a character device; zentil-map reads only regular files";
  const struct {
    std::vector<std::string> args;
    std::string words;
  } cases[] = {
      {{"info", fifo}, fifo + fifoKind},
      {{"check", fifo}, fifo + fifoKind},
      {{"render", fifo, lower, upper, "-o", dir + "/a.png"}, fifo + fifoKind},
      {{"to-tiled", fifo, lower, upper, "-o", dir + "/a.tmj"}, fifo + fifoKind},
      {{"from-tiled", fifo, "-o", dir + "/a.map"}, fifo + fifoKind},
      {{"from-tiled", mt::writeText("fifo-tileset.tmj", mapWithTileset(fifo, false)), "-o", dir + "/a.map"},
       "tileset " + fifo + ": " + fifo + fifoKind},
      {{"from-tiled", mt::writeText("fifo-tileset.tmx", mapWithTileset(fifo, true)), "-o", dir + "/a.map"},
       "tileset " + fifo + ": " + fifo + fifoKind},
      {{"from-tiled", mt::writeText("zero-tileset.tmj", mapWithTileset("/dev/zero", false)), "-o",
        dir + "/a.map"},
       "tileset /dev/zero: /dev/zero" + deviceKind},
      {{"info", "/dev/zero"}, "/dev/zero" + deviceKind},
      {{"from-tiled", dir, "-o", dir + "/a.map"}, dir + ": a directory; zentil-map reads only regular files"},
  };
  for (const auto& c : cases) {
    const mt::RunResult r = mt::runToolGuarded(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
  }
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The first bytes of a real PNG file: signature and header chunk.
const std::string kPng("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1F\xF3\xFF\x61",
                       33);
// A BMP file header and the start of its 40-byte information header.
const std::string kBmp("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x20\0", 30);
const std::string kLua = "return {\n  version = \"1.10\",\n  orientation = \"orthogonal\",\n}\n";
const std::string kTmj = R"({"orientation":"orthogonal","width":1,"height":1,"layers":[]})";
const std::string kTmx =
    "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n";

TEST(InputFileTest, EachCommandNamesAFileOfAnotherKind) {
  const std::string map = mt::writeBytes("good.map", mt::headerThen(1, 1, {1, 0, 0, 0}));
  const std::string png = mt::writeBytes("picture.png", bytesOf(kPng));
  const std::string bmp = mt::writeBytes("picture.bmp", bytesOf(kBmp));
  const std::string lua = mt::writeText("map.lua", kLua);
  const std::string tmj = mt::writeText("map.tmj", kTmj);
  const std::string tmx = mt::writeText("map.tmx", kTmx);
  const std::string notMap =
      ", not a zentil map file (an 8-byte header of width and height, then 4 bytes a cell)";
  const std::string out = mt::scratchDir() + "/out";
  const struct {
    std::vector<std::string> args;
    std::string words;
  } cases[] = {
      // The header of a PNG file read as a map's would be 1196314761 x
      // 169478669 cells.
      {{"info", png}, png + ": a PNG image" + notMap + "\n"},
      {{"check", png}, png + ": a PNG image" + notMap + "\n"},
      {{"info", bmp}, bmp + ": a BMP image" + notMap},
      {{"info", lua}, lua + ": Lua source" + notMap},
      {{"info", tmj}, tmj + ": JSON text" + notMap + "; convert a Tiled map into one with from-tiled"},
      {{"check", tmx},
       tmx + ": a Tiled map in XML" + notMap + "; convert a Tiled map into one with from-tiled"},
      {{"render", png, png, png, "-o", out + ".png"}, png + ": a PNG image" + notMap},
      {{"to-tiled", png, png, png, "-o", out + ".tmj"}, png + ": a PNG image" + notMap},
      {{"from-tiled", lua, "-o", out + ".map"},
       lua +
           ": Lua source, not a Tiled map; from-tiled reads maps in Tiled's JSON (.tmj) or XML (.tmx) format "
           "(Tiled's Lua export is not read back"},
      {{"from-tiled", png, "-o", out + ".map"},
       png + ": a PNG image, not a Tiled map; from-tiled reads maps"},
      {{"from-tiled", map, "-o", out + ".map"},
       map +
           ": a zentil map file, not a Tiled map; from-tiled reads maps in Tiled's JSON (.tmj) or XML (.tmx) "
           "format (info, check, render and to-tiled read map files)"},
      {{"from-tiled", mt::writeText("png-tileset.tmj", mapWithTileset(png, false)), "-o", out + ".map"},
       "tileset " + png + ": " + png +
           ": a PNG image, not a Tiled tileset; from-tiled reads tilesets in Tiled's "
           "JSON (.tsj) or XML (.tsx) format"},
  };
  for (const auto& c : cases) {
    const mt::RunResult r = mt::runTool(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1] << "\n" << r.out;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.args[0] << " " << c.args[1];
  }
  // A map file that is malformed is still a map file: its problems are named.
  const std::string cut = mt::writeBytes("cut.map", mt::headerThen(2, 1, {1, 0, 0, 0}));
  const mt::RunResult r = mt::runTool({"check", cut});
  EXPECT_NE(r.err.find(cut + ": byte 12: truncated cells"), std::string::npos) << r.err;
}

}  // namespace

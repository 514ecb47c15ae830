// The program's command line: --help, usage errors (status 2) and bad input
// (status 1), each with its message on stderr.
#include <gtest/gtest.h>

#include "tiled_fixture.h"

namespace {

// Usage errors come before any file is opened: a.tmj is never created here, yet its cases expect
// status 2 and not 1. The option values sit just outside what is accepted, such as 256 for
// --fill-lower or a colour key with two parts, and 255,0,255 shows a valid key passing.
TEST(CommandLineTest, ExitStatusAndMessages) {
  const std::string dir = mt::scratchDir();
  // A 1 x 1 map whose single four-byte cell shows lower tile 1, with no flags and no upper tile.
  const std::string map = mt::writeBytes("good.map", mt::headerThen(1, 1, {1, 0, 0, 0}));
  const std::string lower = mt::assetPath("lower.bmp"), upper = mt::assetPath("upper.bmp");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* stream;  // "out" or "err"
    // Looked for as a substring. An empty string is found in any text, so the valid colour key
    // case checks the status alone.
    std::string words;
  } cases[] = {
      {{"--help"}, 0, "out", "Subcommands:"},
      {{"from-tiled", "--help"}, 0, "out", "--fill-lower"},
      {{"render", "--help"}, 0, "out", "--hits"},
      {{}, 2, "err", "zentil-map: A subcommand is required"},
      {{"convert", map}, 2, "err", "zentil-map: "},
      {{"check"}, 2, "err", "FILE is required"},
      {{"check", map, "extra"}, 2, "err", "extra"},
      {{"from-tiled", "a.tmj"}, 2, "err", "--output is required"},
      {{"from-tiled", "a.tmj", "-o", "b.map", "--fill-lower", "256"}, 2, "err", "--fill-lower"},
      {{"render", map, lower, upper, "-o", dir + "/a.png", "--color-key", "1,2"}, 2, "err", "--color-key"},
      {{"render", map, lower, upper, "-o", dir + "/a.png", "--color-key", "1,2,300"},
       2,
       "err",
       "--color-key"},
      {{"render", map, lower, upper, "-o", dir + "/a.png", "--color-key", "255,0,255"}, 0, "err", ""},
      {{"info", dir + "/none.map"},
       1,
       "err",
       "zentil-map: " + dir + "/none.map: No such file or directory\n"},
      {{"from-tiled", dir + "/none.tmj", "-o", dir + "/b.map"}, 1, "err", dir + "/none.tmj: No such file"},
      {{"from-tiled", map, "-o", dir + "/b.map"}, 1, "err", map + ": a zentil map file, not a Tiled map"},
      {{"render", map, lower, upper, "-o", dir + "/none/a.png"},
       1,
       "err",
       "cannot write '" + dir + "/none/a.png'"},
  };
  for (const auto& c : cases) {
    const mt::RunResult r = mt::runTool(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
    // The stream name is wrapped in a std::string because comparing two char pointers with ==
    // would compare addresses, not letters. The reference stays valid because r lives until the
    // end of the pass.
    const std::string& text = std::string(c.stream) == "out" ? r.out : r.err;
    EXPECT_NE(text.find(c.words), std::string::npos) << joined << "\n" << text;
  }
}

}  // namespace

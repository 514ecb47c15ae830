// zentil-map's Tiled reader and converter on any bytes: a map in JSON or XML
// (told apart by its first character, as the reader does), with its layer
// data in any encoding and compression (zstd too), finite or in chunks,
// with tiles turned or not. Bad input must end in an InputError, never in a
// crash, a hang or an allocation beyond the map's own size.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "from_tiled.h"
#include "tool_error.h"

namespace {

// The reader takes a path (external tilesets are found beside the map), so
// each input is written to a file of this process's own.
const std::string& inputPath() {
  static const std::string path = "/tmp/zentil_tiled_map_fuzz_" + std::to_string(getpid()) + ".map";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(inputPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // As from-tiled reads it (the layers weighed before any is decoded):
  // once as the tileset images stand, once composing both sheets.
  for (bool compose : {false, true}) {
    try {
      maptool::FromTiledOptions options;
      options.fillLower = 0;
      options.composeLower = options.composeUpper = compose;
      maptool::convertTiledFile(inputPath(), options);
    } catch (const maptool::InputError&) {
      // the documented answer to bad input
    }
  }
  return 0;
}

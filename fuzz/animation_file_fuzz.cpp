// Fuzzes the tile animation file's parser with arbitrary bytes. Any crash,
// sanitizer finding or broken invariant (a trap) is a fault: a file taken
// holds only animations that tmlSetTileAnimation would take, written out
// again it reads back to the same set, and every map time selects one of an
// animation's frames.
#include <zentil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "map/tile_animation.h"

namespace {

using namespace zentil;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The set in the file's format, one line per animation.
std::string writeSet(const TileAnimationSet& set) {
  std::string out = "# written again\n";
  for (int layer = 0; layer < kAnimationLayers; ++layer)
    for (int tile = 0; tile < 256; ++tile) {
      const TileAnimation& a = set.byTile[layer][tile];
      if (!a.count) continue;
      out += layer ? "upper " : "0\t";
      out += std::to_string(tile);
      for (int k = 0; k < a.count; ++k) out += " " + std::to_string(a.frames[k]) + ":" + std::to_string(a.durations[k]);
      out += layer ? "\r\n" : "  # a comment\n";
    }
  return out;
}

void checkSet(const TileAnimationSet& set, const uint8_t* data, size_t size) {
  int animated = 0;
  for (int layer = 0; layer < kAnimationLayers; ++layer)
    for (int tile = 0; tile < 256; ++tile) {
      const TileAnimation& a = set.byTile[layer][tile];
      if (!a.count) continue;
      ++animated;
      require(a.count >= 1 && a.count <= kAnimationMaxFrames);
      require(!(layer == 1 && tile == 0));
      int64_t total = 0;
      for (int k = 0; k < a.count; ++k) {
        require(a.durations[k] > 0);
        require(!(layer == 1 && a.frames[k] == 0));
        total += a.durations[k];
      }
      require(total == a.total);
      // Times from the input: the frame shown is always one of the frames.
      for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        int32_t time;
        std::memcpy(&time, data + i, 4);
        const uint8_t f = frameAt(a, time);
        require(std::memchr(a.frames, f, size_t(a.count)) != nullptr);
      }
      require(frameAt(a, 0) == a.frames[0] && frameAt(a, -1) == a.frames[a.count - 1]);
    }
  require(animated == set.animated);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TileAnimationSet* first = newAnimationSet();
  static TileAnimationSet* second = newAnimationSet();
  AnimationFileError error;
  if (!parseAnimationFile(data, size, first, &error)) {
    require(error.what[0] != '\0' && std::memchr(error.what, '\0', sizeof error.what) != nullptr);
    require(error.line >= 0 && error.column >= 0);
    require(error.column <= kAnimationLineMaxBytes + 1);
    return 0;
  }
  checkSet(*first, data, size);
  const std::string again = writeSet(*first);
  AnimationFileError againError;
  require(parseAnimationFile(reinterpret_cast<const uint8_t*>(again.data()), again.size(), second, &againError));
  require(std::memcmp(first, second, sizeof *first) == 0);
  return 0;
}

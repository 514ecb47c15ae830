// Draws a whole map through the library for a quick look.
#pragma once

#include <optional>
#include <string>

namespace maptool {

struct ColorKey {
  int r = 0, g = 0, b = 0;
};

struct RenderOptions {
  bool hits = false;                 // tint the hit-all cells (tmlDrawHitJudge)
  std::optional<ColorKey> colorKey;  // draw the upper layer colour-keyed instead of blended
};

// Loads the map and both sheets with the library, draws the map onto a
// surface of its whole size (tmlDrawMap, then tmlDrawPriorityMap, with a
// view as large as the map) and writes it as PNG. Throws InputError when an
// input cannot be loaded, the map has no cells or is too large for one
// surface, or the picture cannot be written. Leaves no map loaded.
void renderMap(const std::string& mapPath, const std::string& lowerPath, const std::string& upperPath,
               const std::string& outPath, const RenderOptions& options);

}  // namespace maptool

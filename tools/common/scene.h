// The map screen that the demo and the viewer draw: its size, and the sheets
// and map they load and check the same way.
#pragma once

#include <zentil.h>

#include "asset_paths.h"
#include "surface.h"

namespace tools {

inline constexpr int kScreenW = 640, kScreenH = 480;
inline constexpr int kTile = ZENTIL_TILE_SIZE;
// The largest map side the programs take, in cells: a scroll of that many
// tiles still fits an int.
inline constexpr int kMaxMapCells = 1 << 20;

// The tile sheets and the character sheet of a map screen, and the loaded
// map's size. The map itself is the library's, loaded by loadScene.
struct Scene {
  Surface lower, upper, characters;
  int mapW = 0, mapH = 0;
  // Whether the map's tile animations (the file MAP.anim beside it) loaded.
  bool animated = false;
};

// Loads the three sheets (any image pxlLoadImage reads) and the map of
// assets into scene. On a file that cannot be loaded, or a map without cells
// or larger than kMaxMapCells either way, prints "program: ..." with the file
// and the reason on standard error, leaves no map loaded and returns false.
// use says what the program does with a map ("the demo draws"). The map's
// tile animations come from MAP.anim when there is such a file; one that
// cannot be loaded is reported and the map is shown without animations.
bool loadScene(const char* program, const char* use, const AssetPaths& assets, Scene* scene);

}  // namespace tools

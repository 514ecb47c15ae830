// The sample art: two tile sheets, a character sheet and a map, all drawn
// by code.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "tile_ids.h"

namespace assets {

// Lower tiles, opaque, for a 24-bit file.
Canvas drawLowerSheet();
// Upper tiles with alpha (0 where nothing is drawn), for a 32-bit file.
Canvas drawUpperSheet();

// Character sheet: kCharacterCount characters side by side, each three
// walking frames wide (standing, left foot, right foot) and four rows tall
// (facing down, left, right, up), one 32 x 32 cell a frame.
constexpr int kCharacterCount = 3;
constexpr int kFramesPerCharacter = 3;
Canvas drawCharacterSheet();

struct MapCell {
  uint8_t lowerTile = kGrass;
  uint8_t flags = 0;
  uint8_t upperTile = kNone;
  uint8_t spare = 0;
};

struct WorldMap {
  int width = 0, height = 0;
  std::vector<MapCell> cells;
  MapCell& at(int col, int row) { return cells[size_t(row) * width + col]; }
};

// The sample world: a village with houses and a garden, a river with a
// bridge, a lake, a walled courtyard and woods around it all.
WorldMap buildWorldMap();
// The map file: width and height as 32-bit little-endian values, then the
// 4 bytes of every cell row by row. Returns false when it cannot be written.
bool writeMapFile(const char* path, const WorldMap& map);
// The world's tile animations (the water flowing), in the library's
// animation file format. Returns false when it cannot be written.
bool writeAnimationFile(const char* path);

}  // namespace assets

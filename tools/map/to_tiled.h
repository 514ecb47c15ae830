// Writes a map file's cells as a Tiled map (JSON, .tmj) that from-tiled
// turns back into the same bytes:
//  - tile layers "lower" and "upper" on tilesets of the two sheets, 16
//    tiles a row, so that a tile's id in its tileset is its sheet index
//    (upper tile 0, no tile, is an empty cell);
//  - a tile layer "flags" on a tileset with one tile per flags byte: the 15
//    combinations of hit-all, hit-left, hit-up and priority, then every
//    other byte the map uses, each tile carrying its bits as properties;
//    cells whose flags are 0 are empty;
//  - when any cell's spare byte is not 0, a tile layer "spare" on a tileset
//    of one tile per value used, each with the property spare.
// The sheets are written as PNG beside the map: STEM-lower.png,
// STEM-upper.png, STEM-flags.png and STEM-spare.png. Tile animations become
// the animations of the lower and upper tilesets' tiles.
#pragma once

#include <zentil.h>

#include <string>

#include "from_tiled.h"
#include "map_file.h"

namespace maptool {

// lowerSheet and upperSheet are surfaces (pxlLoad); the lower sheet is
// written opaque, the upper one with its alpha. Throws InputError when a
// file cannot be written.
void writeTiledMap(const MapFile& map, HBITMAP lowerSheet, HBITMAP upperSheet, const std::string& outPath,
                   const std::vector<AnimationLine>& animations = {});

}  // namespace maptool

// Reads a Tiled map file, JSON (.tmj) or XML (.tmx), told apart by its
// first character, with its external tilesets (.tsj or .tsx, found relative
// to the map). Throws InputError with the place of the first problem.
#pragma once

#include <string>

#include "tiled_map.h"

namespace maptool {

// choose picks the tile layers to decode (by default, all of them).
TiledMap readTiledMap(const std::string& path, const LayerChoice& choose = {});

}  // namespace maptool

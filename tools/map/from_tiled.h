// Turns a Tiled map into the library's map file.
//
// The tile layer named "lower" gives every cell's lowerTile and "upper" its
// upperTile (an empty Tiled cell: no upper tile). A tile's sheet index is
// its place in its tileset's image, counted 16 to a row, so the tileset's
// image can serve as the library's sheet. Flags and the spare byte come
// from the custom properties of every tile on the cell, in any layer:
// hit_all, hit_left, hit_up and priority (bools), flag_bits (an int whose
// bits are OR-ed in) and spare (an int). The layers "flags" and "spare"
// hold tiles for their properties only.
//
// A lower cell without a tile is an error unless a fill tile is given:
// lower tile 0 is a real tile, so an empty cell has no honest meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "map_file.h"
#include "tiled_map.h"

namespace maptool {

struct FromTiledOptions {
  std::optional<uint8_t> fillLower;  // the lower tile of lower cells without a tile
};

// Throws InputError naming the layer and cell (or the tileset) of the first
// thing the map file cannot hold; source names the map in messages.
MapFile convertFromTiled(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source);

}  // namespace maptool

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
#include <vector>

#include "map_file.h"
#include "tiled_map.h"

namespace maptool {

struct FromTiledOptions {
  std::optional<uint8_t> fillLower;  // the lower tile of lower cells without a tile
};

// The most bytes of tile ids that the layers of one conversion may decode
// into, all together: as many as the cells of the largest map file, so one
// layer of the largest map, or four of a quarter of it. Layers declare their
// sizes in a few bytes (a zlib stream of zeros grows a thousandfold), so the
// sum is weighed before anything is decoded.
constexpr uint64_t kMaxDecodedLayerBytes = uint64_t(1) << 31;

// The tile layers a conversion decodes, from every tile layer's name and
// size, before any data is decoded: all of them, once each is known to be
// lower, upper, flags or spare, named once, with a lower one, and within
// kMaxDecodedLayerBytes together. Throws InputError naming the layer
// otherwise. Pass it to readTiledMap.
std::vector<bool> chooseLayers(const std::vector<LayerHeader>& layers);

// Throws InputError naming the layer and cell (or the tileset) of the first
// thing the map file cannot hold; source names the map in messages.
MapFile convertFromTiled(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source);

// Reads the Tiled map at path, decoding only the layers chooseLayers takes,
// and converts it.
MapFile convertTiledFile(const std::string& path, const FromTiledOptions& options);

}  // namespace maptool

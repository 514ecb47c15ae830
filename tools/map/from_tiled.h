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
//
// A layer whose tiles are flipped or rotated, or come from several
// tilesets, has no one image to serve as its sheet: the conversion then
// composes a sheet for it (when asked to; refused otherwise, naming the
// option), holding every distinct tile and orientation the layer uses in
// the order they first appear, and the layer's indices point into it. A
// tile keeps its properties' flags however it is turned.
//
// Tile animations of the tiles the lower and upper layers show become the
// conversion's animations (the animation file beside the map): the tile's
// sheet index, then its frames' sheet indices, found as the layer finds
// its tiles' (a composed sheet gets a place for every frame, turned as the
// tile it animates). A frame that the sheet cannot hold is refused, naming
// the tile and the frame.
//
// What the map file cannot hold but the map can do without (layer
// properties, hidden layers, offsets, parallax, opacity, an upper layer
// drawn from the lower layer's tileset, a tile property whose name is a
// near miss of a known one) is kept out with a warning.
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
  // Compose a sheet for the lower or the upper layer, whatever its tiles.
  bool composeLower = false, composeUpper = false;
};

// A tile of a composed sheet: a tile of one of the map's tilesets, turned as
// its cells show it.
struct SheetTile {
  size_t tileset = 0;  // in TiledMap::tilesets
  uint32_t local = 0;  // the tile's id in its tileset
  uint32_t flips = 0;  // the gid's kGidFlipH, kGidFlipV and kGidFlipD bits
  auto operator<=>(const SheetTile&) const = default;
};

// A composed sheet's tiles by sheet index; an empty slot (the upper sheet's
// index 0, which means no upper tile) stays clear.
struct ComposedSheet {
  std::vector<std::optional<SheetTile>> slots;
};

// One tile animation of the sheets, as the animation file holds it.
struct AnimationLine {
  int layer = 0;     // 0 lower, 1 upper
  uint8_t tile = 0;  // sheet index
  struct Frame {
    uint8_t tile;  // sheet index
    int32_t milliseconds;
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> frames;
  bool operator==(const AnimationLine&) const = default;
};

struct Conversion {
  MapFile map;
  std::vector<AnimationLine> animations;  // the lower layer's, then the upper's, each by tile
  std::vector<Tileset> tilesets;          // the tilesets the composed sheets take tiles from
  std::optional<ComposedSheet> lowerSheet, upperSheet;
  std::vector<std::string> warnings;  // each starts with the map's path
  std::string croppedTo;              // for an infinite map: what it was cropped to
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
Conversion convertTiled(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source);
// The map file alone.
MapFile convertFromTiled(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source);

// Reads the Tiled map at path, decoding only the layers chooseLayers takes,
// and converts it.
Conversion convertTiledFile(const std::string& path, const FromTiledOptions& options);

}  // namespace maptool

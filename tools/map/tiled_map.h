// What the converter needs of a Tiled map, read from either of Tiled's
// formats (JSON .tmj or XML .tmx) by tiled_reader.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace maptool {

// Global tile ids carry Tiled's flip and rotation flags in their top bits.
constexpr uint32_t kGidFlipBits = 0xF0000000u;

// What a tile's custom properties say about the cells it lies on: the flag
// bits it sets and the spare byte it gives, if any.
struct TileMarks {
  uint8_t flags = 0;
  std::optional<uint8_t> spare;
};

struct Tileset {
  std::string name;  // as the messages call it
  uint32_t firstGid = 0;
  int64_t tileCount = 0;
  int tileWidth = 0, tileHeight = 0;
  int columns = 0;
  int margin = 0, spacing = 0;
  bool singleImage = false;             // false: a collection of images
  std::map<uint32_t, TileMarks> marks;  // by local tile id
};

struct TileLayer {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> gids;  // width x height, row by row
};

// A tile layer as the map declares it, before its data is decoded.
struct LayerHeader {
  std::string name;
  int width = 0, height = 0;  // the map's (a layer of another size is refused)
};

// Chooses the tile layers to decode from all of them, in the map's order,
// before any is decoded: returns one answer a layer, or throws InputError
// to refuse the map. A map may declare layers far larger than its file, so
// what they would cost is weighed before it is paid.
using LayerChoice = std::function<std::vector<bool>(const std::vector<LayerHeader>&)>;

struct TiledMap {
  std::string orientation;
  bool infinite = false;
  int width = 0, height = 0;
  int tileWidth = 0, tileHeight = 0;
  std::vector<Tileset> tilesets;  // by rising firstGid
  std::vector<TileLayer> layers;  // the tile layers chosen, groups flattened
};

}  // namespace maptool

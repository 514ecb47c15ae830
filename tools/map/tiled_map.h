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

// Global tile ids carry Tiled's flip and rotation flags in their top bits:
// flipped left to right, top to bottom, across the diagonal from the top
// left (done first), and the hexagonal maps' 120-degree turn, which an
// orthogonal map has no use for.
constexpr uint32_t kGidFlipBits = 0xF0000000u;
constexpr uint32_t kGidFlipH = 0x80000000u;
constexpr uint32_t kGidFlipV = 0x40000000u;
constexpr uint32_t kGidFlipD = 0x20000000u;
constexpr uint32_t kGidHexTurn = 0x10000000u;

// What a tile's custom properties say about the cells it lies on: the flag
// bits it sets and the spare byte it gives, if any.
struct TileMarks {
  uint8_t flags = 0;
  std::optional<uint8_t> spare;
};

// One frame of a tile's animation: a tile of the same tileset, shown for
// duration milliseconds.
struct TileFrame {
  uint32_t local = 0;  // the frame's tile id in the tileset
  int64_t duration = 0;
  bool operator==(const TileFrame&) const = default;
};

struct Tileset {
  std::string name;  // as the messages call it
  uint32_t firstGid = 0;
  int64_t tileCount = 0;
  int tileWidth = 0, tileHeight = 0;
  int columns = 0;
  int margin = 0, spacing = 0;
  bool singleImage = false;             // false: a collection of images
  std::string image;                    // the sheet image's path, as the map's folder reaches it
  std::optional<uint32_t> transparent;  // 0xRRGGBB: the image's colour Tiled draws as clear
  std::map<uint32_t, TileMarks> marks;  // by local tile id
  std::map<uint32_t, std::vector<TileFrame>> animations;  // by local tile id; never empty
  std::vector<std::string> warnings;                      // what was read but is not kept, and near misses
};

// How Tiled shows a tile layer, with the settings of the groups holding it
// folded in: none of it has a place in the map file.
struct LayerLook {
  bool hasProperties = false;  // custom properties of the layer or a group holding it
  bool visible = true;
  double opacity = 1;
  double offsetX = 0, offsetY = 0;  // pixels
  double parallaxX = 1, parallaxY = 1;
  std::string tint;  // Tiled's tint colour as written ("#ff8080"), or ""
  // A layer inside this one (a group) shows with both looks.
  LayerLook inside(const LayerLook& inner) const {
    return {hasProperties || inner.hasProperties,
            visible && inner.visible,
            opacity * inner.opacity,
            offsetX + inner.offsetX,
            offsetY + inner.offsetY,
            parallaxX * inner.parallaxX,
            parallaxY * inner.parallaxY,
            inner.tint.empty() ? tint : inner.tint};
  }
};

struct TileLayer {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> gids;  // width x height, row by row
  LayerLook look;
  std::string where;  // the layer in messages: "map.tmj: layer 'group': layer 'flags'"
};

// A tile layer as the map declares it, before its data is decoded.
struct LayerHeader {
  std::string name;
  int width = 0, height = 0;  // the map's (a layer of another size is refused)
  LayerLook look = {};
  std::string where = {};
};

// Chooses the tile layers to decode from all of them, in the map's order,
// before any is decoded: returns one answer a layer, or throws InputError
// to refuse the map. A map may declare layers far larger than its file, so
// what they would cost is weighed before it is paid.
using LayerChoice = std::function<std::vector<bool>(const std::vector<LayerHeader>&)>;

struct TiledMap {
  std::string orientation;
  bool infinite = false;
  // An infinite map is cropped to its chunks: Tiled's cell (originX,
  // originY) is the map's cell (0, 0).
  int64_t originX = 0, originY = 0;

  int width = 0, height = 0;
  int tileWidth = 0, tileHeight = 0;
  std::vector<Tileset> tilesets;  // by rising firstGid
  std::vector<TileLayer> layers;  // the tile layers chosen, groups flattened
};

}  // namespace maptool

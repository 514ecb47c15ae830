// What the JSON and the XML readers share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_kind.h"
#include "tiled_map.h"
#include "tool_error.h"

namespace maptool {

// Where in the input a message is about; every message starts with it:
// "map.tmj: layer 'lower': ...".
class Place {
 public:
  explicit Place(std::string where) : where_(std::move(where)) {}
  Place operator/(const std::string& inner) const { return Place(where_ + ": " + inner); }
  [[noreturn]] void fail(const std::string& what) const { throw InputError(where_ + ": " + what); }
  const std::string& str() const { return where_; }

 private:
  std::string where_;
};

// Group layers nested deeper than this are refused rather than followed.
constexpr int kMaxGroupDepth = 64;

// A custom property as Tiled types it: the bool or int value is filled in
// when the type is "bool" or "int" (the readers check that the value fits
// the type).
struct PropertyValue {
  std::string name, type;
  bool boolValue = false;
  int64_t intValue = 0;
};

// Adds what a tile property means for the map (hit_all, hit_left, hit_up,
// priority: bools; flag_bits, spare: ints 0-255) to marks; other names are
// ignored, but one a letter or two away from a known name (a misspelling,
// another case: "Priority") gets a warning. where names the tile for
// messages.
void addTileProperty(TileMarks& marks, const PropertyValue& p, const std::string& where,
                     std::vector<std::string>& warnings);

// The colour of "ff00ff" or "#ff00ff" as 0xRRGGBB; throws InputError
// naming the text otherwise.
uint32_t parseRgb(const std::string& text, const std::string& where);

// A tile's animation is read only to say it is not kept.
// Checks one frame of a tile's animation (its tile in the tileset, a
// duration of 0 to 2^31 - 1 ms) and adds it to the tile's animation.
void addAnimationFrame(Tileset& ts, uint32_t tile, int64_t frameTile, int64_t duration, const Place& frame);

// The whole file; throws InputError when it cannot be read.
std::string readTextFile(const std::string& path);
// path's folder with a trailing slash, or "" for the current one.
std::string folderOf(const std::string& path);
// A path given relative to the folder of the file that names it.
std::string relativeTo(const std::string& folder, const std::string& path);
// Refuses text that is neither JSON nor XML, naming what it is instead;
// what is "a Tiled map" or "a Tiled tileset", formats what from-tiled reads.
void requireJsonOrXml(const std::string& text, const std::string& path, const char* what,
                      const char* formats);

// The tileset file (.tsj or .tsx) that the map at mapPath names as source,
// loaded at firstGid. Its messages say which map named it.
Tileset readExternalTileset(const std::string& mapPath, const std::string& source, uint32_t firstGid);

// Decodes the layers that choose picks (all of them when it is empty);
// pending holds every tile layer's header and what decodes its data.
// An infinite map's layers come in chunks, each placed at its own cell.
struct PendingChunk {
  int64_t x = 0, y = 0;
  int width = 0, height = 0;
  std::function<std::vector<uint32_t>()> decode;  // width x height ids
};
struct PendingLayer {
  LayerHeader header;
  std::function<std::vector<uint32_t>()> decode;
  std::vector<PendingChunk> chunks;  // of an infinite map; decode is then made from them
};
std::vector<TileLayer> decodeChosenLayers(std::vector<PendingLayer>& pending, const LayerChoice& choose,
                                          const Place& place);

TiledMap readTiledJson(const std::string& text, const std::string& path, const LayerChoice& choose);
Tileset readJsonTilesetFile(const std::string& text, const std::string& path, uint32_t firstGid);
TiledMap readTiledXml(const std::string& text, const std::string& path, const LayerChoice& choose);
Tileset readXmlTilesetFile(const std::string& text, const std::string& path, uint32_t firstGid);

// Sizes an infinite map to the bounding box of every layer's chunks (its top
// left corner becomes the origin) and makes each layer's decode place its
// chunks in it. Refuses a map without chunks, one too large for a map file,
// and a layer whose chunks hold more cells than the box (they overlap), so
// that decoding costs no more than the layers chooseLayers weighs.
void settleChunks(TiledMap& map, std::vector<PendingLayer>& pending, const Place& place);

// Sorts the tilesets by their first ids and refuses two that share one.
void orderTilesets(TiledMap& map);

}  // namespace maptool

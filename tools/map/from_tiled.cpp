#include "from_tiled.h"

#include <algorithm>

#include "tiled_reader.h"
#include "tool_error.h"

namespace maptool {
namespace {

enum class Role { kLower, kUpper, kFlags, kSpare };

struct RoleName {
  const char* name;
  Role role;
};
constexpr RoleName kRoles[] = {
    {"lower", Role::kLower}, {"upper", Role::kUpper}, {"flags", Role::kFlags}, {"spare", Role::kSpare}};

// Each layer's role, by its name; throws InputError for a name without one,
// a role named twice, no lower layer, or more data than a conversion
// decodes.
std::vector<Role> rolesOf(const std::vector<LayerHeader>& layers) {
  std::vector<Role> roles;
  bool seen[std::size(kRoles)] = {};
  uint64_t bytes = 0;
  for (const LayerHeader& layer : layers) {
    const auto* known = std::find_if(std::begin(kRoles), std::end(kRoles),
                                     [&](const RoleName& r) { return layer.name == r.name; });
    if (known == std::end(kRoles))
      throw InputError(
          "tile layer '" + layer.name +
          "': a map file has only the layers lower, upper, flags and spare (rename or remove it)");
    if (seen[int(known->role)]) throw InputError("two tile layers are named '" + layer.name + "'");
    seen[int(known->role)] = true;
    roles.push_back(known->role);
    // Four layers of sizes below 2^31 each: the sum fits in 64 bits.
    bytes += uint64_t(layer.width) * uint64_t(layer.height) * 4;
  }
  if (!seen[int(Role::kLower)])
    throw InputError("no tile layer named 'lower'; every cell needs a lower tile");
  if (bytes > kMaxDecodedLayerBytes)
    throw InputError(std::to_string(layers.size()) + " tile layers of " +
                     std::to_string(layers.empty() ? 0 : layers[0].width) + " x " +
                     std::to_string(layers.empty() ? 0 : layers[0].height) + " cells hold " +
                     std::to_string(bytes) + " bytes of tile ids, more than the " +
                     std::to_string(kMaxDecodedLayerBytes) + " that one conversion decodes");
  return roles;
}

class Converter {
 public:
  Converter(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source)
      : tiled_(tiled), options_(options), source_(source) {}

  MapFile run() {
    if (tiled_.orientation != "orthogonal")
      fail("the map is " + tiled_.orientation + "; only orthogonal maps can be converted");
    if (tiled_.tileWidth != kTileSize || tiled_.tileHeight != kTileSize)
      fail("the map's tiles are " + std::to_string(tiled_.tileWidth) + " x " +
           std::to_string(tiled_.tileHeight) + "; the library's are 32 x 32");

    std::vector<LayerHeader> headers;
    for (const TileLayer& layer : tiled_.layers) headers.push_back({layer.name, layer.width, layer.height});
    std::vector<Role> roles;
    try {
      roles = rolesOf(headers);
    } catch (const InputError& e) {
      fail(e.what());
    }
    const TileLayer* layers[std::size(kRoles)] = {};
    for (size_t i = 0; i < roles.size(); ++i) layers[int(roles[i])] = &tiled_.layers[i];

    map_.width = tiled_.width;
    map_.height = tiled_.height;
    map_.cells.assign(size_t(tiled_.width) * size_t(tiled_.height), MapCell{});
    spareFrom_.assign(map_.cells.size(), nullptr);
    for (const RoleName& r : kRoles)
      if (layers[int(r.role)]) convertLayer(*layers[int(r.role)], r.role);
    return std::move(map_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw InputError(source_ + ": " + what); }
  [[noreturn]] void failAt(const TileLayer& layer, size_t cell, const std::string& what) const {
    fail("layer '" + layer.name + "', cell (" + std::to_string(cell % size_t(map_.width)) + ", " +
         std::to_string(cell / size_t(map_.width)) + "): " + what);
  }

  // The tileset that would hold gid: the one with the greatest first id not
  // above it, or none.
  const Tileset* findTileset(uint32_t gid) const {
    const auto next = std::upper_bound(tiled_.tilesets.begin(), tiled_.tilesets.end(), gid,
                                       [](uint32_t g, const Tileset& t) { return g < t.firstGid; });
    return next == tiled_.tilesets.begin() ? nullptr : &*(next - 1);
  }

  // The tileset holding gid: the one with the greatest first id not above it.
  const Tileset& tilesetOf(const TileLayer& layer, size_t cell, uint32_t gid) const {
    const auto next = std::upper_bound(tiled_.tilesets.begin(), tiled_.tilesets.end(), gid,
                                       [](uint32_t g, const Tileset& t) { return g < t.firstGid; });
    if (next == tiled_.tilesets.begin())
      failAt(layer, cell, "tile id " + std::to_string(gid) + " is in no tileset");
    const Tileset& ts = *(next - 1);
    if (gid - ts.firstGid >= ts.tileCount)
      failAt(layer, cell,
             "tile id " + std::to_string(gid) + " is past the end of tileset '" + ts.name + "' (" +
                 std::to_string(ts.tileCount) + " tiles from id " + std::to_string(ts.firstGid) + ")");
    return ts;
  }

  // The tileset a layer draws from: the one most of its tiles come from, so
  // that a stray tile is blamed wherever it lies, the first cell included.
  struct LayerSheet {
    const Tileset* tileset = nullptr;
    size_t tiles = 0;  // the layer's tiles from it
    size_t total = 0;  // the layer's tiles from any tileset
  };
  LayerSheet layerSheetOf(const TileLayer& layer) const {
    std::vector<size_t> count(tiled_.tilesets.size()), first(tiled_.tilesets.size(), SIZE_MAX);
    LayerSheet sheet;
    for (size_t i = 0; i < layer.gids.size(); ++i) {
      const uint32_t gid = layer.gids[i];
      if (gid == 0 || (gid & kGidFlipBits)) continue;
      const Tileset* ts = findTileset(gid);
      if (!ts || gid - ts->firstGid >= ts->tileCount) continue;
      const size_t t = size_t(ts - tiled_.tilesets.data());
      ++count[t];
      first[t] = std::min(first[t], i);
      ++sheet.total;
    }
    // Of two tilesets with as many tiles, the one whose tile comes first.
    size_t best = 0;
    for (size_t t = 1; t < count.size(); ++t)
      if (count[t] > count[best] || (count[t] == count[best] && first[t] < first[best])) best = t;
    if (!count.empty() && count[best] > 0) sheet.tileset = &tiled_.tilesets[best], sheet.tiles = count[best];
    return sheet;
  }

  // The sheet index of a tile: its column and row in the tileset's image,
  // counted 16 tiles to a row as the library reads a sheet.
  uint8_t sheetIndex(const TileLayer& layer, size_t cell, const Tileset& ts, uint32_t local,
                     const LayerSheet& layerSheet) const {
    const std::string tile = "tile " + std::to_string(local) + " of tileset '" + ts.name + "'";
    if (layerSheet.tileset != &ts)
      failAt(layer, cell,
             tile + ": the layer's other tiles come from tileset '" + layerSheet.tileset->name + "' (" +
                 std::to_string(layerSheet.tiles) + " of its " + std::to_string(layerSheet.total) +
                 " tiles); a layer draws from one sheet");
    if (ts.tileWidth != kTileSize || ts.tileHeight != kTileSize)
      failAt(layer, cell,
             tile + ": the tileset's tiles are " + std::to_string(ts.tileWidth) + " x " +
                 std::to_string(ts.tileHeight) + "; the library's are 32 x 32");
    if (!ts.singleImage || ts.columns <= 0)
      failAt(layer, cell, tile + ": the tileset is a collection of images, not one sheet image");
    if (ts.margin != 0 || ts.spacing != 0)
      failAt(layer, cell, tile + ": the tileset's image has a margin or spacing; a sheet has neither");
    const uint32_t col = local % uint32_t(ts.columns), row = local / uint32_t(ts.columns);
    if (col >= uint32_t(kSheetColumns))
      failAt(layer, cell,
             tile + " is in column " + std::to_string(col) + " of a sheet " + std::to_string(ts.columns) +
                 " tiles wide; the library reads 16 tiles a row");
    if (row >= 16)
      failAt(layer, cell,
             tile + " is in row " + std::to_string(row) +
                 " of its sheet; a sheet holds 16 rows of 16 tiles (256)");
    return uint8_t(row * kSheetColumns + col);
  }

  void convertLayer(const TileLayer& layer, Role role) {
    const LayerSheet layerSheet = layerSheetOf(layer);
    for (size_t i = 0; i < layer.gids.size(); ++i) {
      MapCell& cell = map_.cells[i];
      const uint32_t gid = layer.gids[i];
      if (gid == 0) {
        if (role == Role::kLower) {
          if (!options_.fillLower)
            failAt(layer, i,
                   "no tile; lower tile 0 is a real tile, so every lower cell needs one "
                   "(or give --fill-lower INDEX)");
          cell.lowerTile = *options_.fillLower;
        }
        continue;
      }
      if (gid & kGidFlipBits)
        failAt(layer, i, "the tile is flipped or rotated; the library draws tiles only as they are");
      const Tileset& ts = tilesetOf(layer, i, gid);
      const uint32_t local = gid - ts.firstGid;
      if (role == Role::kLower) cell.lowerTile = sheetIndex(layer, i, ts, local, layerSheet);
      if (role == Role::kUpper) {
        cell.upperTile = sheetIndex(layer, i, ts, local, layerSheet);
        if (cell.upperTile == 0)
          failAt(layer, i,
                 "tile " + std::to_string(local) + " of tileset '" + ts.name +
                     "' is sheet index 0, which means no upper tile; the upper sheet's first tile "
                     "cannot be used");
      }
      const auto marks = ts.marks.find(local);
      if (marks == ts.marks.end()) continue;
      cell.flags |= marks->second.flags;
      if (marks->second.spare) {
        if (spareFrom_[i] && cell.spare != *marks->second.spare)
          failAt(layer, i,
                 "its tile gives the spare byte " + std::to_string(*marks->second.spare) +
                     ", but the tile of layer '" + spareFrom_[i]->name + "' gave " +
                     std::to_string(cell.spare));
        cell.spare = *marks->second.spare;
        spareFrom_[i] = &layer;
      }
    }
  }

  const TiledMap& tiled_;
  const FromTiledOptions& options_;
  const std::string& source_;
  MapFile map_;
  std::vector<const TileLayer*> spareFrom_;  // the layer whose tile set each cell's spare byte
};

}  // namespace

std::vector<bool> chooseLayers(const std::vector<LayerHeader>& layers) {
  rolesOf(layers);
  return std::vector<bool>(layers.size(), true);
}

MapFile convertFromTiled(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source) {
  return Converter(tiled, options, source).run();
}

MapFile convertTiledFile(const std::string& path, const FromTiledOptions& options) {
  return convertFromTiled(readTiledMap(path, chooseLayers), options, path);
}

}  // namespace maptool

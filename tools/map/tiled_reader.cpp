#include "tiled_reader.h"

#include <algorithm>

#include "file_kind.h"
#include "input_file.h"
#include "map_file.h"
#include "tiled_reader_p.h"
#include "tool_error.h"

namespace maptool {

void addTileProperty(TileMarks& marks, const PropertyValue& p, const std::string& where) {
  static const struct {
    const char* name;
    uint8_t bit;
  } kFlagNames[] = {
      {"hit_all", kHitAll}, {"hit_left", kHitLeft}, {"hit_up", kHitUp}, {"priority", kPriority}};
  for (const auto& f : kFlagNames) {
    if (p.name != f.name) continue;
    if (p.type != "bool")
      throw InputError(where + ": property '" + p.name + "' is of type " + p.type + "; it must be a bool");
    if (p.boolValue) marks.flags |= f.bit;
    return;
  }
  if (p.name == "flag_bits" || p.name == "spare") {
    if (p.type != "int")
      throw InputError(where + ": property '" + p.name + "' is of type " + p.type + "; it must be an int");
    if (p.intValue < 0 || p.intValue > 255)
      throw InputError(where + ": property '" + p.name + "' is " + std::to_string(p.intValue) +
                       "; it must be 0 to 255");
    if (p.name == "spare")
      marks.spare = uint8_t(p.intValue);
    else
      marks.flags |= uint8_t(p.intValue);
  }
}

std::string readTextFile(const std::string& path) { return readRegularFile(path); }

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string relativeTo(const std::string& folder, const std::string& path) {
  return !path.empty() && path[0] == '/' ? path : folder + path;
}

void requireJsonOrXml(const std::string& text, const std::string& path, const char* what,
                      const char* formats) {
  if (looksLikeJson(text) || looksLikeXml(text)) return;
  std::string kind = describeFile(text, text.size());
  std::string hint;
  if (kind.empty()) kind = "binary data";
  if (kind == "Lua source") hint = " (Tiled's Lua export is not read back; export the map as JSON or XML)";
  if (kind == "a zentil map file") hint = " (info, check, render and to-tiled read map files)";
  throw InputError(path + ": " + kind + ", not " + what + "; from-tiled reads " + formats + hint);
}

Tileset readExternalTileset(const std::string& mapPath, const std::string& source, uint32_t firstGid) {
  try {
    const std::string path = relativeTo(folderOf(mapPath), source);
    const std::string text = readTextFile(path);
    requireJsonOrXml(text, path, "a Tiled tileset", "tilesets in Tiled's JSON (.tsj) or XML (.tsx) format");
    return looksLikeJson(text) ? readJsonTilesetFile(text, path, firstGid)
                               : readXmlTilesetFile(text, path, firstGid);
  } catch (const InputError& e) {
    throw InputError(mapPath + ": tileset " + source + ": " + e.what());
  }
}

void orderTilesets(TiledMap& map) {
  std::stable_sort(map.tilesets.begin(), map.tilesets.end(),
                   [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
  for (size_t i = 1; i < map.tilesets.size(); ++i)
    if (map.tilesets[i].firstGid == map.tilesets[i - 1].firstGid)
      throw InputError("tilesets '" + map.tilesets[i - 1].name + "' and '" + map.tilesets[i].name +
                       "' share the first id " + std::to_string(map.tilesets[i].firstGid));
}

std::vector<TileLayer> decodeChosenLayers(std::vector<PendingLayer>& pending, const LayerChoice& choose,
                                          const Place& place) {
  std::vector<bool> chosen(pending.size(), true);
  if (choose) {
    std::vector<LayerHeader> headers;
    for (const PendingLayer& p : pending) headers.push_back(p.header);
    try {
      chosen = choose(headers);
    } catch (const InputError& e) {
      place.fail(e.what());
    }
  }
  std::vector<TileLayer> layers;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (i >= chosen.size() || !chosen[i]) continue;
    TileLayer t;
    t.name = pending[i].header.name;
    t.width = pending[i].header.width;
    t.height = pending[i].header.height;
    t.gids = pending[i].decode();
    layers.push_back(std::move(t));
  }
  return layers;
}

TiledMap readTiledMap(const std::string& path, const LayerChoice& choose) {
  const std::string text = readTextFile(path);
  requireJsonOrXml(text, path, "a Tiled map", "maps in Tiled's JSON (.tmj) or XML (.tmx) format");
  return looksLikeJson(text) ? readTiledJson(text, path, choose) : readTiledXml(text, path, choose);
}

}  // namespace maptool

/*
 * Picks the reader for a Tiled map and holds the steps that the JSON and XML readers share.
 * readTiledMap loads the text and chooses the format by content; the chosen reader then comes back
 * here for external tilesets, which are told apart in the same way, so a JSON map may use an XML
 * tileset and the reverse. Tile properties from both formats end in addTileProperty, and both
 * readers finish their tileset list with orderTilesets. Errors travel as InputError and gain
 * context on the way up.
 */
#include "tiled_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "map_file.h"
#include "tiled_reader_p.h"
#include "tool_error.h"

namespace maptool {

// Flags are only ever added: a bool that is false leaves its bit as it was, so hit_all false does
// not undo a bit set through flag_bits. For spare the last value wins.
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
    // The type is checked before the value because intValue stays 0 for other types; a string "5"
    // would otherwise pass as 0.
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

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": " + std::strerror(errno));
  std::ostringstream text;
  // An empty file inserts nothing and simply gives an empty string, which the parsers then refuse.
  text << in.rdbuf();
  if (in.bad()) throw InputError(path + ": cannot read");
  return text.str();
}

// The slash is kept so that a name can be appended directly: "maps/a.tmj" gives "maps/".
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string relativeTo(const std::string& folder, const std::string& path) {
  return !path.empty() && path[0] == '/' ? path : folder + path;
}

bool looksLikeJson(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // A UTF-8 byte order mark may come before either format.
  const size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.find_first_not_of(" \t\r\n", 3) : first;
  // Empty or blank text has no first character and counts as XML, so the XML parser is the one
  // that reports it.
  return at != std::string::npos && (text[at] == '{' || text[at] == '[');
}

Tileset readExternalTileset(const std::string& mapPath, const std::string& source, uint32_t firstGid) {
  // Finding and reading the file happen inside the try, so a missing tileset is reported with the
  // map too. For "maps/m.tmj" and source "t/a.tsj" the file is "maps/t/a.tsj", and the message
  // starts "maps/m.tmj: tileset t/a.tsj: ".
  try {
    const std::string path = relativeTo(folderOf(mapPath), source);
    const std::string text = readTextFile(path);
    return looksLikeJson(text) ? readJsonTilesetFile(text, path, firstGid)
                               : readXmlTilesetFile(text, path, firstGid);
  } catch (const InputError& e) {
    throw InputError(mapPath + ": tileset " + source + ": " + e.what());
  }
}

void orderTilesets(TiledMap& map) {
  std::stable_sort(map.tilesets.begin(), map.tilesets.end(),
                   [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
  // After the sort equal ids stand side by side, so comparing neighbours finds them. Starting at 1
  // also covers an empty list.
  for (size_t i = 1; i < map.tilesets.size(); ++i)
    if (map.tilesets[i].firstGid == map.tilesets[i - 1].firstGid)
      throw InputError("tilesets '" + map.tilesets[i - 1].name + "' and '" + map.tilesets[i].name +
                       "' share the first id " + std::to_string(map.tilesets[i].firstGid));
}

TiledMap readTiledMap(const std::string& path) {
  const std::string text = readTextFile(path);
  return looksLikeJson(text) ? readTiledJson(text, path) : readTiledXml(text, path);
}

}  // namespace maptool

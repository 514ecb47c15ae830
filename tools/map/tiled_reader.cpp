/*
 * Opens a Tiled map, tells JSON from XML by its content and not by its extension, and passes the
 * text to the reader for that format. The rest is what such a reader needs along the way:
 * resolving paths, loading external tilesets, turning tile properties into flag bits, and
 * collecting animation frames. Layers are first gathered as headers with a decode function. For an
 * infinite map settleChunks must then fix their sizes, and decodeChosenLayers decodes only those
 * that are wanted. Errors travel as InputError, and outer steps add the file or place in front.
 */
#include "tiled_reader.h"

#include <algorithm>
#include <climits>

#include "file_kind.h"
#include "input_file.h"
#include "map_file.h"
#include "tiled_reader_p.h"
#include "tool_error.h"

namespace maptool {

namespace {

// Used only to suggest a near miss. It has to list the same names that addTileProperty accepts, or
// a misspelt one gets no hint.
const char* const kTilePropertyNames[] = {"hit_all", "hit_left", "hit_up", "priority", "flag_bits", "spare"};

// The Levenshtein distance between a and b, ignoring case: the fewest
// letters to insert, delete or change to turn one into the other.
size_t editDistance(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  // One row of the distance table is enough: before round i, row[j] is the cost of turning the
  // first i - 1 letters of a into the first j of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // At this point row[j] is still the previous round's value (delete a letter), row[j - 1] is
      // already this round's (insert one), and diagonal is the previous round's row[j - 1] (keep
      // or change). "hit_al" against "hit_all" ends at 1.
      row[j] =
          std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// Names must match exactly, case included. Flags from several properties are combined with OR, so
// a false value clears nothing that another property set, while a second spare replaces the first.
// An unknown name is at most a warning; a known name with the wrong type or range throws.
void addTileProperty(TileMarks& marks, const PropertyValue& p, const std::string& where,
                     std::vector<std::string>& warnings) {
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
    return;
  }
  // A name much longer than the known ones is no near miss of them, and is
  // not measured.
  if (p.name.size() > 16) return;
  // Names the first known name within two edits, not the closest one. As case is ignored in the
  // distance, "Hit_All" is at distance 0 from "hit_all" and gets the hint, though it is still
  // ignored.
  for (const char* known : kTilePropertyNames)
    if (editDistance(p.name, known) <= 2) {
      warnings.push_back(where + ": property '" + p.name +
                         "' is not one the map file knows, and is ignored; " + "did you mean '" + known +
                         "'?");
      return;
    }
}

// Takes exactly six hex digits with or without a leading '#': "#ff8000" gives 0xFF8000. Shorter
// forms and eight digits with alpha are refused by the length test.
uint32_t parseRgb(const std::string& text, const std::string& where) {
  const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
  uint32_t rgb = 0;
  bool ok = text.size() == start + 6;
  for (size_t i = start; ok && i < text.size(); ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    ok = digit >= 0;
    // After a bad digit this shifts in -1, but ok is false by then: the loop stops and the value
    // is never returned.
    rgb = rgb << 4 | uint32_t(digit);
  }
  if (!ok) throw InputError(where + ": the transparent colour '" + text + "' is not a colour like #ff00ff");
  return rgb;
}

// ts.tileCount must be set beforehand, as the frame is checked against it.
void addAnimationFrame(Tileset& ts, uint32_t tile, int64_t frameTile, int64_t duration, const Place& frame) {
  if (frameTile < 0 || frameTile >= ts.tileCount)
    frame.fail("the frame shows tile " + std::to_string(frameTile) + ", which is not in the tileset (" +
               std::to_string(ts.tileCount) + " tiles); a frame is a tile of its own tileset");
  if (duration < 0 || duration > INT32_MAX)
    frame.fail("the frame's duration " + std::to_string(duration) + " ms is not 0 to 2147483647");
  // The entry is created only after both checks and together with its first frame, so no tile has
  // an empty list of frames.
  ts.animations[tile].push_back({uint32_t(frameTile), duration});
}

// Gives all layers of an infinite map one common size, the bounding box of their chunks, and one
// decode function each. It runs before layers are chosen, so even a layer that is later left out
// widens the box. Chunks at x = -16 and x = 0, each 16 wide, give originX = -16 and a width of 32.
void settleChunks(TiledMap& map, std::vector<PendingLayer>& pending, const Place& place) {
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const PendingLayer& p : pending)
    for (const PendingChunk& c : p.chunks) {
      // An empty chunk has a position but no cells; counting it would stretch the box for nothing.
      if (c.width == 0 || c.height == 0) continue;
      left = std::min(left, c.x);
      top = std::min(top, c.y);
      right = std::max(right, c.x + c.width);
      bottom = std::max(bottom, c.y + c.height);
    }
  // left and right start out crossed and remain so only if no chunk has any cells.
  if (left > right) place.fail("the infinite map has no chunks of tiles, so nothing to convert");
  // Corners are 32-bit and sizes below 2^31: the box is below 2^33 a side.
  const uint64_t width = uint64_t(right - left), height = uint64_t(bottom - top);
  // The sides are tested first, which keeps the product in range: (2^31 - 1)^2 * 4 is still just
  // below 2^64.
  if (width > uint64_t(INT32_MAX) || height > uint64_t(INT32_MAX) || width * height * 4 > kMaxCellBytes)
    place.fail("the chunks of the infinite map span " + std::to_string(width) + " x " +
               std::to_string(height) + " cells, more than a map file may hold");
  map.width = int(width);
  map.height = int(height);
  map.originX = left;
  map.originY = top;
  for (PendingLayer& p : pending) {
    p.header.width = map.width;
    p.header.height = map.height;
    uint64_t cells = 0;
    for (const PendingChunk& c : p.chunks) cells += uint64_t(c.width) * uint64_t(c.height);
    // More cells than the box holds means that some must overlap. Overlaps that stay under that
    // number pass, and the later chunk then overwrites the earlier one. The check also keeps the
    // work of decoding in proportion to the box.
    if (cells > width * height)
      (place / ("layer '" + p.header.name + "'"))
          .fail("its chunks hold " + std::to_string(cells) + " cells, more than the " +
                std::to_string(width * height) + " of their bounding box: they overlap");
    // The chunks move into the function, which owns them from here on, and the box is captured by
    // value because the locals are gone when it is called. Cells that no chunk covers stay 0.
    p.decode = [chunks = std::move(p.chunks), width, left, top, cells = width * height] {
      std::vector<uint32_t> gids(cells, 0);
      for (const PendingChunk& c : chunks) {
        if (c.width == 0 || c.height == 0) continue;
        const std::vector<uint32_t> ids = c.decode();
        // Each chunk row is copied to its place in the whole layer. With left = -16, top = 0 and
        // width = 32, the chunk at (0, 16) starts at index 16 * 32 + 16 = 528.
        for (int row = 0; row < c.height; ++row)
          std::copy_n(ids.begin() + ptrdiff_t(row) * c.width, c.width,
                      gids.begin() + ptrdiff_t(uint64_t(c.y - top + row) * width + uint64_t(c.x - left)));
      }
      return gids;
    };
    // A vector that was moved from has no promised content, so it is emptied explicitly.
    p.chunks.clear();
  }
}

std::string readTextFile(const std::string& path) { return readRegularFile(path); }

// Keeps the trailing slash, so that relativeTo can simply join: "maps/a.tmj" gives "maps/", and a
// bare file name gives "".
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
  // These two tests compare with describeFile's exact wording; if that changes, the hints vanish
  // without an error.
  if (kind == "Lua source") hint = " (Tiled's Lua export is not read back; export the map as JSON or XML)";
  if (kind == "a zentil map file") hint = " (info, check, render and to-tiled read map files)";
  throw InputError(path + ": " + kind + ", not " + what + "; from-tiled reads " + formats + hint);
}

Tileset readExternalTileset(const std::string& mapPath, const std::string& source, uint32_t firstGid) {
  try {
    // source is relative to the map's folder, and the resulting path is handed on so that the
    // tileset's images resolve from its own folder.
    const std::string path = relativeTo(folderOf(mapPath), source);
    const std::string text = readTextFile(path);
    requireJsonOrXml(text, path, "a Tiled tileset", "tilesets in Tiled's JSON (.tsj) or XML (.tsx) format");
    return looksLikeJson(text) ? readJsonTilesetFile(text, path, firstGid)
                               : readXmlTilesetFile(text, path, firstGid);
  } catch (const InputError& e) {
    throw InputError(mapPath + ": tileset " + source + ": " + e.what());
  }
}

// After sorting, equal first ids are neighbours, so comparing adjacent pairs finds every clash.
// The stable sort keeps file order among equals, and so in the message.
void orderTilesets(TiledMap& map) {
  std::stable_sort(map.tilesets.begin(), map.tilesets.end(),
                   [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
  for (size_t i = 1; i < map.tilesets.size(); ++i)
    if (map.tilesets[i].firstGid == map.tilesets[i - 1].firstGid)
      throw InputError("tilesets '" + map.tilesets[i - 1].name + "' and '" + map.tilesets[i].name +
                       "' share the first id " + std::to_string(map.tilesets[i].firstGid));
}

// Without a choose function all layers are decoded. Data of a layer that is not chosen is never
// decoded, so errors inside it go unreported.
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
    // An answer shorter than the list of layers counts as no for the rest.
    if (i >= chosen.size() || !chosen[i]) continue;
    TileLayer t;
    t.name = pending[i].header.name;
    t.width = pending[i].header.width;
    t.height = pending[i].header.height;
    t.look = pending[i].header.look;
    t.where = pending[i].header.where;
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

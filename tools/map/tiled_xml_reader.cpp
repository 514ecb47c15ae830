// Tiled's XML map format (.tmx) and tileset format (.tsx).
#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "layer_data.h"
#include "map_file.h"
#include "tiled_reader_p.h"
#include "tool_error.h"

namespace maptool {
namespace {

// Reads one integer attribute and returns it only if its whole text is a number from low to high.
// An absent attribute gives missing, which is not checked against the range; without a missing
// value it is an error. Errors start with place, so callers pass the most exact place they have.
int64_t intAttribute(const pugi::xml_node& node, const char* name, const Place& place, int64_t low,
                     int64_t high, std::optional<int64_t> missing = std::nullopt) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) {
    if (missing) return *missing;
    place.fail(std::string("attribute '") + name + "' is missing");
  }
  const char* text = a.value();
  const char* end = text + std::strlen(text);
  int64_t n = 0;
  // from_chars skips no blanks and takes no plus sign, and it stops at the first character that is
  // not a digit. Comparing ptr with end is therefore what refuses "12px".
  const auto [ptr, ec] = std::from_chars(text, end, n);
  // A number too large for int64_t gets the range message too. Otherwise the range counts only
  // once the whole text was read: with a range of 0 to 255, "300" is out of range, but "300x" is
  // not an integer.
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && ptr == end && (n < low || n > high)))
    place.fail(std::string("attribute '") + name + "' is " + text + "; it must be " + std::to_string(low) +
               " to " + std::to_string(high));
  if (ec != std::errc() || ptr != end || ptr == text)
    place.fail(std::string("attribute '") + name + "' is '" + text + "', not an integer");
  return n;
}

// For sizes and counts: the range of 0 to 2^31 - 1 refuses negative values and makes the narrowing
// to int lossless.
int intAttribute32(const pugi::xml_node& node, const char* name, const Place& place,
                   std::optional<int64_t> missing = std::nullopt) {
  return int(intAttribute(node, name, place, 0, std::numeric_limits<int32_t>::max(), missing));
}

// load_buffer works on its own copy of the text. The nodes taken from the returned document are
// only handles into it, so a caller must keep the document for as long as it uses any of them.
pugi::xml_document parse(const std::string& text, const std::string& path) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
  if (!r)
    throw InputError(path + ": not valid XML: byte " + std::to_string(r.offset) + ": " + r.description());
  return doc;
}

double realAttribute(const pugi::xml_node& node, const char* name, double missing) {
  const pugi::xml_attribute a = node.attribute(name);
  return a ? a.as_double(missing) : missing;
}

// The fallbacks describe a layer that is drawn plainly: visible, opaque, not shifted, moving with
// the camera. Tiled leaves out attributes that have their default value. An empty <properties>
// element does not count as having properties, and a missing tint gives an empty string.
LayerLook lookOf(const pugi::xml_node& layer) {
  LayerLook look;
  look.hasProperties = bool(layer.child("properties").child("property"));
  look.visible = realAttribute(layer, "visible", 1) != 0;
  look.opacity = realAttribute(layer, "opacity", 1);
  look.offsetX = realAttribute(layer, "offsetx", 0);
  look.offsetY = realAttribute(layer, "offsety", 0);
  look.parallaxX = realAttribute(layer, "parallaxx", 1);
  look.parallaxY = realAttribute(layer, "parallaxy", 1);
  look.tint = layer.attribute("tintcolor").value();
  return look;
}

// Hands each <property> of a tile to addTileProperty after checking that its value fits its type.
// A tile without <properties> goes through no loop step, since a missing pugixml child is an empty
// node.
void readTileProperties(const pugi::xml_node& tile, TileMarks& marks, const Place& place,
                        std::vector<std::string>& warnings) {
  for (const pugi::xml_node p : tile.child("properties").children("property")) {
    PropertyValue v;
    v.name = p.attribute("name").value();
    const Place here = place / ("property '" + v.name + "'");
    v.type = p.attribute("type") ? p.attribute("type").value() : "string";
    // Tiled puts a string of several lines in the element's text instead of the value attribute,
    // so that text is the fallback.
    const std::string value = p.attribute("value") ? p.attribute("value").value() : p.child_value();
    if (v.type == "bool") {
      if (value != "true" && value != "false") here.fail("a bool property needs a value of true or false");
      v.boolValue = value == "true";
    } else if (v.type == "int") {
      // This reads the attribute itself, not the fallback text above, so an int property without a
      // value attribute is refused.
      v.intValue = intAttribute(p, "value", here, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max());
    }
    addTileProperty(marks, v, place.str(), warnings);
  }
}

// folder: the folder that the tileset's image path is relative to.
Tileset readTilesetBody(const pugi::xml_node& t, uint32_t firstGid, const Place& place,
                        const std::string& folder) {
  Tileset ts;
  ts.firstGid = firstGid;
  ts.name = t.attribute("name").value();
  const Place here = place / ("tileset '" + ts.name + "'");
  ts.tileCount = intAttribute32(t, "tilecount", here);
  ts.tileWidth = intAttribute32(t, "tilewidth", here);
  ts.tileHeight = intAttribute32(t, "tileheight", here);
  ts.columns = intAttribute32(t, "columns", here, 0);
  ts.margin = intAttribute32(t, "margin", here, 0);
  ts.spacing = intAttribute32(t, "spacing", here, 0);
  // An <image> directly under <tileset> means one sheet for all tiles. In a collection of images
  // each <tile> has its own, and this stays false.
  ts.singleImage = bool(t.child("image"));
  if (ts.singleImage) {
    const pugi::xml_node image = t.child("image");
    // The path counts from the folder of the file that holds this element: the map's for an
    // embedded tileset, the .tsx file's for an external one.
    ts.image = relativeTo(folder, image.attribute("source").value());
    if (const pugi::xml_attribute trans = image.attribute("trans"))
      ts.transparent = parseRgb(trans.value(), here.str() + ": image");
  }
  for (const pugi::xml_node tile : t.children("tile")) {
    // Ids are local to the tileset and count from 0, so a tilecount of 256 allows 0 to 255.
    const int64_t id = intAttribute(tile, "id", here / "tile", 0, ts.tileCount ? ts.tileCount - 1 : 0);
    const Place tilePlace = here / ("tile " + std::to_string(id));
    readTileProperties(tile, ts.marks[uint32_t(id)], tilePlace, ts.warnings);
    if (const pugi::xml_node animation = tile.child("animation")) {
      size_t n = 0;
      for (const pugi::xml_node frame : animation.children("frame")) {
        const Place framePlace = tilePlace / ("animation frame " + std::to_string(++n));
        // The full int64_t range is let through here because addAnimationFrame checks both numbers
        // against their real limits. Frames are numbered from 1 in messages.
        addAnimationFrame(ts, uint32_t(id), intAttribute(frame, "tileid", framePlace, INT64_MIN, INT64_MAX),
                          intAttribute(frame, "duration", framePlace, INT64_MIN, INT64_MAX), framePlace);
      }
    }
  }
  return ts;
}

// The ids that data (a <data> element, or a <chunk> of one) holds, in the
// encoding and compression of the <data> element.
std::vector<uint32_t> readIds(const pugi::xml_node& data, const pugi::xml_node& format, uint64_t count,
                              const Place& place) {
  // A <chunk> carries no encoding of its own, which is why format is passed apart from data. For a
  // finite layer both are the same element.
  const std::string encoding = format.attribute("encoding").value();
  const std::string compression = format.attribute("compression").value();
  // The decoders' messages do not pass through place, so they are caught and thrown again with the
  // layer or chunk in front.
  try {
    if (encoding == "csv") return parseCsvIds(data.child_value(), count);
    if (encoding == "base64") return decodeBase64Ids(data.child_value(), compression, count);
  } catch (const InputError& e) {
    place.fail(e.what());
  }
  if (!encoding.empty()) place.fail("encoding '" + encoding + "' is unknown (csv, base64 or none)");
  // Without an encoding every cell is a <tile> element, gid 0 when left out.
  std::vector<uint32_t> gids;
  for (const pugi::xml_node tile : data.children("tile")) {
    // Checked before the tile is added, so the list never grows past count, however many elements
    // the file has.
    if (gids.size() == count)
      place.fail("<data> holds more than the " + std::to_string(count) + " tiles of the layer");
    // The whole 32-bit range is valid, because Tiled keeps its flip flags in the top bits of a
    // gid.
    gids.push_back(uint32_t(
        intAttribute(tile, "gid", place / ("tile " + std::to_string(gids.size())), 0, UINT32_MAX, 0)));
  }
  // Too many tiles were refused in the loop, so only too few can get here.
  if (gids.size() != count)
    place.fail("<data> holds " + std::to_string(gids.size()) + " tiles, the layer needs " +
               std::to_string(count));
  return gids;
}

// Runs when the layer's decode is called, not while the headers are read, so a layer that is not
// chosen is not checked for its <data>.
std::vector<uint32_t> readLayerData(const pugi::xml_node& layer, uint64_t count, const Place& place) {
  const pugi::xml_node data = layer.child("data");
  if (!data) place.fail("<data> is missing");
  if (data.child("chunk")) place.fail("chunks belong to infinite maps, and this map is not infinite");
  return readIds(data, data, count, place);
}

// The chunks of an infinite map's layer, read to their sizes only.
std::vector<PendingChunk> readChunks(const pugi::xml_node& layer, const Place& place) {
  const pugi::xml_node data = layer.child("data");
  if (!data) place.fail("<data> is missing");
  std::vector<PendingChunk> chunks;
  for (const pugi::xml_node chunk : data.children("chunk")) {
    const Place here = place / ("chunk " + std::to_string(chunks.size()));
    PendingChunk c;
    // Chunk positions may be negative, since an infinite map grows in every direction from its
    // origin.
    c.x = intAttribute(chunk, "x", here, INT32_MIN, INT32_MAX);
    c.y = intAttribute(chunk, "y", here, INT32_MIN, INT32_MAX);
    c.width = intAttribute32(chunk, "width", here);
    c.height = intAttribute32(chunk, "height", here);
    // Widened before multiplying: two sizes of up to 2^31 - 1 overflow an int but fit in 64 bits.
    const uint64_t count = uint64_t(c.width) * uint64_t(c.height);
    // The node handles are captured by value but do not keep the document alive, so decode must
    // run before the document goes.
    c.decode = [chunk, data, count, here] { return readIds(chunk, data, count, here); };
    chunks.push_back(std::move(c));
  }
  return chunks;
}

// Walks the layers in document order and appends one entry to out for each tile layer, going into
// groups by recursion. outer is the combined look of the enclosing groups, so a layer's header
// ends up with the look that all its groups give it.
void readLayers(const pugi::xml_node& parent, TiledMap& map, std::vector<PendingLayer>& out,
                const Place& place, int depth, const LayerLook& outer) {
  // The map itself is depth 0, so 64 nested groups pass and the 65th is refused. This bounds the
  // recursion on the stack.
  if (depth > kMaxGroupDepth) place.fail("groups nested deeper than " + std::to_string(kMaxGroupDepth));
  for (const pugi::xml_node node : parent.children()) {
    const std::string kind = node.name();
    const std::string name = node.attribute("name").value();
    const Place here = place / ("layer '" + name + "'");
    if (kind == "group") {
      readLayers(node, map, out, here, depth + 1, outer.inside(lookOf(node)));
    } else if (kind == "layer") {
      LayerHeader t;
      t.name = name;
      t.look = outer.inside(lookOf(node));
      t.where = here.str();
      if (map.infinite) {
        // Width and height are not read here: settleChunks takes the size from the chunks and
        // fills in the empty decode.
        out.push_back({t, nullptr, readChunks(node, here)});
        continue;
      }
      t.width = intAttribute32(node, "width", here);
      t.height = intAttribute32(node, "height", here);
      // Besides keeping the layers aligned, this carries the map's cell limit over to each layer,
      // so count below cannot exceed it.
      if (t.width != map.width || t.height != map.height)
        here.fail("its size " + std::to_string(t.width) + " x " + std::to_string(t.height) +
                  " is not the map's " + std::to_string(map.width) + " x " + std::to_string(map.height));
      const uint64_t count = uint64_t(t.width) * uint64_t(t.height);
      out.push_back({t, [node, count, here] { return readLayerData(node, count, here); }, {}});
    }
    // Object groups and image layers hold nothing for the map file.
  }
}

}  // namespace

// The first id comes from the map, because a tileset file does not know where a map places it.
Tileset readXmlTilesetFile(const std::string& text, const std::string& path, uint32_t firstGid) {
  const pugi::xml_document doc = parse(text, path);
  const pugi::xml_node t = doc.child("tileset");
  if (!t) throw InputError(path + ": no <tileset> element");
  return readTilesetBody(t, firstGid, Place(path), folderOf(path));
}

// The order matters: the map's size is needed to check the layers, and settleChunks must make the
// decode functions before decodeChosenLayers uses them. doc has to live until then, as those
// functions read from its nodes.
TiledMap readTiledXml(const std::string& text, const std::string& path, const LayerChoice& choose) {
  const pugi::xml_document doc = parse(text, path);
  const Place place(path);
  const pugi::xml_node root = doc.child("map");
  if (!root) place.fail("no <map> element");
  TiledMap map;
  map.orientation = root.attribute("orientation").value();
  map.infinite = intAttribute(root, "infinite", place, 0, 1, 0) == 1;
  map.width = intAttribute32(root, "width", place);
  map.height = intAttribute32(root, "height", place);
  map.tileWidth = intAttribute32(root, "tilewidth", place);
  map.tileHeight = intAttribute32(root, "tileheight", place);
  // An infinite map's size is its chunks'; a finite one's is checked here.
  if (!map.infinite && uint64_t(map.width) * uint64_t(map.height) * 4 > kMaxCellBytes)
    place.fail(std::to_string(map.width) + " x " + std::to_string(map.height) +
               " cells are more than a map file may hold");

  for (const pugi::xml_node t : root.children("tileset")) {
    // Gid 0 means an empty cell, so the first id starts at 1, and it must stay below the flip bits
    // to be told apart from them.
    const uint32_t firstGid = uint32_t(intAttribute(t, "firstgid", place / "tileset", 1, kGidFlipBits - 1));
    if (const pugi::xml_attribute source = t.attribute("source"))
      map.tilesets.push_back(readExternalTileset(path, source.value(), firstGid));
    else
      map.tilesets.push_back(readTilesetBody(t, firstGid, place, folderOf(path)));
  }
  // orderTilesets is given no place, so its message gets the map's path here.
  try {
    orderTilesets(map);
  } catch (const InputError& e) {
    place.fail(e.what());
  }
  // Every layer's name and size first; then the data of the chosen ones.
  std::vector<PendingLayer> pending;
  readLayers(root, map, pending, place, 0, LayerLook{});
  if (map.infinite) settleChunks(map, pending, place);
  map.layers = decodeChosenLayers(pending, choose, place);
  return map;
}

}  // namespace maptool

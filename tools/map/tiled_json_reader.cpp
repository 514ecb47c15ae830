// Tiled's JSON map format (.tmj) and tileset format (.tsj).
#include <limits>
#include <nlohmann/json.hpp>

#include "layer_data.h"
#include "map_file.h"
#include "tiled_reader_p.h"
#include "tool_error.h"

namespace maptool {
namespace {

using nlohmann::json;

// Returns nullptr only for an absent key. A key whose value is JSON null counts as present, so the
// typed readers below refuse it instead of using their default.
const json* field(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Reads a whole number from low to high, both included. The default in missing is returned as it
// is, without the range check, and without one the key is required. place.fail must not return: v
// is dereferenced right after it.
int64_t intField(const json& object, const char* key, const Place& place, int64_t low, int64_t high,
                 std::optional<int64_t> missing = std::nullopt) {
  const json* v = field(object, key);
  if (!v) {
    if (missing) return *missing;
    place.fail(std::string("'") + key + "' is missing");
  }
  // A number written with a fraction, such as 2.0, is a float to the parser and is refused too.
  if (!v->is_number_integer()) place.fail(std::string("'") + key + "' must be an integer");
  // Unsigned values above the signed range are out of every range here.
  if (v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
    place.fail(std::string("'") + key + "' is out of range");
  // Only correct after the unsigned check above: a value beyond the signed range would wrap to a
  // negative one here.
  const int64_t n = v->get<int64_t>();
  if (n < low || n > high)
    place.fail(std::string("'") + key + "' is " + std::to_string(n) + "; it must be " + std::to_string(low) +
               " to " + std::to_string(high));
  return n;
}

std::string stringField(const json& object, const char* key, const Place& place,
                        std::optional<std::string> missing = std::nullopt) {
  const json* v = field(object, key);
  if (!v) {
    if (missing) return *missing;
    place.fail(std::string("'") + key + "' is missing");
  }
  if (!v->is_string()) place.fail(std::string("'") + key + "' must be a string");
  return v->get<std::string>();
}

bool boolField(const json& object, const char* key, const Place& place, bool missing) {
  const json* v = field(object, key);
  if (!v) return missing;
  if (!v->is_boolean()) place.fail(std::string("'") + key + "' must be true or false");
  return v->get<bool>();
}

// An absent key reads as an empty array, so callers can loop without a test. The result is a
// reference, either into object or to the static kEmpty. The layer and chunk readers rely on that,
// since they keep references to the elements for later decoding.
const json& arrayField(const json& object, const char* key, const Place& place) {
  static const json kEmpty = json::array();
  const json* v = field(object, key);
  if (!v) return kEmpty;
  if (!v->is_array()) place.fail(std::string("'") + key + "' must be an array");
  return *v;
}

void requireObject(const json& v, const Place& place) {
  if (!v.is_object()) place.fail("must be an object");
}

// parse_error derives from json::exception, so it has to be caught first to report its byte
// position.
json parse(const std::string& text, const std::string& path) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw InputError(path + ": not valid JSON: byte " + std::to_string(e.byte) + ": " + e.what());
  } catch (const json::exception& e) {
    // A number too large for any type is reported as out of range.
    throw InputError(path + ": not valid JSON: " + e.what());
  }
}

// More lenient than intField: a value that is not a number gives the default instead of an error.
double realField(const json& object, const char* key, double missing) {
  const json* v = field(object, key);
  return v && v->is_number() ? v->get<double>() : missing;
}

// Does not fail on odd values: one of the wrong type counts as the default, so a 'visible' that is
// not a boolean means visible. The result covers this layer alone; the caller folds in the groups
// around it with LayerLook::inside.
LayerLook lookOf(const json& layer) {
  LayerLook look;
  const json* properties = field(layer, "properties");
  look.hasProperties = properties && !properties->empty();
  const json* visible = field(layer, "visible");
  look.visible = !visible || !visible->is_boolean() || visible->get<bool>();
  look.opacity = realField(layer, "opacity", 1);
  look.offsetX = realField(layer, "offsetx", 0);
  look.offsetY = realField(layer, "offsety", 0);
  look.parallaxX = realField(layer, "parallaxx", 1);
  look.parallaxY = realField(layer, "parallaxy", 1);
  if (const json* tint = field(layer, "tintcolor"); tint && tint->is_string())
    look.tint = tint->get<std::string>();
  return look;
}

// Tiled 1.2 and later write properties as [{"name", "type", "value"}].
void readTileProperties(const json& tile, TileMarks& marks, const Place& place,
                        std::vector<std::string>& warnings) {
  for (const json& p : arrayField(tile, "properties", place)) {
    requireObject(p, place / "property");
    PropertyValue v;
    v.name = stringField(p, "name", place / "property");
    const Place here = place / ("property '" + v.name + "'");
    // A property without a 'type' is taken as a string.
    v.type = stringField(p, "type", here, "string");
    const json* value = field(p, "value");
    if (v.type == "bool") {
      if (!value || !value->is_boolean()) here.fail("a bool property needs a value of true or false");
      v.boolValue = value->get<bool>();
    } else if (v.type == "int") {
      // The range here is only that of a 32-bit integer; addTileProperty applies the tighter 0 to
      // 255 to the names that need it.
      v.intValue = intField(p, "value", here, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
    }
    // For types other than bool and int, v keeps its default value. That does no harm, as
    // addTileProperty refuses such a type for a name it knows and reads no value for the others.
    addTileProperty(marks, v, place.str(), warnings);
  }
}

// folder: the folder that the tileset's image path is relative to.
Tileset readTilesetBody(const json& t, uint32_t firstGid, const Place& place, const std::string& folder) {
  // Serves both embedded tilesets and the root of an external tileset file, which is why it checks
  // for an object itself. Tile count and sizes are read before the 'tiles' array because the id
  // and frame checks need tileCount.
  requireObject(t, place);
  Tileset ts;
  ts.firstGid = firstGid;
  ts.name = stringField(t, "name", place, "");
  const Place here = place / ("tileset '" + ts.name + "'");
  ts.tileCount = intField(t, "tilecount", here, 0, std::numeric_limits<int32_t>::max());
  ts.tileWidth = int(intField(t, "tilewidth", here, 0, std::numeric_limits<int32_t>::max()));
  ts.tileHeight = int(intField(t, "tileheight", here, 0, std::numeric_limits<int32_t>::max()));
  ts.columns = int(intField(t, "columns", here, 0, std::numeric_limits<int32_t>::max(), 0));
  ts.margin = int(intField(t, "margin", here, 0, std::numeric_limits<int32_t>::max(), 0));
  ts.spacing = int(intField(t, "spacing", here, 0, std::numeric_limits<int32_t>::max(), 0));
  // The presence of 'image' alone tells a single sheet from a collection of images; once present,
  // it must be a string.
  ts.singleImage = field(t, "image") != nullptr;
  if (ts.singleImage) ts.image = relativeTo(folder, stringField(t, "image", here));
  if (field(t, "transparentcolor"))
    ts.transparent = parseRgb(stringField(t, "transparentcolor", here), here.str() + ": image");
  for (const json& tile : arrayField(t, "tiles", here)) {
    requireObject(tile, here / "tile");
    // Ids run to one below the tile count: a tilecount of 4 allows 0 to 3. For a count of 0 the
    // upper bound is held at 0 rather than -1.
    const int64_t id = intField(tile, "id", here / "tile", 0, ts.tileCount ? ts.tileCount - 1 : 0);
    const Place tilePlace = here / ("tile " + std::to_string(id));
    // The index creates an entry in marks for each tile listed, even one without properties. If an
    // id is listed twice, both add to the same entry.
    readTileProperties(tile, ts.marks[uint32_t(id)], tilePlace, ts.warnings);
    if (field(tile, "animation")) {
      size_t n = 0;
      // Frames are counted from 1 in messages. An empty array adds no frame, so no empty entry
      // appears in ts.animations.
      for (const json& frame : arrayField(tile, "animation", tilePlace)) {
        const Place framePlace = tilePlace / ("animation frame " + std::to_string(++n));
        requireObject(frame, framePlace);
        // The full 64-bit range is let through so that addAnimationFrame can refuse bad values
        // with its own, more telling messages.
        addAnimationFrame(ts, uint32_t(id), intField(frame, "tileid", framePlace, INT64_MIN, INT64_MAX),
                          intField(frame, "duration", framePlace, INT64_MIN, INT64_MAX), framePlace);
      }
    }
  }
  return ts;
}

// The ids of holder's 'data' (a layer's, or a chunk's of it), in the
// layer's encoding and compression.
std::vector<uint32_t> readIds(const json& holder, const json& layer, uint64_t count, const Place& place) {
  // Encoding and compression come from layer even when holder is a chunk, because chunks carry
  // only their data. Without 'encoding' the data is a plain array of ids.
  const std::string encoding = stringField(layer, "encoding", place, "csv");
  const json* data = field(holder, "data");
  if (!data) place.fail("'data' is missing");
  if (encoding == "csv") {
    if (!data->is_array()) place.fail("'data' must be an array of tile ids");
    // Checked before the reserve below, so the memory taken follows the ids really in the file,
    // not a size that the layer merely claims.
    if (data->size() != count)
      place.fail("'data' holds " + std::to_string(data->size()) + " ids, the layer needs " +
                 std::to_string(count));
    std::vector<uint32_t> gids;
    gids.reserve(count);
    for (const json& g : *data) {
      // The parser stores whole numbers from 0 up as unsigned, so this one test refuses negative
      // numbers, fractions and strings alike. gids.size() is the index of the item at hand,
      // counted from 0.
      if (!g.is_number_unsigned() || g.get<uint64_t>() > UINT32_MAX)
        place.fail("'data' item " + std::to_string(gids.size()) + " is not a tile id (0 to 4294967295)");
      gids.push_back(g.get<uint32_t>());
    }
    return gids;
  }
  if (encoding != "base64") place.fail("encoding '" + encoding + "' is unknown (csv or base64)");
  if (!data->is_string()) place.fail("base64 'data' must be a string");
  const std::string compression = stringField(layer, "compression", place, "");
  try {
    // count goes along as the number of ids expected. An InputError from the decoder is caught to
    // put the layer or chunk in front of its message.
    return decodeBase64Ids(data->get_ref<const std::string&>(), compression, count);
  } catch (const InputError& e) {
    place.fail(e.what());
  }
}

std::vector<uint32_t> readLayerData(const json& layer, uint64_t count, const Place& place) {
  if (field(layer, "chunks")) place.fail("chunks belong to infinite maps, and this map is not infinite");
  return readIds(layer, layer, count, place);
}

// The chunks of an infinite map's layer, read to their sizes only.
std::vector<PendingChunk> readChunks(const json& layer, const Place& place) {
  // Checks position and size only; the ids stay undecoded until c.decode is called, so a layer
  // that is not chosen costs no decoding.
  std::vector<PendingChunk> chunks;
  for (const json& chunk : arrayField(layer, "chunks", place)) {
    const Place here = place / ("chunk " + std::to_string(chunks.size()));
    requireObject(chunk, here);
    PendingChunk c;
    c.x =
        intField(chunk, "x", here, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    c.y =
        intField(chunk, "y", here, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    c.width = int(intField(chunk, "width", here, 0, std::numeric_limits<int32_t>::max()));
    c.height = int(intField(chunk, "height", here, 0, std::numeric_limits<int32_t>::max()));
    // Widened before multiplying: two sizes near 2^31 give a product near 2^62, too large for an
    // int.
    const uint64_t count = uint64_t(c.width) * uint64_t(c.height);
    // chunk and layer are captured by reference and point into the parsed document, which must
    // outlive each call of decode. count and here are locals and are copied.
    c.decode = [&chunk, &layer, count, here] { return readIds(chunk, layer, count, here); };
    chunks.push_back(std::move(c));
  }
  return chunks;
}

// Walks the layers in file order and appends each tile layer to out, going into groups where they
// stand, so out is flat and keeps the map's order. outer is the combined look of the groups around
// these layers. map.infinite, width and height must be set before the call.
void readLayers(const json& layers, TiledMap& map, std::vector<PendingLayer>& out, const Place& place,
                int depth, const LayerLook& outer) {
  // Bounds the recursion, so a file with very deep groups ends in an error message instead of
  // using up the stack.
  if (depth > kMaxGroupDepth) place.fail("groups nested deeper than " + std::to_string(kMaxGroupDepth));
  for (const json& layer : layers) {
    requireObject(layer, place / "layer");
    const std::string name = stringField(layer, "name", place / "layer", "");
    const Place here = place / ("layer '" + name + "'");
    const std::string type = stringField(layer, "type", here);
    if (type == "group") {
      readLayers(arrayField(layer, "layers", here), map, out, here, depth + 1, outer.inside(lookOf(layer)));
    } else if (type == "tilelayer") {
      LayerHeader t;
      t.name = name;
      t.look = outer.inside(lookOf(layer));
      t.where = here.str();
      if (map.infinite) {
        // Size and decode function stay unset here; settleChunks fills in both once the chunks of
        // all the layers are known.
        out.push_back({t, nullptr, readChunks(layer, here)});
        continue;
      }
      t.width = int(intField(layer, "width", here, 0, std::numeric_limits<int32_t>::max()));
      t.height = int(intField(layer, "height", here, 0, std::numeric_limits<int32_t>::max()));
      // Cells are later addressed by the map's size, so a layer of another size is refused, not
      // cropped or padded.
      if (t.width != map.width || t.height != map.height)
        here.fail("its size " + std::to_string(t.width) + " x " + std::to_string(t.height) +
                  " is not the map's " + std::to_string(map.width) + " x " + std::to_string(map.height));
      const uint64_t count = uint64_t(t.width) * uint64_t(t.height);
      // Captures layer by reference, as the chunks do, so the parsed document has to stay alive
      // until decoding is over.
      out.push_back({t, [&layer, count, here] { return readLayerData(layer, count, here); }, {}});
    } else if (type != "objectgroup" && type != "imagelayer") {
      here.fail("layer type '" + type + "' is unknown");
    }
  }
}

}  // namespace

// Image paths in an external tileset are relative to the tileset's own folder, not the map's,
// hence folderOf(path). The first id comes from the map, because it depends on where the map uses
// the tileset.
Tileset readJsonTilesetFile(const std::string& text, const std::string& path, uint32_t firstGid) {
  return readTilesetBody(parse(text, path), firstGid, Place(path), folderOf(path));
}

TiledMap readTiledJson(const std::string& text, const std::string& path, const LayerChoice& choose) {
  // Must live to the end of this function: the pending layers hold references into it, and
  // decodeChosenLayers reads through them.
  const json root = parse(text, path);
  const Place place(path);
  requireObject(root, place);
  TiledMap map;
  map.orientation = stringField(root, "orientation", place);
  map.infinite = boolField(root, "infinite", place, false);
  map.width = int(intField(root, "width", place, 0, std::numeric_limits<int32_t>::max()));
  map.height = int(intField(root, "height", place, 0, std::numeric_limits<int32_t>::max()));
  map.tileWidth = int(intField(root, "tilewidth", place, 0, std::numeric_limits<int32_t>::max()));
  map.tileHeight = int(intField(root, "tileheight", place, 0, std::numeric_limits<int32_t>::max()));
  // What cannot be converted is refused before any layer is decoded.
  // An infinite map's size is its chunks'; a finite one's is checked here.
  if (!map.infinite && uint64_t(map.width) * uint64_t(map.height) * 4 > kMaxCellBytes)
    place.fail(std::to_string(map.width) + " x " + std::to_string(map.height) +
               " cells are more than a map file may hold");

  for (const json& t : arrayField(root, "tilesets", place)) {
    requireObject(t, place / "tileset");
    const uint32_t firstGid = uint32_t(intField(t, "firstgid", place / "tileset", 1, kGidFlipBits - 1));
    if (const json* source = field(t, "source")) {
      if (!source->is_string()) (place / "tileset").fail("'source' must be a string");
      // A tileset with 'source' lives in a file of its own, which may be JSON or XML whatever the
      // map's format is.
      map.tilesets.push_back(readExternalTileset(path, source->get<std::string>(), firstGid));
    } else {
      map.tilesets.push_back(readTilesetBody(t, firstGid, place, folderOf(path)));
    }
  }
  try {
    // Its message names only the tilesets, so the map's path is added in the catch.
    orderTilesets(map);
  } catch (const InputError& e) {
    place.fail(e.what());
  }
  // Every layer's name and size first; then the data of the chosen ones.
  std::vector<PendingLayer> pending;
  // A default LayerLook is neutral (visible, opacity 1, offsets 0, parallax 1), so folding it in
  // leaves top-level layers as they are.
  readLayers(arrayField(root, "layers", place), map, pending, place, 0, LayerLook{});
  // Has to come before decodeChosenLayers, because until then the layers of an infinite map have
  // neither a size nor a decode function.
  if (map.infinite) settleChunks(map, pending, place);
  map.layers = decodeChosenLayers(pending, choose, place);
  return map;
}

}  // namespace maptool

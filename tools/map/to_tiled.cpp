/*
 * Writes a map as a Tiled JSON map with one PNG for each tileset. The lower tile, upper tile,
 * flags and spare byte of each cell become separate tile layers; flags and spare values are turned
 * into tiles whose properties spell out the byte. The tilesets take consecutive ranges of global
 * ids, so their sizes must be settled before any cell is converted. The document is first built
 * with placeholder strings for the layer data, which are replaced in the dumped text just before
 * it is written.
 */
#include "to_tiled.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "flag_tiles.h"
#include "rgba_png.h"
#include "tool_error.h"

namespace maptool {
namespace {

using Json = nlohmann::ordered_json;

// With 16 tiles to a row, 16 rows hold 256 tiles, indexes 0 to 255.
constexpr int kMaxSheetRows = 16;

// A sheet image 16 tiles wide and rows tiles tall holding the surface's top
// left part; whatever the surface does not cover stays transparent.
RgbaImage sheetImage(HBITMAP surface, int rows, bool opaque) {
  RgbaImage img(kSheetColumns * kTileSize, rows * kTileSize);
  const auto* bgra = static_cast<const uint8_t*>(pxlGetBits(surface));
  const int sw = pxlGetWidth(surface), sh = pxlGetHeight(surface);
  // The copy below relies on four bytes per pixel, so a surface of another depth, or one without
  // pixels, gives a fully transparent image.
  if (!bgra || pxlGetBPP(surface) != 32) return img;
  // Only the area that both the surface and the image have is copied.
  const int w = std::min(sw, img.width), h = std::min(sh, img.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = bgra + (size_t(y) * size_t(sw) + size_t(x)) * 4;
      uint8_t* d = img.at(x, y);
      // The surface stores blue first and the PNG image red first, so the two are swapped. For an
      // opaque sheet the surface's alpha byte is ignored.
      d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = opaque ? 255 : s[3];
    }
  return img;
}

// Enough rows for the sheet and for every index the map uses, at most 16.
int sheetRows(HBITMAP surface, int highestIndex) {
  // Rounds up, so a last row that is only partly there still counts. For the index, 17 / 16 + 1
  // gives 2 rows.
  const int fromSheet = (pxlGetHeight(surface) + kTileSize - 1) / kTileSize;
  return std::clamp(std::max(fromSheet, highestIndex / kSheetColumns + 1), 1, kMaxSheetRows);
}

// Only flags that are set get a property, so the value is always true.
Json boolProperty(const char* name) { return Json{{"name", name}, {"type", "bool"}, {"value", true}}; }
Json intProperty(const char* name, int value) {
  return Json{{"name", name}, {"type", "int"}, {"value", value}};
}

// Builds a tileset entry for one sheet image. ordered_json keeps the keys in the order given here,
// which keeps the output stable from run to run.
Json tileset(const char* name, uint32_t firstGid, const std::string& image, const RgbaImage& img,
             int tileCount, Json tiles) {
  Json t{{"columns", kSheetColumns},
         {"firstgid", firstGid},
         {"image", image},
         {"imageheight", img.height},
         {"imagewidth", img.width},
         {"margin", 0},
         {"name", name},
         {"spacing", 0},
         {"tilecount", tileCount},
         {"tileheight", kTileSize},
         {"tilewidth", kTileSize}};
  // The key is left out when no tile has an animation or properties.
  if (!tiles.empty()) t["tiles"] = std::move(tiles);
  return t;
}

// The layers' ids are written one map row to a line, as Tiled does, so that
// an edit shows in a diff as the rows it changed. Each layer's data stands
// in the document as a placeholder until then.
std::string dataPlaceholder(int id) {
  // Layer 2 gives "@layer-data-2@". It has no character that JSON escapes, so the dumped text
  // holds it unchanged and can be searched for it.
  std::string s = "@layer-data-";
  s += std::to_string(id);
  s += '@';
  return s;
}

// With width 2 the ids 1 2 3 4 become "[", a line "1, 2,", a line "3, 4" and a line "]". The
// indents fit the depth of a layer's keys under dump(1). Without ids the loop, and with it the
// division by width, is skipped and the result is "[]".
std::string rowsText(const std::vector<uint32_t>& gids, int width) {
  std::string text = "[";
  for (size_t i = 0; i < gids.size(); ++i) {
    if (i % size_t(width) == 0) text += "\n    ";
    text += std::to_string(gids[i]);
    if (i + 1 < gids.size()) text += i % size_t(width) + 1 == size_t(width) ? "," : ", ";
  }
  return text + (gids.empty() ? "]" : "\n   ]");
}

// id also picks the placeholder, so it must match the layer's position in layerData in
// writeTiledMap.
Json tileLayer(int id, const char* name, const MapFile& map, double opacity, bool visible) {
  return Json{{"data", dataPlaceholder(id)},
              {"height", map.height},
              {"id", id},
              {"name", name},
              {"opacity", opacity},
              {"type", "tilelayer"},
              {"visible", visible},
              {"width", map.width},
              {"x", 0},
              {"y", 0}};
}

// The 15 combinations of the named flags first, so that they are there to
// paint with, then every other flags byte the map uses.
std::vector<uint8_t> flagPalette(const MapFile& map) {
  std::vector<uint8_t> values;
  // Each bit of combo stands for one flag: combo 5 is kHitAll with kHitUp. Starting at 1 leaves
  // out the byte without flags, which is written as an empty cell.
  for (int combo = 1; combo < 16; ++combo)
    values.push_back(uint8_t((combo & 1 ? kHitAll : 0) | (combo & 2 ? kHitLeft : 0) |
                             (combo & 4 ? kHitUp : 0) | (combo & 8 ? kPriority : 0)));
  bool used[256] = {};
  for (const MapCell& c : map.cells) used[c.flags] = true;
  // Only values with a bit outside the named flags are added; the others are in the list already,
  // so no value appears twice.
  for (int v = 1; v < 256; ++v)
    if (used[v] && (v & ~kNamedFlags)) values.push_back(uint8_t(v));
  return values;
}

// Cuts the extension only if the dot is in the file name: "out/map.tmj" gives "out/map", while
// "out.d/map" stays whole.
std::string stemOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

// The images are written beside the map, so the map refers to them by bare file name.
std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A tileset's tiles that are animated, as Tiled lists them.
Json animatedTiles(const std::vector<AnimationLine>& animations, int layer) {
  // Tile and frame ids stay local to the tileset here, as Tiled expects, unlike the global ids in
  // the layer data. layer is 0 for the lower sheet and 1 for the upper.
  Json tiles = Json::array();
  for (const AnimationLine& a : animations) {
    if (a.layer != layer) continue;
    Json frames = Json::array();
    for (const AnimationLine::Frame& f : a.frames)
      frames.push_back(Json{{"duration", f.milliseconds}, {"tileid", f.tile}});
    tiles.push_back(Json{{"animation", std::move(frames)}, {"id", a.tile}});
  }
  return tiles;
}

}  // namespace

// Sizes the sheets, lays out the id ranges, converts the cells, builds the document and then
// writes the images and the map. Throws InputError when the map file cannot be opened or written.
void writeTiledMap(const MapFile& map, HBITMAP lowerSheet, HBITMAP upperSheet, const std::string& outPath,
                   const std::vector<AnimationLine>& animations) {
  int highestLower = 0, highestUpper = 0;
  for (const MapCell& c : map.cells) {
    highestLower = std::max<int>(highestLower, c.lowerTile);
    highestUpper = std::max<int>(highestUpper, c.upperTile);
  }
  // The tilesets hold every tile an animation shows.
  for (const AnimationLine& a : animations) {
    int& highest = a.layer ? highestUpper : highestLower;
    highest = std::max<int>(highest, a.tile);
    for (const AnimationLine::Frame& f : a.frames) highest = std::max<int>(highest, f.tile);
  }
  const RgbaImage lowerImg = sheetImage(lowerSheet, sheetRows(lowerSheet, highestLower), true);
  const RgbaImage upperImg = sheetImage(upperSheet, sheetRows(upperSheet, highestUpper), false);
  // Counted from the finished image, so the tile count, the image and the next tileset's first id
  // agree.
  const int lowerCount = lowerImg.height / kTileSize * kSheetColumns;
  const int upperCount = upperImg.height / kTileSize * kSheetColumns;

  const std::vector<uint8_t> flagValues = flagPalette(map);
  // The reverse of flagValues: from a flags byte to its tile's index in the tileset.
  int flagTile[256] = {};
  for (size_t i = 0; i < flagValues.size(); ++i) flagTile[flagValues[i]] = int(i);
  bool spareUsed[256] = {};
  for (const MapCell& c : map.cells) spareUsed[c.spare] = true;
  std::vector<uint8_t> spareValues;
  // Spare 0 gets no tile, as it is written as an empty cell.
  for (int v = 1; v < 256; ++v)
    if (spareUsed[v]) spareValues.push_back(uint8_t(v));
  const bool anySpare = !spareValues.empty();
  int spareTile[256] = {};
  for (size_t i = 0; i < spareValues.size(); ++i) spareTile[spareValues[i]] = int(i);

  // Each tileset starts where the one before it ends. With 256 lower tiles, 256 upper tiles and 15
  // flag tiles, the first ids are 1, 257, 513 and 528.
  const uint32_t lowerFirst = 1, upperFirst = lowerFirst + uint32_t(lowerCount);
  const uint32_t flagsFirst = upperFirst + uint32_t(upperCount);
  const uint32_t spareFirst = flagsFirst + uint32_t(flagValues.size());

  const size_t n = map.cells.size();
  std::vector<uint32_t> lower(n), upper(n), flags(n), spare(n);
  for (size_t i = 0; i < n; ++i) {
    const MapCell& c = map.cells[i];
    // Lower tile 0 is a real tile and becomes id 1. In the other three layers a value of 0 means
    // nothing and becomes gid 0, Tiled's empty cell.
    lower[i] = lowerFirst + c.lowerTile;
    upper[i] = c.upperTile ? upperFirst + c.upperTile : 0;
    flags[i] = c.flags ? flagsFirst + uint32_t(flagTile[c.flags]) : 0;
    spare[i] = c.spare ? spareFirst + uint32_t(spareTile[c.spare]) : 0;
  }

  Json flagTiles = Json::array();
  for (size_t i = 0; i < flagValues.size(); ++i) {
    const uint8_t f = flagValues[i];
    Json props = Json::array();
    if (f & kHitAll) props.push_back(boolProperty("hit_all"));
    if (f & kHitLeft) props.push_back(boolProperty("hit_left"));
    if (f & kHitUp) props.push_back(boolProperty("hit_up"));
    if (f & kPriority) props.push_back(boolProperty("priority"));
    // Bits without a name go together into one number, so no part of the flags byte is lost.
    if (f & ~kNamedFlags) props.push_back(intProperty("flag_bits", f & ~kNamedFlags));
    // The id is the index in flagValues, the same one flagTile gave the cells. The image is drawn
    // from the same list.
    flagTiles.push_back(Json{{"id", i}, {"properties", std::move(props)}});
  }
  Json spareTiles = Json::array();
  for (size_t i = 0; i < spareValues.size(); ++i)
    spareTiles.push_back(
        Json{{"id", i}, {"properties", Json::array({intProperty("spare", spareValues[i])})}});

  const std::string stem = stemOf(outPath);
  const std::string lowerPng = stem + "-lower.png", upperPng = stem + "-upper.png";
  const std::string flagsPng = stem + "-flags.png", sparePng = stem + "-spare.png";
  const RgbaImage flagsImg = drawFlagTiles(flagValues);

  Json tilesets = Json::array();
  tilesets.push_back(
      tileset("lower", lowerFirst, nameOf(lowerPng), lowerImg, lowerCount, animatedTiles(animations, 0)));
  tilesets.push_back(
      tileset("upper", upperFirst, nameOf(upperPng), upperImg, upperCount, animatedTiles(animations, 1)));
  tilesets.push_back(
      tileset("flags", flagsFirst, nameOf(flagsPng), flagsImg, int(flagValues.size()), std::move(flagTiles)));
  Json layers = Json::array();
  layers.push_back(tileLayer(1, "lower", map, 1.0, true));
  layers.push_back(tileLayer(2, "upper", map, 1.0, true));
  layers.push_back(tileLayer(3, "flags", map, 0.6, true));
  // Declared outside the block because the image is written only after the document is built.
  RgbaImage spareImg;
  if (anySpare) {
    spareImg = drawSpareTiles(spareValues);
    tilesets.push_back(tileset("spare", spareFirst, nameOf(sparePng), spareImg, int(spareValues.size()),
                               std::move(spareTiles)));
    // Hidden when the map is opened, but its data is there like that of the other layers.
    layers.push_back(tileLayer(4, "spare", map, 0.6, false));
  }

  const Json doc{{"compressionlevel", -1},
                 {"height", map.height},
                 {"infinite", false},
                 {"layers", std::move(layers)},
                 {"nextlayerid", anySpare ? 5 : 4},
                 {"nextobjectid", 1},
                 {"orientation", "orthogonal"},
                 {"renderorder", "right-down"},
                 {"tiledversion", "1.10.2"},
                 {"tileheight", kTileSize},
                 {"tilesets", std::move(tilesets)},
                 {"tilewidth", kTileSize},
                 {"type", "map"},
                 {"version", "1.10"},
                 {"width", map.width}};

  writeRgbaPng(lowerPng, lowerImg);
  writeRgbaPng(upperPng, upperImg);
  writeRgbaPng(flagsPng, flagsImg);
  if (anySpare) writeRgbaPng(sparePng, spareImg);
  // Binary mode keeps the line ends as "\n" on Windows too.
  std::ofstream out(outPath, std::ios::binary);
  if (!out) throw InputError(outPath + ": " + std::strerror(errno));
  std::string text = doc.dump(1);
  // In the order of the layer ids, so id - 1 is the index. The fourth is used only when the spare
  // layer was added.
  const std::vector<uint32_t>* layerData[] = {&lower, &upper, &flags, &spare};
  for (int id = 1; id <= (anySpare ? 4 : 3); ++id) {
    // The quotes are part of the search, so the string is replaced as a whole and a JSON array
    // stands in its place.
    std::string placeholder = "\"";
    placeholder += dataPlaceholder(id);
    placeholder += '"';
    text.replace(text.find(placeholder), placeholder.size(), rowsText(*layerData[id - 1], map.width));
  }
  out << text << "\n";
  // Flushing brings out write errors that buffering would otherwise hide until the stream closes,
  // when nothing reports them.
  if (!out.flush()) throw InputError(outPath + ": cannot write");
}

}  // namespace maptool

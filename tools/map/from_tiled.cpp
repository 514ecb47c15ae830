/*
 * Turns a Tiled map into the cells of a map file, with the animations, composed sheets and
 * warnings that go with them. The layers' names give their roles, and the layers are then
 * converted one after another into the same array of cells, each adding its part. A drawn layer's
 * tiles become sheet indices either by their place in the tileset's image or by a new sheet
 * composed before its cells are read. Results gather in one Conversion that is moved out at the
 * end, while any input that cannot be converted throws InputError and leaves no partial result.
 */
#include "from_tiled.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "tiled_reader.h"
#include "tool_error.h"

namespace maptool {
namespace {

enum class Role { kLower, kUpper, kFlags, kSpare };

struct RoleName {
  const char* name;
  Role role;
};
// The order here is the order in which run converts the layers, and the length sizes the arrays
// indexed by int(Role), so a new role needs an entry here as well as in the enum.
constexpr RoleName kRoles[] = {
    {"lower", Role::kLower}, {"upper", Role::kUpper}, {"flags", Role::kFlags}, {"spare", Role::kSpare}};

// Each layer's role, by its name; throws InputError for a name without one,
// a role named twice, no lower layer, or more data than a conversion
// decodes.
std::vector<Role> rolesOf(const std::vector<LayerHeader>& layers) {
  std::vector<Role> roles;
  // Indexed by role, so a second layer of the same name is caught before it could replace the
  // first one in run.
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
  // Checked after the loop because the layers may come in any order; a map without tile layers
  // ends here too.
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

// The turns that make a tile a different one in a composed sheet. The hexagonal turn is left out,
// since both composeSheet and convertLayer clear it first.
constexpr uint32_t kTurnBits = kGidFlipH | kGidFlipV | kGidFlipD;

// A number as Tiled shows it: 0.5, 8, -16.
std::string shortNumber(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Good for one run, which moves the result away. It keeps references to the map, options and
// source name, and pointers into the map's layers and tilesets, so all of these must stay alive
// and unchanged until run returns.
class Converter {
 public:
  Converter(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source)
      : tiled_(tiled), options_(options), source_(source) {}

  Conversion run() {
    if (tiled_.orientation != "orthogonal")
      fail("the map is " + tiled_.orientation + "; only orthogonal maps can be converted");
    if (tiled_.tileWidth != kTileSize || tiled_.tileHeight != kTileSize)
      fail("the map's tiles are " + std::to_string(tiled_.tileWidth) + " x " +
           std::to_string(tiled_.tileHeight) + "; the library's are 32 x 32");

    std::vector<LayerHeader> headers;
    for (const TileLayer& layer : tiled_.layers) headers.push_back({layer.name, layer.width, layer.height});
    std::vector<Role> roles;
    // The names are checked here again because a map can reach convertTiled without chooseLayers
    // having seen it. The errors of rolesOf do not name the source, so they are caught and thrown
    // anew through fail, which puts it in front.
    try {
      roles = rolesOf(headers);
    } catch (const InputError& e) {
      fail(e.what());
    }
    // A role without a layer stays null, and the conversion loop below skips it.
    const TileLayer* layers[std::size(kRoles)] = {};
    for (size_t i = 0; i < roles.size(); ++i) layers[int(roles[i])] = &tiled_.layers[i];

    for (const Tileset& ts : tiled_.tilesets)
      out_.warnings.insert(out_.warnings.end(), ts.warnings.begin(), ts.warnings.end());
    for (size_t i = 0; i < roles.size(); ++i) warnAboutLook(tiled_.layers[i], roles[i]);
    if (tiled_.infinite)
      out_.croppedTo = source_ + ": the infinite map is cropped to its chunks, " +
                       std::to_string(tiled_.width) + " x " + std::to_string(tiled_.height) +
                       " cells; Tiled's cell (" + std::to_string(tiled_.originX) + ", " +
                       std::to_string(tiled_.originY) + ") is the map's cell (0, 0)";

    MapFile& map = out_.map;
    map.width = tiled_.width;
    map.height = tiled_.height;
    // Cells are row by row, and convertLayer uses a position in a layer's gids directly as a
    // position here, so a layer must not hold more gids than width * height. What no layer sets
    // keeps its value from MapCell{}. The width must be set by now, as cellName divides by it.
    map.cells.assign(size_t(tiled_.width) * size_t(tiled_.height), MapCell{});
    spareFrom_.assign(map.cells.size(), nullptr);
    // Going by kRoles and not by the order in Tiled fixes which layer is blamed when two disagree:
    // if an upper tile gives spare byte 3 and the spare layer gives 4 in the same cell, the error
    // is at the spare layer and names the upper one.
    for (const RoleName& r : kRoles)
      if (layers[int(r.role)]) convertLayer(*layers[int(r.role)], r.role);
    warnAboutUpperFromLower(layers[int(Role::kLower)], layers[int(Role::kUpper)]);
    // Lower lines come before upper ones, then by sheet index. A layer adds an animated tile once,
    // and distinct tiles have distinct indices, so no two lines compare equal and the order is
    // fully settled.
    std::sort(out_.animations.begin(), out_.animations.end(),
              [](const AnimationLine& a, const AnimationLine& b) {
                return a.layer != b.layer ? a.layer < b.layer : a.tile < b.tile;
              });
    // Copied, since the result may outlive the Tiled map; the tileset numbers in the composed
    // sheets' slots index this vector.
    out_.tilesets = tiled_.tilesets;
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw InputError(source_ + ": " + what); }
  // In a map 20 cells wide, cell 45 is named (5, 2): 45 % 20 and 45 / 20.
  std::string cellName(const TileLayer& layer, size_t cell) const {
    return "layer '" + layer.name + "', cell (" + std::to_string(cell % size_t(out_.map.width)) + ", " +
           std::to_string(cell / size_t(out_.map.width)) + ")";
  }
  [[noreturn]] void failAt(const TileLayer& layer, size_t cell, const std::string& what) const {
    fail(cellName(layer, cell) + ": " + what);
  }
  void warn(const std::string& what) { out_.warnings.push_back(source_ + ": " + what); }

  // Asked only about the two drawn layers; the flags and spare layers have no sheet.
  static const char* optionFor(Role role) { return role == Role::kLower ? "--lower-sheet" : "--upper-sheet"; }

  // The tileset that would hold gid: the one with the greatest first id not
  // above it, or none.
  const Tileset* findTileset(uint32_t gid) const {
    // The search needs the tilesets in ascending order of first id. With first ids 1 and 101, id
    // 100 finds 101 as the next one and so gives the first tileset, while id 0 gives none. The id
    // must come without its flip bits, which would make it far too large.
    const auto next = std::upper_bound(tiled_.tilesets.begin(), tiled_.tilesets.end(), gid,
                                       [](uint32_t g, const Tileset& t) { return g < t.firstGid; });
    return next == tiled_.tilesets.begin() ? nullptr : &*(next - 1);
  }

  // The tileset holding gid: the one with the greatest first id not above it.
  const Tileset& tilesetOf(const TileLayer& layer, size_t cell, uint32_t gid) const {
    const Tileset* ts = findTileset(gid);
    if (!ts) failAt(layer, cell, "tile id " + std::to_string(gid) + " is in no tileset");
    // The subtraction cannot wrap, because findTileset returns only a tileset whose first id is
    // not above gid.
    if (gid - ts->firstGid >= ts->tileCount)
      failAt(layer, cell,
             "tile id " + std::to_string(gid) + " is past the end of tileset '" + ts->name + "' (" +
                 std::to_string(ts->tileCount) + " tiles from id " + std::to_string(ts->firstGid) + ")");
    return *ts;
  }

  // The tileset a layer draws from: the one most of its tiles come from, so
  // that a stray tile is blamed wherever it lies, the first cell included.
  struct LayerSheet {
    // Stays null when no cell of the layer shows a tile that lies within a tileset.
    const Tileset* tileset = nullptr;
    size_t tiles = 0;  // the layer's tiles from it
    size_t total = 0;  // the layer's tiles from any tileset
  };
  LayerSheet layerSheetOf(const TileLayer& layer) const {
    std::vector<size_t> count(tiled_.tilesets.size()), first(tiled_.tilesets.size(), SIZE_MAX);
    LayerSheet sheet;
    for (size_t i = 0; i < layer.gids.size(); ++i) {
      const uint32_t gid = layer.gids[i] & ~kGidFlipBits;
      if (gid == 0) continue;
      const Tileset* ts = findTileset(gid);
      // An id outside every tileset is passed over here, not refused; convertLayer reports it
      // through tilesetOf when it reaches the cell.
      if (!ts || gid - ts->firstGid >= ts->tileCount) continue;
      const size_t t = size_t(ts - tiled_.tilesets.data());
      ++count[t];
      first[t] = std::min(first[t], i);
      ++sheet.total;
    }
    // Of two tilesets with as many tiles, the one whose tile comes first.
    size_t best = 0;
    // With 5 tiles from tileset 0, 5 from tileset 1 and the first of them all from tileset 1, the
    // tie goes to tileset 1. A tileset without tiles keeps SIZE_MAX as its first cell.
    for (size_t t = 1; t < count.size(); ++t)
      if (count[t] > count[best] || (count[t] == count[best] && first[t] < first[best])) best = t;
    if (!count.empty() && count[best] > 0) sheet.tileset = &tiled_.tilesets[best], sheet.tiles = count[best];
    return sheet;
  }

  std::string tileName(const Tileset& ts, uint32_t local) const {
    return "tile " + std::to_string(local) + " of tileset '" + ts.name + "'";
  }

  // What every sheet needs of a tileset: 32 x 32 tiles of one image.
  void requireSheetImage(const TileLayer& layer, size_t cell, const Tileset& ts, uint32_t local) const {
    const std::string tile = tileName(ts, local);
    if (ts.tileWidth != kTileSize || ts.tileHeight != kTileSize)
      failAt(layer, cell,
             tile + ": the tileset's tiles are " + std::to_string(ts.tileWidth) + " x " +
                 std::to_string(ts.tileHeight) + "; the library's are 32 x 32");
    if (!ts.singleImage || ts.columns <= 0)
      failAt(layer, cell, tile + ": the tileset is a collection of images, not one sheet image");
  }

  // The sheet index of a tile when the tileset's image is the sheet: its
  // column and row in the image, counted 16 tiles to a row as the library
  // reads a sheet.
  uint8_t sheetIndex(const TileLayer& layer, size_t cell, const Tileset& ts, uint32_t local,
                     const LayerSheet& layerSheet, Role role) const {
    const std::string tile = tileName(ts, local);
    // Comparing addresses is enough, as both point into the same tilesets vector. The layer's
    // tileset is not null here: the tile at hand lies within a tileset, so layerSheetOf has
    // counted at least that one.
    if (layerSheet.tileset != &ts)
      failAt(layer, cell,
             tile + ": the layer's other tiles come from tileset '" + layerSheet.tileset->name + "' (" +
                 std::to_string(layerSheet.tiles) + " of its " + std::to_string(layerSheet.total) +
                 " tiles); a layer draws from one sheet (give " + optionFor(role) +
                 " FILE to compose one from all of them)");
    // Must come before the division below, as it refuses a tileset whose column count is zero or
    // less.
    requireSheetImage(layer, cell, ts, local);
    if (ts.margin != 0 || ts.spacing != 0)
      failAt(layer, cell,
             tile + ": the tileset's image has a margin or spacing; a sheet has neither (give " +
                 optionFor(role) + " FILE to compose one)");
    // The image may be narrower than a sheet, so the local id is not the index: in an image of 8
    // columns, local id 10 is column 2, row 1, which gives 1 * 16 + 2 = 18. The two checks keep
    // both parts below 16, so the result is at most 255 and fits the byte.
    const uint32_t col = local % uint32_t(ts.columns), row = local / uint32_t(ts.columns);
    if (col >= uint32_t(kSheetColumns))
      failAt(layer, cell,
             tile + " is in column " + std::to_string(col) + " of a sheet " + std::to_string(ts.columns) +
                 " tiles wide; the library reads 16 tiles a row (give " + optionFor(role) +
                 " FILE to compose a sheet)");
    if (row >= 16)
      failAt(layer, cell,
             tile + " is in row " + std::to_string(row) +
                 " of its sheet; a sheet holds 16 rows of 16 tiles (256) (give " + optionFor(role) +
                 " FILE to compose a sheet of the tiles the layer uses)");
    return uint8_t(row * kSheetColumns + col);
  }

  // Gives every distinct tile and orientation of the layer its index in a
  // new sheet, in the order the cells show them (row by row); the upper
  // sheet starts at 1, since index 0 means no upper tile.
  void composeSheet(const TileLayer& layer, Role role) {
    const size_t first = role == Role::kUpper ? 1 : 0;
    std::map<SheetTile, size_t> indexOf;
    // Runs alongside the indices: entry k is the cell that first showed the tile with index first
    // + k, kept to place error messages.
    std::vector<size_t> firstCell;
    for (size_t i = 0; i < layer.gids.size(); ++i) {
      const uint32_t gid = layer.gids[i] & ~kGidHexTurn;
      if ((gid & ~kGidFlipBits) == 0) continue;
      const Tileset& ts = tilesetOf(layer, i, gid & ~kGidFlipBits);
      const SheetTile tile{size_t(&ts - tiled_.tilesets.data()), (gid & ~kGidFlipBits) - ts.firstGid,
                           gid & kTurnBits};
      // The index is worked out before the insertion, so it is the next free one. A tile already
      // known leaves the map's size as it was, and the indices have no gaps. The same tile turned
      // another way is a different key and takes its own place.
      if (indexOf.emplace(tile, first + indexOf.size()).second) {
        requireSheetImage(layer, i, ts, tile.local);
        firstCell.push_back(i);
      }
    }
    // The frames of the animated tiles need places too, turned as the tile
    // they animate, after the tiles the cells show.
    std::vector<SheetTile> shown(indexOf.size());
    // The map is ordered by tile, so this turns it round into index order. It is sized before the
    // frames are added, which keeps shown and firstCell the same length.
    for (const auto& [tile, index] : indexOf) shown[index - first] = tile;
    for (size_t k = 0; k < shown.size(); ++k) {
      const Tileset& ts = tiled_.tilesets[shown[k].tileset];
      const auto animation = ts.animations.find(shown[k].local);
      if (animation == ts.animations.end()) continue;
      // A frame that a cell shows as well keeps the place it has. Frames added here do not enter
      // shown, so an animation that such a frame's own tile may have is not followed.
      for (const TileFrame& f : animation->second)
        if (indexOf.emplace(SheetTile{shown[k].tileset, f.local, shown[k].flips}, first + indexOf.size())
                .second)
          requireSheetImage(layer, firstCell[k], ts, f.local);
    }
    // 256 places for the lower sheet and 255 for the upper. The check has to come before the
    // indices are narrowed to uint8_t below, where 256 would turn into 0.
    const size_t room = kSheetColumns * 16 - first;
    if (indexOf.size() > room)
      fail("layer '" + layer.name + "' uses " + std::to_string(indexOf.size()) +
           " distinct tiles and orientations" +
           (indexOf.size() > shown.size() ? " with the frames of its animated tiles" : "") + "; " +
           (role == Role::kUpper ? "an upper sheet holds 255 (index 0 means no upper tile)"
                                 : "a sheet holds 256") +
           (shown.size() > room
                ? " (the tile after the last that fits is at " + cellName(layer, firstCell[room]) + ")"
                : std::string()));
    // A second pass, because only now is it known that all frames have a place and that the
    // indices fit a byte. An animated tile shown in two orientations gets two animations, each
    // with frames turned its way.
    for (size_t k = 0; k < shown.size(); ++k) {
      const Tileset& ts = tiled_.tilesets[shown[k].tileset];
      const auto animation = ts.animations.find(shown[k].local);
      if (animation == ts.animations.end()) continue;
      std::vector<uint8_t> frames;
      for (const TileFrame& f : animation->second)
        frames.push_back(uint8_t(indexOf.at(SheetTile{shown[k].tileset, f.local, shown[k].flips})));
      addAnimation(layer, firstCell[k], ts, shown[k].local, role, uint8_t(first + k), frames,
                   animation->second);
    }
    ComposedSheet sheet;
    // The size counts the unused slot 0 of an upper sheet, which keeps its default value because
    // no tile has that index.
    sheet.slots.resize(first + indexOf.size());
    for (const auto& [tile, index] : indexOf) sheet.slots[index] = tile;
    // The last use of indexOf, so it can be moved. convertLayer looks its cells up in it right
    // after, and the next composed layer replaces it.
    composedIndex_ = std::move(indexOf);
    (role == Role::kLower ? out_.lowerSheet : out_.upperSheet) = std::move(sheet);
  }

  // Fills in one layer's part of every cell. Drawn layers set a tile index; the tiles of all four
  // roles may add flags and a spare byte from their marks. Animations are added at the end when
  // the sheet is the tileset's own image, and by composeSheet otherwise.
  void convertLayer(const TileLayer& layer, Role role) {
    const bool drawn = role == Role::kLower || role == Role::kUpper;
    const bool composed =
        (role == Role::kLower && options_.composeLower) || (role == Role::kUpper && options_.composeUpper);
    if (composed) composeSheet(layer, role);
    const LayerSheet layerSheet = layerSheetOf(layer);
    bool warnedTurn = false;
    std::map<uint32_t, size_t>
        animated;  // the layer's animated tiles (sheet not composed): local id, first cell
    for (size_t i = 0; i < layer.gids.size(); ++i) {
      MapCell& cell = out_.map.cells[i];
      uint32_t gid = layer.gids[i];
      // The bit must go before the id is used, or the id would lie in no tileset. One warning
      // stands for the whole layer and names the first such cell.
      if (gid & kGidHexTurn) {
        if (!warnedTurn)
          warn(cellName(layer, i) +
               ": the tile carries Tiled's hexagonal 120-degree turn, which an orthogonal map does not "
               "use; it is dropped (and from the layer's other such tiles)");
        warnedTurn = true;
        gid &= ~kGidHexTurn;
      }
      // Read after the hexagonal turn is cleared, so that together with tileset and local id it
      // matches the key composeSheet stored.
      const uint32_t turns = gid & kTurnBits;
      // The flags and spare layers hold tiles for their properties only,
      // however they are turned.
      if (!drawn) gid &= ~kTurnBits;
      // An empty cell of the upper, flags or spare layer changes nothing. An empty lower cell
      // takes the fill index as it is given, without looking at any marks.
      if ((gid & ~kTurnBits) == 0) {
        if (role == Role::kLower) {
          if (!options_.fillLower)
            failAt(layer, i,
                   "no tile; lower tile 0 is a real tile, so every lower cell needs one "
                   "(or give --fill-lower INDEX)");
          cell.lowerTile = *options_.fillLower;
        }
        continue;
      }
      if (turns && drawn && !composed)
        failAt(layer, i,
               std::string(
                   "the tile is flipped or rotated; the library draws tiles only as they are, so give ") +
                   optionFor(role) + " FILE to compose a sheet with the turned tiles");
      const Tileset& ts = tilesetOf(layer, i, gid & ~kTurnBits);
      const uint32_t local = (gid & ~kTurnBits) - ts.firstGid;
      if (drawn) {
        // The lookup always finds the tile, since composeSheet walked the same gids and either
        // gave each a place or threw.
        const uint8_t index =
            composed ? uint8_t(composedIndex_.at({size_t(&ts - tiled_.tilesets.data()), local, turns}))
                     : sheetIndex(layer, i, ts, local, layerSheet, role);
        // Reached only after sheetIndex has accepted the tile. A repeat of the same tile does not
        // replace the entry, so the first cell is the one named in messages.
        if (!composed && ts.animations.count(local)) animated.emplace(local, i);
        if (role == Role::kLower) cell.lowerTile = index;
        if (role == Role::kUpper) {
          cell.upperTile = index;
          // Only a sheet that is not composed can get here with 0, as a composed upper sheet
          // starts at 1.
          if (cell.upperTile == 0)
            failAt(layer, i,
                   tileName(ts, local) +
                       " is sheet index 0, which means no upper tile; the upper sheet's first tile "
                       "cannot be used (give --upper-sheet FILE to compose a sheet without it)");
        }
      }
      const auto marks = ts.marks.find(local);
      if (marks == ts.marks.end()) continue;
      // Flags from several layers add up: 0x01 from the lower tile and 0x04 from the flags tile
      // make 0x05.
      cell.flags |= marks->second.flags;
      // Unlike flags, the spare byte cannot be merged, so two layers may both give it only when
      // they agree. spareFrom_ tells a byte set to 0 from one not set yet, which the value alone
      // could not.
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
    // Any entry here means that the layer's tileset is not null and holds the tile, because
    // sheetIndex refuses tiles of other tilesets. This is why the local id alone serves as the
    // key.
    for (const auto& [local, cell] : animated) {
      const Tileset& ts = *layerSheet.tileset;
      const std::vector<TileFrame>& tiled = ts.animations.at(local);
      std::vector<uint8_t> frames;
      for (size_t k = 0; k < tiled.size(); ++k)
        frames.push_back(frameIndex(layer, cell, ts, local, k, tiled[k].local, role));
      addAnimation(layer, cell, ts, local, role, sheetIndex(layer, cell, ts, local, layerSheet, role), frames,
                   tiled);
    }
  }

  // The sheet index of a frame of an animated tile when the tileset's image
  // is the sheet, as sheetIndex finds the tile's own.
  uint8_t frameIndex(const TileLayer& layer, size_t cell, const Tileset& ts, uint32_t local, size_t k,
                     uint32_t frame, Role role) const {
    // The column count is above zero here: sheetIndex has already accepted the animated tile of
    // this same tileset.
    const uint32_t col = frame % uint32_t(ts.columns), row = frame / uint32_t(ts.columns);
    if (col >= uint32_t(kSheetColumns) || row >= 16)
      failAt(layer, cell,
             tileName(ts, local) + ": frame " + std::to_string(k + 1) + " of its animation shows tile " +
                 std::to_string(frame) + ", in column " + std::to_string(col) + ", row " +
                 std::to_string(row) + " of its sheet, beyond the 16 x 16 tiles the library reads (give " +
                 optionFor(role) + " FILE to compose a sheet)");
    return uint8_t(row * kSheetColumns + col);
  }

  // One animated tile of a layer, its frames' sheet indices found: checked
  // as tmlSetTileAnimation checks it, then kept.
  void addAnimation(const TileLayer& layer, size_t cell, const Tileset& ts, uint32_t local, Role role,
                    uint8_t index, const std::vector<uint8_t>& frames, const std::vector<TileFrame>& tiled) {
    // frames and tiled run in parallel, entry k of one being the sheet index of entry k of the
    // other; tiled supplies the durations and the tile ids for messages. Frames are counted from 1
    // in those messages.
    const std::string tile = tileName(ts, local);
    if (frames.size() > size_t(ZENTIL_ANIMATION_MAX_FRAMES))
      failAt(layer, cell,
             tile + ": its animation has " + std::to_string(frames.size()) + " frames; the library takes " +
                 std::to_string(ZENTIL_ANIMATION_MAX_FRAMES));
    AnimationLine line;
    line.layer = role == Role::kUpper ? 1 : 0;
    line.tile = index;
    for (size_t k = 0; k < frames.size(); ++k) {
      if (tiled[k].duration <= 0)
        failAt(layer, cell,
               tile + ": frame " + std::to_string(k + 1) + " of its animation lasts " +
                   std::to_string(tiled[k].duration) + " ms; the library shows a frame for 1 ms or more");
      // Index 0 is an ordinary tile on the lower sheet, so only upper frames are refused.
      if (role == Role::kUpper && frames[k] == 0)
        failAt(layer, cell,
               tile + ": frame " + std::to_string(k + 1) + " of its animation shows tile " +
                   std::to_string(tiled[k].local) +
                   ", sheet index 0, which means no upper tile (give --upper-sheet FILE to compose a sheet "
                   "without it)");
      line.frames.push_back({frames[k], int32_t(tiled[k].duration)});
    }
    out_.animations.push_back(std::move(line));
  }

  // What Tiled shows of a layer beyond its tiles. The flags and spare layers
  // are never drawn, so only their properties could be missed.
  void warnAboutLook(const TileLayer& layer, Role role) {
    // These settings lead to warnings, not errors, as the tiles convert the same without them.
    // Each is compared with the value at which it has no effect: 1 for opacity and parallax, 0 for
    // offsets.
    const LayerLook& look = layer.look;
    const std::string at = layer.where + ": ";
    std::vector<std::string>& w = out_.warnings;
    if (look.hasProperties) w.push_back(at + "the layer's custom properties (or its group's) are not kept");
    if (role != Role::kLower && role != Role::kUpper) return;
    if (!look.visible)
      w.push_back(at +
                  "the layer is hidden in Tiled (or its group is); the map file has no hidden layers, so it "
                  "is converted as if shown");
    if (look.opacity != 1)
      w.push_back(at + "the layer's opacity " + shortNumber(look.opacity) + " is not kept");
    if (look.offsetX != 0 || look.offsetY != 0)
      w.push_back(at + "the layer's offset (" + shortNumber(look.offsetX) + ", " + shortNumber(look.offsetY) +
                  ") pixels is not kept; its tiles stay on the grid");
    if (look.parallaxX != 1 || look.parallaxY != 1)
      w.push_back(at + "the layer's parallax factor (" + shortNumber(look.parallaxX) + ", " +
                  shortNumber(look.parallaxY) + ") is not kept");
    if (!look.tint.empty()) w.push_back(at + "the layer's tint colour " + look.tint + " is not kept");
  }

  // An upper layer painted from the lower layer's tileset shows, at its
  // indices, the tiles of whatever sheet is drawn as the upper one.
  void warnAboutUpperFromLower(const TileLayer* lower, const TileLayer* upper) {
    // Called after both layers are converted. A composed upper sheet holds the layer's own tiles,
    // so there is nothing to warn about then.
    if (!lower || !upper || options_.composeUpper) return;
    const LayerSheet upperSheet = layerSheetOf(*upper);
    if (!upperSheet.tileset || options_.composeLower || layerSheetOf(*lower).tileset != upperSheet.tileset)
      return;
    warn("layer 'upper': its tiles come from tileset '" + upperSheet.tileset->name +
         "', which the lower layer draws from; the library draws upper tiles from the upper sheet, so give "
         "that tileset's image as both sheets, or --upper-sheet FILE to compose an upper sheet");
  }

  const TiledMap& tiled_;
  const FromTiledOptions& options_;
  const std::string& source_;
  Conversion out_;
  std::map<SheetTile, size_t> composedIndex_;  // the sheet being composed, for the layer being converted
  std::vector<const TileLayer*> spareFrom_;    // the layer whose tile set each cell's spare byte
};

}  // namespace

std::vector<bool> chooseLayers(const std::vector<LayerHeader>& layers) {
  // Called for its exceptions alone. Any layer without a role makes it throw, so whatever gets
  // past it is wanted and the answer is true for every layer.
  rolesOf(layers);
  return std::vector<bool>(layers.size(), true);
}

Conversion convertTiled(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source) {
  return Converter(tiled, options, source).run();
}

MapFile convertFromTiled(const TiledMap& tiled, const FromTiledOptions& options, const std::string& source) {
  // Keeps the cells only; warnings, animations and composed sheets are dropped, so a caller that
  // needs them uses convertTiled.
  return convertTiled(tiled, options, source).map;
}

Conversion convertTiledFile(const std::string& path, const FromTiledOptions& options) {
  // chooseLayers goes to the reader as the judge of the layer headers, and the path doubles as the
  // source name that starts the messages.
  return convertTiled(readTiledMap(path, chooseLayers), options, path);
}

}  // namespace maptool

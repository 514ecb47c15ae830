// Tiled maps, map files and runs of the zentil-map program for the map
// tool's tests. Each test works in a scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map_file.h"

namespace mt {

// A folder of the test's own under the build tree, emptied at the start.
std::string scratchDir();
std::string writeText(const std::string& name, const std::string& text);
std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readBytes(const std::string& path);

// A map file's bytes from a header and raw bytes after it.
std::vector<uint8_t> headerThen(int32_t width, int32_t height, const std::vector<uint8_t>& rest);

// A custom property as Tiled writes it; value is the text of the value
// ("true", "12", "hello").
struct Prop {
  std::string name, type, value;
};
struct TileProps {
  uint32_t id;
  std::vector<Prop> props;
  int animationFrames = 0;  // an animation of this many frames of the tile itself
  // Or an animation of these frames: tile id in the tileset, milliseconds.
  std::vector<std::pair<int64_t, int64_t>> frames = {};
};

struct TilesetDesc {
  std::string name = {};
  uint32_t firstGid = 1;
  int tileCount = 256;
  int columns = 16;
  int tileSize = 32;
  int margin = 0, spacing = 0;
  bool imageCollection = false;
  std::string transparent = {};  // the image's transparent colour, "ff00ff"
  std::vector<TileProps> tiles = {};
  // When set, the tileset is written to this file beside the map (.tsj:
  // JSON, .tsx: XML) and the map names it.
  std::string externalFile = {};
};

// A chunk of an infinite map's layer: width x height ids placed at (x, y).
struct ChunkDesc {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> gids;
};

struct LayerDesc {
  std::string name = {};
  std::vector<uint32_t> gids;
  bool inGroup = false;                // put inside a group layer
  std::vector<ChunkDesc> chunks = {};  // written instead of gids when the map is infinite
  // How Tiled shows the layer; written only when not the default.
  bool visible = true;
  double opacity = 1, offsetX = 0, offsetY = 0, parallaxX = 1, parallaxY = 1;
  std::string tint = {};  // "#ff8080"
  std::vector<Prop> props = {};
};

struct TiledDesc {
  int width = 0, height = 0;
  int tileSize = 32;
  std::string orientation = "orthogonal";
  bool infinite = false;
  std::vector<TilesetDesc> tilesets;
  std::vector<LayerDesc> layers;
  bool groupHidden = false;  // the group layer holding the inGroup layers
};

enum class Encoding { kCsv, kBase64, kZlib, kGzip, kZstd, kXmlTiles };
const char* encodingName(Encoding e);

// The map as Tiled's JSON (.tmj) or XML (.tmx) text; external tilesets are
// written into the scratch folder.
std::string tiledJson(const TiledDesc& desc, Encoding encoding);
std::string tiledXml(const TiledDesc& desc, Encoding encoding);

// Writes the map in the given format into the scratch folder; returns its
// path.
std::string writeTiled(const TiledDesc& desc, bool xml, Encoding encoding, const std::string& stem = "map");

// Encoders for the layer data the tests write by hand.
std::string base64(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes, bool gzip);
std::vector<uint8_t> zstdCompress(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> gidBytes(const std::vector<uint32_t>& gids);

// Converts a Tiled map in-process, as from-tiled does.
maptool::MapFile fromTiled(const std::string& path);

// The message of the InputError that fn throws, or "" when it throws none.
template <typename Fn>
std::string errorOf(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Runs zentil-map with the arguments (each quoted for the shell).
struct RunResult {
  int status = -1;
  std::string out, err;
};
RunResult runTool(const std::vector<std::string>& args);
// The same, for inputs that would block the tool or make it read without
// end: the run is killed after a minute (status 137), and outside the
// sanitizer build its memory is capped at 2 GB, so that a fault fails the
// test instead of hanging the suite or the machine.
RunResult runToolGuarded(const std::vector<std::string>& args);

// The sample assets of the build.
std::string assetPath(const char* name);

}  // namespace mt

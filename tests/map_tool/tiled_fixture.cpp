/*
 * Turns one description of a Tiled map into JSON or XML text, writes it to disk, and runs the
 * zentil-map tool or the converter on such files. writeTiled chooses the format; tiledJson and
 * tiledXml then write the ids of each layer or chunk in the requested encoding, and write external
 * tilesets to files of their own as they go. Files written here go under scratchDir, which needs a
 * running gtest test and clears that test's directory on first use. Tool runs go through the
 * shell, with both output streams caught in files in the same directory.
 */
#include "tiled_fixture.h"

#include <sys/wait.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "from_tiled.h"
#include "tiled_reader.h"

namespace mt {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Starts a new line after each full row, with no comma after the last id: {1, 2, 3, 4} with width
// 2 gives "\n1,2,\n3,4\n". A width of 0 would make the modulo divide by zero, so it is tested
// first.
std::string csv(const std::vector<uint32_t>& gids, int width) {
  std::string s = "\n";
  for (size_t i = 0; i < gids.size(); ++i) {
    s += std::to_string(gids[i]);
    if (i + 1 < gids.size()) s += ",";
    if (width > 0 && (i + 1) % size_t(width) == 0) s += "\n";
  }
  return s;
}

// Gives an empty string for the encodings without compression; callers test its first character to
// decide whether to write the attribute at all.
const char* compressionOf(Encoding e) {
  return e == Encoding::kZlib ? "zlib" : e == Encoding::kGzip ? "gzip" : e == Encoding::kZstd ? "zstd" : "";
}

// The ids become little-endian bytes, are compressed if asked, and end as base64: the single id 1
// uncompressed gives "AQAAAA==". kCsv and kXmlTiles would come out as plain base64 here, so
// callers that want them branch off earlier.
std::string encodedData(const std::vector<uint32_t>& gids, Encoding e) {
  std::vector<uint8_t> bytes = gidBytes(gids);
  if (e == Encoding::kZlib || e == Encoding::kGzip) bytes = zlibCompress(bytes, e == Encoding::kGzip);
  if (e == Encoding::kZstd) bytes = zstdCompress(bytes);
  return base64(bytes);
}

// A layer's look as Tiled writes it in JSON: only what differs from the
// defaults.
void addJsonLook(ordered_json& layer, const LayerDesc& l) {
  // Visibility and opacity are written even at their defaults; the fields below appear only when
  // they differ or are set.
  layer["visible"] = l.visible;
  layer["opacity"] = l.opacity;
  if (l.offsetX != 0 || l.offsetY != 0) layer["offsetx"] = l.offsetX, layer["offsety"] = l.offsetY;
  if (l.parallaxX != 1 || l.parallaxY != 1)
    layer["parallaxx"] = l.parallaxX, layer["parallaxy"] = l.parallaxY;
  if (!l.tint.empty()) layer["tintcolor"] = l.tint;
  if (!l.props.empty()) {
    ordered_json props = ordered_json::array();
    for (const Prop& p : l.props) props.push_back({{"name", p.name}, {"type", p.type}, {"value", p.value}});
    layer["properties"] = props;
  }
}

// The XML counterpart of addJsonLook. Each attribute brings its own leading space, so the result
// can be appended straight after the last attribute of the layer tag, even when it is empty.
std::string xmlLook(const LayerDesc& l) {
  std::ostringstream s;
  if (!l.visible) s << " visible=\"0\"";
  if (l.opacity != 1) s << " opacity=\"" << l.opacity << "\"";
  if (l.offsetX != 0 || l.offsetY != 0)
    s << " offsetx=\"" << l.offsetX << "\" offsety=\"" << l.offsetY << "\"";
  if (l.parallaxX != 1 || l.parallaxY != 1)
    s << " parallaxx=\"" << l.parallaxX << "\" parallaxy=\"" << l.parallaxY << "\"";
  if (!l.tint.empty()) s << " tintcolor=\"" << l.tint << "\"";
  return s.str();
}

std::string xmlProps(const std::vector<Prop>& props) {
  // No properties means no element at all, rather than an empty one. Names and values are inserted
  // unescaped, so descriptions must keep to text that is valid inside an XML attribute.
  if (props.empty()) return "";
  std::string s = "  <properties>\n";
  for (const Prop& p : props)
    s += "   <property name=\"" + p.name + "\" type=\"" + p.type + "\" value=\"" + p.value + "\"/>\n";
  return s + "  </properties>\n";
}

// The ids of a layer (or chunk) as the XML format writes them inside its
// element.
std::string xmlIds(const std::vector<uint32_t>& gids, int width, Encoding encoding) {
  switch (encoding) {
    case Encoding::kCsv: return csv(gids, width);
    case Encoding::kXmlTiles: {
      std::string s = "\n";
      // An empty cell still needs its own element, since a cell's position follows from the order
      // of the tiles.
      for (uint32_t g : gids) s += g ? "   <tile gid=\"" + std::to_string(g) + "\"/>\n" : "   <tile/>\n";
      return s;
    }
    // The base64 forms are set on a line of their own, so a reader has to skip the white space
    // around the text.
    default: return "\n   " + encodedData(gids, encoding) + "\n  ";
  }
}

// Descriptions hold every value as text, while JSON has typed ones. Only "true" becomes true, an
// int must parse as a number or stoll throws, and values of other types stay strings.
ordered_json jsonValue(const Prop& p) {
  if (p.type == "bool") return p.value == "true";
  if (p.type == "int") return std::stoll(p.value);
  return p.value;
}

ordered_json jsonTileset(const TilesetDesc& t, bool withFirstGid) {
  ordered_json j;
  // The first id belongs to the map, not to the tileset, so an external tileset file is written
  // without it.
  if (withFirstGid) j["firstgid"] = t.firstGid;
  j["name"] = t.name;
  j["tilewidth"] = t.tileSize;
  j["tileheight"] = t.tileSize;
  j["tilecount"] = t.tileCount;
  // A collection of single images has no sheet and so no columns; it is marked by 0, and its tiles
  // name their own images below.
  j["columns"] = t.imageCollection ? 0 : t.columns;
  j["margin"] = t.margin;
  j["spacing"] = t.spacing;
  if (!t.imageCollection) {
    j["image"] = t.name + ".png";
    j["imagewidth"] = t.columns * t.tileSize;
    // Rounds up to whole rows: 20 tiles in 16 columns give (20 + 15) / 16 = 2 rows, 64 pixels high
    // with tiles of 32.
    j["imageheight"] = (t.tileCount + t.columns - 1) / t.columns * t.tileSize;
    // JSON writes the colour with a leading #, the XML below without it, so descriptions hold the
    // bare digits.
    if (!t.transparent.empty()) j["transparentcolor"] = "#" + t.transparent;
  }
  ordered_json tiles = ordered_json::array();
  for (const TileProps& tp : t.tiles) {
    ordered_json props = ordered_json::array();
    for (const Prop& p : tp.props)
      props.push_back({{"name", p.name}, {"type", p.type}, {"value", jsonValue(p)}});
    ordered_json tile = {{"id", tp.id}, {"properties", props}};
    // A plain count makes an animation that shows the tile itself in every frame, for tests that
    // need an animation but not its content.
    if (tp.animationFrames > 0) {
      ordered_json frames = ordered_json::array();
      for (int f = 0; f < tp.animationFrames; ++f) frames.push_back({{"tileid", tp.id}, {"duration", 100}});
      tile["animation"] = frames;
    }
    // Explicit frames of tile id and duration replace the counted ones if a tile has both.
    if (!tp.frames.empty()) {
      ordered_json frames = ordered_json::array();
      for (const auto& [id, ms] : tp.frames) frames.push_back({{"tileid", id}, {"duration", ms}});
      tile["animation"] = frames;
    }
    if (t.imageCollection) tile["image"] = "tile" + std::to_string(tp.id) + ".png";
    tiles.push_back(tile);
  }
  if (!tiles.empty()) j["tiles"] = tiles;
  return j;
}

// Begins in the middle of the tileset's start tag, with the attributes after its name, and stops
// before the end tag. The caller writes both ends, so the same body serves embedded tilesets and
// .tsx files.
std::string xmlTilesetBody(const TilesetDesc& t) {
  std::ostringstream s;
  s << " tilewidth=\"" << t.tileSize << "\" tileheight=\"" << t.tileSize << "\" tilecount=\"" << t.tileCount
    << "\" columns=\"" << (t.imageCollection ? 0 : t.columns) << "\" margin=\"" << t.margin << "\" spacing=\""
    << t.spacing << "\">\n";
  if (!t.imageCollection)
    s << "  <image source=\"" << t.name << ".png\" width=\"" << t.columns * t.tileSize << "\" height=\""
      << (t.tileCount + t.columns - 1) / t.columns * t.tileSize << "\""
      << (t.transparent.empty() ? "" : " trans=\"" + t.transparent + "\"") << "/>\n";
  for (const TileProps& tp : t.tiles) {
    s << "  <tile id=\"" << tp.id << "\">\n   <properties>\n";
    // The type is left out for strings, because string is the default type of a property in the
    // XML format.
    for (const Prop& p : tp.props)
      s << "    <property name=\"" << p.name << "\"" << (p.type == "string" ? "" : " type=\"" + p.type + "\"")
        << " value=\"" << p.value << "\"/>\n";
    s << "   </properties>\n";
    if (tp.animationFrames > 0) {
      s << "   <animation>\n";
      for (int f = 0; f < tp.animationFrames; ++f)
        s << "    <frame tileid=\"" << tp.id << "\" duration=\"100\"/>\n";
      s << "   </animation>\n";
    }
    if (!tp.frames.empty()) {
      s << "   <animation>\n";
      for (const auto& [id, ms] : tp.frames)
        s << "    <frame tileid=\"" << id << "\" duration=\"" << ms << "\"/>\n";
      s << "   </animation>\n";
    }
    if (t.imageCollection) s << "   <image source=\"tile" << tp.id << ".png\" width=\"32\" height=\"32\"/>\n";
    s << "  </tile>\n";
  }
  return s.str();
}

}  // namespace

// gtest has no current test outside a running one, so this must be called from a test or from
// something it calls, not from a static initializer.
std::string scratchDir() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterized tests contain slashes, which would otherwise create nested directories.
  for (char& c : name)
    if (c == '/') c = '_';
  // Remembers the directory prepared last. The first call in a test removes what an earlier run
  // left there; later calls in that test keep the files already written, which tests rely on when
  // they write several.
  static std::string made;
  const std::string dir = std::string(ZENTIL_MAP_TEST_SCRATCH) + "/" + name;
  if (made != dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    made = dir;
  }
  return dir;
}

std::string writeText(const std::string& name, const std::string& text) {
  const std::string path = scratchDir() + "/" + name;
  // Binary mode keeps line ends as given. The temporary stream closes at the end of the statement,
  // so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = scratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

std::vector<uint8_t> readBytes(const std::string& path) {
  // A file that cannot be opened reads as empty rather than failing, so a test that compares two
  // files should also check a size.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes both numbers as four little-endian bytes, so a width of 3 is 03 00 00 00. The rest is not
// checked against them, which lets tests make files with too few or too many cell bytes.
std::vector<uint8_t> headerThen(int32_t width, int32_t height, const std::vector<uint8_t>& rest) {
  std::vector<uint8_t> out;
  for (int32_t v : {width, height})
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

const char* encodingName(Encoding e) {
  // Without a default case, a compiler can warn when a new encoding lacks a name; the return below
  // only serves values outside the enum.
  switch (e) {
    case Encoding::kCsv: return "csv";
    case Encoding::kBase64: return "base64";
    case Encoding::kZlib: return "zlib";
    case Encoding::kGzip: return "gzip";
    case Encoding::kZstd: return "zstd";
    case Encoding::kXmlTiles: return "tiles";
  }
  return "?";
}

// JSON has no form with one element a tile, so kXmlTiles comes out here as plain base64.
std::string tiledJson(const TiledDesc& desc, Encoding encoding) {
  ordered_json map = {{"type", "map"},
                      {"version", "1.10"},
                      {"orientation", desc.orientation},
                      {"renderorder", "right-down"},
                      {"width", desc.width},
                      {"height", desc.height},
                      {"tilewidth", desc.tileSize},
                      {"tileheight", desc.tileSize},
                      {"infinite", desc.infinite}};
  ordered_json tilesets = ordered_json::array();
  for (const TilesetDesc& t : desc.tilesets) {
    if (t.externalFile.empty()) {
      tilesets.push_back(jsonTileset(t, true));
      continue;
    }
    // The extension decides the tileset's format independently of the map's, so a JSON map can
    // refer to an XML tileset. The file lands in the scratch directory beside the map, which is
    // why the bare name works as its source.
    if (t.externalFile.ends_with(".tsx"))
      writeText(t.externalFile, "<?xml version=\"1.0\"?>\n<tileset version=\"1.10\" name=\"" + t.name + "\"" +
                                    xmlTilesetBody(t) + "</tileset>\n");
    else
      writeText(t.externalFile, jsonTileset(t, false).dump(1));
    tilesets.push_back({{"firstgid", t.firstGid}, {"source", t.externalFile}});
  }
  map["tilesets"] = tilesets;
  // Grouped layers are collected apart and added as one group after the others. Layers A, B and C
  // with B in the group get the ids 1, 2 and 3, the group gets 4, and the order in the file is A,
  // C, group.
  ordered_json layers = ordered_json::array(), group = ordered_json::array();
  int id = 1;
  for (const LayerDesc& l : desc.layers) {
    ordered_json layer = {
        {"id", id++}, {"name", l.name}, {"type", "tilelayer"}, {"width", desc.width}, {"height", desc.height},
        {"x", 0},     {"y", 0}};
    addJsonLook(layer, l);
    if (encoding != Encoding::kCsv) {
      layer["encoding"] = "base64";
      // Plain base64 gets no compression field.
      if (*compressionOf(encoding)) layer["compression"] = compressionOf(encoding);
    }
    // Csv in JSON is a real array of numbers; the other encodings are a single string.
    const auto data = [&](const std::vector<uint32_t>& gids) -> ordered_json {
      return encoding == Encoding::kCsv ? ordered_json(gids) : ordered_json(encodedData(gids, encoding));
    };
    // An infinite map takes its ids from the chunks and ignores the layer's own gids; a finite one
    // does the reverse.
    if (desc.infinite) {
      ordered_json chunks = ordered_json::array();
      for (const ChunkDesc& c : l.chunks)
        chunks.push_back(
            {{"x", c.x}, {"y", c.y}, {"width", c.width}, {"height", c.height}, {"data", data(c.gids)}});
      layer["chunks"] = chunks;
    } else {
      layer["data"] = data(l.gids);
    }
    (l.inGroup ? group : layers).push_back(layer);
  }
  if (!group.empty())
    layers.push_back({{"id", id++},
                      {"name", "group"},
                      {"type", "group"},
                      {"visible", !desc.groupHidden},
                      {"layers", group}});
  map["layers"] = layers;
  return map.dump(1);
}

// Follows tiledJson step by step, with the same ids and the same order of groups, so a test can
// expect one result from both formats.
std::string tiledXml(const TiledDesc& desc, Encoding encoding) {
  std::ostringstream s;
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"" << desc.orientation
    << "\" renderorder=\"right-down\" width=\"" << desc.width << "\" height=\"" << desc.height
    << "\" tilewidth=\"" << desc.tileSize << "\" tileheight=\"" << desc.tileSize << "\" infinite=\""
    << (desc.infinite ? 1 : 0) << "\">\n";
  for (const TilesetDesc& t : desc.tilesets) {
    if (!t.externalFile.empty()) {
      // The same rule as in tiledJson: an XML map can also refer to a JSON tileset.
      if (t.externalFile.ends_with(".tsx"))
        writeText(t.externalFile, "<?xml version=\"1.0\"?>\n<tileset version=\"1.10\" name=\"" + t.name +
                                      "\"" + xmlTilesetBody(t) + "</tileset>\n");
      else
        writeText(t.externalFile, jsonTileset(t, false).dump(1));
      s << " <tileset firstgid=\"" << t.firstGid << "\" source=\"" << t.externalFile << "\"/>\n";
    } else {
      s << " <tileset firstgid=\"" << t.firstGid << "\" name=\"" << t.name << "\"" << xmlTilesetBody(t)
        << " </tileset>\n";
    }
  }
  std::string grouped;
  int id = 1;
  for (const LayerDesc& l : desc.layers) {
    std::ostringstream layer;
    layer << " <layer id=\"" << id++ << "\" name=\"" << l.name << "\" width=\"" << desc.width
          << "\" height=\"" << desc.height << "\"" << xmlLook(l) << ">\n"
          << xmlProps(l.props);
    // Separate tile elements are the form without an encoding attribute, so kXmlTiles writes none.
    layer << "  <data"
          << (encoding == Encoding::kCsv        ? " encoding=\"csv\""
              : encoding == Encoding::kXmlTiles ? ""
                                                : " encoding=\"base64\"")
          << (*compressionOf(encoding) ? std::string(" compression=\"") + compressionOf(encoding) + "\"" : "")
          << ">";
    if (desc.infinite) {
      layer << "\n";
      for (const ChunkDesc& c : l.chunks)
        layer << "   <chunk x=\"" << c.x << "\" y=\"" << c.y << "\" width=\"" << c.width << "\" height=\""
              << c.height << "\">" << xmlIds(c.gids, c.width, encoding) << "</chunk>\n";
      layer << "  ";
    } else {
      layer << xmlIds(l.gids, desc.width, encoding);
    }
    layer << "</data>\n </layer>\n";
    if (l.inGroup)
      grouped += layer.str();
    else
      s << layer.str();
  }
  if (!grouped.empty())
    s << " <group id=\"" << id++ << "\" name=\"group\"" << (desc.groupHidden ? " visible=\"0\"" : "") << ">\n"
      << grouped << " </group>\n";
  // Each XML map ends with an object layer, which tiledJson does not write, so reading one also
  // covers a layer without tiles.
  s << " <objectgroup id=\"" << id++ << "\" name=\"notes\"/>\n</map>\n";
  return s.str();
}

// Adds the extension to the stem and returns the full path, ready for fromTiled or the tool.
std::string writeTiled(const TiledDesc& desc, bool xml, Encoding encoding, const std::string& stem) {
  return xml ? writeText(stem + ".tmx", tiledXml(desc, encoding))
             : writeText(stem + ".tmj", tiledJson(desc, encoding));
}

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Packs three bytes into 24 bits, with zeros for those past the end, and cuts them into four
    // digits of 6 bits. The single byte 1 gives 0x010000, so the digits are 0 and 16, "AQ", and
    // the two missing bytes become "==".
    const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes, bool gzip) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case lets a single deflate call with Z_FINISH take all the input, with no
  // loop; the buffer is then cut to the bytes really written.
  std::vector<uint8_t> out(deflateBound(&z, uLong(bytes.size())) + 32);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = uInt(bytes.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::vector<uint8_t> zstdCompress(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(ZSTD_compressBound(bytes.size()));
  // The argument is evaluated before the resize, so the compressor still sees the full worst-case
  // buffer, which then shrinks to the size it returns.
  out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 19));
  return out;
}

// Four bytes an id, lowest first, as Tiled stores them before compression. Flip flags in the top
// bits are kept: 0x80000001 becomes 01 00 00 80.
std::vector<uint8_t> gidBytes(const std::vector<uint32_t>& gids) {
  std::vector<uint8_t> out;
  for (uint32_t g : gids)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(g >> (8 * i)));
  return out;
}

// Converts in this process with default options and keeps only the map from the result.
maptool::MapFile fromTiled(const std::string& path) { return maptool::convertTiledFile(path, {}).map; }

namespace {

// The prefix goes to the shell as it is, so it can hold commands of its own. The arguments are put
// in single quotes, which keeps spaces and most special characters literal, but an argument must
// not contain a single quote itself.
RunResult run(const std::vector<std::string>& args, const std::string& prefix) {
  const std::string dir = scratchDir();
  std::string cmd = prefix + "'" + std::string(ZENTIL_MAP_TOOL) + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  // The two streams go to separate files, so tests can check that one is empty. The next run in
  // the same test overwrites them.
  cmd += " >'" + dir + "/tool.out' 2>'" + dir + "/tool.err'";
  RunResult r;
  const int raw = std::system(cmd.c_str());
  // A run that ended by a signal has no exit status and is reported as -1, which no expected
  // status matches.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto out = readBytes(dir + "/tool.out"), err = readBytes(dir + "/tool.err");
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

}  // namespace

RunResult runTool(const std::vector<std::string>& args) { return run(args, ""); }

// For inputs on which a faulty tool might wait or read without end, such as a FIFO or /dev/zero.
RunResult runToolGuarded(const std::vector<std::string>& args) {
  // The sanitizers reserve far more address space than any cap allows.
#ifdef ZENTIL_MAP_TEST_SANITIZED
  const std::string cap;
#else
  // The limit is in units of 1024 bytes, just under 2 GiB. Set in the shell, it is inherited by
  // the tool, so endless reading into memory fails early.
  const std::string cap = "ulimit -v 2000000; ";
#endif
  // exec replaces the shell with timeout, which kills the tool after 60 seconds. KILL cannot be
  // caught or ignored, so a hanging tool fails its test instead of blocking the whole suite.
  return run(args, cap + "exec timeout -s KILL 60 ");
}

std::string assetPath(const char* name) { return std::string(ZENTIL_ASSET_DIR) + "/" + name; }

}  // namespace mt

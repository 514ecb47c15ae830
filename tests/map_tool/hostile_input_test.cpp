// Hostile Tiled maps: huge declared sizes, broken base64, truncated or
// exploding compressed data, wrong types. Each gives a clear error naming
// the file, never a crash or an allocation the input does not pay for.
#include <gtest/gtest.h>

#include "layer_data.h"
#include "tiled_fixture.h"
#include "tool_error.h"

namespace {

// A JSON map of width x height with one tile layer whose fields are given
// as raw JSON text.
std::string jsonMap(int64_t width, int64_t height, const std::string& layerFields,
                    const std::string& extra = "") {
  // The one tileset has ids 1 to 256, so id 1 is a valid tile. layerFields goes in just before a
  // closing brace and must not end with a comma. Other helpers and cases search this text for
  // "infinite":false, "layers":[ and "image" and cut or insert there, so a change of spelling,
  // spacing or order here breaks them.
  return R"({"type":"map","orientation":"orthogonal","width":)" + std::to_string(width) + R"(,"height":)" +
         std::to_string(height) +
         R"(,"tilewidth":32,"tileheight":32,"infinite":false,)"
         R"("tilesets":[{"firstgid":1,"name":"t","tilewidth":32,"tileheight":32,"tilecount":256,"columns":16,)"
         R"("image":"t.png"}],)" +
         extra + R"("layers":[{"name":"lower","type":"tilelayer","width":)" + std::to_string(width) +
         R"(,"height":)" + std::to_string(height) + "," + layerFields + "}]}";
}

// data is the layer's whole data element, or empty for a layer without one, and mapAttrs is one or
// more complete attributes. The size is written on the map first and on the layer second, so a
// search for the first width="1" finds the map's. The image tag is searched for as well and must
// keep its spelling.
std::string xmlMap(int64_t width, int64_t height, const std::string& data, const std::string& mapAttrs = "") {
  return R"(<map orientation="orthogonal" width=")" + std::to_string(width) + R"(" height=")" +
         std::to_string(height) + R"(" tilewidth="32" tileheight="32" )" + mapAttrs +
         R"(><tileset firstgid="1" name="t" tilewidth="32" tileheight="32" tilecount="256" columns="16">)"
         R"(<image source="t.png"/></tileset><layer name="lower" width=")" +
         std::to_string(width) + R"(" height=")" + std::to_string(height) + "\">" + data + "</layer></map>";
}

// An infinite JSON map whose one tile layer has the given chunks (raw JSON)
// and fields.
std::string jsonInfinite(const std::string& chunks, const std::string& fields = "") {
  // fields must be empty or end with a comma, since the chunks follow it directly. The 4 x 4 is
  // only a filler: the size of an infinite map comes from the box round its chunks.
  std::string text = jsonMap(4, 4, fields + R"("chunks":[)" + chunks + "]");
  // The 16 is the length of "infinite":false, so this line must stay in step with the text in
  // jsonMap.
  text.replace(text.find(R"("infinite":false)"), 16, R"("infinite":true)");
  return text;
}

// A map of width x height with tile layers given by name and the text of
// their data: for JSON the layer's fields, for XML its <data> element.
struct RawLayer {
  std::string name, data;
};
// Keeps the head of a jsonMap text, with its size and tileset, and puts its own list in place of
// the single lower layer. Names may repeat and data need not decode, which is what the cases that
// weigh the layers first rely on.
std::string jsonLayers(int64_t width, int64_t height, const std::vector<RawLayer>& layers) {
  // The empty data array never reaches a reader: it is cut off below with the rest of this layer.
  std::string text = jsonMap(width, height, R"("data":[])");
  std::string list;
  // The comma goes before each layer but the first, since JSON allows none after the last.
  for (const RawLayer& l : layers)
    list += std::string(list.empty() ? "" : ",") + R"({"name":")" + l.name +
            R"(","type":"tilelayer","width":)" + std::to_string(width) + R"(,"height":)" +
            std::to_string(height) + "," + l.data + "}";
  // The 10 is the length of "layers":[, so the cut falls just after the bracket. The tail then
  // closes the list and the map.
  return text.substr(0, text.find(R"("layers":[)") + 10) + list + "]}";
}
// Does for xmlMap what jsonLayers does for jsonMap. XML needs nothing between one layer and the
// next.
std::string xmlLayers(int64_t width, int64_t height, const std::vector<RawLayer>& layers) {
  std::string text = xmlMap(width, height, "");
  std::string list;
  for (const RawLayer& l : layers)
    list += R"(<layer name=")" + l.name + R"(" width=")" + std::to_string(width) + R"(" height=")" +
            std::to_string(height) + "\">" + l.data + "</layer>";
  // The cut before the first layer drops the map's closing tag too, so it is put back here.
  return text.substr(0, text.find("<layer ")) + list + "</map>";
}

// Layers whose data cannot be decoded at all: any error about their names
// or sizes shows that they were weighed before any was decoded.
const std::string kBrokenJson = R"("encoding":"base64","compression":"zlib","data":"AAAAAAAA")";
// AAAAAAAA is sound base64 for six zero bytes, but a zlib stream cannot start with a zero byte.
// Decoding this layer could only end in an error about its data, so an error about names or sizes
// shows that the check came first.
const std::string kBrokenXml = R"(<data encoding="base64" compression="zlib">AAAAAAAA</data>)";
// Four ids fill a 2 x 2 layer, so this one can be decoded and the error has to come from another
// layer.
const std::string kFourIds = R"("data":[1,1,1,1])";
const std::string kFourIdsXml = R"(<data encoding="csv">1,1,1,1</data>)";

std::string b64(const std::vector<uint8_t>& bytes) { return mt::base64(bytes); }

// Long runs of zeros compress very well, which is what the bomb cases need: a short text that
// unpacks to far more than the layer holds.
std::vector<uint8_t> zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

// Makes a truncated stream out of a whole one. keep must not be more than the size, or resize
// would add zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t keep) {
  v.resize(keep);
  return v;
}

// One map text with the error it has to give. The text is joined together at run time and so is
// owned as a std::string, while name and words point at literals.
struct Hostile {
  // Serves as the test's name and as the stem of the file's name, so it must be unique among the
  // cases and hold only letters, digits and underscores.
  const char* name;
  // Chooses the file's extension, .tmx or .tmj; text must be written in the matching format.
  bool xml;
  std::string text;
  // Only a part of the message, enough to tell which check refused the map. A case that fails for
  // some other reason does not pass.
  const char* words;
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

class HostileMapTest : public testing::TestWithParam<Hostile> {};

// Each case goes through the whole conversion, from reading the file to making the cells, and may
// be refused at any stage. The words are what tells one stage from another.
TEST_P(HostileMapTest, GivesAClearErrorNamingTheFile) {
  const Hostile& c = GetParam();
  const std::string path = mt::writeText(std::string(c.name) + (c.xml ? ".tmx" : ".tmj"), c.text);
  const std::string error = mt::errorOf([&] { mt::fromTiled(path); });
  // The path has to stand at the very start, even when the trouble lies elsewhere: the case with a
  // missing external tileset expects the map's path first and the name of the tileset file after
  // it.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(c.words), std::string::npos) << error;
}

// A 4 x 4 layer needs 64 bytes of ids.
const std::vector<uint8_t> kLayer4x4 = mt::gidBytes(std::vector<uint32_t>(16, 1));

// An id takes 4 bytes: 20000 x 20000 cells need 1600000000, two such layers 3200000000, and four
// layers of 12000 x 12000 need 2304000000, past the bound of 2147483648. The bombs unpack to 8 <<
// 20 zero bytes, or 1000 for zstd, against the 64 of a 4 x 4 layer. The overlapping chunks hold 4
// + 1 + 2 = 7 cells in a 2 x 2 box. The far ones run from x -2147483648 to 2147483000, a span of
// 4294966649, which a signed 32-bit int cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileMapTest,
    testing::Values(
        // Sizes: refused from the header alone, or from the data's own
        // length, before the cells are allocated.
        Hostile{"huge_map", false, jsonMap(100000, 100000, R"("data":[1])"),
                "cells are more than a map file may hold"},
        Hostile{"huge_map_xml", true, xmlMap(100000, 100000, "<data encoding=\"csv\">1</data>"),
                "cells are more than a map file may hold"},
        Hostile{"huge_claim_small_data", false, jsonMap(20000, 20000, R"("data":[1,2,3,4])"),
                "'data' holds 4 ids, the layer needs 400000000"},
        Hostile{"huge_claim_base64", false,
                jsonMap(20000, 20000, R"("encoding":"base64","data":")" + b64(kLayer4x4) + "\""),
                "base64 data holds 64 bytes (16 ids), the layer needs 1600000000 bytes"},
        Hostile{"huge_claim_zlib", true,
                xmlMap(20000, 20000,
                       "<data encoding=\"base64\" compression=\"zlib\">" +
                           b64(mt::zlibCompress(kLayer4x4, false)) + "</data>"),
                "zlib data holds 64 bytes (16 ids), the layer needs 1600000000 bytes"},
        Hostile{"decompression_bomb", false,
                jsonMap(4, 4,
                        R"("encoding":"base64","compression":"zlib","data":")" +
                            b64(mt::zlibCompress(zeros(8 << 20), false)) + "\""),
                "zlib data inflates to more than the 64 bytes the layer holds"},
        Hostile{"gzip_bomb", true,
                xmlMap(4, 4,
                       "<data encoding=\"base64\" compression=\"gzip\">" +
                           b64(mt::zlibCompress(zeros(8 << 20), true)) + "</data>"),
                "gzip data inflates to more than the 64 bytes"},
        Hostile{"negative_width", false, jsonMap(-4, 4, R"("data":[])"), "'width' is -4; it must be 0 to"},
        Hostile{"width_past_int", true, xmlMap(99999999999, 1, "<data/>"),
                "attribute 'width' is 99999999999; it must be 0 to 2147483647"},
        Hostile{
            "layer_size_differs", false,
            R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":32,"tileheight":32,)"
            R"("layers":[{"name":"lower","type":"tilelayer","width":3,"height":2,"data":[1,1,1,1,1,1]}]})",
            "layer 'lower': its size 3 x 2 is not the map's 2 x 2"},
        // Layer names and sizes are weighed before any layer is decoded:
        // junk layers, however large they claim to be, cost nothing.
        Hostile{"junk_layers", false,
                jsonLayers(2, 2,
                           {{"lower", kFourIds},
                            {"junk0", kBrokenJson},
                            {"junk1", kBrokenJson},
                            {"junk2", kBrokenJson},
                            {"junk3", kBrokenJson}}),
                "tile layer 'junk0': a map file has only the layers lower, upper, flags and spare"},
        Hostile{"junk_layers_xml", true,
                xmlLayers(2, 2, {{"lower", kFourIdsXml}, {"junk0", kBrokenXml}, {"junk1", kBrokenXml}}),
                "tile layer 'junk0': a map file has only the layers lower, upper, flags and spare"},
        Hostile{"junk_before_lower", false, jsonLayers(2, 2, {{"junk0", kBrokenJson}, {"lower", kFourIds}}),
                "tile layer 'junk0': a map file has only the layers"},
        Hostile{"two_lower_layers", true, xmlLayers(2, 2, {{"lower", kBrokenXml}, {"lower", kBrokenXml}}),
                "two tile layers are named 'lower'"},
        Hostile{"no_lower_layer", false, jsonLayers(2, 2, {{"upper", kBrokenJson}}),
                "no tile layer named 'lower'"},
        Hostile{"layers_past_the_bound", false,
                jsonLayers(20000, 20000, {{"lower", kBrokenJson}, {"upper", kBrokenJson}}),
                "2 tile layers of 20000 x 20000 cells hold 3200000000 bytes of tile ids, more than the "
                "2147483648 "
                "that one conversion decodes"},
        Hostile{
            "layers_past_the_bound_xml", true,
            xmlLayers(
                12000, 12000,
                {{"lower", kBrokenXml}, {"upper", kBrokenXml}, {"flags", kBrokenXml}, {"spare", kBrokenXml}}),
            "4 tile layers of 12000 x 12000 cells hold 2304000000 bytes"},
        // Broken base64.
        Hostile{"base64_bad_character", false, jsonMap(1, 1, R"("encoding":"base64","data":"AAA*")"),
                "broken base64: a character that is not base64 at offset 3"},
        Hostile{"base64_digit_after_padding", true, xmlMap(1, 1, "<data encoding=\"base64\">AA=A</data>"),
                "broken base64: a digit after the padding"},
        Hostile{"base64_cut_group", false, jsonMap(1, 1, R"("encoding":"base64","data":"AAAAA")"),
                "broken base64: the data does not end on a whole group"},
        Hostile{"base64_short", false, jsonMap(2, 1, R"("encoding":"base64","data":"AQAAAA==")"),
                "base64 data holds 4 bytes (1 id), the layer needs 8 bytes (2 ids)"},
        // Truncated and corrupt compressed data.
        Hostile{"zlib_truncated", false,
                jsonMap(4, 4,
                        R"("encoding":"base64","compression":"zlib","data":")" +
                            b64(cut(mt::zlibCompress(kLayer4x4, false), 6)) + "\""),
                "truncated zlib data"},
        Hostile{"gzip_truncated", true,
                xmlMap(4, 4,
                       "<data encoding=\"base64\" compression=\"gzip\">" +
                           b64(cut(mt::zlibCompress(kLayer4x4, true), 12)) + "</data>"),
                "truncated gzip data"},
        Hostile{"zlib_without_checksum", false,
                jsonMap(4, 4,
                        R"("encoding":"base64","compression":"zlib","data":")" +
                            b64(cut(mt::zlibCompress(kLayer4x4, false),
                                    mt::zlibCompress(kLayer4x4, false).size() - 2)) +
                            "\""),
                "truncated zlib data"},
        Hostile{
            "zlib_garbage", false,
            jsonMap(4, 4,
                    R"("encoding":"base64","compression":"zlib","data":")" + b64({1, 2, 3, 4, 5, 6}) + "\""),
            "broken zlib data"},
        Hostile{"gzip_as_zlib", true,
                xmlMap(4, 4,
                       "<data encoding=\"base64\" compression=\"zlib\">" +
                           b64(mt::zlibCompress(kLayer4x4, true)) + "</data>"),
                "broken zlib data"},
        Hostile{"bytes_after_stream", false,
                jsonMap(4, 4,
                        R"("encoding":"base64","compression":"zlib","data":")" + b64([] {
                          // Starts from a whole stream that unpacks to exactly the 64 bytes
                          // wanted, so the size check has nothing to refuse and only the byte
                          // added behind the stream is wrong.
                          auto v = mt::zlibCompress(kLayer4x4, false);
                          v.push_back(0);
                          return v;
                        }()) +
                            "\""),
                "1 byte after the end of the zlib stream"},
        // zstd, as zlib: garbage, truncation, bombs, bytes after the frame,
        // and a frame asking for a window far beyond the layer.
        Hostile{"zstd_garbage", false,
                jsonMap(1, 1, R"("encoding":"base64","compression":"zstd","data":"AAAA")"),
                "broken zstd data"},
        Hostile{"zstd_truncated", true,
                xmlMap(4, 4,
                       "<data encoding=\"base64\" compression=\"zstd\">" +
                           b64(cut(mt::zstdCompress(kLayer4x4), mt::zstdCompress(kLayer4x4).size() - 3)) +
                           "</data>"),
                "truncated zstd data"},
        Hostile{"zstd_bomb", false,
                jsonMap(4, 4,
                        R"("encoding":"base64","compression":"zstd","data":")" +
                            b64(mt::zstdCompress(zeros(1000))) + "\""),
                "zstd data decompresses to more than the 64 bytes the layer holds"},
        Hostile{"zstd_window_past_the_layer", true,
                xmlMap(4, 4,
                       "<data encoding=\"base64\" compression=\"zstd\">" +
                           // A frame header asking for a window of 2^30 bytes, then one
                           // empty last block.
                           b64({0x28, 0xB5, 0x2F, 0xFD, 0x00, 20 << 3, 0x01, 0x00, 0x00}) + "</data>"),
                "broken zstd data: Frame requires too much memory"},
        Hostile{"zstd_short", false,
                jsonMap(8, 8,
                        R"("encoding":"base64","compression":"zstd","data":")" +
                            b64(mt::zstdCompress(kLayer4x4)) + "\""),
                "zstd data holds 64 bytes (16 ids), the layer needs 256 bytes (64 ids)"},
        Hostile{"zstd_bytes_after_frame", true,
                xmlMap(4, 4,
                       "<data encoding=\"base64\" compression=\"zstd\">" + b64([] {
                         // The frame is whole and holds the full layer, as in the zlib case. A
                         // decoder that stopped once it had its 64 bytes would accept this, so the
                         // end of the input must be checked as well.
                         auto v = mt::zstdCompress(kLayer4x4);
                         v.push_back(0);
                         return v;
                       }()) +
                           "</data>"),
                "1 byte after the end of the zstd frame"},
        Hostile{"unknown_compression", false,
                jsonMap(1, 1, R"("encoding":"base64","compression":"lz4","data":"AAAA")"),
                "compression 'lz4' is not supported (use zlib, gzip, zstd or none)"},
        // Wrong types and shapes.
        Hostile{"width_as_string", false,
                R"({"orientation":"orthogonal","width":"4","height":4,"tilewidth":32,"tileheight":32})",
                "'width' must be an integer"},
        Hostile{"height_as_float", false,
                R"({"orientation":"orthogonal","width":4,"height":4.5,"tilewidth":32,"tileheight":32})",
                "'height' must be an integer"},
        Hostile{"root_is_array", false, "[1, 2, 3]", "must be an object"},
        Hostile{
            "layers_not_array", false,
            R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":32,"tileheight":32,"layers":7})",
            "'layers' must be an array"},
        Hostile{"data_as_string", false, jsonMap(1, 1, R"("data":"1")"),
                "'data' must be an array of tile ids"},
        Hostile{"gid_negative", false, jsonMap(3, 1, R"("data":[1,1,-1])"), "'data' item 2 is not a tile id"},
        Hostile{"gid_float", false, jsonMap(3, 1, R"("data":[1,1.5,1])"), "'data' item 1 is not a tile id"},
        Hostile{"gid_too_big", false, jsonMap(1, 1, R"("data":[4294967296])"),
                "'data' item 0 is not a tile id"},
        Hostile{"gid_null", false, jsonMap(1, 1, R"("data":[null])"), "'data' item 0 is not a tile id"},
        Hostile{"base64_data_not_string", false, jsonMap(1, 1, R"("encoding":"base64","data":[1])"),
                "base64 'data' must be a string"},
        Hostile{"unknown_encoding", false, jsonMap(1, 1, R"("encoding":"hex","data":"01")"),
                "encoding 'hex' is unknown"},
        Hostile{
            "property_value_mismatch", false,
            jsonMap(1, 1, R"("data":[1])")
                .replace(jsonMap(1, 1, R"("data":[1])").find(R"("image")"), 0,
                         R"("tiles":[{"id":0,"properties":[{"name":"hit_all","type":"bool","value":1}]}],)"),
            "property 'hit_all': a bool property needs a value of true or false"},
        Hostile{"properties_not_array", false,
                jsonMap(1, 1, R"("data":[1])")
                    .replace(jsonMap(1, 1, R"("data":[1])").find(R"("image")"), 0,
                             R"("tiles":[{"id":0,"properties":{"hit_all":true}}],)"),
                "'properties' must be an array"},
        Hostile{
            "tile_id_out_of_tileset", false,
            jsonMap(1, 1, R"("data":[1])")
                .replace(jsonMap(1, 1, R"("data":[1])").find(R"("image")"), 0, R"("tiles":[{"id":999}],)"),
            "'id' is 999; it must be 0 to 255"},
        Hostile{"firstgid_zero", false,
                R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":32,"tileheight":32,)"
                R"("tilesets":[{"firstgid":0,"name":"t","tilecount":1,"tilewidth":32,"tileheight":32}]})",
                "'firstgid' is 0; it must be 1 to"},
        Hostile{"missing_tileset_file", false,
                R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":32,"tileheight":32,)"
                R"("tilesets":[{"firstgid":1,"source":"nowhere.tsx"}]})",
                "nowhere.tsx: No such file or directory"},
        Hostile{"number_overflow", false, R"({"width":77777727E5454})", "not valid JSON: "},
        Hostile{"truncated_json", false, jsonMap(1, 1, R"("data":[1])").substr(0, 60), "not valid JSON"},
        Hostile{"deep_groups", false,
                jsonMap(1, 1, R"("data":[1])")
                    .replace(jsonMap(1, 1, R"("data":[1])").find(R"("layers":[)") + 10, 0,
                             [] {
                               // Builds 200 groups, one inside the other, well past the limit of
                               // 64, to go in at the start of the layer list.
                               std::string s;
                               // Each round opens a group and its list of layers; the innermost
                               // list stays empty.
                               for (int i = 0; i < 200; ++i) s += R"({"name":"g","type":"group","layers":[)";
                               // One closing pair for each level keeps the JSON valid, so that the
                               // depth is what gets refused and not the syntax.
                               for (int i = 0; i < 200; ++i) s += "]}";
                               // The comma is needed because the layer that jsonMap wrote follows
                               // directly.
                               return s + ",";
                             }()),
                "groups nested deeper than 64"},
        Hostile{"not_xml", true, "<map><layer></map>", "not valid XML"},
        Hostile{"xml_width_not_number", true,
                xmlMap(1, 1, "").replace(xmlMap(1, 1, "").find("width=\"1\""), 9, "width=\"abc\""),
                "attribute 'width' is 'abc', not an integer"},
        Hostile{"xml_no_map", true, "<tileset/>", "no <map> element"},
        Hostile{"xml_csv_empty_item", true, xmlMap(3, 1, "<data encoding=\"csv\">1,,1</data>"),
                "CSV data: an empty item at offset 2"},
        Hostile{"xml_csv_not_number", true, xmlMap(2, 1, "<data encoding=\"csv\">1,x1</data>"),
                "CSV data: 'x1' at offset 2 is not a tile id"},
        Hostile{"xml_csv_negative", true, xmlMap(2, 1, "<data encoding=\"csv\">1,-1</data>"),
                "CSV data: '-1' at offset 2 is not a tile id"},
        Hostile{"xml_csv_too_many", true, xmlMap(2, 1, "<data encoding=\"csv\">1,1,1</data>"),
                "CSV data holds more than the 2 ids of the layer"},
        Hostile{"xml_csv_too_few", true, xmlMap(2, 2, "<data encoding=\"csv\">1,1,1,</data>"),
                "CSV data holds 3 ids, the layer needs 4"},
        Hostile{"xml_tiles_too_many", true, xmlMap(1, 1, "<data><tile gid=\"1\"/><tile gid=\"1\"/></data>"),
                "<data> holds more than the 1 tiles of the layer"},
        Hostile{"xml_chunks", true, xmlMap(1, 1, "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\"/></data>"),
                "chunks belong to infinite maps"},
        Hostile{"xml_infinite_without_chunks", true, xmlMap(1, 1, "<data/>", "infinite=\"1\""),
                "the infinite map has no chunks of tiles"},
        Hostile{"xml_no_data", true, xmlMap(1, 1, ""), "<data> is missing"},
        Hostile{"transparent_colour_not_a_colour", false,
                [] {
                  // The text is kept in a variable because the same string has to be searched and
                  // then changed; the cases above that have none build it twice.
                  std::string m = jsonMap(1, 1, R"("data":[1])");
                  // The 15 characters of the image field give way to the same field and a colour
                  // with five hex digits, one too few.
                  return m.replace(m.find(R"("image":"t.png")"), 15,
                                   R"("image":"t.png","transparentcolor":"#ff00f")");
                }(),
                "tileset 't': image: the transparent colour '#ff00f' is not a colour like #ff00ff"},
        Hostile{"xml_transparent_colour_not_a_colour", true,
                [] {
                  // The data is sound, one id for one cell, so that the colour is what is refused.
                  std::string m = xmlMap(1, 1, R"(<data encoding="csv">1</data>)");
                  // Replaces 21 characters, up to the quote after the file name, and leaves the
                  // end of the tag in place. This colour has the right length, but g is not a hex
                  // digit.
                  return m.replace(m.find(R"(<image source="t.png")"), 21,
                                   R"(<image source="t.png" trans="fg00ff")");
                }(),
                "tileset 't': image: the transparent colour 'fg00ff' is not a colour like #ff00ff"},
        // Infinite maps: the chunks' box is weighed before any is decoded.
        Hostile{
            "chunks_overlap", false,
            jsonInfinite(R"({"x":0,"y":0,"width":2,"height":2,"data":[1,1,1,1]},)"
                         R"({"x":1,"y":1,"width":1,"height":1,"data":[1]},)"
                         R"({"x":0,"y":0,"width":2,"height":1,"data":[1,1]})"),
            "layer 'lower': its chunks hold 7 cells, more than the 4 of their bounding box: they overlap"},
        Hostile{"chunks_far_apart", false,
                jsonInfinite(R"({"x":-2147483648,"y":0,"width":1,"height":1,"data":[1]},)"
                             R"({"x":2147483000,"y":0,"width":1,"height":1,"data":[1]})"),
                "the chunks of the infinite map span 4294966649 x 1 cells, more than a map file may hold"},
        Hostile{"chunks_huge_box", true,
                xmlMap(1, 1,
                       R"(<data encoding="csv"><chunk x="0" y="0" width="1" height="1">1</chunk>)"
                       R"(<chunk x="60000" y="60000" width="1" height="1">1</chunk></data>)",
                       "infinite=\"1\""),
                "span 60001 x 60001 cells, more than a map file may hold"},
        Hostile{"chunk_negative_width", false,
                jsonInfinite(R"({"x":0,"y":0,"width":-1,"height":1,"data":[1]})"),
                "chunk 0: 'width' is -1; it must be 0 to"},
        Hostile{
            "chunk_data_short", true,
            xmlMap(1, 1, R"(<data encoding="csv"><chunk x="0" y="0" width="2" height="2">1</chunk></data>)",
                   "infinite=\"1\""),
            "layer 'lower': chunk 0: CSV data holds 1 ids, the layer needs 4"},
        Hostile{"chunk_zstd_bomb", false,
                jsonInfinite(R"({"x":0,"y":0,"width":1,"height":1,"data":")" +
                                 b64(mt::zstdCompress(zeros(1000))) + R"("})",
                             R"("encoding":"base64","compression":"zstd",)"),
                "zstd data decompresses to more than the 4 bytes"}),
    [](const testing::TestParamInfo<Hostile>& i) { return std::string(i.param.name); });

// A plain TEST, apart from the parameterised cases, which GoogleTest lists under
// Cases/HostileMapTest. It runs the tool itself to show what a user gets: status 1 and a single
// line on stderr.
TEST(HostileMapTest, BadInputExitsOneWithTheFileOnStderr) {
  // Three good digits come before the star. Offsets count from 0, so the message says 3.
  const std::string path = mt::writeText("broken.tmj", jsonMap(1, 1, R"("encoding":"base64","data":"AAA*")"));
  const mt::RunResult r = mt::runTool({"from-tiled", path, "-o", mt::scratchDir() + "/out.map"});
  EXPECT_EQ(r.status, 1);
  // Compared whole, unlike the fragments in the cases above, which fixes the order as well:
  // program, file, layer, reason, and one line end.
  EXPECT_EQ(r.err, "zentil-map: " + path +
                       ": layer 'lower': broken base64: a character that is not base64 at offset 3\n");
}

// Calls the decoder directly, with no map round it, so that each string can be as short as the
// rule it tries.
TEST(LayerDataTest, Base64DecodesEveryPaddingAndIgnoresBlanks) {
  // Padding may be left out altogether: AQ and AQ== both give the byte 1. A stands for 000000 and
  // Q for 010000; the first eight bits make 1 and the four left over are dropped. The text +/+/
  // uses the last two digits of the alphabet, 62 and 63, and gives FB FF BF. Blanks, tabs and line
  // ends may fall inside a group, as between AQ and ID.
  const struct {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"", {}},
      {"AQ==", {1}},
      {"AQ", {1}},
      {"AQI=", {1, 2}},
      {"AQID", {1, 2, 3}},
      {"\n  AQ\tID\r\n /w== ", {1, 2, 3, 255}},
      {"+/+/", {0xFB, 0xFF, 0xBF}},
  };
  for (const auto& c : cases) EXPECT_EQ(maptool::decodeBase64(c.text), c.bytes) << c.text;
  // A lone A carries six bits, less than a byte. AQ= and AQ=== have the wrong number of padding
  // signs, though AQ with none is accepted. =AQI begins with padding, AQ?D has a character outside
  // the alphabet, and AQ==AQ== goes on after its padding, so two padded texts cannot simply be
  // joined. The exception has to be an InputError or derived from it; one of another type fails
  // the test.
  for (const char* bad : {"A", "AQ=", "AQ===", "=AQI", "AQ?D", "AQ==AQ=="})
    EXPECT_THROW(maptool::decodeBase64(bad), maptool::InputError) << bad;
}

}  // namespace

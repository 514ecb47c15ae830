// What a file given to the wrong command is, told from its first bytes, so
// that a message can name it ("a PNG image, not a map file") instead of
// reading it as what it is not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace maptool {

// How many of a file's first bytes describeFile looks at.
constexpr size_t kFileKindBytes = 512;

// The kind of file that head (the file's first bytes, up to kFileKindBytes)
// shows, with an article: "a PNG image", "a zentil map file", "Lua source",
// "JSON text", "XML text", ... or "" when it shows nothing known. fileBytes
// is the file's whole size, which tells a map file by its header.
std::string describeFile(std::string_view head, uint64_t fileBytes);

// True when head starts a Tiled map or tileset in JSON (after blanks and a
// UTF-8 byte order mark: '{' or '[').
bool looksLikeJson(std::string_view head);
// True when head starts XML ('<' after blanks and a byte order mark).
bool looksLikeXml(std::string_view head);

}  // namespace maptool

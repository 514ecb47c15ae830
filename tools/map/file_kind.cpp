#include "file_kind.h"

#include "map_file.h"

namespace maptool {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

uint32_t le32(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
  return v;
}

// The text after a UTF-8 byte order mark and blanks.
std::string_view afterBlanks(std::string_view s) {
  if (startsWith(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
  const size_t at = s.find_first_not_of(" \t\r\n");
  return at == std::string_view::npos ? std::string_view() : s.substr(at);
}

// Text: no control bytes but blanks; bytes from 0x80 may be UTF-8 or a
// code page, either is text.
bool isText(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    const auto b = uint8_t(c);
    if (b < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
    if (b == 0x7F) return false;
  }
  return true;
}

// A map file's header gives sizes whose cells fill the rest of the file
// exactly.
bool isMapFile(std::string_view head, uint64_t fileBytes) {
  if (head.size() < kHeaderBytes || fileBytes < kHeaderBytes) return false;
  const auto w = int32_t(le32(head, 0)), h = int32_t(le32(head, 4));
  return w >= 0 && h >= 0 && uint64_t(w) * uint64_t(h) * 4 == fileBytes - kHeaderBytes;
}

// A BMP file: "BM", reserved zeros at 6, and a known size of the
// information header at 14.
bool isBmp(std::string_view head) {
  if (head.size() < 18 || !startsWith(head, "BM") || le32(head, 6) != 0) return false;
  const uint32_t info = le32(head, 14);
  return info == 12 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 || info == 124;
}

}  // namespace

bool looksLikeJson(std::string_view head) {
  const std::string_view s = afterBlanks(head);
  return !s.empty() && (s[0] == '{' || s[0] == '[');
}

bool looksLikeXml(std::string_view head) {
  const std::string_view s = afterBlanks(head);
  return !s.empty() && s[0] == '<';
}

std::string describeFile(std::string_view head, uint64_t fileBytes) {
  head = head.substr(0, kFileKindBytes);
  if (isMapFile(head, fileBytes)) return "a zentil map file";
  if (startsWith(head, "\x89PNG\r\n\x1A\n")) return "a PNG image";
  if (isBmp(head)) return "a BMP image";
  if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return "a GIF image";
  if (startsWith(head, "\xFF\xD8\xFF")) return "a JPEG image";
  if (startsWith(head, "RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP") return "a WebP image";
  if (startsWith(head, "PK\x03\x04")) return "a zip archive";
  if (startsWith(head, "\x1F\x8B\x08")) return "gzip-compressed data";
  // A multi-byte character may be cut at the end of head; only the bytes
  // before it are looked at as text.
  if (!isText(head)) return "";
  const std::string_view text = afterBlanks(head);
  if (startsWith(text, "<?xml") || startsWith(text, "<map") || startsWith(text, "<tileset")) {
    if (text.find("<map") != std::string_view::npos) return "a Tiled map in XML";
    if (text.find("<tileset") != std::string_view::npos) return "a Tiled tileset in XML";
    return "XML text";
  }
  if (looksLikeXml(text)) return "XML text";
  if (looksLikeJson(text)) return "JSON text";
  // Tiled's Lua export is one table returned by the chunk.
  if (startsWith(text, "return {") || startsWith(text, "return{") || startsWith(text, "--"))
    return "Lua source";
  return "a text file";
}

}  // namespace maptool

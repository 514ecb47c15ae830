// The library's map file: an 8-byte header (width, then height, in cells,
// each a 32-bit little-endian signed integer) and then 4 bytes per cell, row
// by row from the top, each row from the left.
#pragma once

#include <zentil.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace maptool {

// The layout is the library's, as its header publishes it.
constexpr int kTileSize = ZENTIL_TILE_SIZE;
constexpr int kSheetColumns = ZENTIL_SHEET_COLUMNS;
constexpr uint64_t kHeaderBytes = ZENTIL_MAP_HEADER_BYTES;
// The largest cell array the library loads, in bytes.
constexpr uint64_t kMaxCellBytes = ZENTIL_MAP_MAX_BYTES;

// Bits of a cell's flags byte.
constexpr uint8_t kHitAll = ZENTIL_CELL_HIT_ALL;
constexpr uint8_t kHitLeft = ZENTIL_CELL_HIT_LEFT;
constexpr uint8_t kHitUp = ZENTIL_CELL_HIT_UP;
constexpr uint8_t kPriority = ZENTIL_CELL_PRIORITY;
constexpr uint8_t kNamedFlags = kHitAll | kHitLeft | kHitUp | kPriority;

struct MapCell {
  uint8_t lowerTile = 0;  // every value names a tile
  uint8_t flags = 0;
  uint8_t upperTile = 0;  // 0: no upper tile
  uint8_t spare = 0;      // held by the library, never read
  bool operator==(const MapCell&) const = default;
};
static_assert(sizeof(MapCell) == sizeof(ZentilMapCell) && offsetof(MapCell, flags) == offsetof(ZentilMapCell, flags) &&
              offsetof(MapCell, upperTile) == offsetof(ZentilMapCell, upperTile));

struct MapFile {
  int32_t width = 0, height = 0;
  std::vector<MapCell> cells;  // width x height, row by row
  const MapCell& at(int col, int row) const { return cells[size_t(row) * size_t(width) + size_t(col)]; }
};

// One thing wrong with a map file, at the byte where it shows.
struct MapProblem {
  enum class Kind { kShortHeader, kNegativeSize, kOversized, kTruncated, kTrailing };
  Kind kind = Kind::kShortHeader;
  uint64_t offset = 0;
  std::string message;
};

// What a map file holds, however malformed: the header when there is one,
// the complete cells that the file holds (never more than the header
// declares), and everything that keeps the library from loading it as it
// stands or that it would ignore.
struct MapScan {
  uint64_t fileBytes = 0;
  bool hasHeader = false;
  int32_t width = 0, height = 0;
  // The header's sizes are usable: neither negative, and the cell array
  // within the library's limit. Only then are cells read.
  bool sizeUsable = false;
  uint64_t declaredCellBytes = 0;
  std::vector<MapCell> cells;
  uint64_t trailingBytes = 0;
  std::vector<MapProblem> problems;
  // When the file is no map file but something its first bytes show, what
  // it is ("a PNG image", "JSON text", ...); the sizes its first bytes
  // give then mean nothing.
  std::string otherKind;
  bool wellFormed() const { return problems.empty(); }
};

// Scans the map file at path. Memory grows only with the cells the file
// really holds, so a short file claiming a huge map costs nothing. Throws
// InputError when the file cannot be opened or read.
MapScan scanMapFile(const std::string& path);

// Throws InputError naming what the scanned file is when it is something
// other than a map file, and what the map tool takes instead.
void refuseOtherKind(const std::string& path, const MapScan& scan);

// Reads a well-formed map file; throws InputError naming the first problem
// and its offset otherwise. With allowTrailing, bytes after the last cell
// are accepted and ignored, as the library does.
MapFile readMapFile(const std::string& path, bool allowTrailing = false);

// The file's bytes for a map.
std::vector<uint8_t> encodeMapFile(const MapFile& map);

// Writes bytes to path; throws InputError when it cannot.
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace maptool

// Maps made and changed by the host: a new empty map, one cell read or
// written at a time, and the loaded map written out as a map file.
#include <cstdlib>
#include <cstring>

#include "frame/failure.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "frame/regular_file.h"
#include "map/map_data.h"

namespace zentil {

namespace {

constexpr const char* kNewCall = "tmlNewMapData";

void reportNegativeNewSize(int width, int height) {
  reportFailure("%s: %d x %d cells: a negative %s", kNewCall, width, height, width < 0 ? "width" : "height");
}

void reportOversizedNewMap(int width, int height) {
  reportFailure("%s: %d x %d cells (%s cells of 4 bytes) are over the limit of %s bytes", kNewCall, width,
                height, Decimal(int64_t(width) * height).text, Decimal(kMaxMapBytes).text);
}

void reportNoNewMemory(int64_t bytes) {
  reportFailure("%s: no memory for %s bytes of cells", kNewCall, Decimal(bytes).text);
}

void reportOutsideMap(int col, int row, const MapStateRecord& map) {
  reportFailure("%s: cell (%d, %d) is outside the %d x %d map", currentCall(), col, row, map.width,
                map.height);
}

void putLittleEndian32(uint8_t* out, int32_t value) {
  const uint32_t v = uint32_t(value);
  out[0] = uint8_t(v);
  out[1] = uint8_t(v >> 8);
  out[2] = uint8_t(v >> 16);
  out[3] = uint8_t(v >> 24);
}

// The cell at (col, row) of the loaded map, or null (with the call's reason)
// when no map is loaded or the cell lies outside it. The caller holds
// settingsLock().
MapCell* cellAt(int col, int row) {
  MapStateRecord& map = LibraryState.mapState;
  if (!map.cells) {
    reportNoMap();
    return nullptr;
  }
  if (col < 0 || row < 0 || col >= map.width || row >= map.height) {
    reportOutsideMap(col, row, map);
    return nullptr;
  }
  return &map.cells[int64_t(row) * map.width + col];
}

}  // namespace

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL tmlNewMapData(int width, int height) {
  const CallName scope("tmlNewMapData");
  // The sizes the loader takes from a header: none negative, and a cell
  // array of at most kMaxMapBytes (the count is compared before it is
  // multiplied by 4, which could overflow).
  if (width < 0 || height < 0) {
    reportNegativeNewSize(width, height);
    return 0;
  }
  const int64_t count = int64_t(width) * int64_t(height);
  if (count > kMaxMapBytes / 4) {
    reportOversizedNewMap(width, height);
    return 0;
  }
  const int64_t bytes = 4 * count;
  // The block is made before the lock is taken, so that drawing calls on
  // other threads do not wait for it; a failure leaves the old map loaded.
  // An empty map still needs a valid pointer: it counts as loaded.
  auto* cells = static_cast<MapCell*>(std::calloc(bytes ? size_t(bytes) : 1, 1));
  if (!cells) {
    reportNoNewMemory(bytes);
    return 0;
  }
  const std::unique_lock lock(settingsLock());
  releaseMapCells();
  LibraryState.mapState.width = width;
  LibraryState.mapState.height = height;
  LibraryState.mapState.cells = cells;
  return 1;
}

// A cell as one little-endian value: lower tile in bits 0-7, flags in 8-15,
// upper tile in 16-23, spare in 24-31, as the file holds its four bytes.
// Every value is a cell the file could hold, so none is refused.
int ZENTIL_CALL tmlSetMapCell(int col, int row, unsigned int cell) {
  const CallName scope("tmlSetMapCell");
  const std::unique_lock lock(settingsLock());
  MapCell* target = cellAt(col, row);
  if (!target) return 0;
  *target = MapCell{uint8_t(cell), uint8_t(cell >> 8), uint8_t(cell >> 16), uint8_t(cell >> 24)};
  return 1;
}

int ZENTIL_CALL tmlGetMapCell(int col, int row, unsigned int* cell) {
  const CallName scope("tmlGetMapCell");
  if (!cell) {
    reportNullArgument("cell");
    return 0;
  }
  const std::shared_lock lock(settingsLock());
  const MapCell* source = cellAt(col, row);
  if (!source) return 0;
  *cell = unsigned(source->lowerTile) | unsigned(source->flags) << 8 | unsigned(source->upperTile) << 16 |
          unsigned(source->spare) << 24;
  return 1;
}

int ZENTIL_CALL tmlSaveMapData(const char* path) {
  const CallName scope("tmlSaveMapData");
  if (!path) {
    reportNullArgument("path");
    return 0;
  }
  // The file's bytes are copied under the lock, so they are one map whole
  // even while another thread edits or replaces it; the file is written
  // after the lock is given back, so drawing calls never wait for the disk.
  uint8_t* bytes = nullptr;
  size_t size = 0;
  {
    const std::shared_lock lock(settingsLock());
    const MapStateRecord& map = LibraryState.mapState;
    if (!map.cells) {
      reportNoMap();
      return 0;
    }
    // A loaded map's cell array is at most kMaxMapBytes, so this fits in a
    // size_t on every target.
    const size_t cellBytes = size_t(4 * (int64_t(map.width) * map.height));
    size = ZENTIL_MAP_HEADER_BYTES + cellBytes;
    bytes = static_cast<uint8_t*>(std::malloc(size));
    if (!bytes) {
      reportCannotWrite(path, "no memory for the file's bytes");
      return 0;
    }
    putLittleEndian32(bytes, map.width);
    putLittleEndian32(bytes + 4, map.height);
    if (cellBytes) std::memcpy(bytes + ZENTIL_MAP_HEADER_BYTES, map.cells, cellBytes);
  }
  char failed[160];
  const bool written = replaceFileUtf8(path, bytes, size, failed, sizeof failed);
  std::free(bytes);
  if (!written) {
    reportCannotWrite(path, failed);
    return 0;
  }
  return 1;
}

}  // extern "C"

// The tile map's data: loading the map file, its size and view size, the
// three hit queries and the colour key of the upper layer.
#include "map/map_data.h"

#include <cstdlib>
#include <cstring>

#include "frame/platform.h"
#include "frame/reasons.h"
#include "frame/regular_file.h"

namespace zentil {

size_t MemoryMapSource::read(void* out, size_t n) {
  const size_t take = n < size_ - pos_ ? n : size_ - pos_;
  if (take) std::memcpy(out, data_ + pos_, take);
  pos_ += take;
  return take;
}

namespace {

// A map file opened for reading. Only a regular file gets this far, so its
// length is known from the start.
class FileMapSource final : public MapSource {
 public:
  explicit FileMapSource(RegularFile& file) : file_(file), left_(file.size()) {}
  int64_t remaining() override { return left_; }
  size_t read(void* out, size_t n) override {
    const size_t got = file_.read(out, n);
    left_ -= int64_t(got);
    return got;
  }

 private:
  RegularFile& file_;
  int64_t left_;
};

int32_t littleEndian32(const uint8_t* b) {
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// The hit queries: 1 when the flag is clear, 0 when it is set. Where there
// is no cell (no map, or a cell outside it) the answer is 0, as for a set
// flag, so the edge of the map blocks.
int hitTest(int col, int row, uint8_t mask) {
  const std::shared_lock lock(settingsLock());
  const MapStateRecord& map = LibraryState.mapState;
  if (!map.cells || col < 0 || row < 0 || col >= map.width || row >= map.height) return 0;
  return (map.cells[int64_t(row) * map.width + col].flags & mask) ? 0 : 1;
}

// The reasons of a refused map file, one helper per cause. Sizes are the
// header's as read; byte counts are the file's.
void reportShortHeader(const char* name, size_t got) {
  reportBadFile(name, "the file holds %d bytes, fewer than the 8-byte header", int(got));
}

void reportNegativeSize(const char* name, int32_t width, int32_t height) {
  reportBadFile(name, "header claims %d x %d cells: a negative %s", width, height,
                width < 0 ? "width" : "height");
}

// The file's length in a reason: what follows the header, plus the header.
const char* fileLength(int64_t available, Decimal& text) {
  return available < 0 ? "an unknown number of" : (text = Decimal(available + 8)).text;
}

void reportOversizedMap(const char* name, int32_t width, int32_t height, int64_t count, int64_t available) {
  // 4 x count may not fit in 64 bits, so the count is given in cells.
  Decimal length(0);
  reportBadFile(
      name,
      "header claims %d x %d cells (%s cells of 4 bytes, over the limit of %s bytes), file holds %s bytes",
      width, height, Decimal(count).text, Decimal(kMaxMapBytes).text, fileLength(available, length));
}

void reportShortCells(const char* name, int32_t width, int32_t height, int64_t bytes, int64_t available) {
  Decimal length(0);
  reportBadFile(name, "header claims %d x %d cells (%s bytes from offset 8), file holds %s bytes", width,
                height, Decimal(bytes).text, fileLength(available, length));
}

void reportNoCellMemory(const char* name, int64_t bytes) {
  reportBadFile(name, "no memory for %s bytes of cells", Decimal(bytes).text);
}

void reportCellsCutShort(const char* name, int64_t bytes, size_t got) {
  reportBadFile(name, "read error: %s of %s cell bytes from offset 8 could be read",
                Decimal(int64_t(got)).text, Decimal(bytes).text);
}

}  // namespace

int loadMapFrom(MapSource& source, MapAllocator allocate, const char* name) {
  MapStateRecord& map = LibraryState.mapState;
  uint8_t header[8];
  const size_t headerGot = source.read(header, sizeof header);
  const bool headerComplete = headerGot == sizeof header;
  if (headerComplete) {
    map.width = littleEndian32(header);
    map.height = littleEndian32(header + 4);
  }
  releaseMapCells();
  if (!headerComplete) {
    reportShortHeader(name, headerGot);
    return 0;
  }
  if (map.width < 0 || map.height < 0) {
    reportNegativeSize(name, map.width, map.height);
    return 0;
  }

  // bytes = 4 x width x height, refused over 2^31 - 1. The cell count
  // width x height is below 2^62 and fits in 64 bits; 4 times it may not, so
  // the count is compared before it is multiplied.
  const int64_t count = int64_t(map.width) * int64_t(map.height);
  const int64_t available = source.remaining();
  if (count > kMaxMapBytes / 4) {
    reportOversizedMap(name, map.width, map.height, count, available);
    return 0;
  }
  const int64_t bytes = 4 * count;
  // The file must hold every cell byte the header claims before any memory
  // is spent on them.
  if (available < bytes) {
    reportShortCells(name, map.width, map.height, bytes, available);
    return 0;
  }

  // An empty map still needs a valid pointer: it counts as loaded.
  auto* cells = static_cast<MapCell*>(allocate(bytes ? size_t(bytes) : 1));
  if (!cells) {
    reportNoCellMemory(name, bytes);
    return 0;
  }
  const size_t got = source.read(cells, size_t(bytes));
  if (got != size_t(bytes)) {
    std::free(cells);
    reportCellsCutShort(name, bytes, got);
    return 0;
  }
  map.cells = cells;
  return 1;
}

}  // namespace zentil

using namespace zentil;

extern "C" {

// Each setting is read and written under the settings lock, so a call on
// one thread never sees half of another's change (a key of two colours, a
// view of two sizes, the cells of a map being replaced).

int ZENTIL_CALL tmlGetColorKeyFlag(void) {
  const CallName scope("tmlGetColorKeyFlag");
  const std::shared_lock lock(settingsLock());
  return LibraryState.colorKeyFlag;
}

void ZENTIL_CALL tmlSetColorKeyFlag(int flag) {
  const CallName scope("tmlSetColorKeyFlag");
  const std::unique_lock lock(settingsLock());
  LibraryState.colorKeyFlag = flag;
}

// COLORREF: red in bits 0-7, green in bits 8-15, blue in bits 16-23.
COLORREF ZENTIL_CALL tmlGetColorKey(void) {
  const CallName scope("tmlGetColorKey");
  const std::shared_lock lock(settingsLock());
  return colorKeyRef();
}

void ZENTIL_CALL tmlSetColorKey(int r, int g, int b) {
  const CallName scope("tmlSetColorKey");
  const std::unique_lock lock(settingsLock());
  LibraryState.colorKey = ColorKeyState{uint8_t(r & 0xFF), uint8_t(g & 0xFF), uint8_t(b & 0xFF)};
  LibraryState.colorKeyFlag = 1;
}

// Two 32-bit values in one: the first in bits 0-31, the second in 32-63
// (packed unsigned, then read as the signed 64-bit result the interface has).
static long long packPair(int32_t low, int32_t high) {
  return static_cast<long long>(uint64_t(uint32_t(high)) << 32 | uint32_t(low));
}

long long ZENTIL_CALL tmlGetMapSize(void) {
  const CallName scope("tmlGetMapSize");
  const std::shared_lock lock(settingsLock());
  return packPair(LibraryState.mapState.width, LibraryState.mapState.height);
}

long long ZENTIL_CALL tmlGetMapViewSize(void) {
  const CallName scope("tmlGetMapViewSize");
  const std::shared_lock lock(settingsLock());
  return packPair(LibraryState.mapState.viewWidth, LibraryState.mapState.viewHeight);
}

void ZENTIL_CALL tmlSetMapViewSize(int w, int h) {
  const CallName scope("tmlSetMapViewSize");
  const std::unique_lock lock(settingsLock());
  LibraryState.mapState.viewWidth = w;
  LibraryState.mapState.viewHeight = h;
}

void* ZENTIL_CALL tmlGetMapData(void) {
  const CallName scope("tmlGetMapData");
  const std::shared_lock lock(settingsLock());
  return LibraryState.mapState.cells;
}

void ZENTIL_CALL tmlDeleteMapData(void) {
  const CallName scope("tmlDeleteMapData");
  const std::unique_lock lock(settingsLock());
  releaseMapCells();
}

int ZENTIL_CALL tmlLoadMapData(const char* path) {
  const CallName scope("tmlLoadMapData");
  // A path that cannot be opened, or that names no regular file (a folder,
  // a FIFO, a device), changes nothing.
  RegularFile file(path);
  if (!file.isOpen()) {
    reportCannotOpen(path, file);
    return 0;
  }
  FileMapSource source(file);
  // The whole load holds the lock: drawing calls on other threads see the
  // old map or the new one, and none walks cells being released.
  const std::unique_lock lock(settingsLock());
  return loadMapFrom(source, &std::malloc, path);
}

int ZENTIL_CALL tmlHitTestAll(int col, int row) {
  const CallName scope("tmlHitTestAll");
  return hitTest(col, row, CELL_HIT_ALL);
}
int ZENTIL_CALL tmlHitTestLeft(int col, int row) {
  const CallName scope("tmlHitTestLeft");
  return hitTest(col, row, CELL_HIT_LEFT);
}
int ZENTIL_CALL tmlHitTestUp(int col, int row) {
  const CallName scope("tmlHitTestUp");
  return hitTest(col, row, CELL_HIT_UP);
}

}  // extern "C"

// The map loader, split from the file so that it can be driven from memory
// (by the fuzzer and by the tests that watch what it allocates).
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/library_state.h"

namespace zentil {

// Every 32 in the map code is one tile: tiles are TILE_SIZE pixels square.
// The file layout is the public header's; these are its names in here.
inline constexpr int TILE_SIZE = ZENTIL_TILE_SIZE;

// Flag bits of MapCell::flags.
inline constexpr uint8_t CELL_HIT_ALL = ZENTIL_CELL_HIT_ALL;
inline constexpr uint8_t CELL_HIT_LEFT = ZENTIL_CELL_HIT_LEFT;
inline constexpr uint8_t CELL_HIT_UP = ZENTIL_CELL_HIT_UP;
inline constexpr uint8_t CELL_PRIORITY = ZENTIL_CELL_PRIORITY;

// The largest cell array a map may have, in bytes.
inline constexpr int64_t kMaxMapBytes = ZENTIL_MAP_MAX_BYTES;

// The bytes of a map file, read from the front. Reads never go past the
// source's end: read() reports how many bytes it copied.
class MapSource {
 public:
  virtual ~MapSource() = default;
  // Bytes from the current position to the end, or -1 when that cannot be
  // known (then the load fails rather than trusting the header).
  virtual int64_t remaining() = 0;
  // Copies up to n bytes to out; returns how many were copied.
  virtual size_t read(void* out, size_t n) = 0;
};

// A source over bytes in memory.
class MemoryMapSource final : public MapSource {
 public:
  MemoryMapSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int64_t remaining() override { return int64_t(size_ - pos_); }
  size_t read(void* out, size_t n) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

using MapAllocator = void* (*)(size_t);

// Loads a map from an opened source into LibraryState.mapState: the header
// sets width and height (a source shorter than the 8 header bytes leaves
// them as they were), the previous map is released, and a block of
// width x height cells is allocated with `allocate` and filled. A negative
// size, a cell array over kMaxMapBytes, a source that holds fewer cell bytes
// than the header claims (checked before anything is allocated), a source
// of unknown length and a failed allocation leave no map loaded. Returns 1
// when the map was loaded, 0 otherwise, with the reason for tmlLoadMapData
// naming the data as `name` (the file's path). The block is released with
// free(). The caller holds settingsLock() whole.
int loadMapFrom(MapSource& source, MapAllocator allocate, const char* name = "map data");

}  // namespace zentil

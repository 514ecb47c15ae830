// Pictures for the tiles of the flags and spare layers that to-tiled
// writes, so that a map maker sees in Tiled what each tile stands for.
#pragma once

#include <cstdint>
#include <vector>

#include "rgba_png.h"

namespace maptool {

// One 32 x 32 tile per flags byte, 16 tiles a row: a red wash for hit-all,
// a yellow bar on the left edge for hit-left, a cyan bar on the top edge for
// hit-up, a blue square in the middle for priority, and a white dot along
// the bottom for each of the other four bits.
RgbaImage drawFlagTiles(const std::vector<uint8_t>& flagValues);

// One tile per spare byte value: its eight bits as a row of marks, the
// highest bit first, lit for 1.
RgbaImage drawSpareTiles(const std::vector<uint8_t>& spareValues);

}  // namespace maptool

// The two passes of map drawing, as the exports and the tests call them.
#pragma once

#include "frame/platform.h"

namespace zentil {

// tmlDrawMap draws the lower layer and the upper tiles of cells without the
// priority flag; tmlDrawPriorityMap only the upper tiles of cells with it.
enum class MapPass { LowerAndOrdinary, Priority };

// One pass of map drawing, as the exports run it: each call describes its
// destination and sheets once and puts tiles on the pixels directly where
// the bitmaps allow, through one set of device contexts otherwise. Pixels
// and result are those of drawing every tile through its own transfer
// (drawMapPassPerTile, map_draw_per_tile.h). lowerTiles is not used by the
// priority pass.
int drawMapPass(MapPass pass, HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX, int scrollY,
                int destX, int destY);

}  // namespace zentil

// Draws the sheets that from-tiled composes: each slot's tile cut from its
// tileset's image and turned as its cells show it.
#pragma once

#include <string>
#include <vector>

#include "from_tiled.h"
#include "rgba_png.h"

namespace maptool {

// Whether path names a sheet file the tool writes: .png or .bmp, in any
// case.
bool isSheetPath(const std::string& path);

// The sheet's pixels: 16 tiles of 32 x 32 a row, as many rows as its slots
// need, empty slots clear (alpha 0). Each tileset image is loaded with the
// library (PNG or BMP). A tile of flips F shows at (x, y) the tileset's
// pixel (u, v) found by undoing the turns in the order Tiled applies them
// (the diagonal first, then left to right, then top to bottom):
//   (x', y') = (F has H ? 31 - x : x, F has V ? 31 - y : y)
//   (u, v)   = tile origin + (F has D ? (y', x') : (x', y'))
// Pixels of the tileset's transparent colour get alpha 0, as Tiled draws
// them. Throws InputError when an image cannot be loaded or lacks the tile.
RgbaImage drawComposedSheet(const ComposedSheet& sheet, const std::vector<Tileset>& tilesets,
                            const std::string& source);

// Writes image as PNG or BMP (32 bits with alpha) by path's extension;
// throws InputError when it cannot. The file is replaced whole or not at all.
void writeSheet(const std::string& path, const RgbaImage& image);

}  // namespace maptool

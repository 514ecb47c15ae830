// The tile animation file beside a map (MAP.map.anim), which the library
// loads with tmlLoadTileAnimations: one animation a line, the layer, the
// tile, then frame:milliseconds pairs (docs/map.md).
#pragma once

#include <string>
#include <vector>

#include "from_tiled.h"

namespace maptool {

// The file's text: a comment line, then one line an animation in the given
// order ("lower 5 5:200 6:200").
std::string animationFileText(const std::vector<AnimationLine>& animations);

// The animations of the file at path, which the library has taken (so a
// bad file is refused with the library's reason, naming its line and
// column), in the file's order. Throws InputError otherwise.
std::vector<AnimationLine> readAnimationFile(const std::string& path);

}  // namespace maptool

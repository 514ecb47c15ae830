// Where the programs find the sample assets: next to the program, in
// ../share/zentil/assets, which is the layout of both the build tree and an
// installed tree.
#pragma once

#include <string>

namespace tools {

struct AssetPaths {
  std::string map, lower, upper, characters;
};

// The sample assets' paths, found from the running program's own place.
AssetPaths sampleAssets();

}  // namespace tools

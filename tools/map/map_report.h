// The reports of `zentil-map info` and `zentil-map check`.
#pragma once

#include <ostream>
#include <string>

#include "map_file.h"

namespace maptool {

// Size, bytes, the tiles each layer uses and how often, the count of each
// flag, the priority cells, and whatever is odd about the file or its
// cells.
void writeInfo(std::ostream& out, const std::string& path, const MapScan& scan);

// One line per problem, "PATH: byte OFFSET: what", or nothing for a
// well-formed file.
void writeProblems(std::ostream& out, const std::string& path, const MapScan& scan);

}  // namespace maptool

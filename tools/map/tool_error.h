// The one kind of failure the map tool reports: bad input. Its message
// already names the place (file, layer, cell or byte offset); the program
// puts the file name in front and exits with status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace maptool {

class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace maptool

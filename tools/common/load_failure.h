// Why a file the library refused to load was refused, as far as can be told:
// the library's loaders answer only yes or no.
#pragma once

#include <string>

namespace tools {

// The reason the system gives when path cannot be opened for reading (no
// such file, a folder, no permission), or else refusal: the file could be
// read, so the library turned down what is in it.
std::string loadFailure(const std::string& path, const std::string& refusal);

}  // namespace tools

// Opening the files the map tool reads. Only regular files are read: a FIFO
// would block the tool until something writes to it, and a device such as
// /dev/zero never ends, so both are refused with the reason before any byte
// is read.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace maptool {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Opens path for reading; throws InputError naming the file with the
// system's reason, or with what it is when it is not a regular file ("a
// FIFO (named pipe); zentil-map reads only regular files").
File openRegularFile(const std::string& path);

// The whole of a regular file; throws InputError as openRegularFile does, or
// when reading fails.
std::string readRegularFile(const std::string& path);

}  // namespace maptool

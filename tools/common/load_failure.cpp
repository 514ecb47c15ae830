#include "load_failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {

std::string loadFailure(const std::string& path, const std::string& refusal) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  // A folder opens for reading on Linux, so it is told apart first.
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::strerror(errno);
  std::fclose(f);
  return refusal;
}

}  // namespace tools

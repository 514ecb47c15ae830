#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace maptool {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

}  // namespace

File openRegularFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; with it, the open
  // returns at once and fstat tells what was opened, so nothing can swap the
  // file between the check and the read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw InputError(path + ": " + std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    close(fd);
    throw InputError(path + ": " + std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    throw InputError(path + ": " + kindOf(st.st_mode) + "; zentil-map reads only regular files");
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    const int e = errno;
    close(fd);
    throw InputError(path + ": " + std::strerror(e));
  }
  return File(f);
}

std::string readRegularFile(const std::string& path) {
  const File f = openRegularFile(path);
  std::string text;
  char chunk[1 << 16];
  while (const size_t n = std::fread(chunk, 1, sizeof chunk, f.get())) text.append(chunk, n);
  if (std::ferror(f.get())) throw InputError(path + ": cannot read: " + std::strerror(errno));
  return text;
}

}  // namespace maptool

// The only place where the library opens files itself: the Win32 file calls
// on Windows, POSIX descriptors elsewhere.
#include "frame/regular_file.h"

#if defined(_WIN32)
#include "frame/platform.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zentil {

namespace {

// The most bytes asked of the system in one read, so that the count fits
// every platform's argument type.
constexpr size_t kReadChunk = size_t(1) << 30;

}  // namespace

#if defined(_WIN32)

RegularFile::RegularFile(const char* path) {
  if (!path) return;
  // Shared for reading and writing, as the C runtime's fopen shares a file.
  // Opening never waits: a named pipe without a free instance fails at once.
  // Should the path name a pipe after all, its server may not act under the
  // caller's identity.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // A pipe or a character device (a console, NUL, a serial port) is no disk
  // file. A folder cannot be opened this way at all; its attribute is
  // checked all the same.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    CloseHandle(file);
    return;
  }
  size_ = int64_t(uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  handle_ = reinterpret_cast<intptr_t>(file);
}

RegularFile::~RegularFile() {
  if (isOpen()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

size_t RegularFile::read(void* out, size_t n) {
  if (!isOpen()) return 0;
  auto* to = static_cast<char*>(out);
  size_t total = 0;
  while (total < n) {
    const DWORD ask = DWORD(n - total < kReadChunk ? n - total : kReadChunk);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), to + total, ask, &got, nullptr) || got == 0) break;
    total += got;
  }
  return total;
}

#else

RegularFile::RegularFile(const char* path) {
  if (!path) return;
  // O_NONBLOCK keeps the open of a FIFO with no writer from waiting for one;
  // O_NOCTTY keeps a terminal from becoming the process's own.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return;
  }
  // Reads of a regular file wait for the disk as usual.
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size_ = int64_t(st.st_size);
  handle_ = fd;
}

RegularFile::~RegularFile() {
  if (isOpen()) close(int(handle_));
}

size_t RegularFile::read(void* out, size_t n) {
  if (!isOpen()) return 0;
  auto* to = static_cast<char*>(out);
  size_t total = 0;
  while (total < n) {
    const ssize_t got = ::read(int(handle_), to + total, n - total < kReadChunk ? n - total : kReadChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += size_t(got);
  }
  return total;
}

#endif

}  // namespace zentil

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

#if defined(_WIN32)
// The kind of a failed open. A folder is refused with "access denied" (it
// cannot be opened as a file), so its attributes tell it from a file that
// the caller may not read; a named pipe with no free instance is busy.
FileError openError(const char* path, DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return FileError::NoSuchFile;
    case ERROR_ACCESS_DENIED: {
      const DWORD attributes = GetFileAttributesA(path);
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return FileError::NotRegularFile;
      }
      return FileError::PermissionDenied;
    }
    case ERROR_PIPE_BUSY: return FileError::NotRegularFile;
    default: return FileError::Other;
  }
}
#else
FileError openError(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR: return FileError::NoSuchFile;
    case EACCES:
    case EPERM: return FileError::PermissionDenied;
    case EISDIR:
    case ENXIO: return FileError::NotRegularFile;
    default: return FileError::Other;
  }
}
#endif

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
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    fail(openError(path, code), code);
    return;
  }
  // A pipe or a character device (a console, NUL, a serial port) is no disk
  // file. A folder cannot be opened this way at all; its attribute is
  // checked all the same.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    CloseHandle(file);
    fail(FileError::NotRegularFile, 0);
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
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), to + total, ask, &got, nullptr)) {
      fail(FileError::ReadError, GetLastError());
      break;
    }
    if (got == 0) break;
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
  if (fd < 0) {
    fail(openError(errno), unsigned(errno));
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fail(FileError::NotRegularFile, 0);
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
    if (got < 0) fail(FileError::ReadError, unsigned(errno));
    if (got <= 0) break;
    total += size_t(got);
  }
  return total;
}

#endif

}  // namespace zentil

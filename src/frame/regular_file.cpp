// The only place where the library opens files itself: the Win32 file calls
// on Windows, POSIX descriptors elsewhere.
#include "frame/regular_file.h"

#include <string>

#if defined(_WIN32)
#include "frame/platform.h"
#include "frame/utf8.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

namespace zentil {

namespace {

// The most bytes asked of the system in one read, so that the count fits
// every platform's argument type.
constexpr size_t kReadChunk = size_t(1) << 30;

// The temporary file that a replacement is written to: beside the target,
// so that the rename stays on one volume.
std::string temporaryName(const char* path) { return std::string(path) + ".zentil-part"; }

#if defined(_WIN32)
// The kind of a failed open. A folder is refused with "access denied" (it
// cannot be opened as a file), so its attributes tell it from a file that
// the caller may not read; a named pipe with no free instance is busy.
FileError openError(DWORD code, DWORD attributes) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return FileError::NoSuchFile;
    case ERROR_ACCESS_DENIED: {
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

namespace {

std::wstring widePath(const char* utf8) {
  const std::u16string u16 = utf8ToUtf16(utf8);
  return std::wstring(u16.begin(), u16.end());
}

}  // namespace

RegularFile::RegularFile(const char* path, PathText text, FileSharing sharing) {
  if (!path) return;
  // Shared for reading and writing, as the C runtime's fopen shares a file,
  // unless writers are to be kept out. Opening never waits: a named pipe
  // without a free instance fails at once. Should the path name a pipe after
  // all, its server may not act under the caller's identity.
  const DWORD share = sharing == FileSharing::Readers ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS;
  const std::wstring wide = text == PathText::Utf8 ? widePath(path) : std::wstring();
  HANDLE file = text == PathText::Utf8
                    ? CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, kFlags, nullptr)
                    : CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, kFlags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    const DWORD attributes =
        text == PathText::Utf8 ? GetFileAttributesW(wide.c_str()) : GetFileAttributesA(path);
    fail(openError(code, attributes), code);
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

const char* replaceFileUtf8(const char* path, const void* bytes, size_t size) {
  const std::wstring target = widePath(path), part = widePath(temporaryName(path).c_str());
  HANDLE file =
      CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot create the file";
  const auto* from = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const DWORD ask = DWORD(size - done < kReadChunk ? size - done : kReadChunk);
    DWORD put = 0;
    if (!WriteFile(file, from + done, ask, &put, nullptr) || put == 0) break;
    done += put;
  }
  const bool closed = CloseHandle(file) != 0;
  if (done != size || !closed) {
    DeleteFileW(part.c_str());
    return "cannot write the file";
  }
  if (!MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(part.c_str());
    return "cannot replace the file";
  }
  return nullptr;
}

#else

RegularFile::RegularFile(const char* path, PathText, FileSharing) {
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

const char* replaceFileUtf8(const char* path, const void* bytes, size_t size) {
  const std::string part = temporaryName(path);
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot create the file";
  const auto* from = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, from + done, size - done < kReadChunk ? size - done : kReadChunk);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += size_t(put);
  }
  const bool closed = close(fd) == 0;
  if (done != size || !closed) {
    unlink(part.c_str());
    return "cannot write the file";
  }
  if (std::rename(part.c_str(), path) != 0) {
    unlink(part.c_str());
    return "cannot replace the file";
  }
  return nullptr;
}

#endif

}  // namespace zentil

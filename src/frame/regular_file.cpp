// The only place where the library opens files itself: the Win32 file calls
// on Windows, POSIX descriptors elsewhere.
#include "frame/regular_file.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "frame/reasons.h"
#include "frame/system_error.h"

#if defined(_WIN32)
#include "frame/platform.h"
#include "frame/utf8.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace zentil {

namespace {

// The most bytes asked of the system in one read, so that the count fits
// every platform's argument type.
constexpr size_t kReadChunk = size_t(1) << 30;

// The temporary files that replacements are written to lie beside their
// target, so that the rename stays on one volume, under a short name of
// their own: the target's name may already be as long as a name can be.
// The process, a count of this process's saves, the clock and the try make
// the name unique; exclusive creation makes sure, and a name that is taken
// after all is tried again with the next count.
constexpr int kTemporaryTries = 64;

std::atomic<uint32_t> saveCount{0};

std::string temporaryLeaf(uint64_t process, uint64_t clock) {
  char leaf[64];
  std::snprintf(leaf, sizeof leaf, ".zentil-%lx-%lx-%lx.tmp", static_cast<unsigned long>(process),
                static_cast<unsigned long>(saveCount.fetch_add(1) + 1),
                static_cast<unsigned long>(clock & 0xFFFFFFFF));
  return leaf;
}

// "step: cause" into the caller's buffer; false, for the caller to return.
bool saveFailed(char* text, size_t bytes, const char* step, const char* cause) {
  std::snprintf(text, bytes, "%s: %s", step, cause);
  return false;
}

constexpr const char* kNotRegular = "not a regular file (a folder, a FIFO, a pipe or a device)";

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
  // and for deleting, so that a save that renames a new file over this one
  // is never refused because it is being read; unless writers are to be kept
  // out, when neither writing nor deleting nor renaming over the file is
  // shared, so that whoever opens the path next reads these same bytes.
  // Opening never waits: a named pipe without a free instance fails at once.
  // Should the path name a pipe after all, its server may not act under the
  // caller's identity.
  const DWORD share = sharing == FileSharing::Readers ? FILE_SHARE_READ
                                                      : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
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

namespace {

// The system's cause of a failed step, in words.
void systemCause(DWORD code, char* text, size_t bytes) {
  const char* words = nullptr;
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: words = "the folder does not exist"; break;
    case ERROR_ACCESS_DENIED: words = "permission denied"; break;
    case ERROR_WRITE_PROTECT: words = "the medium is write-protected"; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: words = "no space left on the device"; break;
    case ERROR_FILENAME_EXCED_RANGE: words = "the name is too long"; break;
    case ERROR_INVALID_NAME: words = "the name is not valid"; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: words = "the file is in use"; break;
    default: break;
  }
  if (words) {
    std::snprintf(text, bytes, "%s", words);
  } else {
    std::snprintf(text, bytes, "the system refused it (error %lu)", static_cast<unsigned long>(code));
  }
}

bool saveFailedWith(char* text, size_t bytes, const char* step, DWORD code) {
  char cause[96];
  systemCause(code, cause, sizeof cause);
  return saveFailed(text, bytes, step, cause);
}

// The path in its absolute \\?\ form, which takes names and paths longer
// than MAX_PATH. Device paths (\\.\, which GetFullPathNameW also makes of
// "NUL" or "COM1") and paths already in that form stay as they are.
std::wstring extendedPath(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// What the target is: a regular file (or nothing yet, to be made), or
// something that is no regular file. A symbolic link (a reparse point) to a
// regular file is followed: *target becomes the link's final target.
enum class TargetKind { Regular, NotRegular };

TargetKind inspectTarget(std::wstring* target) {
  const DWORD attributes = GetFileAttributesW(target->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return TargetKind::NotRegular;
  }
  // Opened for no access at all, which neither waits for a pipe's writer
  // nor needs the right to read; a reparse point is followed to its target.
  HANDLE h = CreateFileW(target->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return TargetKind::Regular;
  BY_HANDLE_FILE_INFORMATION info;
  const bool regular = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                       !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
  if (regular && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // The link's final target, as \\?\C:\...; replacing it keeps the link.
    const DWORD n = GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    std::wstring final(n, L'\0');
    const DWORD got =
        n ? GetFinalPathNameByHandleW(h, final.data(), n, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS) : 0;
    if (got > 0 && got < n) {
      final.resize(got);
      *target = final;
    }
  }
  CloseHandle(h);
  return regular ? TargetKind::Regular : TargetKind::NotRegular;
}

}  // namespace

bool replaceFileUtf8(const char* path, const void* bytes, size_t size, char* causeText, size_t causeBytes) {
  std::wstring target = extendedPath(widePath(path));
  if (inspectTarget(&target) == TargetKind::NotRegular) {
    return saveFailed(causeText, causeBytes, "cannot replace the file", kNotRegular);
  }
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  // A name longer than any the file systems of Windows take is refused
  // before anything is written (some report it as a missing folder).
  if (target.size() - folder.size() > 255) {
    return saveFailedWith(causeText, causeBytes, "cannot create the file", ERROR_FILENAME_EXCED_RANGE);
  }
  std::wstring part;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD code = 0;
  for (int i = 0; i < kTemporaryTries && file == INVALID_HANDLE_VALUE; ++i) {
    const std::string leaf = temporaryLeaf(GetCurrentProcessId(), GetTickCount64() + uint64_t(i));
    part = folder + std::wstring(leaf.begin(), leaf.end());
    file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    code = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE)
    return saveFailedWith(causeText, causeBytes, "cannot create the file", code);
  const auto* from = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const DWORD ask = DWORD(size - done < kReadChunk ? size - done : kReadChunk);
    DWORD put = 0;
    if (!WriteFile(file, from + done, ask, &put, nullptr) || put == 0) {
      code = put == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
      break;
    }
    done += put;
  }
  if (!CloseHandle(file) && done == size) code = GetLastError();
  if (done != size || code) {
    DeleteFileW(part.c_str());
    return saveFailedWith(causeText, causeBytes, "cannot write the file", code);
  }
  // Another program may hold the target open without letting it be
  // replaced (as a reader that does not share deletion does), and two
  // renames onto one name may meet; either passes in a moment.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    code = GetLastError();
    if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == 50) break;
    Sleep(attempt < 10 ? 1 : 10);
  }
  DeleteFileW(part.c_str());
  return saveFailedWith(causeText, causeBytes, "cannot replace the file", code);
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

namespace {

bool saveFailedWith(char* text, size_t bytes, const char* step, int code) {
  const char* words = nullptr;
  switch (code) {
    case ENOENT: words = "the folder does not exist"; break;
    case ENOTDIR: words = "a part of the path is not a folder"; break;
    case EACCES:
    case EPERM: words = "permission denied"; break;
    case EROFS: words = "the file system is read-only"; break;
    case ENOSPC:
    case EDQUOT: words = "no space left on the device"; break;
    case ENAMETOOLONG: words = "the name is too long"; break;
    case ELOOP: words = "too many symbolic links"; break;
    case EISDIR: words = kNotRegular; break;
    case EBUSY:
    case ETXTBSY: words = "the file is in use"; break;
    default: break;
  }
  char cause[96];
  if (words) {
    std::snprintf(cause, sizeof cause, "%s", words);
  } else {
    std::snprintf(cause, sizeof cause, "the system refused it (error %d)", code);
  }
  return saveFailed(text, bytes, step, cause);
}

// The file a save replaces: path itself, or the file its chain of symbolic
// links ends at (relative links read from the link's own folder), which
// need not exist yet. *status describes it when it exists. False, with the
// cause in *code, when the chain cannot be followed.
bool resolveTarget(std::string* target, struct stat* status, bool* exists, int* code) {
  for (int hops = 0;; ++hops) {
    // A path that cannot be looked at (no such file yet, no such folder, a
    // name too long) is one to make; making it tells why it cannot be.
    if (lstat(target->c_str(), status) != 0) {
      *exists = false;
      return true;
    }
    *exists = true;
    if (!S_ISLNK(status->st_mode)) return true;
    if (hops == 40) {
      *code = ELOOP;
      return false;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(target->c_str(), link, sizeof link - 1);
    if (n < 0) {
      *code = errno;
      return false;
    }
    link[n] = '\0';
    const size_t slash = target->rfind('/');
    if (link[0] == '/' || slash == std::string::npos) {
      *target = link;
    } else {
      *target = target->substr(0, slash + 1) + link;
    }
  }
}

}  // namespace

bool replaceFileUtf8(const char* path, const void* bytes, size_t size, char* causeText, size_t causeBytes) {
  std::string target = path;
  struct stat status;
  bool exists = false;
  int code = 0;
  if (!resolveTarget(&target, &status, &exists, &code)) {
    return saveFailedWith(causeText, causeBytes, "cannot replace the file", code);
  }
  if (exists && !S_ISREG(status.st_mode)) {
    return saveFailed(causeText, causeBytes, "cannot replace the file", kNotRegular);
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string part;
  int fd = -1;
  for (int i = 0; i < kTemporaryTries && fd < 0; ++i) {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    part = folder + temporaryLeaf(uint64_t(getpid()), uint64_t(now.tv_nsec) + uint64_t(i));
    fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    code = fd < 0 ? errno : 0;
    if (code != EEXIST && code != EINTR) break;
  }
  if (fd < 0) return saveFailedWith(causeText, causeBytes, "cannot create the file", code);
  // A file that is replaced keeps its permissions, as an editor keeps them.
  if (exists) fchmod(fd, status.st_mode & 07777);
  const auto* from = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, from + done, size - done < kReadChunk ? size - done : kReadChunk);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      code = put < 0 ? errno : ENOSPC;
      break;
    }
    done += size_t(put);
  }
  if (close(fd) != 0 && done == size) code = errno;
  if (done != size || code) {
    unlink(part.c_str());
    return saveFailedWith(causeText, causeBytes, "cannot write the file", code);
  }
  if (std::rename(part.c_str(), target.c_str()) != 0) {
    code = errno;
    unlink(part.c_str());
    return saveFailedWith(causeText, causeBytes, "cannot replace the file", code);
  }
  return true;
}

#endif

namespace {

const char* fileErrorWords(FileError error) {
  switch (error) {
    case FileError::NoSuchFile: return "no such file";
    case FileError::PermissionDenied: return "permission denied";
    case FileError::NotRegularFile: return "not a regular file (a folder, a FIFO, a pipe or a device)";
    case FileError::ReadError: return "read error";
    default: return "the system refused it";
  }
}

}  // namespace

void reportCannotOpen(const char* path, const RegularFile& file) {
  if (!path) return reportNullArgument("path");
  if (file.error() == FileError::Other) {
    // The system's words, and its number for them.
    char words[256];
    systemErrorText(file.systemCode(), words, sizeof words);
    return reportFailure("%s: cannot open '%s': %s (error %u)", currentCall(), quotedPath(path),
                         words[0] ? words : "the system refused it", file.systemCode());
  }
  reportFailure("%s: cannot open '%s': %s", currentCall(), quotedPath(path), fileErrorWords(file.error()));
}

void reportCannotWrite(const char* path, const char* cause) {
  reportFailure("%s: cannot write '%s': %s", currentCall(), quotedPath(path), cause);
}

}  // namespace zentil

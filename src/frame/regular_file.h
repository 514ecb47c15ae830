// Reading the files the host names (map files, and the head of BMP files)
// only when they are regular files. A folder, a pipe or a device is no file
// that a loader can take: such a path is treated as one that cannot be
// opened. The path is opened in a way that never waits (a FIFO with no
// writer would otherwise hold the open up for ever), and its kind is checked
// before a single byte is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zentil {

// How the bytes of a path are meant: in the system's ANSI code page (the 44
// calls' paths), or as UTF-8 (the extensions' paths). Natively both are the
// bytes as they are; on Windows a UTF-8 path goes to the wide-character
// calls.
enum class PathText { Ansi, Utf8 };

// Why a file could not be opened or read, in the few kinds a reason names.
enum class FileError {
  None,
  NoSuchFile,
  PermissionDenied,
  NotRegularFile,  // a folder, a FIFO, a pipe, a device
  ReadError,
  Other,  // see systemCode()
};

// Whom the file is shared with while it is open. On Windows, Readers keeps
// every writer out: the open fails while another program has the file open
// for writing, and until the file is closed no one can write, rename,
// replace or delete it, so whatever reads it by its path meanwhile reads the
// same bytes. POSIX has no such lock; natively both are the same.
enum class FileSharing { ReadersAndWriters, Readers };

class RegularFile {
 public:
  // Opens path for reading. isOpen() tells whether it names a regular file
  // that could be opened.
  explicit RegularFile(const char* path, PathText text = PathText::Ansi,
                       FileSharing sharing = FileSharing::ReadersAndWriters);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool isOpen() const { return handle_ != kNoHandle; }

  // Why the open failed, or why the last read stopped short of the end;
  // None otherwise. systemCode() is the system's own number for it (errno,
  // or GetLastError on Windows), 0 for a file that is no regular one.
  FileError error() const { return error_; }
  unsigned systemCode() const { return systemCode_; }

  // The file's length in bytes when it was opened.
  int64_t size() const { return size_; }

  // Copies up to n bytes from the current position to out and returns how
  // many were copied: fewer than n only at the end of the file or on a
  // read error.
  size_t read(void* out, size_t n);

 private:
  // A POSIX descriptor natively, a Win32 HANDLE on Windows; -1 is "none" for
  // both (INVALID_HANDLE_VALUE).
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;
  int64_t size_ = 0;
  FileError error_ = FileError::None;
  unsigned systemCode_ = 0;
  void fail(FileError error, unsigned code) {
    error_ = error;
    systemCode_ = code;
  }
};

// Writes size bytes to the file at the UTF-8 path, replacing one that is
// there. The bytes go to a temporary file of a unique name beside it, made
// with exclusive creation, which is renamed over path only when all of them
// are written: a reader of path sees the old file or the new one whole, two
// saves to one path at once each leave a complete file, and a failure
// leaves path as it was and no partial file behind. A symbolic link is
// followed and its target replaced; a folder, FIFO, pipe or device is
// refused. Result: true when written; false with the cause in causeText:
// the step that failed and the system's own cause ("cannot create the
// file: permission denied").
bool replaceFileUtf8(const char* path, const void* bytes, size_t size, char* causeText, size_t causeBytes);

// "call: cannot open 'path': no such file", from the open's own cause.
void reportCannotOpen(const char* path, const RegularFile& file);

// "call: cannot write 'path': " and the cause, as replaceFileUtf8 words it
// (or as the caller does, for a cause before the file).
void reportCannotWrite(const char* path, const char* cause);

}  // namespace zentil

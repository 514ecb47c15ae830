// Files on disk for the tests of the loaders: temporary files, and paths
// that name something other than a regular file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zt {

// Writes bytes to a file in the test's temporary directory; returns its path.
std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes);

// Removes the files that writeTempFile made.
void removeTempFiles();

// Paths that name no regular file, made for one test and removed with it:
//  - a folder;
//  - a FIFO with no writer: natively made by mkfifo; under Wine made by the
//    host's mkfifo and opened through drive Z:, where Wine shows the host's
//    files; Windows proper has none;
//  - on Windows, a named pipe whose server never writes.
// An open or a read that waits for a writer would hang the test, so the calls
// under test run through call(): a call still running after a few seconds
// gets an end of file (a writer opens the FIFO and leaves, or the pipe's
// server disconnects), and waited() reports that it had to.
class NonRegularPaths {
 public:
  struct Entry {
    std::string what, path;
  };

  NonRegularPaths();
  ~NonRegularPaths();
  NonRegularPaths(const NonRegularPaths&) = delete;
  NonRegularPaths& operator=(const NonRegularPaths&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }

  template <class F>
  auto call(F f) {
    const Watch watch(*this);
    return f();
  }

  // Whether some call waited for a writer.
  bool waited() const;

  struct State;

 private:
  class Watch {
   public:
    explicit Watch(NonRegularPaths& paths);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    NonRegularPaths& paths_;
  };

  std::vector<Entry> entries_;
  std::unique_ptr<State> state_;
};

}  // namespace zt

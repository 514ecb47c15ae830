// On Windows a file that a loader holds open for reading keeps writers out,
// so the platform, which reads the file again by its path, reads the bytes
// that the loader checked: no one can write it, replace it or delete it
// until the loader closes it.
#include <gtest/gtest.h>

#include <string>

#include "frame/platform.h"
#include "frame/regular_file.h"
#include "test_files.h"

namespace {

using zentil::FileSharing;
using zentil::RegularFile;

class RegularFileSharing : public ::testing::Test {
 protected:
  void TearDown() override { zt::removeTempFiles(); }
};

// Whether path can be opened for writing now.
bool writable(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

TEST_F(RegularFileSharing, ReadersKeepWritersOutWhileOpen) {
  const std::string path = zt::writeTempFile("held.bmp", {'B', 'M', 1, 2, 3});
  const std::string other = zt::writeTempFile("other.bmp", {'B', 'M', 9});
  {
    RegularFile held(path.c_str(), zentil::PathText::Ansi, FileSharing::Readers);
    ASSERT_TRUE(held.isOpen());
    EXPECT_FALSE(writable(path));
    EXPECT_FALSE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    // Readers still may read it, as the platform's loader does.
    RegularFile reader(path.c_str());
    EXPECT_TRUE(reader.isOpen());
    char bytes[8];
    EXPECT_EQ(held.read(bytes, sizeof bytes), 5u);
  }
  EXPECT_TRUE(writable(path)) << "closed, the file is free again";

  // A file that another program has open for writing cannot be held.
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(RegularFile(path.c_str(), zentil::PathText::Ansi, FileSharing::Readers).isOpen());
  EXPECT_TRUE(RegularFile(path.c_str()).isOpen()) << "shared with writers, as before";
  CloseHandle(writer);
}

}  // namespace

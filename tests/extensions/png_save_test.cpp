// pxlSavePNG's replacement of the file at its path: saves that meet on one
// path, readers of that path, names as long as a name can be, links, paths
// that name no regular file, and the reasons a save is refused.
#include <gtest/gtest.h>
#include <zentil.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "test_support.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#define zt_getpid _getpid
#else
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#define zt_getpid getpid
#endif

namespace {

using zt::OwnedBitmap;

// A folder of one test's own, removed with all it holds at the end, so that
// a test can see every file that a save leaves in it.
class ScratchFolder {
 public:
  ScratchFolder()
      : path_(::testing::TempDir() + "zentil_save_" + std::to_string(zt_getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_, ec);
  }
  ~ScratchFolder() {
    std::error_code ec;
#if !defined(_WIN32)
    chmod(path_.c_str(), 0700);
#endif
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // The names of everything in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
      out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

OwnedBitmap randomSurface(int w, int h, uint64_t seed) {
  OwnedBitmap s(pxlNew(w, h));
  zt::Rng rng(seed);
  for (int i = 0; i < w * h; ++i) zt::pixels(s)[i] = rng.biasedPixel();
  return s;
}

bool samePixels(HBITMAP a, HBITMAP b) {
  const int w = pxlGetWidth(a), h = pxlGetHeight(a);
  if (w != pxlGetWidth(b) || h != pxlGetHeight(b)) return false;
  return std::equal(zt::pixels(a), zt::pixels(a) + size_t(w) * h, zt::pixels(b));
}

// Which of the images the file at path holds: its index, -1 when it cannot
// be loaded (*reason says why), -2 when it holds another picture.
int heldImage(const std::string& path, const std::vector<HBITMAP>& images, std::string* reason = nullptr) {
  OwnedBitmap loaded(pxlLoadImage(path.c_str(), 0, 0, 0, 0));
  if (!loaded) {
    if (reason) *reason = zentilGetError();
    return -1;
  }
  for (size_t i = 0; i < images.size(); ++i)
    if (samePixels(loaded, images[i])) return int(i);
  return -2;
}

// A meeting point for a fixed number of threads, made of a mutex and a
// condition variable. std::barrier is not used: with GCC 12's library on
// Windows (its waits without futexes) both savers below were once found
// waiting in it for good, the round done.
class Rendezvous {
 public:
  explicit Rendezvous(int parties) : parties_(parties) {}
  void arriveAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    const long round = round_;
    if (++arrived_ == parties_) {
      arrived_ = 0;
      ++round_;
      met_.notify_all();
      return;
    }
    met_.wait(lock, [&] { return round_ != round; });
  }

 private:
  const int parties_;
  int arrived_ = 0;
  long round_ = 0;
  std::mutex mutex_;
  std::condition_variable met_;
};

// Two threads save different images to one path, together and then one
// alone, while a third reads the path all the time. Every save reports
// success and leaves a complete file; a save that ends after every other
// one has left its own image; the reader never finds an empty, partial or
// mixed file; no temporary file is left.
TEST(PxlSavePNG, TwoThreadsSavingToOnePathEachLeaveACompleteImage) {
  ScratchFolder folder;
  const std::string path = folder.file("shared.png");
  OwnedBitmap first = randomSurface(40, 30, 1), second = randomSurface(30, 40, 2);
  const std::vector<HBITMAP> images = {first, second};
  ASSERT_EQ(pxlSavePNG(first, path.c_str()), 1) << zentilGetError();

  std::mutex mutex;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    if (faults.size() < 5) faults.push_back(text);
  };
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, failedSaves{0}, lostSaves{0}, badReads{0};
  std::thread reader([&] {
    while (!stop) {
      std::string reason;
      const int held = heldImage(path, images, &reason);
      ++reads;
      if (held < 0) {
        ++badReads;
        fault("read: " + (held == -1 ? reason : std::string("another picture")));
      }
    }
  });
  constexpr int kRounds = 150;
  Rendezvous sync(2);
  auto saver = [&](int me) {
    for (int round = 0; round < kRounds; ++round) {
      if (!pxlSavePNG(images[size_t(me)], path.c_str())) {
        ++failedSaves;
        fault(std::string("save: ") + zentilGetError());
      }
      sync.arriveAndWait();
      if (round % 2 == me) {
        if (!pxlSavePNG(images[size_t(me)], path.c_str())) {
          ++failedSaves;
          fault(std::string("save alone: ") + zentilGetError());
        }
        if (heldImage(path, images) != me) ++lostSaves;
      }
      sync.arriveAndWait();
    }
  };
  std::thread a(saver, 0), b(saver, 1);
  a.join();
  b.join();
  stop = true;
  reader.join();
  std::string seen;
  for (const std::string& f : faults) seen += "\n  " + f;
  EXPECT_EQ(failedSaves, 0) << seen;
  EXPECT_EQ(lostSaves, 0) << seen;
  EXPECT_EQ(badReads, 0) << "of " << reads << " reads" << seen;
  EXPECT_GT(reads, 0);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"shared.png"});
}

// The other process of the test below: this program run again with
// ZENTIL_TEST_SAVE_PATH set, which only saves its image to that path, before
// any test runs, until the file ZENTIL_TEST_SAVE_STOP appears, and exits
// with 0 when every save succeeded.
constexpr int kProcessRounds = 200;
constexpr const char* kSavePathVariable = "ZENTIL_TEST_SAVE_PATH";
constexpr const char* kStopPathVariable = "ZENTIL_TEST_SAVE_STOP";

[[maybe_unused]] const bool kSavedForTheOtherProcess = [] {
  const char* path = std::getenv(kSavePathVariable);
  const char* stop = std::getenv(kStopPathVariable);
  if (!path || !stop) return false;
  OwnedBitmap image = randomSurface(30, 40, 2);
  std::error_code ec;
  // At most about a minute, should the test never say stop.
  for (int round = 0; round < 20000 && !std::filesystem::exists(stop, ec); ++round) {
    if (!pxlSavePNG(image, path)) {
      std::fprintf(stderr, "round %d: %s\n", round, zentilGetError());
      std::exit(1);
    }
  }
  std::exit(0);
}();

// Runs this program as the other process, saving to path; wait() returns
// its exit status once it has ended (-1 when it could not be started).
class OtherProcess {
 public:
  OtherProcess(const std::string& path, const std::string& stop) {
#if defined(_WIN32)
    SetEnvironmentVariableA(kSavePathVariable, path.c_str());
    SetEnvironmentVariableA(kStopPathVariable, stop.c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
    }
    SetEnvironmentVariableA(kSavePathVariable, nullptr);
    SetEnvironmentVariableA(kStopPathVariable, nullptr);
#else
    setenv(kSavePathVariable, path.c_str(), 1);
    setenv(kStopPathVariable, stop.c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    unsetenv(kSavePathVariable);
    unsetenv(kStopPathVariable);
#endif
  }

  bool started() const {
#if defined(_WIN32)
    return process_ != nullptr;
#else
    return pid_ > 0;
#endif
  }

  int wait() {
#if defined(_WIN32)
    if (!process_) return -1;
    WaitForSingleObject(process_, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    CloseHandle(process_);
    process_ = nullptr;
    return int(status);
#else
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
#endif
  }

  ~OtherProcess() { wait(); }

 private:
#if defined(_WIN32)
  HANDLE process_ = nullptr;
#else
  pid_t pid_ = -1;
#endif
};

// Two processes save different images to one path, and this one also reads
// it all the time, from the moment the other one's first save has landed
// until this one has made its saves: every save succeeds, every read finds
// one of the two images whole, and no temporary file is left.
TEST(PxlSavePNG, TwoProcessesSavingToOnePathEachLeaveACompleteImage) {
  ScratchFolder folder;
  const std::string path = folder.file("shared.png"), stop = folder.path() + "-stop";
  std::error_code ec;
  std::filesystem::remove(stop, ec);
  OwnedBitmap mine = randomSurface(40, 30, 1), theirs = randomSurface(30, 40, 2);
  const std::vector<HBITMAP> images = {mine, theirs};
  ASSERT_EQ(pxlSavePNG(mine, path.c_str()), 1) << zentilGetError();
  OtherProcess other(path, stop);
  ASSERT_TRUE(other.started());
  int failedSaves = 0, badReads = 0, reads = 0, theirsSeen = 0;
  std::string firstFault;
  auto read = [&] {
    std::string reason;
    const int held = heldImage(path, images, &reason);
    ++reads;
    if (held == 1) ++theirsSeen;
    if (held < 0) {
      ++badReads;
      if (firstFault.empty()) firstFault = held == -1 ? reason : "another picture";
    }
  };
  for (int i = 0; i < 4000 && theirsSeen == 0; ++i) read();
  ASSERT_GT(theirsSeen, 0) << "the other process saved nothing: " << firstFault;
  for (int round = 0; round < kProcessRounds; ++round) {
    if (!pxlSavePNG(mine, path.c_str())) {
      ++failedSaves;
      if (firstFault.empty()) firstFault = zentilGetError();
    }
    read();
    read();
  }
  std::FILE* signal = std::fopen(stop.c_str(), "wb");
  ASSERT_NE(signal, nullptr);
  std::fclose(signal);
  EXPECT_EQ(other.wait(), 0) << "the other process's saves failed";
  std::filesystem::remove(stop, ec);
  EXPECT_EQ(failedSaves, 0) << firstFault;
  EXPECT_EQ(badReads, 0) << "of " << reads << " reads: " << firstFault;
  EXPECT_GE(heldImage(path, images), 0);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"shared.png"});
}

// The temporary file beside the target has a short name of its own, so a
// target whose name is as long as the system allows is saved like any other.
TEST(PxlSavePNG, SavesNamesAsLongAsTheSystemAllows) {
  ScratchFolder folder;
  OwnedBitmap image = randomSurface(6, 5, 3);
  // ASCII names of 244 to 255 bytes, and one of 255 bytes of two-byte
  // characters and its extension (125 x "é" + ".png" + one letter).
  std::vector<std::string> names;
  for (size_t length : {size_t(244), size_t(250), size_t(255)})
    names.push_back(std::string(length - 4, 'n') + ".png");
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  names.push_back(accented + "x.png");
  for (const std::string& name : names) {
    const std::string path = folder.file(name);
    ASSERT_EQ(pxlSavePNG(image, path.c_str()), 1) << name.size() << " bytes: " << zentilGetError();
    // Saved again, over the file the first save made.
    ASSERT_EQ(pxlSavePNG(image, path.c_str()), 1) << name.size() << " bytes: " << zentilGetError();
    EXPECT_EQ(heldImage(path, {image}), 0) << name.size() << " bytes: " << zentilGetError();
  }
  EXPECT_EQ(folder.names().size(), names.size());
}

// Paths that name no regular file are refused with a reason, and stay what
// they were: a save never turns a FIFO or a device into a file.
TEST(PxlSavePNG, RefusesFoldersFifosPipesAndDevices) {
  OwnedBitmap image = randomSurface(3, 3, 4);
  zt::NonRegularPaths paths;
  std::vector<zt::NonRegularPaths::Entry> entries = paths.entries();
#if defined(_WIN32)
  entries.push_back({"the null device", "NUL"});
#else
  ScratchFolder folder;
  // A device of one's own (the null device's numbers), where the process
  // may make one.
  const std::string device = folder.file("device");
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) entries.push_back({"a device", device});
#endif
  ASSERT_GE(entries.size(), 2u);
  for (const zt::NonRegularPaths::Entry& e : entries) {
    EXPECT_EQ(paths.call([&] { return pxlSavePNG(image, e.path.c_str()); }), 0) << e.what;
    EXPECT_EQ(std::string(zentilGetError()),
              "pxlSavePNG: cannot write '" + e.path +
                  "': cannot replace the file: not a regular file (a folder, a "
                  "FIFO, a pipe or a device)")
        << e.what;
#if !defined(_WIN32)
    struct stat st;
    ASSERT_EQ(lstat(e.path.c_str(), &st), 0) << e.what;
    EXPECT_FALSE(S_ISREG(st.st_mode)) << e.what;
#endif
  }
  EXPECT_FALSE(paths.waited()) << "a save waited for a reader";
}

// The reason names the system's own cause, so that a missing folder and one
// that may not be written to are told apart.
TEST(PxlSavePNG, ReasonsNameTheSystemsCause) {
  ScratchFolder folder;
  OwnedBitmap image = randomSurface(3, 3, 5);
  struct Case {
    std::string what, path, cause;
  };
  std::vector<Case> cases = {
      {"a missing folder", folder.file("no-such-folder/x.png"),
       "cannot create the file: the folder does not exist"},
      {"a name longer than the system allows", folder.file(std::string(300, 'n') + ".png"),
       "the name is too long"},
  };
#if !defined(_WIN32)
  // A folder that may not be written to; the superuser may write anywhere.
  const std::string locked = folder.file("locked");
  std::filesystem::create_directory(locked);
  chmod(locked.c_str(), 0500);
  if (geteuid() != 0)
    cases.push_back({"a read-only folder", locked + "/x.png", "cannot create the file: permission denied"});
  std::FILE* plain = std::fopen(folder.file("plain").c_str(), "wb");
  if (plain) std::fclose(plain);
  cases.push_back({"a file as a folder", folder.file("plain/x.png"),
                   "cannot create the file: a part of the path is not a folder"});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(pxlSavePNG(image, c.path.c_str()), 0) << c.what;
    const std::string reason = zentilGetError();
    EXPECT_TRUE(reason.size() > c.cause.size() &&
                reason.compare(reason.size() - c.cause.size(), c.cause.size(), c.cause) == 0)
        << c.what << ": " << reason;
  }
#if !defined(_WIN32)
  chmod(locked.c_str(), 0700);
#endif
}

#if !defined(_WIN32)
// A save onto a symbolic link writes the file the link points to, as an
// editor does, and the link stays a link: relative and absolute links, a
// chain of two, and a link whose file does not exist yet.
TEST(PxlSavePNG, WritesTheFileASymbolicLinkPointsTo) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.file("real"));
  OwnedBitmap old = randomSurface(4, 4, 6), image = randomSurface(5, 3, 7);
  ASSERT_EQ(pxlSavePNG(old, folder.file("real/a.png").c_str()), 1);
  ASSERT_EQ(symlink("real/a.png", folder.file("relative.png").c_str()), 0);
  ASSERT_EQ(symlink(folder.file("real/a.png").c_str(), folder.file("absolute.png").c_str()), 0);
  ASSERT_EQ(symlink("relative.png", folder.file("chain.png").c_str()), 0);
  ASSERT_EQ(symlink("real/new.png", folder.file("dangling.png").c_str()), 0);
  struct Case {
    const char* link;
    const char* file;
  };
  for (const Case& c : {Case{"relative.png", "real/a.png"}, Case{"absolute.png", "real/a.png"},
                        Case{"chain.png", "real/a.png"}, Case{"dangling.png", "real/new.png"}}) {
    ASSERT_EQ(pxlSavePNG(old, folder.file(c.file).c_str()), 1);
    ASSERT_EQ(pxlSavePNG(image, folder.file(c.link).c_str()), 1) << c.link << ": " << zentilGetError();
    struct stat st;
    ASSERT_EQ(lstat(folder.file(c.link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.link;
    EXPECT_EQ(heldImage(folder.file(c.file), {image}), 0) << c.link;
  }
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"absolute.png", "chain.png", "dangling.png", "real", "relative.png"}));
}

// The file that a save replaces keeps its permissions.
TEST(PxlSavePNG, AReplacedFileKeepsItsPermissions) {
  ScratchFolder folder;
  const std::string path = folder.file("kept.png");
  OwnedBitmap image = randomSurface(2, 2, 8);
  ASSERT_EQ(pxlSavePNG(image, path.c_str()), 1);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(pxlSavePNG(image, path.c_str()), 1) << zentilGetError();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}
#endif

}  // namespace

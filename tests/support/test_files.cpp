#include "test_files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "test_support.h"

#if defined(_WIN32)
#include <process.h>
#define zt_getpid _getpid
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#define zt_getpid getpid
#endif

namespace zt {

namespace {

// How long a call may run before the watch gives it an end of file.
constexpr int kPatienceMs = 5000;

// Tests run in parallel processes, so each file name carries the process
// and the test that makes it.
std::string tempPath(const std::string& name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "zentil_" + std::to_string(zt_getpid()) + "_" +
         (test ? std::string(test->name()) + "_" : std::string()) + name;
}

std::vector<std::string>& writtenFiles() {
  static std::vector<std::string> files;
  return files;
}

}  // namespace

void removeTempFiles() {
  for (const std::string& path : writtenFiles()) std::remove(path.c_str());
  writtenFiles().clear();
}

std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = tempPath(name);
  writtenFiles().push_back(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

#if defined(_WIN32)

namespace {

// Wine runs host programs too; its processes cannot be waited for, so the
// caller looks for their effect.
bool runHostProgram(const std::string& commandLine) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string command = commandLine;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool opens(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

}  // namespace

struct NonRegularPaths::State {
  std::string folder, fifoOnHost, pipe;
  HANDLE server = INVALID_HANDLE_VALUE, done = nullptr, watchdog = nullptr;
  std::atomic<bool> waited{false};

  static DWORD WINAPI watch(void* self) {
    State& s = *static_cast<State*>(self);
    while (WaitForSingleObject(s.done, kPatienceMs) == WAIT_TIMEOUT) {
      // The client's read ends when the server leaves.
      if (DisconnectNamedPipe(s.server)) s.waited = true;
    }
    return 0;
  }
};

NonRegularPaths::NonRegularPaths() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.folder = tempPath("folder");
  std::error_code ec;
  if (std::filesystem::create_directory(s.folder, ec)) entries_.push_back({"a folder", s.folder});

  // Under Wine, the host's mkfifo makes the FIFO in the host's /tmp, which
  // Wine shows as Z:\tmp. The tick count keeps apart processes of other Wine
  // prefixes that have the same process id.
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) {
    const std::string name = "zentil_" + std::to_string(zt_getpid()) + "_" +
                             std::to_string(GetTickCount64()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_fifo";
    const std::string fifo = "Z:\\tmp\\" + name, onHost = "/tmp/" + name;
    if (runHostProgram("Z:\\usr\\bin\\mkfifo " + onHost)) {
      for (int i = 0; i < 500 && !opens(fifo); ++i) Sleep(10);
      s.fifoOnHost = onHost;
      if (opens(fifo)) entries_.push_back({"a FIFO with no writer", fifo});
    }
  }

  s.pipe = "\\\\.\\pipe\\zentil_" + std::to_string(zt_getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
  entries_.push_back({"a named pipe whose server never writes", s.pipe});
}

NonRegularPaths::~NonRegularPaths() {
  State& s = *state_;
  std::error_code ec;
  std::filesystem::remove(s.folder, ec);
  // Wine deletes no FIFO; the host does.
  if (!s.fifoOnHost.empty()) runHostProgram("Z:\\bin\\rm -f " + s.fifoOnHost);
}

bool NonRegularPaths::waited() const { return state_->waited; }

// Each call gets a pipe instance of its own, listening until the call ends.
NonRegularPaths::Watch::Watch(NonRegularPaths& paths) : paths_(paths) {
  State& s = *paths_.state_;
  s.server = CreateNamedPipeA(s.pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                              PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
  s.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  s.watchdog = CreateThread(nullptr, 0, &State::watch, &s, 0, nullptr);
}

NonRegularPaths::Watch::~Watch() {
  State& s = *paths_.state_;
  SetEvent(s.done);
  WaitForSingleObject(s.watchdog, INFINITE);
  CloseHandle(s.watchdog);
  CloseHandle(s.done);
  if (s.server != INVALID_HANDLE_VALUE) CloseHandle(s.server);
  s.server = INVALID_HANDLE_VALUE;
}

#else

struct NonRegularPaths::State {
  std::string folder, fifo;
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  std::atomic<bool> waited{false};
  std::thread watchdog;

  void watch() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [this] { return done; })) {
      // A writer that comes and goes lets a waiting open go on, and its
      // reads then find the end of the file. Without a reader the open
      // fails, and nothing has waited.
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        waited = true;
        close(fd);
      }
    }
  }
};

NonRegularPaths::NonRegularPaths() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.folder = tempPath("folder");
  std::error_code ec;
  if (std::filesystem::create_directory(s.folder, ec)) entries_.push_back({"a folder", s.folder});
  s.fifo = tempPath("fifo");
  if (mkfifo(s.fifo.c_str(), 0600) == 0) entries_.push_back({"a FIFO with no writer", s.fifo});
}

NonRegularPaths::~NonRegularPaths() {
  std::error_code ec;
  std::filesystem::remove(state_->folder, ec);
  std::filesystem::remove(state_->fifo, ec);
}

bool NonRegularPaths::waited() const { return state_->waited; }

NonRegularPaths::Watch::Watch(NonRegularPaths& paths) : paths_(paths) {
  State& s = *paths_.state_;
  s.done = false;
  s.watchdog = std::thread([&s] { s.watch(); });
}

NonRegularPaths::Watch::~Watch() {
  State& s = *paths_.state_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.done = true;
  }
  s.wake.notify_one();
  s.watchdog.join();
}

#endif

}  // namespace zt

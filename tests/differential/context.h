// Everything one step of the differential program works with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log_line.h"
#include "pool.h"
#include "random.h"
#include "test_files.h"

namespace zdiff {

struct Options {
  uint64_t firstSeed = 1, lastSeed = 1;
  int steps = 150;
  // Calls that run into the faults still being mended (a handle of another
  // kind read as a bitmap, a bitmap selected elsewhere or drawn onto itself
  // in a two-context transfer, map and BMP loads of a folder or a FIFO,
  // sizes whose byte count overflows).
  bool surprising = true;
  // Calls on which Wine's own services crash unless the library refuses
  // them first: a BMP whose pixel offset lies past its end, and stretched
  // transfers with extents near the ends of int or end coordinates beyond
  // 32 bits.
  bool platformCrashers = false;
  std::string bmpDir, workDir, logPath;
};

struct Context {
  Context(uint64_t seed, Pool& pool, const Options& options, const TestFiles& files, Log& log)
      : rng(seed * 0x2545F4914F6CDD1Dull + 1),
        pool(pool),
        options(options),
        bmpFiles(files.bmpFiles(options.platformCrashers)),
        imageFiles(files.imageFiles(options.platformCrashers)),
        mapFiles(files.mapFiles()),
        notRegularFiles(files.notRegularFiles()),
        log(log) {}

  Rng rng;
  Pool& pool;
  const Options& options;
  const std::vector<FileRef> bmpFiles, imageFiles, mapFiles, notRegularFiles;

  // A file for a loader: null now and then, and with --surprising a folder
  // or a FIFO now and then; otherwise one of `files`.
  const FileRef* pickFile(const std::vector<FileRef>& files) {
    if (rng.chance(4)) return nullptr;
    if (options.surprising && rng.chance(4)) return &notRegularFiles[size_t(rng.below(2))];
    return &files[size_t(rng.below(int(files.size())))];
  }
  Log& log;
  std::string prefix;  // "<seed>:<step>"
  Line line;
  size_t announced = 0;  // how much of the line's call text the log has

  // Writes the call so far, before it is made.
  void announce() {
    const std::string call = line.callText();
    log.announce(announced ? std::string() : prefix + " ", call.substr(announced));
    announced = call.size();
  }
  // The rest of the line: calls made after the first announcement, the
  // outcome and the state.
  std::string rest(const std::string& state) const {
    return line.callText().substr(announced) + line.outcomeText() + state;
  }
};

}  // namespace zdiff

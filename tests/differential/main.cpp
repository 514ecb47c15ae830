// zentil_differential: runs a seeded random sequence of calls over all 44
// exports (and the host's own calls around them) and logs, after every step,
// the call, its result and the state: the host DCs, the library's map and
// colour key, and a hash of every live bitmap. The same seed gives the same
// log on every target, so two logs compare line by line: the vector and the
// scalar pixel paths of one target must agree exactly; the stand-in and the
// real services (Wine) agree but for the differences that compare_logs.py
// masks by rule.
//
//   zentil_differential --bmp-dir DIR --work-dir DIR [--seed N | --seeds A-B]
//       [--steps N] [--log FILE] [--no-surprising] [--platform-crashers]
#include <zentil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "actions.h"
#include "context.h"
#include "state_text.h"

namespace zdiff {

namespace {

const char kUsage[] =
    "usage: zentil_differential --bmp-dir DIR --work-dir DIR [options]\n"
    "  --bmp-dir DIR          the BMP test files (the folder holding g/, q/ and b/)\n"
    "  --work-dir DIR         where the program writes its map files; for the Windows\n"
    "                         program, make a FIFO named fifo.map there first (mkfifo)\n"
    "  --seed N               run one seed (default 1)\n"
    "  --seeds A-B            run seeds A to B\n"
    "  --steps N              steps per seed (default 150)\n"
    "  --log FILE             write the log there instead of to standard output\n"
    "  --no-surprising        leave out the calls that run into faults still being\n"
    "                         mended (handles of another kind read as bitmaps, held or\n"
    "                         self-drawn bitmaps in two-context transfers, folders and\n"
    "                         FIFOs as files, sizes whose byte count overflows)\n"
    "  --platform-crashers    also make the calls on which Wine's own services crash\n"
    "                         unless the library refuses them (a BMP whose pixel offset\n"
    "                         lies past its end, stretched transfers near the ends of int)\n";

bool parseUnsigned(const char* text, uint64_t& out) {
  if (!*text) return false;
  char* end = nullptr;
  out = std::strtoull(text, &end, 10);
  return *end == '\0' && text[0] != '-';
}

// 0: parsed; 1: --help; 2: bad usage (message on stderr).
int parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zentil_differential: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    uint64_t n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 1;
    } else if (a == "--seed") {
      const char* v = value("--seed");
      if (!v || !parseUnsigned(v, n)) return 2;
      o.firstSeed = o.lastSeed = n;
    } else if (a == "--seeds") {
      const char* v = value("--seeds");
      if (!v) return 2;
      const std::string range = v;
      const size_t dash = range.find('-');
      uint64_t first = 0, last = 0;
      if (dash == std::string::npos || !parseUnsigned(range.substr(0, dash).c_str(), first) ||
          !parseUnsigned(range.substr(dash + 1).c_str(), last) || last < first) {
        std::fprintf(stderr, "zentil_differential: --seeds takes A-B with A <= B, not %s\n", v);
        return 2;
      }
      o.firstSeed = first;
      o.lastSeed = last;
    } else if (a == "--steps") {
      const char* v = value("--steps");
      if (!v || !parseUnsigned(v, n) || n == 0 || n > 100000) {
        std::fprintf(stderr, "zentil_differential: --steps takes a number from 1 to 100000\n");
        return 2;
      }
      o.steps = int(n);
    } else if (a == "--log") {
      const char* v = value("--log");
      if (!v) return 2;
      o.logPath = v;
    } else if (a == "--bmp-dir") {
      const char* v = value("--bmp-dir");
      if (!v) return 2;
      o.bmpDir = v;
    } else if (a == "--work-dir") {
      const char* v = value("--work-dir");
      if (!v) return 2;
      o.workDir = v;
    } else if (a == "--surprising") {
      o.surprising = true;
    } else if (a == "--no-surprising") {
      o.surprising = false;
    } else if (a == "--platform-crashers") {
      o.platformCrashers = true;
    } else if (a == "--no-platform-crashers") {
      o.platformCrashers = false;
    } else {
      std::fprintf(stderr, "zentil_differential: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (o.bmpDir.empty() || o.workDir.empty()) {
    std::fprintf(stderr, "zentil_differential: --bmp-dir and --work-dir are needed\n%s", kUsage);
    return 2;
  }
  return 0;
}

// The library's state as it is at load, so that every seed starts alike.
// The map size outlives tmlDeleteMapData, so a map of 0 x 0 cells is loaded
// first.
void resetLibrary(const TestFiles& files) {
  tmlLoadMapData(files.emptyMap().path.c_str());
  tmlDeleteMapData();
  tmlSetMapViewSize(10, 8);
  tmlSetColorKey(0, 0, 0);
  tmlSetColorKeyFlag(0);
  pxlSetFont("\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", FW_BOLD, SHIFTJIS_CHARSET,
             FF_MODERN | FIXED_PITCH, ANTIALIASED_QUALITY, 0, 0, 0);
}

// Every memory DC starts with the same 1 x 1 stock bitmap, and a drawing
// call whose selection fails draws into it (text, or a copy), so it carries
// pixels from one seed to the next. Each seed starts with it black.
void clearStockBitmap() {
  HDC stockDc = CreateCompatibleDC(nullptr);
  HDC blackDc = CreateCompatibleDC(nullptr);
  HBITMAP black = pxlNew(1, 1);
  HGDIOBJ old = SelectObject(blackDc, black);
  BitBlt(stockDc, 0, 0, 1, 1, blackDc, 0, 0, SRCCOPY);
  SelectObject(blackDc, old);
  DeleteDC(blackDc);
  DeleteDC(stockDc);
  pxlDelete(black);
}

DWORD gdiObjects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

const Action& chooseAction(Rng& rng) {
  const std::span<const Action> actions = allActions();
  int total = 0;
  for (const Action& a : actions) total += a.weight;
  int roll = rng.below(total);
  for (const Action& a : actions) {
    if (roll < a.weight) return a;
    roll -= a.weight;
  }
  return actions.back();
}

// Runs one seed; false when the seed left GDI objects behind.
bool runSeed(uint64_t seed, const Options& options, const TestFiles& files, Log& log) {
  resetLibrary(files);
  clearStockBitmap();
  const std::string id = std::to_string(seed);
  log.note("seed " + id + " begin steps=" + std::to_string(options.steps) +
           " surprising=" + (options.surprising ? "on" : "off") +
           " platform-crashers=" + (options.platformCrashers ? "on" : "off"));
  const DWORD before = gdiObjects();
  Pool pool;
  Context ctx(seed, pool, options, files, log);
  for (int step = 1; step <= options.steps; ++step) {
    ctx.prefix = id + ":" + std::to_string(step);
    bool ran = false;
    for (int attempt = 0; attempt < 100 && !ran; ++attempt) {
      ctx.line = Line();
      ctx.announced = 0;
      ran = chooseAction(ctx.rng).run(ctx);
    }
    if (!ran) {
      ctx.line = Line();
      ctx.announced = 0;
      ctx.line.call("idle");
      ctx.announce();
    }
    log.finish(ctx.rest(stateText(pool)));
  }
  pool.clear();
  resetLibrary(files);
  const DWORD after = gdiObjects();
  const int64_t change = int64_t(after) - int64_t(before);
  log.note("seed " + id + " end gdi=" + (change == 0 ? std::string("same") : std::to_string(change)));
  return change == 0;
}

}  // namespace

}  // namespace zdiff

int main(int argc, char** argv) {
  using namespace zdiff;
  Options options;
  const int parsed = parseOptions(argc, argv, options);
  if (parsed == 1) return 0;
  if (parsed == 2) return 2;

  // pxlDrawTextUTF8 keeps its mask between calls, made on its first call;
  // a line drawn here makes it before the first seed counts objects.
  {
    HBITMAP warm = pxlNew(64, 32);
    pxlDrawTextUTF8(warm, "Ag", -16, 0, 0, 255, 255, 255);
    pxlDelete(warm);
  }
  const TestFiles files(options.bmpDir, options.workDir);
  std::string error;
  if (!files.prepare(options.surprising, error)) {
    std::fprintf(stderr, "zentil_differential: %s\n", error.c_str());
    return 2;
  }
  FILE* out = stdout;
  if (!options.logPath.empty()) {
    out = std::fopen(options.logPath.c_str(), "wb");
    if (!out) {
      std::fprintf(stderr, "zentil_differential: cannot write %s\n", options.logPath.c_str());
      return 2;
    }
  } else {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as on Linux: no CR
#endif
  }
  Log log(out);
  bool balanced = true;
  for (uint64_t seed = options.firstSeed;; ++seed) {
    balanced = runSeed(seed, options, files, log) && balanced;
    if (seed == options.lastSeed) break;
  }
  if (out != stdout) std::fclose(out);
  if (!balanced) {
    std::fprintf(stderr, "zentil_differential: a seed left GDI objects behind (see its end line)\n");
    return 1;
  }
  return 0;
}

// Loading a BMP file into a 32-bit surface: pxlLoad against SDL2's
// SDL_LoadBMP followed by the conversion to ARGB8888, on the same files in
// one run. The files are written at start-up: 1024 x 1024 pixels at 24 bits,
// 32 bits, 8 bits and 8-bit RLE.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <zentil.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Must stay a multiple of 4: BMP rows are padded to 4 bytes and makeFile writes no padding. At
// 1024 a 24-bit row is 3072 bytes and an 8-bit row 1024, so none is due.
constexpr int kSize = 1024;

// Appends integers low byte first, as BMP stores them, whatever the host's byte order: u32(1078)
// gives 36 04 00 00 in hex.
struct Writer {
  std::vector<uint8_t> b;
  void u16(uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(v);
    u16(v >> 16);
  }
};

// A gradient picture with some structure, so RLE has runs of many lengths.
uint8_t value(int x, int y, int channel) { return uint8_t((x * (channel + 1) + y * (3 - channel)) >> 2); }

std::vector<uint8_t> makeFile(int bitCount, bool rle) {
  Writer w;
  const int tableEntries = bitCount == 8 ? 256 : 0;
  std::vector<uint8_t> pixels;
  for (int fileRow = 0; fileRow < kSize; ++fileRow) {
    // A positive height means the bottom row comes first, so file row 0 holds y = 1023.
    const int y = kSize - 1 - fileRow;
    if (bitCount == 8 && rle) {
      // Runs of 1 to 64 pixels of one index, then end of line.
      for (int x = 0; x < kSize;) {
        // A run is never 0, because a zero count byte starts an escape in RLE8, and it is cut at
        // the row's end. At y = 1023 and x = 0, 13299 & 63 is 51, so the run is 52 pixels.
        const int run = std::min(kSize - x, 1 + ((x * 7 + y * 13) & 63));
        pixels.push_back(uint8_t(run));
        pixels.push_back(uint8_t((x + y) >> 3));
        x += run;
      }
      // The pair 0, 0 ends a line; the pair 0, 1 after the last row ends the bitmap.
      pixels.push_back(0);
      pixels.push_back(0);
      continue;
    }
    for (int x = 0; x < kSize; ++x) {
      if (bitCount == 8) {
        pixels.push_back(uint8_t((x + y) >> 3));
      } else {
        for (int c = 0; c < 3; ++c) pixels.push_back(value(x, y, c));
        if (bitCount == 32) pixels.push_back(uint8_t(x ^ y));
      }
    }
  }
  if (rle) {
    pixels.push_back(0);
    pixels.push_back(1);
  }
  // File header, info header and palette: 54 bytes without a palette, 1078 with 256 entries.
  const uint32_t offBits = 14 + 40 + 4 * tableEntries;
  w.b.push_back('B');
  w.b.push_back('M');
  w.u32(uint32_t(offBits + pixels.size()));
  w.u32(0);
  w.u32(offBits);
  w.u32(40);
  w.u32(kSize);
  w.u32(kSize);
  w.u16(1);
  w.u16(uint32_t(bitCount));
  w.u32(rle ? BI_RLE8 : BI_RGB);
  // The size may be 0 for uncompressed pixels, but RLE data needs its real length.
  w.u32(rle ? uint32_t(pixels.size()) : 0);
  w.u32(2835);
  w.u32(2835);
  w.u32(uint32_t(tableEntries));
  w.u32(0);
  // Entry 2 is 0x020406, stored as blue 6, green 4, red 2, reserved 0. The mask matters for entry
  // 255, whose product 0x10100FD would spill into the reserved byte.
  for (int i = 0; i < tableEntries; ++i) w.u32(uint32_t(i) * 0x010203u & 0xFFFFFF);
  w.b.insert(w.b.end(), pixels.begin(), pixels.end());
  return w.b;
}

struct Files {
  std::filesystem::path dir;
  std::string rgb24, rgb32, pal8, rle8;
  Files() {
    // The process id keeps simultaneous runs from sharing, or deleting, each other's files.
    dir = std::filesystem::temp_directory_path() / ("zentil_bmp_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    rgb24 = write("rgb24.bmp", makeFile(24, false));
    rgb32 = write("rgb32.bmp", makeFile(32, false));
    pal8 = write("pal8.bmp", makeFile(8, false));
    rle8 = write("rle8.bmp", makeFile(8, true));
  }
  ~Files() { std::filesystem::remove_all(dir); }
  std::string write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
};

// Built on the first call and removed at normal exit. Both benchmarks get here through pick before
// their loops, so writing the files is not timed.
const Files& files() {
  static Files f;
  return f;
}

const std::string& pick(int which) {
  const Files& f = files();
  switch (which) {
    case 0: return f.rgb24;
    case 1: return f.rgb32;
    case 2: return f.pal8;
    default: return f.rle8;
  }
}

// Same order as the cases in pick; a benchmark's argument indexes both.
const char* kNames[] = {"rgb24", "rgb32", "pal8", "rle8"};

void BM_pxlLoad(benchmark::State& state) {
  const std::string& path = pick(int(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) {
    HBITMAP s = pxlLoad(path.c_str(), 0, 0, 0, 0);
    if (!s) {
      state.SkipWithError("pxlLoad failed");
      return;
    }
    benchmark::DoNotOptimize(pxlGetBits(s));
    // Freed inside the timed loop, as in the SDL2 case, so both times include the release.
    pxlDelete(s);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_SDL_LoadBMP(benchmark::State& state) {
  const std::string& path = pick(int(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) {
      state.SkipWithError("SDL_LoadBMP failed");
      return;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    // The conversion made a separate surface, so the loaded one can go before its pixels are used.
    SDL_FreeSurface(loaded);
    benchmark::DoNotOptimize(s->pixels);
    SDL_FreeSurface(s);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// DenseRange includes both ends, giving arguments 0 to 3, one per file.
BENCHMARK(BM_pxlLoad)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SDL_LoadBMP)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

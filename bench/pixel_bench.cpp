// Throughput of the pixel operations on a 1920 x 1080 frame and on 32 x 32
// tiles: each row set (scalar reference, SSE2, AVX2) through the frames,
// the same work done by SDL2 and by pixman, and the memory limit (a pass that
// reads source and destination and writes the destination, and memcpy).
// Items are pixels; bench/report.py turns the results into a table of
// megapixels per second and ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <pixman.h>
#include <zentil.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pixel/frames.h"
#include "pixel/kernels.h"

using namespace zentil;

namespace {

struct Size {
  const char* name;
  int width, height;
};
// "sprite" is a 32 x 32 tile whose alpha comes in runs, mostly 0 or 255, as
// in the tile sheets that the map draws with pxlDraw32.
constexpr Size kSizes[] = {{"frame", 1920, 1080}, {"tile", 32, 32}, {"sprite", 32, 32}};

// A source and a destination surface of random bytes, shared by every
// measurement of one size, so every implementation sees the same data.
struct Scene {
  HBITMAP src, dst;
  uint32_t* srcBits;
  uint32_t* dstBits;
  int width, height;
};

Scene& scene(const Size& size) {
  static Scene scenes[3];
  Scene& s = scenes[&size - kSizes];
  if (!s.src) {
    s.width = size.width, s.height = size.height;
    s.src = pxlNew(size.width, size.height);
    s.dst = pxlNew(size.width, size.height);
    s.srcBits = static_cast<uint32_t*>(pxlGetBits(s.src));
    s.dstBits = static_cast<uint32_t*>(pxlGetBits(s.dst));
    std::mt19937 rng(42);
    for (int i = 0; i < size.width * size.height; ++i) s.srcBits[i] = rng(), s.dstBits[i] = rng();
    if (std::string(size.name) == "sprite") {
      uint32_t alpha = 0;
      for (int i = 0; i < size.width * size.height; ++i) {
        if (rng() % 10 == 0) alpha = rng() % 5 < 2 ? 0 : 255;
        const uint32_t a = rng() % 10 == 0 ? rng() & 0xFF : alpha;
        s.srcBits[i] = (s.srcBits[i] & 0xFFFFFF) | a << 24;
      }
    }
  }
  return s;
}

void finish(benchmark::State& state, const Scene& s) {
  state.SetItemsProcessed(int64_t(state.iterations()) * s.width * s.height);
}

// The row sets, driven through the same frames as the exports.
const PixelKernels* kernelSet(int which) {
  switch (which) {
    case 0: return &scalarKernels();
    case 1: return sse2Kernels();
    default: return avx2Kernels();
  }
}
constexpr const char* kSetNames[] = {"scalar", "sse2", "avx2"};

enum Op { kDraw32, kAdd, kSubtract, kAddColor, kMonotone, kHue, kChangeAlpha, kFill };
constexpr const char* kOpNames[] = {"pxlDraw32",   "pxlDrawAddAlpha", "pxlDrawAddAlpha_sub", "pxlAddColor",
                                    "pxlMonotone", "pxlHue",          "pxlChangeAlpha",      "pxlDrawColor"};

int runOp(Op op, const PixelKernels& k, const Scene& s) {
  const auto two = [&](BlendRowFn fn, BlendRowFn ordered) {
    return runTwoSurface(
        s.dst, 0, 0, s.src, 0, 0, 0, 0, 255,
        [&](uint32_t* d, const uint32_t* p, int n, bool o) { (o ? ordered : fn)(d, p, n, 255); });
  };
  switch (op) {
    case kDraw32: return two(k.alphaBlend, scalar::alphaBlend);
    case kAdd: return two(k.addBlend, scalar::addBlend);
    case kSubtract: return two(k.subtractBlend, scalar::subtractBlend);
    case kAddColor:
      return runSingleSurface(s.dst, 0, 0, 0, 0, [&](uint32_t* p, int n) { k.addColor(p, n, 0x203040); });
    case kMonotone: return runSingleSurface(s.dst, 0, 0, 0, 0, [&](uint32_t* p, int n) { k.monotone(p, n); });
    case kHue:
      return runSingleSurface(s.dst, 0, 0, 0, 0, [&](uint32_t* p, int n) { k.hue(p, n, {2, 20, 44}); });
    case kChangeAlpha:
      return runSingleSurface(s.dst, 0, 0, 0, 0,
                              [&](uint32_t* p, int n) { k.changeAlpha(p, n, 0x80000000u); });
    case kFill:
      return runSingleSurface(s.dst, 0, 0, 0, 0, [&](uint32_t* p, int n) { k.fill(p, n, 0x80102030u); });
  }
  return 0;
}

void benchOurs(benchmark::State& state, Op op, int set, const Size* size) {
  const PixelKernels* k = kernelSet(set);
  if (!k) {
    state.SkipWithError("not available on this processor");
    return;
  }
  Scene& s = scene(*size);
  for (auto _ : state) benchmark::DoNotOptimize(runOp(op, *k, s));
  finish(state, s);
}

// SDL2 on the same pixels, ARGB8888 as our surfaces store them.
void benchSdl(benchmark::State& state, int what, const Size* size) {
  Scene& s = scene(*size);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(s.srcBits, s.width, s.height, 32, s.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(s.dstBits, s.width, s.height, 32, s.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(src, what == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
  for (auto _ : state) {
    if (what == 2) {
      benchmark::DoNotOptimize(SDL_FillRect(dst, nullptr, 0x80102030u));
    } else {
      SDL_Rect r{0, 0, s.width, s.height};
      benchmark::DoNotOptimize(SDL_BlitSurface(src, &r, dst, &r));
    }
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  finish(state, s);
}

// pixman on the same pixels as a8r8g8b8.
void benchPixman(benchmark::State& state, int what, const Size* size) {
  Scene& s = scene(*size);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, s.srcBits, s.width * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, s.dstBits, s.width * 4);
  for (auto _ : state) {
    if (what == 2) {
      benchmark::DoNotOptimize(pixman_fill(s.dstBits, s.width, 32, 0, 0, s.width, s.height, 0x80102030u));
    } else {
      pixman_image_composite32(what == 0 ? PIXMAN_OP_OVER : PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, 0,
                               0, s.width, s.height);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  finish(state, s);
}

// The memory limit: read source and destination, write the destination, no
// arithmetic worth the name (one OR, so that both reads are needed).
__attribute__((target("avx2"))) void streamPass(uint32_t* dst, const uint32_t* src, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(s, d));
  }
  for (; i < n; ++i) dst[i] |= src[i];
}

void benchLimit(benchmark::State& state, int what, const Size* size) {
  Scene& s = scene(*size);
  const size_t n = size_t(s.width) * size_t(s.height);
  for (auto _ : state) {
    if (what == 0) {
      streamPass(s.dstBits, s.srcBits, n);
    } else {
      std::memcpy(s.dstBits, s.srcBits, n * 4);
    }
    benchmark::ClobberMemory();
  }
  finish(state, s);
}

int registerAll() {
  for (const Size& size : kSizes) {
    const std::string suffix = std::string("/") + size.name;
    if (std::string(size.name) == "sprite") {
      for (int set = 0; set < 3; ++set)
        benchmark::RegisterBenchmark((std::string("pxlDraw32/") + kSetNames[set] + suffix).c_str(), benchOurs,
                                     kDraw32, set, &size);
      benchmark::RegisterBenchmark(("SDL2_blend" + suffix).c_str(), benchSdl, 0, &size);
      benchmark::RegisterBenchmark(("pixman_over" + suffix).c_str(), benchPixman, 0, &size);
      benchmark::RegisterBenchmark(("limit_stream" + suffix).c_str(), benchLimit, 0, &size);
      continue;
    }
    for (int op = kDraw32; op <= kFill; ++op)
      for (int set = 0; set < 3; ++set)
        benchmark::RegisterBenchmark((std::string(kOpNames[op]) + "/" + kSetNames[set] + suffix).c_str(),
                                     benchOurs, Op(op), set, &size);
    benchmark::RegisterBenchmark(("SDL2_blend" + suffix).c_str(), benchSdl, 0, &size);
    benchmark::RegisterBenchmark(("SDL2_add" + suffix).c_str(), benchSdl, 1, &size);
    benchmark::RegisterBenchmark(("SDL2_fill" + suffix).c_str(), benchSdl, 2, &size);
    benchmark::RegisterBenchmark(("pixman_over" + suffix).c_str(), benchPixman, 0, &size);
    benchmark::RegisterBenchmark(("pixman_add" + suffix).c_str(), benchPixman, 1, &size);
    benchmark::RegisterBenchmark(("pixman_fill" + suffix).c_str(), benchPixman, 2, &size);
    benchmark::RegisterBenchmark(("limit_stream" + suffix).c_str(), benchLimit, 0, &size);
    benchmark::RegisterBenchmark(("limit_memcpy" + suffix).c_str(), benchLimit, 1, &size);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

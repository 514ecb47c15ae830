// Throughput of the pixel operations: each row set (scalar reference, SSE2,
// AVX2) through the frames, the same work done by SDL2 and by pixman on the
// same pixels, and the memory limit, all in one run. SDL3's blend (when the
// build is given SDL3) runs beside SDL2's. Four scenes:
//  - frame: 1920 x 1080 of random bytes (so random alpha: no pixel is clear
//    or opaque, the case where nothing can be skipped);
//  - sprites: 1920 x 1080 of sprite-like pixels (clear background, opaque
//    bodies, soft edges; about half the pixels clear);
//  - tile and sprite: 32 x 32 of the same two kinds, drawn in one call, so
//    the call's own cost shows.
// pxlDraw32 runs at opacity 255 and 128 (the "_128" rows). Items are pixels;
// bench/report.py turns the results into tables of megapixels per second,
// ratios and goals.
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

#include "peers/sdl3_peer.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"
#include "sprite_content.h"

using namespace zentil;

namespace {

struct SceneKind {
  const char* name;
  int width, height;
  bool sprites;
};
constexpr SceneKind kScenes[] = {
    {"frame", 1920, 1080, false},
    {"sprites", 1920, 1080, true},
    {"tile", 32, 32, false},
    {"sprite", 32, 32, true},
};

// One source and one destination, shared by every measurement of a scene,
// so every implementation sees the same data: our surfaces (straight
// colour, as the library and SDL2 take them), and premultiplied copies for
// pixman, whose OVER composites premultiplied colour.
struct Scene {
  HBITMAP src = nullptr, dst = nullptr;
  uint32_t* srcBits = nullptr;
  uint32_t* dstBits = nullptr;
  std::vector<uint32_t> srcPremultiplied, dstPremultiplied;
  int width = 0, height = 0;
};

Scene& scene(const SceneKind& kind) {
  static Scene scenes[std::size(kScenes)];
  Scene& s = scenes[&kind - kScenes];
  if (s.src) return s;
  s.width = kind.width, s.height = kind.height;
  s.src = pxlNew(kind.width, kind.height);
  s.dst = pxlNew(kind.width, kind.height);
  s.srcBits = static_cast<uint32_t*>(pxlGetBits(s.src));
  s.dstBits = static_cast<uint32_t*>(pxlGetBits(s.dst));
  const size_t n = size_t(kind.width) * size_t(kind.height);
  std::mt19937 rng(42);
  for (size_t i = 0; i < n; ++i) s.srcBits[i] = rng(), s.dstBits[i] = rng();
  if (kind.sprites) bench::paintSpriteField(s.srcBits, kind.width, kind.height, 7);
  s.srcPremultiplied.resize(n);
  s.dstPremultiplied.resize(n);
  for (size_t i = 0; i < n; ++i) {
    s.srcPremultiplied[i] = bench::premultiplied(s.srcBits[i]);
    s.dstPremultiplied[i] = bench::premultiplied(s.dstBits[i]);
  }
  return s;
}

void finish(benchmark::State& state, const Scene& s) {
  state.SetItemsProcessed(int64_t(state.iterations()) * s.width * s.height);
}

// The row sets, driven through the same frames and functions as the exports.
const PixelKernels* kernelSet(int which) {
  switch (which) {
    case 0: return &scalarKernels();
    case 1: return sse2Kernels();
    case 2: return avx2Kernels();
    default: return avx512Kernels();
  }
}
constexpr const char* kSetNames[] = {"scalar", "sse2", "avx2", "avx512"};

enum Op { kDraw32, kDraw32Half, kAdd, kSubtract, kAddColor, kMonotone, kHue, kChangeAlpha, kFill };
constexpr const char* kOpNames[] = {"pxlDraw32",   "pxlDraw32_128", "pxlDrawAddAlpha", "pxlDrawAddAlpha_sub",
                                    "pxlAddColor", "pxlMonotone",   "pxlHue",          "pxlChangeAlpha",
                                    "pxlDrawColor"};

int runOp(Op op, const PixelKernels& k, const Scene& s) {
  // The two-surface frame as the exports run it: the whole rectangle to
  // the set's rectangle function.
  const auto two = [&](BlendRectFn rect, BlendRowFn row, BlendRowFn ordered, int opacity) {
    return runTwoSurfaceBlend(s.dst, 0, 0, s.src, 0, 0, 0, 0, opacity, {rect, row, ordered});
  };
  switch (op) {
    case kDraw32: return two(k.alphaBlendRect, k.alphaBlend, scalar::alphaBlend, 255);
    case kDraw32Half: return two(k.alphaBlendRect, k.alphaBlend, scalar::alphaBlend, 128);
    case kAdd: return two(k.addBlendRect, k.addBlend, scalar::addBlend, 255);
    case kSubtract: return two(k.subtractBlendRect, k.subtractBlend, scalar::subtractBlend, 255);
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

void benchOurs(benchmark::State& state, Op op, int set, const SceneKind* kind) {
  const PixelKernels* k = kernelSet(set);
  if (!k) {
    state.SkipWithError("not available on this processor");
    return;
  }
  Scene& s = scene(*kind);
  for (auto _ : state) benchmark::DoNotOptimize(runOp(op, *k, s));
  finish(state, s);
}

enum PeerWork { kBlend, kBlendHalf, kAddWork, kFillWork };

// SDL2 on the same pixels, ARGB8888 as our surfaces store them; at opacity
// 128 through the surface's alpha modulation.
void benchSdl(benchmark::State& state, PeerWork what, const SceneKind* kind) {
  Scene& s = scene(*kind);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(s.srcBits, s.width, s.height, 32, s.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(s.dstBits, s.width, s.height, 32, s.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(src, what == kAddWork ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  if (what == kBlendHalf) SDL_SetSurfaceAlphaMod(src, 128);
  for (auto _ : state) {
    if (what == kFillWork) {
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

// SDL3 on the same pixels and in the same way as SDL2; skipped when this
// build has no SDL3.
void benchSdl3(benchmark::State& state, PeerWork what, const SceneKind* kind) {
  if (!bench::sdl3::available()) {
    state.SkipWithError("SDL3 is not in this build");
    return;
  }
  Scene& s = scene(*kind);
  bench::sdl3::Surface* src = bench::sdl3::wrap(s.srcBits, s.width, s.height);
  bench::sdl3::Surface* dst = bench::sdl3::wrap(s.dstBits, s.width, s.height);
  bench::sdl3::setBlend(src, what == kAddWork ? bench::sdl3::Blend::kAdd : bench::sdl3::Blend::kBlend);
  if (what == kBlendHalf) bench::sdl3::setAlphaMod(src, 128);
  const bench::sdl3::Rect r{0, 0, s.width, s.height};
  for (auto _ : state) benchmark::DoNotOptimize(bench::sdl3::blit(src, &r, dst, &r));
  bench::sdl3::destroy(src);
  bench::sdl3::destroy(dst);
  finish(state, s);
}

// pixman as a8r8g8b8: OVER on premultiplied copies of the same pixels (at
// opacity 128 through a solid mask of alpha 128), ADD on the same bytes as
// ours (it adds colour without looking at alpha, as pxlDrawAddAlpha does).
void benchPixman(benchmark::State& state, PeerWork what, const SceneKind* kind) {
  Scene& s = scene(*kind);
  const bool over = what == kBlend || what == kBlendHalf;
  uint32_t* srcBits = over ? s.srcPremultiplied.data() : s.srcBits;
  uint32_t* dstBits = over ? s.dstPremultiplied.data() : s.dstBits;
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, srcBits, s.width * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, dstBits, s.width * 4);
  const pixman_color_t half = {0, 0, 0, 0x8080};
  pixman_image_t* mask = what == kBlendHalf ? pixman_image_create_solid_fill(&half) : nullptr;
  for (auto _ : state) {
    if (what == kFillWork) {
      benchmark::DoNotOptimize(pixman_fill(s.dstBits, s.width, 32, 0, 0, s.width, s.height, 0x80102030u));
    } else {
      pixman_image_composite32(over ? PIXMAN_OP_OVER : PIXMAN_OP_ADD, src, mask, dst, 0, 0, 0, 0, 0, 0,
                               s.width, s.height);
    }
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  finish(state, s);
}

// The memory limits, written with 256-bit vectors, two a step: `stream`
// reads the source and the destination and writes the destination (one OR,
// so both reads are needed), what a blend of every pixel must move; `copy`
// reads the source and writes the destination, and is checked against the
// C library's memcpy of the same bytes.
__attribute__((target("avx2"))) void streamPass(uint32_t* dst, const uint32_t* src, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const auto* s = reinterpret_cast<const __m256i*>(src + i);
    auto* d = reinterpret_cast<__m256i*>(dst + i);
    const __m256i a = _mm256_or_si256(_mm256_loadu_si256(s), _mm256_loadu_si256(d));
    const __m256i b = _mm256_or_si256(_mm256_loadu_si256(s + 1), _mm256_loadu_si256(d + 1));
    _mm256_storeu_si256(d, a);
    _mm256_storeu_si256(d + 1, b);
  }
  for (; i < n; ++i) dst[i] |= src[i];
}

__attribute__((target("avx2"))) void copyPass(uint32_t* dst, const uint32_t* src, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const auto* s = reinterpret_cast<const __m256i*>(src + i);
    auto* d = reinterpret_cast<__m256i*>(dst + i);
    const __m256i a = _mm256_loadu_si256(s), b = _mm256_loadu_si256(s + 1);
    _mm256_storeu_si256(d, a);
    _mm256_storeu_si256(d + 1, b);
  }
  for (; i < n; ++i) dst[i] = src[i];
}

enum Limit { kStream, kCopy, kMemcpy };

void benchLimit(benchmark::State& state, Limit what, const SceneKind* kind) {
  Scene& s = scene(*kind);
  const size_t n = size_t(s.width) * size_t(s.height);
  for (auto _ : state) {
    switch (what) {
      case kStream: streamPass(s.dstBits, s.srcBits, n); break;
      case kCopy: copyPass(s.dstBits, s.srcBits, n); break;
      case kMemcpy: std::memcpy(s.dstBits, s.srcBits, n * 4); break;
    }
    benchmark::ClobberMemory();
  }
  finish(state, s);
  // Bytes moved, so that the limits can be compared with each other.
  const int64_t bytesPerPixel = what == kStream ? 12 : 8;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n) * bytesPerPixel);
}

void registerAll() {
  auto add = [](const std::string& name, auto fn, auto... args) {
    benchmark::RegisterBenchmark(name.c_str(), fn, args...);
  };
  for (const SceneKind& kind : kScenes) {
    const std::string suffix = std::string("/") + kind.name;
    // The single-surface operations see no difference between the scenes'
    // sources, so they run on the random ones only.
    const Op lastOp = kind.sprites ? kSubtract : kFill;
    for (int op = kDraw32; op <= lastOp; ++op)
      // AVX-512 only where the processor has it; the others always, so that
      // a missing one shows.
      for (int set = 0; set < 4; ++set)
        if (set < 3 || kernelSet(set)) add(std::string(kOpNames[op]) + "/" + kSetNames[set] + suffix, benchOurs, Op(op), set, &kind);
    add("SDL2_blend" + suffix, benchSdl, kBlend, &kind);
    add("SDL2_blend_128" + suffix, benchSdl, kBlendHalf, &kind);
    add("SDL2_add" + suffix, benchSdl, kAddWork, &kind);
    add("SDL3_blend" + suffix, benchSdl3, kBlend, &kind);
    add("SDL3_blend_128" + suffix, benchSdl3, kBlendHalf, &kind);
    add("pixman_over" + suffix, benchPixman, kBlend, &kind);
    add("pixman_over_128" + suffix, benchPixman, kBlendHalf, &kind);
    add("pixman_add" + suffix, benchPixman, kAddWork, &kind);
    if (!kind.sprites) {
      add("SDL2_fill" + suffix, benchSdl, kFillWork, &kind);
      add("pixman_fill" + suffix, benchPixman, kFillWork, &kind);
    }
    add("limit_stream" + suffix, benchLimit, kStream, &kind);
    add("limit_copy" + suffix, benchLimit, kCopy, &kind);
    add("limit_memcpy" + suffix, benchLimit, kMemcpy, &kind);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

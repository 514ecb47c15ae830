// Many small pxlDraw32 calls, as a game draws its sprites: 1000 sprites of
// 32 x 32, 20 x 20 (rows that are not a whole number of vectors), 16 x 16 or
// 1 x 1 pixels from a sheet, at scattered places on a
// 1920 x 1080 back buffer, through the exported call (so with its checks,
// descriptions and clipping each time). Against, in the same run:
//  - SDL2: one SDL_BlitSurface (SDL_BLENDMODE_BLEND, ARGB8888) per sprite,
//    of the same sheet onto the same places;
//  - SDL3 (when the build is given it): the same, one blit per sprite;
//  - one pxlDraw32Batch call of the same 1000 sprites;
//  - one pxlDraw32 call of the same number of pixels: a source of the same
//    sprites side by side (1024 x 1000 pixels for the 32 x 32 ones) drawn at
//    once, which shows what the calls themselves cost.
// Items are pixels.
//
// Built a second time as sprite_bench_internal, on the library's objects:
// there the batch's two ways of drawing (in bands, as the call draws large
// batches, and sprite by sprite in array order) run side by side, with SDL3.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <zentil.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "peers/sdl3_peer.h"
#include "sprite_content.h"
#if defined(ZENTIL_BENCH_INTERNAL)
#include "pixel/draw_batch.h"
#include "pixel/kernels.h"
#endif

namespace {

constexpr int kFrameW = 1920, kFrameH = 1080, kSheet = 512, kSprites = 1000;

struct Sprites {
  HBITMAP back = nullptr, sheet = nullptr, strip = nullptr;
  int size = 0, stripW = 0, stripH = 0;
  std::vector<SDL_Rect> from, to;
};

// The sheet, the places and the one-call strip of one sprite size.
Sprites& sprites(int size) {
  static std::map<int, Sprites> all;
  Sprites& s = all[size];
  if (s.back) return s;
  s.size = size;
  s.back = pxlNew(kFrameW, kFrameH);
  s.sheet = pxlNew(kSheet, kSheet);
  std::mt19937 rng(11);
  auto* back = static_cast<uint32_t*>(pxlGetBits(s.back));
  for (int i = 0; i < kFrameW * kFrameH; ++i) back[i] = 0xFF000000u | (rng() & 0xFFFFFF);
  auto* sheet = static_cast<uint32_t*>(pxlGetBits(s.sheet));
  // A 1 x 1 sprite is one pixel of the 32 x 32 sheet.
  bench::paintSpriteSheet(sheet, kSheet, kSheet, size == 1 ? 32 : size, 5);
  const int perRow = kSheet / size;
  for (int i = 0; i < kSprites; ++i) {
    const int cell = int(rng() % uint32_t(perRow * perRow));
    s.from.push_back({cell % perRow * size, cell / perRow * size, size, size});
    s.to.push_back(
        {int(rng() % uint32_t(kFrameW - size)), int(rng() % uint32_t(kFrameH - size)), size, size});
  }
  // The same sprites side by side, as many pixels as the 1000 sprites: a
  // strip of 1024 x 1000 pixels for 32 x 32, 800 x 500 for 20 x 20, 512 x
  // 500 for 16 x 16, 40 x 25 for 1 x 1. Where the sprites do not fill whole
  // rows of the strip, the last ones are cut off at its bottom.
  s.stripW = size == 1 ? 40 : size == 20 ? 40 * size : 32 * size;
  s.stripH = kSprites * size * size / s.stripW;
  s.strip = pxlNew(s.stripW, s.stripH);
  auto* strip = static_cast<uint32_t*>(pxlGetBits(s.strip));
  for (int i = 0; i < kSprites; ++i) {
    const int x0 = i * size % s.stripW, y0 = i * size / s.stripW * size;
    for (int y = 0; y < size && y0 + y < s.stripH; ++y)
      for (int x = 0; x < size; ++x)
        strip[(y0 + y) * s.stripW + x0 + x] =
            sheet[(s.from[size_t(i)].y + y) * kSheet + s.from[size_t(i)].x + x];
  }
  return s;
}

void finish(benchmark::State& state, int size) {
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites * size * size);
}

void benchCalls(benchmark::State& state, int size) {
  Sprites& s = sprites(size);
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      const SDL_Rect& f = s.from[size_t(i)];
      const SDL_Rect& t = s.to[size_t(i)];
      benchmark::DoNotOptimize(pxlDraw32(s.back, t.x, t.y, s.sheet, f.x, f.y, size, size, 255));
    }
  }
  finish(state, size);
}

// The sprites of one size as a batch's records.
std::vector<ZentilSprite> batchOf(const Sprites& s, int size) {
  std::vector<ZentilSprite> batch;
  for (int i = 0; i < kSprites; ++i) {
    const SDL_Rect& f = s.from[size_t(i)];
    const SDL_Rect& t = s.to[size_t(i)];
    batch.push_back({t.x, t.y, f.x, f.y, size, size, 255});
  }
  return batch;
}

void benchBatch(benchmark::State& state, int size) {
  Sprites& s = sprites(size);
  const std::vector<ZentilSprite> batch = batchOf(s, size);
  for (auto _ : state) benchmark::DoNotOptimize(pxlDraw32Batch(s.back, s.sheet, batch.data(), kSprites));
  finish(state, size);
}

#if defined(ZENTIL_BENCH_INTERNAL)
// The batch drawn one way or the other, after the call's own description.
void benchBatchWay(benchmark::State& state, int size, bool inBands) {
  Sprites& s = sprites(size);
  const std::vector<ZentilSprite> batch = batchOf(s, size);
  zentil::PixelSurface d, src;
  zentil::describePair(s.back, s.sheet, &d, &src);
  const zentil::TwoSurfaceBlend blend = zentil::alphaBlendOf(zentil::activeKernels());
  for (auto _ : state) {
    if (inBands) {
      zentil::drawBatchInBands(d, src, batch.data(), kSprites, blend);
    } else {
      zentil::drawBatchInOrder(d, src, batch.data(), kSprites, blend);
    }
    benchmark::ClobberMemory();
  }
  finish(state, size);
}
#endif

void benchOneCall(benchmark::State& state, int size) {
  Sprites& s = sprites(size);
  for (auto _ : state) benchmark::DoNotOptimize(pxlDraw32(s.back, 0, 0, s.strip, 0, 0, 0, 0, 255));
  finish(state, size);
}

void benchSdl(benchmark::State& state, int size) {
  Sprites& s = sprites(size);
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormatFrom(pxlGetBits(s.back), kFrameW, kFrameH, 32,
                                                         kFrameW * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormatFrom(pxlGetBits(s.sheet), kSheet, kSheet, 32, kSheet * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(sheet, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      SDL_Rect to = s.to[size_t(i)];
      benchmark::DoNotOptimize(SDL_BlitSurface(sheet, &s.from[size_t(i)], back, &to));
    }
  }
  SDL_FreeSurface(sheet);
  SDL_FreeSurface(back);
  finish(state, size);
}

void benchSdl3(benchmark::State& state, int size) {
  if (!bench::sdl3::available()) {
    state.SkipWithError("SDL3 is not in this build");
    return;
  }
  Sprites& s = sprites(size);
  bench::sdl3::Surface* back = bench::sdl3::wrap(static_cast<uint32_t*>(pxlGetBits(s.back)), kFrameW, kFrameH);
  bench::sdl3::Surface* sheet = bench::sdl3::wrap(static_cast<uint32_t*>(pxlGetBits(s.sheet)), kSheet, kSheet);
  bench::sdl3::setBlend(sheet, bench::sdl3::Blend::kBlend);
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      const SDL_Rect& f = s.from[size_t(i)];
      const SDL_Rect& t = s.to[size_t(i)];
      const bench::sdl3::Rect from{f.x, f.y, f.w, f.h}, to{t.x, t.y, t.w, t.h};
      benchmark::DoNotOptimize(bench::sdl3::blit(sheet, &from, back, &to));
    }
  }
  bench::sdl3::destroy(sheet);
  bench::sdl3::destroy(back);
  finish(state, size);
}

int registerAll() {
  for (int size : {32, 20, 16, 1}) {
    const std::string n = std::to_string(size);
#if defined(ZENTIL_BENCH_INTERNAL)
    benchmark::RegisterBenchmark(("batch_in_bands/" + n).c_str(), benchBatchWay, size, true);
    benchmark::RegisterBenchmark(("batch_in_order/" + n).c_str(), benchBatchWay, size, false);
    benchmark::RegisterBenchmark(("sprites_SDL3_blend/" + n).c_str(), benchSdl3, size);
    continue;
#endif
    benchmark::RegisterBenchmark(("sprites_pxlDraw32/" + n).c_str(), benchCalls, size);
    benchmark::RegisterBenchmark(("sprites_pxlDraw32Batch/" + n).c_str(), benchBatch, size);
    benchmark::RegisterBenchmark(("sprites_SDL2_blend/" + n).c_str(), benchSdl, size);
    benchmark::RegisterBenchmark(("sprites_SDL3_blend/" + n).c_str(), benchSdl3, size);
    benchmark::RegisterBenchmark(("one_call_pxlDraw32/" + n).c_str(), benchOneCall, size);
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

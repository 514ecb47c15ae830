// One frame of a map screen: a 1920 x 1080 back buffer, a 64 x 64-cell map,
// the lower layer, alpha-blended upper tiles on half the cells, the priority
// pass and the hit overlay. Compared in the same run with one pxlDraw32 of
// the whole frame plus one full-frame copy, and with the same tiles drawn by
// SDL2, one SDL_BlitSurface per tile.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zentil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFrameW = 1920, kFrameH = 1080, kMapCells = 64, kTile = 32;
// Enough cells to cover the frame; a scroll off the tile grid shows one
// more column and row.
constexpr int kViewW = kFrameW / kTile, kViewH = (kFrameH + kTile - 1) / kTile;
constexpr int kScrollX = 37, kScrollY = 23;

uint32_t mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

struct Scene {
  std::vector<uint8_t> cells;  // the map file's cells
  HBITMAP back = nullptr, lower = nullptr, upper = nullptr, frameSource = nullptr;

  Scene() {
    // Every other cell has an upper tile; one in four of those is a
    // priority tile, one cell in four carries the hit-all flag.
    for (int i = 0; i < kMapCells * kMapCells; ++i) {
      const uint32_t r = mix(uint32_t(i));
      const bool hasUpper = (i + i / kMapCells) % 2 == 0;
      const uint8_t flags =
          uint8_t(((r >> 8) % 4 == 0 ? 0x01 : 0) | (hasUpper && (r >> 12) % 4 == 0 ? 0x10 : 0));
      const uint8_t upper = hasUpper ? uint8_t(1 + (r >> 16) % 255) : 0;
      for (uint8_t b : {uint8_t(r), flags, upper, uint8_t(0)}) cells.push_back(b);
    }
    back = pxlNew(kFrameW, kFrameH);
    lower = pxlNew(16 * kTile, 16 * kTile);
    upper = pxlNew(16 * kTile, 16 * kTile);
    frameSource = pxlNew(kFrameW, kFrameH);
    auto* l = static_cast<uint32_t*>(pxlGetBits(lower));
    auto* u = static_cast<uint32_t*>(pxlGetBits(upper));
    for (int i = 0; i < 512 * 512; ++i) {
      l[i] = 0xFF000000u | (mix(uint32_t(i) + 1) & 0xFFFFFF);
      // Upper tiles: clear, opaque and part-transparent pixels.
      const uint32_t a = (i / 7) % 3 == 0 ? 0 : (i / 7) % 3 == 1 ? 255 : mix(uint32_t(i)) >> 24;
      u[i] = a << 24 | (mix(uint32_t(i) + 2) & 0xFFFFFF);
    }
    auto* f = static_cast<uint32_t*>(pxlGetBits(frameSource));
    for (int i = 0; i < kFrameW * kFrameH; ++i) f[i] = mix(uint32_t(i) + 3);
  }
  ~Scene() {
    for (HBITMAP b : {back, lower, upper, frameSource}) pxlDelete(b);
  }

  void loadMap() const {
    std::vector<uint8_t> file(8);
    const int32_t size[2] = {kMapCells, kMapCells};
    std::memcpy(file.data(), size, 8);
    file.insert(file.end(), cells.begin(), cells.end());
    const std::string path = "/tmp/zentil_map_bench_" + std::to_string(getpid()) + ".bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    tmlLoadMapData(path.c_str());
    std::remove(path.c_str());
    tmlSetMapViewSize(kViewW, kViewH);
    tmlSetColorKeyFlag(0);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_MapFrame(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    tmlDrawMap(s.back, s.lower, s.upper, kScrollX, kScrollY, 0, 0);
    tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kFrameW) * kFrameH);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

void BM_MapFrameWithOverlay(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    tmlDrawMap(s.back, s.lower, s.upper, kScrollX, kScrollY, 0, 0);
    tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
    tmlDrawHitJudge(s.back, kScrollX, kScrollY, 0, 0, 40, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kFrameW) * kFrameH);
}
BENCHMARK(BM_MapFrameWithOverlay)->Unit(benchmark::kMicrosecond);

// The same frame with the upper tiles colour-keyed (TransparentBlt through
// two device contexts per tile) instead of blended.
void BM_MapFrameKeyed(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  tmlSetColorKey(255, 0, 255);
  for (auto _ : state) {
    tmlDrawMap(s.back, s.lower, s.upper, kScrollX, kScrollY, 0, 0);
    tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
  tmlSetColorKeyFlag(0);
  state.SetItemsProcessed(state.iterations() * int64_t(kFrameW) * kFrameH);
}
BENCHMARK(BM_MapFrameKeyed)->Unit(benchmark::kMicrosecond);

// The parts on their own, to see where a frame's time goes.
void BM_MapLowerLayerOnly(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    tmlDrawMap(s.back, s.lower, nullptr, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapLowerLayerOnly)->Unit(benchmark::kMicrosecond);

void BM_MapUpperLayersOnly(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    tmlDrawMap(s.back, nullptr, s.upper, kScrollX, kScrollY, 0, 0);
    tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapUpperLayersOnly)->Unit(benchmark::kMicrosecond);

// The lower layer from a 1 x 1 sheet: every tile transfer clips to nothing,
// so this is what the two device contexts and four selections per tile cost.
void BM_MapLowerLayerContextsOnly(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  HBITMAP tiny = pxlNew(1, 1);
  for (auto _ : state) {
    tmlDrawMap(s.back, tiny, nullptr, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
  pxlDelete(tiny);
}
BENCHMARK(BM_MapLowerLayerContextsOnly)->Unit(benchmark::kMicrosecond);

// The floor for the lower layer: the same tiles copied row by row with
// memcpy, no device contexts and no clipping.
void BM_TileCopyFloor(benchmark::State& state) {
  Scene& s = scene();
  auto* back = static_cast<uint32_t*>(pxlGetBits(s.back));
  const auto* sheet = static_cast<const uint32_t*>(pxlGetBits(s.lower));
  for (auto _ : state) {
    for (int r = kScrollY / kTile; r * kTile - kScrollY < kFrameH; ++r)
      for (int c = kScrollX / kTile; c * kTile - kScrollX < kFrameW; ++c) {
        const uint8_t tile = s.cells[size_t(r * kMapCells + c) * 4];
        const int x = c * kTile - kScrollX, y = r * kTile - kScrollY;
        const int x0 = std::max(x, 0), x1 = std::min(x + kTile, kFrameW);
        for (int ty = std::max(y, 0); ty < std::min(y + kTile, kFrameH); ++ty)
          std::memcpy(back + size_t(ty) * kFrameW + x0,
                      sheet + size_t((tile >> 4) * kTile + ty - y) * 512 + (tile & 15) * kTile + (x0 - x),
                      size_t(x1 - x0) * 4);
      }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TileCopyFloor)->Unit(benchmark::kMicrosecond);

void BM_MapHitOverlayOnly(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    tmlDrawHitJudge(s.back, kScrollX, kScrollY, 0, 0, 1, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapHitOverlayOnly)->Unit(benchmark::kMicrosecond);

// The yardstick: one blend of a whole frame and one copy of a whole frame
// (BitBlt through two memory device contexts, as the lower tiles go).
void BM_FullFrameDraw32AndCopy(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    pxlDraw32(s.back, 0, 0, s.frameSource, 0, 0, kFrameW, kFrameH, 255);
    HDC destDc = CreateCompatibleDC(nullptr), srcDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldDest = SelectObject(destDc, s.back), oldSrc = SelectObject(srcDc, s.frameSource);
    BitBlt(destDc, 0, 0, kFrameW, kFrameH, srcDc, 0, 0, SRCCOPY);
    SelectObject(destDc, oldDest);
    SelectObject(srcDc, oldSrc);
    DeleteDC(destDc);
    DeleteDC(srcDc);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kFrameW) * kFrameH);
}
BENCHMARK(BM_FullFrameDraw32AndCopy)->Unit(benchmark::kMicrosecond);

// The yardstick's two parts, and a plain memcpy of a frame as the memory's
// limit.
void BM_FullFrameDraw32Only(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    pxlDraw32(s.back, 0, 0, s.frameSource, 0, 0, kFrameW, kFrameH, 255);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrameDraw32Only)->Unit(benchmark::kMicrosecond);

void BM_FullFrameMemcpy(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    std::memcpy(pxlGetBits(s.back), pxlGetBits(s.frameSource), size_t(kFrameW) * kFrameH * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrameMemcpy)->Unit(benchmark::kMicrosecond);

// The same frame drawn by SDL2: opaque lower tiles, blended upper tiles,
// then the priority tiles, one SDL_BlitSurface per tile.
void BM_Sdl2PerTileFrame(benchmark::State& state) {
  Scene& s = scene();
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* lower = SDL_CreateRGBSurfaceWithFormatFrom(pxlGetBits(s.lower), 512, 512, 32, 512 * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* upper = SDL_CreateRGBSurfaceWithFormatFrom(pxlGetBits(s.upper), 512, 512, 32, 512 * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
  if (!back || !lower || !upper) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetSurfaceBlendMode(lower, SDL_BLENDMODE_NONE);
  SDL_SetSurfaceBlendMode(upper, SDL_BLENDMODE_BLEND);
  const int firstCol = kScrollX / kTile, firstRow = kScrollY / kTile;
  const int endCol = std::min(firstCol + kViewW + (kScrollX % kTile != 0), kMapCells);
  const int endRow = std::min(firstRow + kViewH + (kScrollY % kTile != 0), kMapCells);
  auto blitTile = [&](SDL_Surface* sheet, uint8_t tile, int c, int r) {
    SDL_Rect src{(tile & 15) * kTile, (tile >> 4) * kTile, kTile, kTile};
    SDL_Rect dst{c * kTile - kScrollX, r * kTile - kScrollY, kTile, kTile};
    SDL_BlitSurface(sheet, &src, back, &dst);
  };
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass)
      for (int r = firstRow; r < endRow; ++r)
        for (int c = firstCol; c < endCol; ++c) {
          const uint8_t* cell = &s.cells[size_t(r * kMapCells + c) * 4];
          const bool priority = cell[1] & 0x10;
          if (pass == 0) blitTile(lower, cell[0], c, r);
          if (cell[2] && priority == (pass == 1)) blitTile(upper, cell[2], c, r);
        }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kFrameW) * kFrameH);
  SDL_FreeSurface(upper);
  SDL_FreeSurface(lower);
  SDL_FreeSurface(back);
}
BENCHMARK(BM_Sdl2PerTileFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// One frame of a map screen: a 1920 x 1080 back buffer, a 64 x 64-cell map,
// the lower layer, an alpha-blended upper tile on half the cells (a quarter
// of them in the priority pass), then the priority pass. Compared in the
// same run with one pxlDraw32 of the whole frame plus one full-frame copy,
// with the same frame drawn tile by tile through the library's own
// reference (every tile through a transfer of its own), and with the same
// tiles drawn by SDL2, SDL3 (when the build is given it) and by pixman, one
// call per tile.
//
// Before every frame the back buffer is presented: copied out to a screen
// buffer, as a game does, outside the timing. So each frame starts with the
// caches as a game's does, not with the back buffer alone in them.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>
#include <zentil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "map/map_draw_per_tile.h"
#include "map_scene.h"
#include "peers/sdl3_peer.h"

namespace {

using namespace map_scene;

// The visible cells, as the library works them out.
constexpr int kFirstCol = kScrollX / kTile, kFirstRow = kScrollY / kTile;
constexpr int kEndCol = std::min(kFirstCol + kViewW + (kScrollX % kTile != 0), kMapCells);
constexpr int kEndRow = std::min(kFirstRow + kViewH + (kScrollY % kTile != 0), kMapCells);

struct Scene {
  std::vector<uint8_t> cells;  // the map file's cells
  HBITMAP back = nullptr, lower = nullptr, upper = nullptr, frameSource = nullptr;
  std::vector<uint32_t> screen = std::vector<uint32_t>(size_t(kFrameW) * kFrameH);

  Scene() : cells(mapCells()) {
    back = pxlNew(kFrameW, kFrameH);
    lower = pxlNew(kSheet, kSheet);
    upper = pxlNew(kSheet, kSheet);
    frameSource = pxlNew(kFrameW, kFrameH);
    fillSheets(lower, upper);
    fillFrameSource(frameSource);
  }
  ~Scene() {
    for (HBITMAP b : {back, lower, upper, frameSource}) pxlDelete(b);
  }

  const uint8_t* cell(int c, int r) const { return &cells[size_t(r * kMapCells + c) * 4]; }

  void loadMap(bool keyed = false) const {
    const std::vector<uint8_t> file = mapFile(cells);
    const std::string path = "/tmp/zentil_map_bench_" + std::to_string(getpid()) + ".bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    tmlLoadMapData(path.c_str());
    std::remove(path.c_str());
    tmlSetMapViewSize(kViewW, kViewH);
    tmlSetColorKey(255, 0, 255);
    tmlSetColorKeyFlag(keyed ? 1 : 0);
  }

  // The back buffer copied out to the screen, outside the timing.
  void present(benchmark::State& state, const void* backPixels) {
    state.PauseTiming();
    std::memcpy(screen.data(), backPixels, screen.size() * 4);
    benchmark::ClobberMemory();
    state.ResumeTiming();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// The fastest repetition, beside the median: on a shared machine the
// lowest time is the one least disturbed by other work.
double lowest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void frameItems(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * int64_t(kFrameW) * kFrameH);
}

// The frame as a host draws it: tmlDrawMap, then tmlDrawPriorityMap.
void BM_MapFrame(benchmark::State& state, bool keyed, bool overlay) {
  Scene& s = scene();
  s.loadMap(keyed);
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
    tmlDrawMap(s.back, s.lower, s.upper, kScrollX, kScrollY, 0, 0);
    tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
    if (overlay) tmlDrawHitJudge(s.back, kScrollX, kScrollY, 0, 0, 40, 0, 0);
    benchmark::ClobberMemory();
  }
  frameItems(state);
}
BENCHMARK_CAPTURE(BM_MapFrame, blended, false, false)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", lowest);
BENCHMARK_CAPTURE(BM_MapFrame, keyed, true, false)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", lowest);
BENCHMARK_CAPTURE(BM_MapFrame, blended_with_overlay, false, true)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", lowest);

// The same frame with every tile through a transfer of its own: two memory
// device contexts per lower and keyed tile, one pxlDraw32 per blended tile.
void BM_MapFramePerTile(benchmark::State& state, bool keyed) {
  Scene& s = scene();
  s.loadMap(keyed);
  using zentil::MapPass;
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
    zentil::drawMapPassPerTile(MapPass::LowerAndOrdinary, s.back, s.lower, s.upper, kScrollX, kScrollY, 0, 0);
    zentil::drawMapPassPerTile(MapPass::Priority, s.back, nullptr, s.upper, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
  frameItems(state);
}
BENCHMARK_CAPTURE(BM_MapFramePerTile, blended, false)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", lowest);
BENCHMARK_CAPTURE(BM_MapFramePerTile, keyed, true)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", lowest);

// The parts on their own, to see where a frame's time goes.
void BM_MapLowerLayerOnly(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
    tmlDrawMap(s.back, s.lower, nullptr, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapLowerLayerOnly)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

void BM_MapUpperLayersOnly(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
    tmlDrawMap(s.back, nullptr, s.upper, kScrollX, kScrollY, 0, 0);
    tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapUpperLayersOnly)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

void BM_MapHitOverlayOnly(benchmark::State& state) {
  Scene& s = scene();
  s.loadMap();
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
    tmlDrawHitJudge(s.back, kScrollX, kScrollY, 0, 0, 1, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapHitOverlayOnly)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

// The floor for the lower layer: the same tiles copied row by row with
// memcpy, no clipping beyond the frame's edges.
void BM_TileCopyFloor(benchmark::State& state) {
  Scene& s = scene();
  auto* back = static_cast<uint32_t*>(pxlGetBits(s.back));
  const auto* sheet = static_cast<const uint32_t*>(pxlGetBits(s.lower));
  for (auto _ : state) {
    s.present(state, back);
    for (int r = kFirstRow; r < kEndRow; ++r)
      for (int c = kFirstCol; c < kEndCol; ++c) {
        const uint8_t tile = s.cell(c, r)[0];
        const int x = c * kTile - kScrollX, y = r * kTile - kScrollY;
        const int x0 = std::max(x, 0), x1 = std::min(x + kTile, kFrameW);
        for (int ty = std::max(y, 0); ty < std::min(y + kTile, kFrameH); ++ty)
          std::memcpy(back + size_t(ty) * kFrameW + x0,
                      sheet + size_t((tile >> 4) * kTile + ty - y) * kSheet + (tile & 15) * kTile + (x0 - x),
                      size_t(x1 - x0) * 4);
      }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TileCopyFloor)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

// The yardstick: one blend of a whole frame and one copy of a whole frame
// (BitBlt through two memory device contexts).
void BM_FullFrameDraw32AndCopy(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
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
  frameItems(state);
}
BENCHMARK(BM_FullFrameDraw32AndCopy)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

// The yardstick's two parts, and a plain memcpy of a frame as the memory's
// limit.
void BM_FullFrameDraw32Only(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
    pxlDraw32(s.back, 0, 0, s.frameSource, 0, 0, kFrameW, kFrameH, 255);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrameDraw32Only)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

void BM_FullFrameMemcpy(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.present(state, pxlGetBits(s.back));
    std::memcpy(pxlGetBits(s.back), pxlGetBits(s.frameSource), size_t(kFrameW) * kFrameH * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrameMemcpy)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

// Both passes over the visible cells, one call per tile: lower(tile, c, r)
// for every cell in the first pass, upper(tile, c, r) for the upper tiles of
// each pass.
template <class Lower, class Upper>
void drawTiles(const Scene& s, Lower lower, Upper upper) {
  for (int pass = 0; pass < 2; ++pass)
    for (int r = kFirstRow; r < kEndRow; ++r)
      for (int c = kFirstCol; c < kEndCol; ++c) {
        const uint8_t* cell = s.cell(c, r);
        const bool priority = cell[1] & 0x10;
        if (pass == 0) lower(cell[0], c * kTile - kScrollX, r * kTile - kScrollY);
        if (cell[2] && priority == (pass == 1)) upper(cell[2], c * kTile - kScrollX, r * kTile - kScrollY);
      }
}

// The same frame drawn by SDL2: opaque lower tiles, blended upper tiles,
// then the priority tiles, one SDL_BlitSurface per tile.
void BM_Sdl2PerTileFrame(benchmark::State& state) {
  Scene& s = scene();
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* lower = SDL_CreateRGBSurfaceWithFormatFrom(pxlGetBits(s.lower), kSheet, kSheet, 32, kSheet * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* upper = SDL_CreateRGBSurfaceWithFormatFrom(pxlGetBits(s.upper), kSheet, kSheet, 32, kSheet * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
  if (!back || !lower || !upper) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetSurfaceBlendMode(lower, SDL_BLENDMODE_NONE);
  SDL_SetSurfaceBlendMode(upper, SDL_BLENDMODE_BLEND);
  auto blit = [&](SDL_Surface* sheet) {
    return [back, sheet](uint8_t tile, int x, int y) {
      SDL_Rect src{(tile & 15) * kTile, (tile >> 4) * kTile, kTile, kTile};
      SDL_Rect dst{x, y, kTile, kTile};
      SDL_BlitSurface(sheet, &src, back, &dst);
    };
  };
  for (auto _ : state) {
    s.present(state, back->pixels);
    drawTiles(s, blit(lower), blit(upper));
    benchmark::ClobberMemory();
  }
  frameItems(state);
  SDL_FreeSurface(upper);
  SDL_FreeSurface(lower);
  SDL_FreeSurface(back);
}
BENCHMARK(BM_Sdl2PerTileFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

// The same frame drawn by SDL3 in the same way, one blit per tile; skipped
// when this build has no SDL3.
void BM_Sdl3PerTileFrame(benchmark::State& state) {
  if (!bench::sdl3::available()) {
    state.SkipWithError("SDL3 is not in this build");
    return;
  }
  Scene& s = scene();
  std::vector<uint32_t> backPixels(size_t(kFrameW) * kFrameH);
  bench::sdl3::Surface* back = bench::sdl3::wrap(backPixels.data(), kFrameW, kFrameH);
  bench::sdl3::Surface* lower = bench::sdl3::wrap(static_cast<uint32_t*>(pxlGetBits(s.lower)), kSheet, kSheet);
  bench::sdl3::Surface* upper = bench::sdl3::wrap(static_cast<uint32_t*>(pxlGetBits(s.upper)), kSheet, kSheet);
  bench::sdl3::setBlend(lower, bench::sdl3::Blend::kNone);
  bench::sdl3::setBlend(upper, bench::sdl3::Blend::kBlend);
  auto blit = [&](bench::sdl3::Surface* sheet) {
    return [back, sheet](uint8_t tile, int x, int y) {
      const bench::sdl3::Rect src{(tile & 15) * kTile, (tile >> 4) * kTile, kTile, kTile};
      const bench::sdl3::Rect dst{x, y, kTile, kTile};
      bench::sdl3::blit(sheet, &src, back, &dst);
    };
  };
  for (auto _ : state) {
    s.present(state, backPixels.data());
    drawTiles(s, blit(lower), blit(upper));
    benchmark::ClobberMemory();
  }
  frameItems(state);
  bench::sdl3::destroy(upper);
  bench::sdl3::destroy(lower);
  bench::sdl3::destroy(back);
}
BENCHMARK(BM_Sdl3PerTileFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

// The same frame drawn by pixman: SRC for the lower tiles, OVER for the
// upper ones from a premultiplied copy of the upper sheet, one
// pixman_image_composite32 per tile.
void BM_PixmanPerTileFrame(benchmark::State& state) {
  Scene& s = scene();
  std::vector<uint32_t> backPixels(size_t(kFrameW) * kFrameH), premultiplied(size_t(kSheet) * kSheet);
  const auto* u = static_cast<const uint32_t*>(pxlGetBits(s.upper));
  for (size_t i = 0; i < premultiplied.size(); ++i) {
    const uint32_t a = u[i] >> 24;
    uint32_t p = a << 24;
    for (int shift = 0; shift < 24; shift += 8) p |= (((u[i] >> shift) & 0xFF) * a + 127) / 255 << shift;
    premultiplied[i] = p;
  }
  pixman_image_t* back =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, backPixels.data(), kFrameW * 4);
  pixman_image_t* lower = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSheet, kSheet,
                                                   static_cast<uint32_t*>(pxlGetBits(s.lower)), kSheet * 4);
  pixman_image_t* upper =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSheet, kSheet, premultiplied.data(), kSheet * 4);
  auto composite = [&](pixman_op_t op, pixman_image_t* sheet) {
    return [back, op, sheet](uint8_t tile, int x, int y) {
      pixman_image_composite32(op, sheet, nullptr, back, (tile & 15) * kTile, (tile >> 4) * kTile, 0, 0, x, y,
                               kTile, kTile);
    };
  };
  for (auto _ : state) {
    s.present(state, backPixels.data());
    drawTiles(s, composite(PIXMAN_OP_SRC, lower), composite(PIXMAN_OP_OVER, upper));
    benchmark::ClobberMemory();
  }
  frameItems(state);
  pixman_image_unref(upper);
  pixman_image_unref(lower);
  pixman_image_unref(back);
}
BENCHMARK(BM_PixmanPerTileFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", lowest);

}  // namespace

BENCHMARK_MAIN();

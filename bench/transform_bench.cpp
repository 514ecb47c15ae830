// Transformed drawing (pxlDrawTransformed) against its peers, in one run:
//  - 1000 sprites of 32 x 32 from a sheet at random angles and scales from
//    0.5 to 2, bilinear, against pixman's affine OVER with
//    PIXMAN_FILTER_BILINEAR, one composite per sprite over its bounding box
//    (the sprite an image of its own, so that pixman reads clear around it
//    as we do; premultiplied, made before the timing);
//  - one 1920 x 1080 frame drawn from a 1280 x 720 source turned 30 degrees
//    and scaled 1.5 about their centres, bilinear, against the same pixman
//    composite;
//  - a 1280 x 720 source scaled to 1920 x 1080, bilinear, against SDL3's
//    SDL_BlitSurfaceScaled with SDL_SCALEMODE_LINEAR (skipped without SDL3);
//  - angle 0 and scale 1 at whole pixels against pxlDraw32 of the same
//    pixels: the 1000 sprites (against pxlDraw32Batch) and one 1280 x 720
//    source, nearest and bilinear; and the 1000 sprites turned at scale 1
//    (the DLL timing program's case).
// Sprite-like content. Items are source texels (the footprint's pixels for
// the frame and the scale).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <zentil.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "peers/sdl3_peer.h"
#include "sprite_content.h"

namespace {

constexpr int kFrameW = 1920, kFrameH = 1080, kSheet = 512, kSize = 32, kSprites = 1000;
constexpr int kSourceW = 1280, kSourceH = 720;
constexpr double kPi = 3.14159265358979323846;

// A back buffer of random opaque pixels, as a frame under its sprites.
HBITMAP newBack() {
  HBITMAP back = pxlNew(kFrameW, kFrameH);
  std::mt19937 rng(11);
  auto* p = static_cast<uint32_t*>(pxlGetBits(back));
  for (int i = 0; i < kFrameW * kFrameH; ++i) p[i] = 0xFF000000u | (rng() & 0xFFFFFF);
  return back;
}

uint32_t* bitsOf(HBITMAP b) { return static_cast<uint32_t*>(pxlGetBits(b)); }

// pixman's matrix of the item's inverse in doubles: destination pixel
// centres (as pixman passes them) to source coordinates, for a source image
// whose origin is the item's rectangle corner.
pixman_transform_t inverseOf(const ZentilTransform& t) {
  const double a = t.angle * 2 * kPi / 65536.0, c = std::cos(a), s = std::sin(a);
  const double sx = t.scaleX / 65536.0, sy = t.scaleY / 65536.0;
  const double dx = t.destX / 256.0, dy = t.destY / 256.0, px = t.pivotX / 256.0, py = t.pivotY / 256.0;
  pixman_f_transform_t f;
  f.m[0][0] = c / sx, f.m[0][1] = s / sx, f.m[0][2] = px - (c * dx + s * dy) / sx;
  f.m[1][0] = -s / sy, f.m[1][1] = c / sy, f.m[1][2] = py - (-s * dx + c * dy) / sy;
  f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
  pixman_transform_t m;
  pixman_transform_from_pixman_f_transform(&m, &f);
  return m;
}

// The destination pixels an item may cover: its turned corners' bounding
// box, cut to the frame.
struct Box {
  int x, y, w, h;
};
Box boxOf(const ZentilTransform& t, int w, int h) {
  const double a = t.angle * 2 * kPi / 65536.0, c = std::cos(a), s = std::sin(a);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const double cx : {0.0, double(w)})
    for (const double cy : {0.0, double(h)}) {
      const double X = (cx - t.pivotX / 256.0) * t.scaleX / 65536.0,
                   Y = (cy - t.pivotY / 256.0) * t.scaleY / 65536.0;
      const double px = c * X - s * Y + t.destX / 256.0, py = s * X + c * Y + t.destY / 256.0;
      x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
  const int l = std::max(0, int(std::floor(x0)) - 1), r = std::min(kFrameW, int(std::ceil(x1)) + 1);
  const int tp = std::max(0, int(std::floor(y0)) - 1), b = std::min(kFrameH, int(std::ceil(y1)) + 1);
  return {l, tp, std::max(0, r - l), std::max(0, b - tp)};
}

std::vector<uint32_t> premultipliedCopy(const uint32_t* p, size_t n) {
  std::vector<uint32_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = bench::premultiplied(p[i]);
  return out;
}

// ---- 1000 turned and scaled sprites ----

struct Sprites {
  HBITMAP back = nullptr, sheet = nullptr;
  std::vector<ZentilTransform> items;   // the sheet's rectangles
  std::vector<uint32_t> premultiplied;  // the sheet, for pixman
};

Sprites& sprites() {
  static Sprites s;
  if (s.back) return s;
  s.back = newBack();
  s.sheet = pxlNew(kSheet, kSheet);
  bench::paintSpriteSheet(bitsOf(s.sheet), kSheet, kSheet, kSize, 5);
  s.premultiplied = premultipliedCopy(bitsOf(s.sheet), size_t(kSheet) * kSheet);
  std::mt19937 rng(23);
  const int perRow = kSheet / kSize;
  for (int i = 0; i < kSprites; ++i) {
    const int cell = int(rng() % uint32_t(perRow * perRow));
    ZentilTransform t{};
    t.destX = int(48 + rng() % uint32_t(kFrameW - 96)) * 256 + int(rng() % 256);
    t.destY = int(48 + rng() % uint32_t(kFrameH - 96)) * 256 + int(rng() % 256);
    t.srcX = cell % perRow * kSize, t.srcY = cell / perRow * kSize, t.srcW = t.srcH = kSize;
    t.pivotX = t.pivotY = kSize * 128;
    t.scaleX = t.scaleY = 32768 + int(rng() % (3 * 32768 + 1));
    t.angle = int(rng() % 65536);
    t.opacity = 255;
    t.tint = 0xFFFFFFFFu;
    t.flags = ZENTIL_FILTER_BILINEAR;
    s.items.push_back(t);
  }
  return s;
}

void spritesZentil(benchmark::State& state) {
  Sprites& s = sprites();
  for (auto _ : state)
    benchmark::DoNotOptimize(pxlDrawTransformed(s.back, s.sheet, s.items.data(), kSprites));
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites * kSize * kSize);
}

void spritesPixman(benchmark::State& state) {
  Sprites& s = sprites();
  pixman_image_t* back =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, bitsOf(s.back), kFrameW * 4);
  std::vector<pixman_image_t*> images;
  std::vector<Box> boxes;
  for (const ZentilTransform& t : s.items) {
    pixman_image_t* im = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kSize, kSize, s.premultiplied.data() + t.srcY * kSheet + t.srcX, kSheet * 4);
    const pixman_transform_t m = inverseOf(t);
    pixman_image_set_transform(im, &m);
    pixman_image_set_filter(im, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(im, PIXMAN_REPEAT_NONE);
    images.push_back(im);
    boxes.push_back(boxOf(t, kSize, kSize));
  }
  for (auto _ : state) {
    for (size_t i = 0; i < images.size(); ++i) {
      const Box& b = boxes[i];
      pixman_image_composite32(PIXMAN_OP_OVER, images[i], nullptr, back, b.x, b.y, 0, 0, b.x, b.y, b.w, b.h);
    }
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* im : images) pixman_image_unref(im);
  pixman_image_unref(back);
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites * kSize * kSize);
}

// ---- one large source: turned 30 degrees and scaled 1.5, and scaled only ----

struct Large {
  HBITMAP back = nullptr, source = nullptr;
  std::vector<uint32_t> premultiplied;
};

Large& large() {
  static Large l;
  if (l.back) return l;
  l.back = newBack();
  l.source = pxlNew(kSourceW, kSourceH);
  bench::paintSpriteField(bitsOf(l.source), kSourceW, kSourceH, 7);
  l.premultiplied = premultipliedCopy(bitsOf(l.source), size_t(kSourceW) * kSourceH);
  return l;
}

ZentilTransform turnedFrame() {
  ZentilTransform t{};
  t.destX = kFrameW / 2 * 256, t.destY = kFrameH / 2 * 256;
  t.pivotX = kSourceW / 2 * 256, t.pivotY = kSourceH / 2 * 256;
  t.scaleX = t.scaleY = 98304;  // 1.5
  t.angle = 65536 / 12;         // 30 degrees
  t.opacity = 255, t.tint = 0xFFFFFFFFu, t.flags = ZENTIL_FILTER_BILINEAR;
  return t;
}

ZentilTransform scaledFrame() {
  ZentilTransform t{};
  t.scaleX = t.scaleY = 98304;  // 1280 x 720 to 1920 x 1080
  t.opacity = 255, t.tint = 0xFFFFFFFFu, t.flags = ZENTIL_FILTER_BILINEAR;
  return t;
}

void largeZentil(benchmark::State& state, ZentilTransform t) {
  Large& l = large();
  for (auto _ : state) benchmark::DoNotOptimize(pxlDrawTransformed(l.back, l.source, &t, 1));
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrameW * kFrameH);
}

void largePixman(benchmark::State& state, ZentilTransform t) {
  Large& l = large();
  pixman_image_t* back =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, bitsOf(l.back), kFrameW * 4);
  pixman_image_t* im =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceW, kSourceH, l.premultiplied.data(), kSourceW * 4);
  const pixman_transform_t m = inverseOf(t);
  pixman_image_set_transform(im, &m);
  pixman_image_set_filter(im, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(im, PIXMAN_REPEAT_NONE);
  const Box b = boxOf(t, kSourceW, kSourceH);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, im, nullptr, back, b.x, b.y, 0, 0, b.x, b.y, b.w, b.h);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(im);
  pixman_image_unref(back);
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrameW * kFrameH);
}

void scaledSdl3(benchmark::State& state) {
  if (!bench::sdl3::available()) {
    state.SkipWithError("SDL3 is not built in");
    return;
  }
  Large& l = large();
  bench::sdl3::Surface* back = bench::sdl3::wrap(bitsOf(l.back), kFrameW, kFrameH);
  bench::sdl3::Surface* source = bench::sdl3::wrap(bitsOf(l.source), kSourceW, kSourceH);
  bench::sdl3::setBlend(source, bench::sdl3::Blend::kBlend);
  const bench::sdl3::Rect to{0, 0, kFrameW, kFrameH};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        bench::sdl3::blitScaled(source, nullptr, back, &to, bench::sdl3::Scale::kLinear));
  bench::sdl3::destroy(source);
  bench::sdl3::destroy(back);
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrameW * kFrameH);
}

// ---- angle 0, scale 1, whole pixels: against pxlDraw32 ----

std::vector<ZentilTransform> untransformed(int flags) {
  std::vector<ZentilTransform> items = sprites().items;
  for (ZentilTransform& t : items) {
    t.destX &= ~255, t.destY &= ~255;
    t.scaleX = t.scaleY = 65536, t.angle = 0, t.flags = flags;
  }
  return items;
}

void identitySpritesZentil(benchmark::State& state, int flags) {
  Sprites& s = sprites();
  const std::vector<ZentilTransform> items = untransformed(flags);
  for (auto _ : state) benchmark::DoNotOptimize(pxlDrawTransformed(s.back, s.sheet, items.data(), kSprites));
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites * kSize * kSize);
}

// The sprites at their own size, each still turned by its angle: the DLL
// timing program's case, against pxlDraw32Batch of the same sprites.
void turnedUnscaledSpritesZentil(benchmark::State& state) {
  Sprites& s = sprites();
  std::vector<ZentilTransform> items = s.items;
  for (ZentilTransform& t : items) t.scaleX = t.scaleY = 65536;
  for (auto _ : state) benchmark::DoNotOptimize(pxlDrawTransformed(s.back, s.sheet, items.data(), kSprites));
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites * kSize * kSize);
}

void identitySpritesDraw32(benchmark::State& state) {
  Sprites& s = sprites();
  std::vector<ZentilSprite> batch;
  for (const ZentilTransform& t : untransformed(0))
    batch.push_back(
        {t.destX / 256 - kSize / 2, t.destY / 256 - kSize / 2, t.srcX, t.srcY, kSize, kSize, 255});
  for (auto _ : state) benchmark::DoNotOptimize(pxlDraw32Batch(s.back, s.sheet, batch.data(), kSprites));
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites * kSize * kSize);
}

void identityLargeZentil(benchmark::State& state, int flags) {
  Large& l = large();
  ZentilTransform t{};
  t.destX = 300 * 256, t.destY = 200 * 256, t.scaleX = t.scaleY = 65536;
  t.opacity = 255, t.tint = 0xFFFFFFFFu, t.flags = flags;
  for (auto _ : state) benchmark::DoNotOptimize(pxlDrawTransformed(l.back, l.source, &t, 1));
  state.SetItemsProcessed(int64_t(state.iterations()) * kSourceW * kSourceH);
}

void identityLargeDraw32(benchmark::State& state) {
  Large& l = large();
  for (auto _ : state) benchmark::DoNotOptimize(pxlDraw32(l.back, 300, 200, l.source, 0, 0, 0, 0, 255));
  state.SetItemsProcessed(int64_t(state.iterations()) * kSourceW * kSourceH);
}

int registerAll() {
  benchmark::RegisterBenchmark("sprites_turned/zentil_bilinear", spritesZentil);
  benchmark::RegisterBenchmark("sprites_turned/pixman_bilinear", spritesPixman);
  benchmark::RegisterBenchmark("frame_turned/zentil_bilinear", largeZentil, turnedFrame());
  benchmark::RegisterBenchmark("frame_turned/pixman_bilinear", largePixman, turnedFrame());
  benchmark::RegisterBenchmark("frame_scaled/zentil_bilinear", largeZentil, scaledFrame());
  benchmark::RegisterBenchmark("frame_scaled/pixman_bilinear", largePixman, scaledFrame());
  benchmark::RegisterBenchmark("frame_scaled/SDL3_linear", scaledSdl3);
  benchmark::RegisterBenchmark("sprites_identity/zentil_nearest", identitySpritesZentil, 0);
  benchmark::RegisterBenchmark("sprites_identity/zentil_bilinear", identitySpritesZentil,
                               ZENTIL_FILTER_BILINEAR);
  benchmark::RegisterBenchmark("sprites_identity/pxlDraw32Batch", identitySpritesDraw32);
  benchmark::RegisterBenchmark("sprites_identity/zentil_turned_bilinear", turnedUnscaledSpritesZentil);
  benchmark::RegisterBenchmark("source_identity/zentil_nearest", identityLargeZentil, 0);
  benchmark::RegisterBenchmark("source_identity/zentil_bilinear", identityLargeZentil,
                               ZENTIL_FILTER_BILINEAR);
  benchmark::RegisterBenchmark("source_identity/pxlDraw32", identityLargeDraw32);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

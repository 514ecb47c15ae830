// The transfer family and the stand-in's transfers against SDL2 and pixman
// doing the same work on the same pixels, in one run:
//  - tile: one 32 x 32 tile, colour-keyed, copied and blended (the map draws
//    thousands of keyed tiles a frame), through the exports (which make and
//    delete their memory DCs on every call) and through the bare transfer on
//    DCs made once;
//  - frame: 1920 x 1080 keyed copy and constant-opacity blend, and a 2x
//    enlargement from 960 x 540.
// Items are pixels (of the destination).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <zentil.h>

#include <cstdint>
#include <random>

namespace {

// Red and blue are equal here, so the value reads the same as an ARGB pixel and as a COLORREF,
// which keeps red in its low byte. The 255, 0, 255 given to pxlDrawKey and the RGB(255, 0, 255)
// given to TransparentBlt therefore name this same colour.
constexpr uint32_t kKey = 0x00FF00FF;  // magenta, alpha 0

// Two surfaces with direct pointers to their pixels, so that SDL2 and pixman can work on the very
// memory the library draws on. A null src marks a slot of the pool in pair() as free.
struct Pair {
  HBITMAP src = nullptr, dst = nullptr;
  uint32_t* srcBits = nullptr;
  uint32_t* dstBits = nullptr;
  int sw = 0, sh = 0, dw = 0, dh = 0;
};

// Random pixels, a quarter of the source of the key colour.
Pair& pair(int sw, int sh, int dw, int dh) {
  // Slots fill from the front and are kept until the process ends, so a matching pair is found
  // before a free slot is reached. The benchmarks ask for three shapes: 32 x 32, 1920 x 1080, and
  // 960 x 540 to 1920 x 1080. A fifth shape would find no slot and abort.
  static Pair pairs[4];
  for (Pair& p : pairs) {
    if (p.src && p.sw == sw && p.sh == sh && p.dw == dw && p.dh == dh) return p;
    if (!p.src) {
      p.sw = sw, p.sh = sh, p.dw = dw, p.dh = dh;
      p.src = pxlNew(sw, sh);
      p.dst = pxlNew(dw, dh);
      p.srcBits = static_cast<uint32_t*>(pxlGetBits(p.src));
      p.dstBits = static_cast<uint32_t*>(pxlGetBits(p.dst));
      // The fixed seed gives the same pixels in every run. They are filled only once per shape, so
      // a later benchmark starts from the destination that earlier ones left, while the source
      // stays as filled.
      std::mt19937 rng(7);
      // One draw decides whether the pixel is the key, and a second supplies the other pixels with
      // all 32 bits random, alpha included.
      for (int i = 0; i < sw * sh; ++i) p.srcBits[i] = rng() % 4 == 0 ? kKey : rng();
      for (int i = 0; i < dw * dh; ++i) p.dstBits[i] = rng();
      return p;
    }
  }
  std::abort();
}

// Counts destination pixels: 1024 per iteration for a tile, and 1920 x 1080 for the stretch
// although its source has a quarter of that.
void setItems(benchmark::State& state, const Pair& p) {
  state.SetItemsProcessed(int64_t(state.iterations()) * p.dw * p.dh);
}

// DCs made once, so that only the transfer is measured.
struct Dcs {
  explicit Dcs(const Pair& p) : d(CreateCompatibleDC(nullptr)), s(CreateCompatibleDC(nullptr)) {
    // SelectObject returns the object it replaces, kept so that the destructor can put it back.
    od = SelectObject(d, p.dst);
    os = SelectObject(s, p.src);
  }
  ~Dcs() {
    // The bitmaps belong to the pool and are selected again by later benchmarks, so they must
    // leave these DCs before the DCs are deleted.
    SelectObject(d, od);
    SelectObject(s, os);
    DeleteDC(d);
    DeleteDC(s);
  }
  HDC d, s;
  HGDIOBJ od, os;
};

// Wraps the pixels without copying them; SDL_FreeSurface frees only the surface and leaves the
// bits to the pool.
SDL_Surface* sdlSurface(uint32_t* bits, int w, int h) {
  return SDL_CreateRGBSurfaceWithFormatFrom(bits, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
}

// The stride is in bytes, and the image borrows the bits, so unref does not free them.
pixman_image_t* pixmanImage(uint32_t* bits, int w, int h) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, w * 4);
}

// ---- Keyed copy -------------------------------------------------------------

void BM_pxlDrawKey(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  for (auto _ : state) pxlDrawKey(p.dst, 0, 0, p.src, 0, 0, w, h, 255, 0, 255);
  setItems(state, p);
}

void BM_TransparentBlt(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  Dcs dcs(p);
  for (auto _ : state) TransparentBlt(dcs.d, 0, 0, w, h, dcs.s, 0, 0, w, h, RGB(255, 0, 255));
  setItems(state, p);
}

void BM_SDL2_colorkey(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  SDL_Surface* s = sdlSurface(p.srcBits, w, h);
  SDL_Surface* d = sdlSurface(p.dstBits, w, h);
  // A surface with an alpha channel starts in blend mode, which would mix by the random source
  // alpha instead of copying.
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_SetColorKey(s, SDL_TRUE, kKey);
  for (auto _ : state) {
    // Made afresh in each iteration because SDL_BlitSurface writes the clipped rectangle back into
    // its destination argument.
    SDL_Rect r = {0, 0, w, h};
    SDL_BlitSurface(s, &r, d, &r);
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  setItems(state, p);
}

// ---- Plain copy -------------------------------------------------------------

void BM_pxlDraw(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  for (auto _ : state) pxlDraw(p.dst, 0, 0, p.src, 0, 0, w, h);
  setItems(state, p);
}

void BM_SDL2_copy(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  SDL_Surface* s = sdlSurface(p.srcBits, w, h);
  SDL_Surface* d = sdlSurface(p.dstBits, w, h);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_Rect r = {0, 0, w, h};
    SDL_BlitSurface(s, &r, d, &r);
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  setItems(state, p);
}

// ---- Constant-opacity blend -------------------------------------------------

void BM_pxlDrawAlpha(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  for (auto _ : state) pxlDrawAlpha(p.dst, 0, 0, p.src, 0, 0, w, h, 128);
  setItems(state, p);
}

void BM_AlphaBlend(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  Dcs dcs(p);
  // The fourth field, the alpha format, is 0: the source's own random alpha is ignored and only
  // the constant 128 weighs the blend.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 128, 0};
  for (auto _ : state) AlphaBlend(dcs.d, 0, 0, w, h, dcs.s, 0, 0, w, h, blend);
  setItems(state, p);
}

// pixman OVER with a constant mask of 128 and an opaque source: the same
// arithmetic on the colour channels, one rounding.
void BM_pixman_over_mask(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  // The x8 format ignores the random top byte and so makes the source opaque.
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, p.srcBits, w * 4);
  pixman_image_t* d = pixmanImage(p.dstBits, w, h);
  // pixman colours have 16 bits per channel: 0x8080 is 128 * 257, and 0x8080 / 0xFFFF equals 128 /
  // 255 exactly.
  const pixman_color_t half = {0, 0, 0, 0x8080};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state) pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, w, h);
  pixman_image_unref(mask);
  pixman_image_unref(s);
  pixman_image_unref(d);
  setItems(state, p);
}

void BM_SDL2_alphamod(benchmark::State& state, int w, int h) {
  Pair& p = pair(w, h, w, h);
  // This format has no alpha channel, so the alpha mod of 128 is the only opacity in the blend.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.srcBits, w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* d = sdlSurface(p.dstBits, w, h);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(s, 128);
  for (auto _ : state) {
    SDL_Rect r = {0, 0, w, h};
    SDL_BlitSurface(s, &r, d, &r);
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  setItems(state, p);
}

// ---- Stretch ----------------------------------------------------------------

void BM_StretchBlt(benchmark::State& state, int mode) {
  Pair& p = pair(960, 540, 1920, 1080);
  Dcs dcs(p);
  // The stretch mode is state of the destination DC, so setting it once covers every call in the
  // loop.
  SetStretchBltMode(dcs.d, mode);
  for (auto _ : state) StretchBlt(dcs.d, 0, 0, 1920, 1080, dcs.s, 0, 0, 960, 540, SRCCOPY);
  setItems(state, p);
}

void BM_SDL2_scaled(benchmark::State& state) {
  Pair& p = pair(960, 540, 1920, 1080);
  SDL_Surface* s = sdlSurface(p.srcBits, 960, 540);
  SDL_Surface* d = sdlSurface(p.dstBits, 1920, 1080);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_Rect sr = {0, 0, 960, 540}, dr = {0, 0, 1920, 1080};
    SDL_BlitScaled(s, &sr, d, &dr);
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  setItems(state, p);
}

void BM_pixman_nearest(benchmark::State& state) {
  Pair& p = pair(960, 540, 1920, 1080);
  pixman_image_t* s = pixmanImage(p.srcBits, 960, 540);
  pixman_image_t* d = pixmanImage(p.dstBits, 1920, 1080);
  pixman_transform_t t;
  // The transform maps destination to source coordinates, so enlarging twice takes a scale of 0.5:
  // the centre of destination column 1919, at 1919.5, lands at 959.75, in the last source column,
  // 959.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, 1920, 1080);
  pixman_image_unref(s);
  pixman_image_unref(d);
  setItems(state, p);
}

}  // namespace

// Registers fn twice, as fn/tile and fn/frame, passing the width and height after the state. The
// microsecond unit applies to the frame alone; the last semicolon comes from the place of use.
#define SIZES(fn)                      \
  BENCHMARK_CAPTURE(fn, tile, 32, 32); \
  BENCHMARK_CAPTURE(fn, frame, 1920, 1080)->Unit(benchmark::kMicrosecond)

SIZES(BM_pxlDrawKey);
SIZES(BM_TransparentBlt);
SIZES(BM_SDL2_colorkey);
SIZES(BM_pxlDraw);
SIZES(BM_SDL2_copy);
SIZES(BM_pxlDrawAlpha);
SIZES(BM_AlphaBlend);
SIZES(BM_pixman_over_mask);
SIZES(BM_SDL2_alphamod);
BENCHMARK_CAPTURE(BM_StretchBlt, coloroncolor_2x, COLORONCOLOR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchBlt, blackonwhite_2x, BLACKONWHITE)->Unit(benchmark::kMicrosecond);
// The name is set by hand so that it ends in 2x like the StretchBlt cases, and one filter on 2x
// picks out all four enlargements.
BENCHMARK(BM_SDL2_scaled)->Name("BM_SDL2_scaled/2x")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pixman_nearest)->Name("BM_pixman_nearest/2x")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

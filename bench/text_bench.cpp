// One 20-character line of text at a 16-pixel em, drawn onto a 32-bit
// surface: pxlDrawFont (a font made, realised from the caches and deleted
// on every call, as the library does) and pxlDrawTextUTF8 (the same, plus
// a mask drawn by the platform and composited by the library, and the text
// measured for the mask's size) against SDL2_ttf rendering the same line
// with the same face and blitting it onto a surface.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <zentil.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr char kLine[] = "Score 012345 Lv 99 !";
static_assert(sizeof kLine - 1 == 20);

// The file of the face the library's default font resolves to.
std::string japaneseGothicFile() {
  std::string path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

// range(0): 0 draws onto a clear surface (alpha 0), 1 onto an opaque one,
// as a game's back buffer is. draw is pxlDrawFont or pxlDrawTextUTF8, the
// line ASCII so that both read the same characters.
using SurfaceTextCall = int(ZENTIL_CALL*)(HBITMAP, const char*, int, int, int, int, int, int);
void drawLine(benchmark::State& state, SurfaceTextCall draw) {
  HBITMAP surface = pxlNew(640, 480);
  if (state.range(0)) {
    auto* p = static_cast<uint32_t*>(pxlGetBits(surface));
    std::fill(p, p + 640 * 480, 0xFF000000u);
  }
  for (auto _ : state) benchmark::DoNotOptimize(draw(surface, kLine, -16, 10, 10, 255, 255, 255));
  state.SetItemsProcessed(int64_t(state.iterations()) * 20);
  pxlDelete(surface);
}

void BM_pxlDrawFont(benchmark::State& state) { drawLine(state, pxlDrawFont); }
BENCHMARK(BM_pxlDrawFont)->Arg(0)->Arg(1);

void BM_pxlDrawTextUTF8(benchmark::State& state) { drawLine(state, pxlDrawTextUTF8); }
BENCHMARK(BM_pxlDrawTextUTF8)->Arg(0)->Arg(1);

void BM_pxlMeasureTextUTF8(benchmark::State& state) {
  int w = 0, h = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pxlMeasureTextUTF8(kLine, -16, &w, &h));
  state.SetItemsProcessed(int64_t(state.iterations()) * 20);
}
BENCHMARK(BM_pxlMeasureTextUTF8);

// UTF-8 of CJK unified ideographs from U+4E00: `distinct` of them in turn,
// repeated until the text holds `bytes` bytes (3 a character).
std::string cjkText(int distinct, size_t bytes) {
  std::string text;
  text.reserve(bytes + 3);
  for (int i = 0; text.size() + 3 <= bytes; i = (i + 1) % distinct) {
    const char32_t c = 0x4E00 + char32_t(i);
    text += char(0xE0 | (c >> 12));
    text += char(0x80 | ((c >> 6) & 0x3F));
    text += char(0x80 | (c & 0x3F));
  }
  return text;
}

// One line of range(0) distinct CJK characters, drawn again and again (the
// caches warm after the first): the glyph caches must hold a line of 4,200
// as they hold one of 4,096.
void BM_DrawDistinctCjk(benchmark::State& state) {
  const int distinct = int(state.range(0));
  const std::string text = cjkText(distinct, size_t(distinct) * 3);
  HBITMAP surface = pxlNew(640, 480);
  pxlDrawTextUTF8(surface, text.c_str(), -16, 0, 10, 255, 255, 255);
  for (auto _ : state)
    benchmark::DoNotOptimize(pxlDrawTextUTF8(surface, text.c_str(), -16, 0, 10, 255, 255, 255));
  state.SetItemsProcessed(int64_t(state.iterations()) * distinct);
  pxlDelete(surface);
}
BENCHMARK(BM_DrawDistinctCjk)->Arg(4096)->Arg(4200)->Unit(benchmark::kMillisecond);

void BM_MeasureDistinctCjk(benchmark::State& state) {
  const int distinct = int(state.range(0));
  const std::string text = cjkText(distinct, size_t(distinct) * 3);
  int w = 0, h = 0;
  pxlMeasureTextUTF8(text.c_str(), -16, &w, &h);
  for (auto _ : state) benchmark::DoNotOptimize(pxlMeasureTextUTF8(text.c_str(), -16, &w, &h));
  state.SetItemsProcessed(int64_t(state.iterations()) * distinct);
}
BENCHMARK(BM_MeasureDistinctCjk)->Arg(4096)->Arg(4200)->Unit(benchmark::kMillisecond);

// 1 MB of CJK text cycling through range(0) distinct characters, drawn in
// one call (a long line, most of it past the surface's right edge).
void BM_DrawCyclingCjkMegabyte(benchmark::State& state) {
  const std::string text = cjkText(int(state.range(0)), size_t(1) << 20);
  HBITMAP surface = pxlNew(640, 480);
  for (auto _ : state)
    benchmark::DoNotOptimize(pxlDrawTextUTF8(surface, text.c_str(), -16, 0, 10, 255, 255, 255));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  pxlDelete(surface);
}
BENCHMARK(BM_DrawCyclingCjkMegabyte)->Arg(4200)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_SdlTtfRenderBlendedAndBlit(benchmark::State& state) {
  TTF_Init();
  TTF_Font* font = TTF_OpenFont(japaneseGothicFile().c_str(), 16);
  if (!font) {
    state.SkipWithError("no Japanese gothic font");
    return;
  }
  // The library's default weight is bold, synthesised on this face.
  TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  if (state.range(0)) SDL_FillRect(target, nullptr, 0xFF000000u);
  const SDL_Color white = {255, 255, 255, 255};
  for (auto _ : state) {
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, kLine, white);
    SDL_Rect at = {10, 10, 0, 0};
    SDL_BlitSurface(line, nullptr, target, &at);
    SDL_FreeSurface(line);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 20);
  SDL_FreeSurface(target);
  TTF_CloseFont(font);
  TTF_Quit();
}
BENCHMARK(BM_SdlTtfRenderBlendedAndBlit)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

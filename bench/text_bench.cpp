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

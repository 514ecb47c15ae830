// One 20-character line of text at a 16-pixel em, drawn onto a 32-bit
// surface: pxlDrawFont (a font made, realised from the caches and deleted
// on every call, as the library does) and pxlDrawTextUTF8 (the same, plus
// a mask drawn by the platform and composited by the library, and the text
// measured for the mask's size) against SDL2_ttf rendering the same line
// with the same face and blitting it onto a surface.
//
// After the Google Benchmark cases, the ratios to SDL2_ttf in one run: each
// case (ASCII and Japanese lines, onto clear and opaque surfaces) is timed a
// thousand calls at a time, the cases interleaved in a shuffled order round
// after round, and each reports the median of its rounds.
//
//   text_bench [benchmark options] [--ratio-rounds=N]   (0: no ratios)
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <zentil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

// A Japanese line of 20 characters, in UTF-8 and in Shift-JIS.
constexpr char kJapaneseUtf8[] =
    "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE3\x80\x81\xE4\xB8\x96\xE7\x95\x8C"
    "\xE3\x80\x82\xE3\x83\xAC\xE3\x83\x99\xE3\x83\xAB"
    "99 \xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2"
    "012";
constexpr char kJapaneseShiftJis[] =
    "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45\x81\x42\x83\x8C\x83\x78\x83\x8B"
    "99 \x83\x58\x83\x52\x83\x41"
    "012";

struct RatioCase {
  std::string name;
  std::function<void()> run;  // a thousand calls
  std::vector<double> times;
  double median() const {
    std::vector<double> t = times;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }
};

int printRatios(int rounds) {
  TTF_Init();
  TTF_Font* font = TTF_OpenFont(japaneseGothicFile().c_str(), 16);
  if (!font) {
    std::fprintf(stderr, "no Japanese gothic font\n");
    return 1;
  }
  TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  const SDL_Color white = {255, 255, 255, 255};
  std::vector<RatioCase> cases;
  std::vector<HBITMAP> surfaces;
  std::vector<SDL_Surface*> targets;
  struct Line {
    const char* name;
    const char* utf8;
    const char* shiftJis;
  };
  const Line lines[] = {{"ASCII", kLine, kLine}, {"Japanese", kJapaneseUtf8, kJapaneseShiftJis}};
  for (const Line& line : lines)
    for (int opaque = 0; opaque < 2; ++opaque) {
      const std::string where = std::string(line.name) + (opaque ? ", opaque" : ", clear");
      HBITMAP surface = pxlNew(640, 480);
      if (opaque)
        std::fill(static_cast<uint32_t*>(pxlGetBits(surface)),
                  static_cast<uint32_t*>(pxlGetBits(surface)) + 640 * 480, 0xFF000000u);
      SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
      if (opaque) SDL_FillRect(target, nullptr, 0xFF000000u);
      surfaces.push_back(surface);
      targets.push_back(target);
      cases.push_back({"SDL2_ttf blended + blit, " + where,
                       [=] {
                         for (int i = 0; i < 1000; ++i) {
                           SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.utf8, white);
                           SDL_Rect at = {10, 10, 0, 0};
                           SDL_BlitSurface(rendered, nullptr, target, &at);
                           SDL_FreeSurface(rendered);
                         }
                       },
                       {}});
      cases.push_back({"pxlDrawTextUTF8, " + where,
                       [=] {
                         for (int i = 0; i < 1000; ++i)
                           pxlDrawTextUTF8(surface, line.utf8, -16, 10, 10, 255, 255, 255);
                       },
                       {}});
      cases.push_back({"pxlDrawFont, " + where,
                       [=] {
                         for (int i = 0; i < 1000; ++i)
                           pxlDrawFont(surface, line.shiftJis, -16, 10, 10, 255, 255, 255);
                       },
                       {}});
    }
  for (RatioCase& c : cases) c.run();  // warms the caches; not counted
  std::vector<size_t> order(cases.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  uint32_t shuffle = 12345;
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = order.size(); i > 1; --i) {
      shuffle = shuffle * 1664525u + 1013904223u;
      std::swap(order[i - 1], order[(shuffle >> 8) % i]);
    }
    for (size_t k : order) {
      const auto t0 = std::chrono::steady_clock::now();
      cases[k].run();
      cases[k].times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::printf(
      "\nA line of 20 characters, %d interleaved rounds of 1000 calls; median us a line, and the ratio to "
      "SDL2_ttf's blended line plus its blit (goal <= 0.5)\n",
      rounds);
  for (size_t i = 0; i < cases.size(); i += 3) {
    const double sdl = cases[i].median();
    for (size_t k = i; k < i + 3; ++k)
      std::printf("  %-44s %8.2f us  %5.2f\n", cases[k].name.c_str(), cases[k].median() * 1e3,
                  cases[k].median() / sdl);
  }
  for (HBITMAP b : surfaces) pxlDelete(b);
  for (SDL_Surface* t : targets) SDL_FreeSurface(t);
  TTF_CloseFont(font);
  TTF_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int ratioRounds = 21;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--ratio-rounds=", 15) == 0) {
      ratioRounds = std::atoi(argv[i] + 15);
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return ratioRounds > 0 ? printRatios(ratioRounds) : 0;
}

// One 20-character line of text at a 16-pixel em, drawn onto a 32-bit
// surface: pxlDrawFont (a font made, realised from the caches and deleted
// on every call, as the library does) and pxlDrawTextUTF8 (the same, plus
// a mask drawn by the platform and composited by the library, and the text
// measured for the mask's size) against SDL2_ttf rendering the same line
// with the same face and blitting it onto a surface.
//
// The dialogue box (dialogue_box.h: 200 characters in four lines with an
// outline 2 pixels wide, English and Japanese) is drawn by pxlDrawTextBox
// against SDL2_ttf's wrapped rendering done as its users outline text: an
// outline pass with a second font of the same face given TTF_SetFontOutline
// (one font for both passes would flush its glyph cache on every switch),
// then the text pass, both blitted onto the surface; and pxlMeasureTextBox
// of the same box against drawing it.
//
// After the Google Benchmark cases, the ratios to SDL2_ttf in one run: each
// case (ASCII and Japanese lines, onto clear and opaque surfaces; the boxes
// onto opaque surfaces) is timed a thousand calls (a hundred for boxes) at a
// time, the cases interleaved in a shuffled order round after round, and
// each reports the median of its rounds.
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
#include <memory>
#include <string>
#include <vector>

#include "dialogue_box.h"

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

// The dialogue box in range(0): 0 English, 1 Japanese.
struct BoxText {
  const char* name;
  const char* utf8;
  int width;
};
BoxText boxText(int64_t which) {
  if (which == 0) return {"English", dialogue_box::kEnglish, dialogue_box::kEnglishBoxW};
  return {"Japanese", dialogue_box::kJapanese, dialogue_box::kJapaneseBoxW};
}
constexpr int kBoxSurfaceW = 1024, kBoxSurfaceH = 480;

HBITMAP opaqueSurface(int w, int h) {
  HBITMAP surface = pxlNew(w, h);
  auto* p = static_cast<uint32_t*>(pxlGetBits(surface));
  std::fill(p, p + size_t(w) * size_t(h), 0xFF000000u);
  return surface;
}

void BM_pxlDrawTextBox(benchmark::State& state) {
  const BoxText box = boxText(state.range(0));
  const ZentilTextStyle style = dialogue_box::style();
  HBITMAP surface = opaqueSurface(kBoxSurfaceW, kBoxSurfaceH);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        pxlDrawTextBox(surface, 10, 10, box.width, dialogue_box::kBoxH, box.utf8, &style));
  state.SetItemsProcessed(int64_t(state.iterations()) * 200);
  state.SetLabel(box.name);
  pxlDelete(surface);
}
BENCHMARK(BM_pxlDrawTextBox)->Arg(0)->Arg(1);

void BM_pxlMeasureTextBox(benchmark::State& state) {
  const BoxText box = boxText(state.range(0));
  const ZentilTextStyle style = dialogue_box::style();
  int w = 0, h = 0, lines = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(pxlMeasureTextBox(box.utf8, box.width, &style, &w, &h, &lines));
  state.SetItemsProcessed(int64_t(state.iterations()) * 200);
  state.SetLabel(box.name);
}
BENCHMARK(BM_pxlMeasureTextBox)->Arg(0)->Arg(1);

// SDL2_ttf's outlined box: a font of the face and size for the text and one
// with the outline set, as pxlDrawTextBox's style draws it (bold, as the
// library's default weight is).
struct SdlBoxFonts {
  TTF_Font* text = nullptr;
  TTF_Font* outline = nullptr;
  SdlBoxFonts() {
    const std::string file = japaneseGothicFile();
    text = TTF_OpenFont(file.c_str(), 16);
    outline = TTF_OpenFont(file.c_str(), 16);
    if (!text || !outline) return;
    TTF_SetFontStyle(text, TTF_STYLE_BOLD);
    TTF_SetFontStyle(outline, TTF_STYLE_BOLD);
    TTF_SetFontOutline(outline, dialogue_box::kOutline);
  }
  SdlBoxFonts(const SdlBoxFonts&) = delete;
  SdlBoxFonts& operator=(const SdlBoxFonts&) = delete;
  ~SdlBoxFonts() {
    if (text) TTF_CloseFont(text);
    if (outline) TTF_CloseFont(outline);
  }
  bool ok() const { return text && outline; }
  // The outline pass wraps at the outlined width, the text pass at the
  // width inside the outline, and the text lands inside the outline's
  // rendering by the outline's width.
  void draw(const BoxText& box, SDL_Surface* target) const {
    const int k = dialogue_box::kOutline;
    const SDL_Color black = {0, 0, 0, 255}, white = {255, 255, 255, 255};
    SDL_Surface* back = TTF_RenderUTF8_Blended_Wrapped(outline, box.utf8, black, Uint32(box.width));
    SDL_Surface* front = TTF_RenderUTF8_Blended_Wrapped(text, box.utf8, white, Uint32(box.width - 2 * k));
    SDL_Rect at = {10, 10, 0, 0};
    SDL_BlitSurface(back, nullptr, target, &at);
    at = {10 + k, 10 + k, 0, 0};
    SDL_BlitSurface(front, nullptr, target, &at);
    SDL_FreeSurface(back);
    SDL_FreeSurface(front);
  }
};

void BM_SdlTtfWrappedOutlinedAndBlit(benchmark::State& state) {
  const BoxText box = boxText(state.range(0));
  TTF_Init();
  {
    const SdlBoxFonts fonts;
    if (!fonts.ok()) {
      state.SkipWithError("no Japanese gothic font");
    } else {
      SDL_Surface* target =
          SDL_CreateRGBSurfaceWithFormat(0, kBoxSurfaceW, kBoxSurfaceH, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(target, nullptr, 0xFF000000u);
      for (auto _ : state) fonts.draw(box, target);
      state.SetItemsProcessed(int64_t(state.iterations()) * 200);
      state.SetLabel(box.name);
      SDL_FreeSurface(target);
    }
  }
  TTF_Quit();
}
BENCHMARK(BM_SdlTtfWrappedOutlinedAndBlit)->Arg(0)->Arg(1);

struct RatioCase {
  std::string name;
  std::function<void()> run;  // `calls` calls
  std::vector<double> times;
  int calls = 1000;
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
  const size_t lineCases = cases.size();

  // The boxes: SDL2_ttf's outlined box, pxlDrawTextBox and pxlMeasureTextBox.
  auto boxFontsOwned = std::make_unique<SdlBoxFonts>();
  const SdlBoxFonts& boxFonts = *boxFontsOwned;
  if (!boxFonts.ok()) {
    std::fprintf(stderr, "no Japanese gothic font\n");
    return 1;
  }
  const ZentilTextStyle style = dialogue_box::style();
  std::vector<std::string> boxNotes;
  for (int which = 0; which < 2; ++which) {
    const BoxText box = boxText(which);
    HBITMAP surface = opaqueSurface(kBoxSurfaceW, kBoxSurfaceH);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kBoxSurfaceW, kBoxSurfaceH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(target, nullptr, 0xFF000000u);
    surfaces.push_back(surface);
    targets.push_back(target);
    // The lines each lays the box out in, to see that both draw four.
    int w = 0, h = 0, lines = 0;
    pxlMeasureTextBox(box.utf8, box.width, &style, &w, &h, &lines);
    SDL_Surface* sdlText = TTF_RenderUTF8_Blended_Wrapped(boxFonts.text, box.utf8, white,
                                                          Uint32(box.width - 2 * dialogue_box::kOutline));
    const int sdlLines = sdlText ? sdlText->h / std::max(TTF_FontLineSkip(boxFonts.text), 1) : 0;
    SDL_FreeSurface(sdlText);
    char note[128];
    std::snprintf(note, sizeof note, "%s box %d wide: %d lines (%d x %d), SDL2_ttf %d lines", box.name,
                  box.width, lines, w, h, sdlLines);
    boxNotes.push_back(note);
    const std::string where = std::string(box.name) + " box, opaque";
    RatioCase sdl = {"SDL2_ttf wrapped, outline + text + blits, " + where,
                     [=, &boxFonts] {
                       for (int i = 0; i < 100; ++i) boxFonts.draw(box, target);
                     },
                     {}};
    RatioCase draw = {"pxlDrawTextBox, " + where,
                      [=, &style] {
                        for (int i = 0; i < 100; ++i)
                          pxlDrawTextBox(surface, 10, 10, box.width, dialogue_box::kBoxH, box.utf8, &style);
                      },
                      {}};
    RatioCase measure = {"pxlMeasureTextBox, " + where,
                         [=, &style] {
                           int mw = 0, mh = 0, ml = 0;
                           for (int i = 0; i < 100; ++i)
                             pxlMeasureTextBox(box.utf8, box.width, &style, &mw, &mh, &ml);
                         },
                         {}};
    sdl.calls = draw.calls = measure.calls = 100;
    cases.push_back(sdl);
    cases.push_back(draw);
    cases.push_back(measure);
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
  const auto perCall = [](const RatioCase& c) { return c.median() / c.calls * 1e6; };
  for (size_t i = 0; i < lineCases; i += 3) {
    const double sdl = cases[i].median();
    for (size_t k = i; k < i + 3; ++k)
      std::printf("  %-44s %8.2f us  %5.2f\n", cases[k].name.c_str(), perCall(cases[k]),
                  cases[k].median() / sdl);
  }
  std::printf(
      "\nA dialogue box of 200 characters in four lines, outlined 2 pixels wide; %d interleaved rounds of "
      "100 "
      "calls; median us a box, and the ratios: drawing to SDL2_ttf's outline and text passes plus their "
      "blits "
      "(goal <= 0.5), measuring to drawing (goal <= 0.2)\n",
      rounds);
  for (const std::string& note : boxNotes) std::printf("  %s\n", note.c_str());
  for (size_t i = lineCases; i < cases.size(); i += 3) {
    const RatioCase &sdl = cases[i], &draw = cases[i + 1], &measure = cases[i + 2];
    std::printf("  %-58s %8.2f us\n", sdl.name.c_str(), perCall(sdl));
    std::printf("  %-58s %8.2f us  %5.2f of SDL2_ttf\n", draw.name.c_str(), perCall(draw),
                draw.median() / sdl.median());
    std::printf("  %-58s %8.2f us  %5.2f of drawing\n", measure.name.c_str(), perCall(measure),
                measure.median() / draw.median());
  }
  for (HBITMAP b : surfaces) pxlDelete(b);
  for (SDL_Surface* t : targets) SDL_FreeSurface(t);
  TTF_CloseFont(font);
  boxFontsOwned.reset();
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

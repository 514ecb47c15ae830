// Timing of zentil.dll on the real graphics services: a map screen's frame,
// sprites, a line of text and a dialogue box, each against its yardstick
// measured in the same process (for text, the platform's own TextOutW of the
// line into a memory DC).
//
// Every measurement is one case run once per round; the rounds interleave
// the cases in a shuffled order, and each case reports the median of its
// rounds. Before every frame the back buffer is presented (copied out to a
// screen buffer), as a game does, outside the timing. Times come from
// QueryPerformanceCounter.
//
//   zentil_dll_timing [--rounds N]
//
// The scene is the native map benchmark's (map_scene.h).
#include <windows.h>
#include <zentil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "../dialogue_box.h"
#include "../map_scene.h"

namespace {

using namespace map_scene;

constexpr int kSprites = 1000;

double now() {
  static const double toSeconds = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return 1.0 / double(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * toSeconds;
}

uint32_t* bits(HBITMAP b) { return static_cast<uint32_t*>(pxlGetBits(b)); }

// Two memory device contexts holding two bitmaps, for the yardsticks.
struct DcPair {
  HDC dest, src;
  HGDIOBJ oldDest, oldSrc;
  DcPair(HBITMAP d, HBITMAP s)
      : dest(CreateCompatibleDC(nullptr)),
        src(CreateCompatibleDC(nullptr)),
        oldDest(SelectObject(dest, d)),
        oldSrc(SelectObject(src, s)) {}
  ~DcPair() {
    SelectObject(dest, oldDest);
    SelectObject(src, oldSrc);
    DeleteDC(dest);
    DeleteDC(src);
  }
};

struct Scene {
  std::vector<uint8_t> cells;
  HBITMAP back, lower, upper, frameSource, spriteTarget, bigSource;
  std::vector<uint32_t> screen = std::vector<uint32_t>(size_t(kFrameW) * kFrameH);
  std::vector<POINT> spriteAt;
  std::vector<uint8_t> spriteTile;
  std::vector<ZentilSprite> spriteBatch;  // the same sprites, for pxlDraw32Batch

  Scene() : cells(mapCells()) {
    back = pxlNew(kFrameW, kFrameH);
    lower = pxlNew(kSheet, kSheet);
    upper = pxlNew(kSheet, kSheet);
    frameSource = pxlNew(kFrameW, kFrameH);
    spriteTarget = pxlNew(kFrameW, kFrameH);
    bigSource = pxlNew(1024, kSprites);
    fillSheets(lower, upper);
    fillFrameSource(frameSource);
    const uint32_t* u = bits(upper);
    // The one large call draws pixels like the sprites': tiles of the
    // upper sheet side by side.
    uint32_t* big = bits(bigSource);
    for (int y = 0; y < kSprites; ++y)
      for (int x = 0; x < 1024; ++x) big[size_t(y) * 1024 + x] = u[size_t(y % kSheet) * kSheet + x % kSheet];
    for (int i = 0; i < kSprites; ++i) {
      const uint32_t r = mix(uint32_t(i) + 77);
      spriteAt.push_back({LONG(r % (kFrameW - kTile)), LONG((r >> 12) % (kFrameH - kTile))});
      spriteTile.push_back(uint8_t(r >> 24));
      const int tile = spriteTile.back();
      spriteBatch.push_back({int(spriteAt.back().x), int(spriteAt.back().y), (tile & 15) * kTile,
                             (tile >> 4) * kTile, kTile, kTile, 255});
    }
  }
  ~Scene() {
    for (HBITMAP b : {back, lower, upper, frameSource, spriteTarget, bigSource}) pxlDelete(b);
  }

  bool loadMap() const {
    const std::vector<uint8_t> file = mapFile(cells);
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "zmp", 0, path);
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    const int loaded = tmlLoadMapData(path);
    DeleteFileA(path);
    tmlSetMapViewSize(kViewW, kViewH);
    tmlSetColorKey(255, 0, 255);
    tmlSetColorKeyFlag(0);
    return loaded == 1;
  }

  void present(HBITMAP b) {
    GdiFlush();
    std::memcpy(screen.data(), bits(b), screen.size() * 4);
  }

  // Both passes' upper tiles, as the map draws them: cell positions and
  // tiles in drawing order.
  template <class Fn>
  void forEachUpperTile(Fn fn) const {
    const int firstCol = kScrollX / kTile, firstRow = kScrollY / kTile;
    const int endCol = std::min(firstCol + kViewW + (kScrollX % kTile != 0), kMapCells);
    const int endRow = std::min(firstRow + kViewH + (kScrollY % kTile != 0), kMapCells);
    for (int pass = 0; pass < 2; ++pass)
      for (int r = firstRow; r < endRow; ++r)
        for (int c = firstCol; c < endCol; ++c) {
          const uint8_t* cell = &cells[size_t(r * kMapCells + c) * 4];
          if (cell[2] && ((cell[1] & 0x10) != 0) == (pass == 1))
            fn(cell[2], c * kTile - kScrollX, r * kTile - kScrollY);
        }
  }
};

// The text cases' line: 20 characters, ASCII, so that pxlDrawTextUTF8 and
// pxlDrawFont (Shift-JIS) read the same characters.
constexpr char kLine[] = "Score 012345 Lv 99 !";
constexpr wchar_t kWideLine[] = L"Score 012345 Lv 99 !";
static_assert(sizeof kLine - 1 == 20);

// The platform's own drawing of the line, the text cases' yardstick: the
// library's default font (the Japanese gothic, bold, 16 pixels) made once,
// in a memory DC holding a 32-bit surface, TextOutW with a transparent
// background.
struct PlatformText {
  HBITMAP target = pxlNew(kFrameW, kFrameH);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font;
  HGDIOBJ oldBitmap, oldFont;
  PlatformText() {
    std::fill(bits(target), bits(target) + size_t(kFrameW) * kFrameH, 0xFF000000u);
    LOGFONTW lf = {};
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
    std::wcscpy(lf.lfFaceName, L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF");
    font = CreateFontIndirectW(&lf);
    oldBitmap = SelectObject(dc, target);
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
  }
  ~PlatformText() {
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteDC(dc);
    pxlDelete(target);
  }
  void draw() const { TextOutW(dc, 10, 10, kWideLine, 20); }
};

// The dialogue box's case: the native text benchmark's box of 200
// characters in four lines with an outline (dialogue_box.h, the English
// text: TextOutW's line is ASCII too), drawn by the box call.
std::function<void(HBITMAP)> dialogueBox() {
  return [](HBITMAP target) {
    const ZentilTextStyle style = dialogue_box::style();
    pxlDrawTextBox(target, 10, 40, dialogue_box::kEnglishBoxW, dialogue_box::kBoxH, dialogue_box::kEnglish,
                   &style);
  };
}

void copyFrame(HBITMAP dest, HBITMAP src) {
  const DcPair dcs(dest, src);
  BitBlt(dcs.dest, 0, 0, kFrameW, kFrameH, dcs.src, 0, 0, SRCCOPY);
}

struct Case {
  const char* name;
  std::function<void()> run;
  HBITMAP presented;  // the back buffer presented before each run, or null
  std::vector<double> times;
  double median() const {
    std::vector<double> t = times;
    std::sort(t.begin(), t.end());
    return t.empty() ? 0 : t[t.size() / 2];
  }
  double low() const { return times.empty() ? 0 : *std::min_element(times.begin(), times.end()); }
  double high() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
};

// The same 1000 sprites as the pxlDraw32 cases, each turned about its centre
// by its own angle (bilinear, actual size), drawn by one pxlDrawTransformed
// call; its ratio is against the same sprites drawn by pxlDraw32Batch.
std::vector<ZentilTransform> turnedSprites(const Scene& s) {
  std::vector<ZentilTransform> items;
  uint32_t angle = 777;
  for (int i = 0; i < kSprites; ++i) {
    ZentilTransform t{};
    t.destX = (s.spriteAt[i].x + kTile / 2) * 256, t.destY = (s.spriteAt[i].y + kTile / 2) * 256;
    t.srcX = (s.spriteTile[i] & 15) * kTile, t.srcY = (s.spriteTile[i] >> 4) * kTile;
    t.srcW = t.srcH = kTile;
    t.pivotX = t.pivotY = kTile * 128;
    t.scaleX = t.scaleY = 65536;
    t.angle = int((angle = mix(angle)) & 0xFFFF);
    t.opacity = 255, t.tint = 0xFFFFFFFFu, t.flags = ZENTIL_FILTER_BILINEAR;
    items.push_back(t);
  }
  return items;
}

void addTransformCase(Scene& s, const std::vector<ZentilTransform>& items, std::vector<Case>& cases) {
  cases.push_back({"the same 1000 sprites turned, by one pxlDrawTransformed (bilinear)",
                   [&s, &items] { pxlDrawTransformed(s.spriteTarget, s.upper, items.data(), kSprites); },
                   s.spriteTarget,
                   {}});
}

void printTransformRatio(const std::vector<Case>& cases, size_t turned) {
  for (const Case& c : cases)
    if (std::strcmp(c.name, "the same 1000 sprites by one pxlDraw32Batch") == 0)
      std::printf("  %-52s %7.2f\n", "turned sprites / the same by pxlDraw32Batch",
                  cases[turned].median() / c.median());
}

// The per-call cost against the platform's own: a pxlDraw32 call cannot cost
// less than describing its two surfaces, which the services do with one
// GetObjectA each; a batch describes them once for all its sprites.
struct PerCallCases {
  size_t first;  // index of the first of these cases in the list
  std::vector<ZentilSprite> pixels;  // 1000 sprites of 1 x 1, for the batch
};

void addPerCallCases(Scene& s, std::vector<Case>& cases, PerCallCases& pc, int repeats) {
  pc.first = cases.size();
  for (int i = 0; i < repeats; ++i) pc.pixels.push_back({100 + i % 64, 100 + i / 64, 64, 0, 1, 1, 255});
  cases.push_back({"floor: 1000 pairs of GetObjectA on the two surfaces",
                   [&s, repeats] {
                     BITMAP a, b;
                     for (int i = 0; i < repeats; ++i) {
                       GetObjectA(s.spriteTarget, sizeof a, &a);
                       GetObjectA(s.upper, sizeof b, &b);
                     }
                   },
                   nullptr,
                   {}});
  // What else a call asks of the services: the kind of each handle, and
  // the completion of GDI's pending work.
  cases.push_back({"1000 pairs of GetObjectType on the two surfaces",
                   [&s, repeats] {
                     for (int i = 0; i < repeats; ++i) {
                       GetObjectType(s.spriteTarget);
                       GetObjectType(s.upper);
                     }
                   },
                   nullptr,
                   {}});
  cases.push_back({"1000 GdiFlush calls",
                   [repeats] {
                     for (int i = 0; i < repeats; ++i) GdiFlush();
                   },
                   nullptr,
                   {}});
  cases.push_back({"1000 pxlDraw32 calls of 1 x 1 (per-call table)",
                   [&s, repeats] {
                     for (int i = 0; i < repeats; ++i)
                       pxlDraw32(s.spriteTarget, 100, 100, s.upper, 64, 0, 1, 1, 255);
                   },
                   nullptr,
                   {}});
  cases.push_back({"one pxlDraw32Batch of 1000 sprites of 1 x 1",
                   [&s, &pc] { pxlDraw32Batch(s.spriteTarget, s.upper, pc.pixels.data(), int(pc.pixels.size())); },
                   nullptr,
                   {}});
}

// batch32 is the index of the case drawing the 1000 sprites of 32 x 32 in
// one batch, calls32 the index of the same sprites drawn by one call each.
void reportPerCall(const std::vector<Case>& cases, const PerCallCases& pc, size_t calls32, size_t batch32,
                   int repeats) {
  const double us = 1e6 / repeats;
  const double floor = cases[pc.first].median() * us;
  const double kinds = cases[pc.first + 1].median() * us;
  const double flush = cases[pc.first + 2].median() * us;
  const double call = cases[pc.first + 3].median() * us;
  const double batch1 = cases[pc.first + 4].median() * us;
  const double call32 = cases[calls32].median() * us, batch32us = cases[batch32].median() * us;
  std::printf("\nper call, us (median); multiple of the floor of two GetObjectA calls\n\n");
  std::printf("  %-52s %9s %9s\n", "", "us", "x floor");
  std::printf("  %-52s %9.3f %9.2f\n", "two GetObjectA (the floor)", floor, 1.0);
  std::printf("  %-52s %9.3f %9.2f\n", "two GetObjectType", kinds, kinds / floor);
  std::printf("  %-52s %9.3f %9.2f\n", "GdiFlush", flush, flush / floor);
  std::printf("  %-52s %9.3f %9.2f\n", "pxlDraw32 of 1 x 1", call, call / floor);
  std::printf("  %-52s %9.3f %9.2f\n", "  of which the library's own (the rest)", call - floor - kinds - flush,
              (call - floor - kinds - flush) / floor);
  std::printf("  %-52s %9.3f %9.2f\n", "pxlDraw32Batch, a sprite of 1 x 1", batch1, batch1 / floor);
  std::printf("  %-52s %9.3f %9.2f\n", "pxlDraw32 of 32 x 32 (scattered)", call32, call32 / floor);
  std::printf("  %-52s %9.3f %9.2f\n", "pxlDraw32Batch, a sprite of 32 x 32 (scattered)", batch32us,
              batch32us / floor);
  std::printf("\n  %-52s %7.2f  %s\n", "1 x 1 call / two GetObjectA <= 1.5", call / floor,
              call / floor <= 1.5 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
      return 2;
    }
  }
  Scene s;
  if (!s.back || !s.lower || !s.upper || !s.frameSource || !s.spriteTarget || !s.bigSource || !s.loadMap()) {
    std::fprintf(stderr, "cannot make the scene\n");
    return 1;
  }

  constexpr int kCallRepeats = 1000;  // small calls, timed a thousand at a time
  // Text goes onto a surface of its own, opaque as a back buffer is; the
  // platform's text into a surface of the same size, selected once.
  const HBITMAP textTarget = pxlNew(kFrameW, kFrameH);
  std::fill(bits(textTarget), bits(textTarget) + size_t(kFrameW) * kFrameH, 0xFF000000u);
  const PlatformText platformText;
  std::vector<Case> cases = {
      {"map frame, blended upper tiles",
       [&] {
         tmlSetColorKeyFlag(0);
         tmlDrawMap(s.back, s.lower, s.upper, kScrollX, kScrollY, 0, 0);
         tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
       },
       s.back,
       {}},
      {"map frame, colour-keyed upper tiles",
       [&] {
         tmlSetColorKeyFlag(1);
         tmlDrawMap(s.back, s.lower, s.upper, kScrollX, kScrollY, 0, 0);
         tmlDrawPriorityMap(s.back, s.upper, kScrollX, kScrollY, 0, 0);
       },
       s.back,
       {}},
      {"yardstick: whole-frame pxlDraw32 + whole-frame BitBlt",
       [&] {
         pxlDraw32(s.back, 0, 0, s.frameSource, 0, 0, kFrameW, kFrameH, 255);
         copyFrame(s.back, s.frameSource);
       },
       s.back,
       {}},
      {"keyed floor: the upper tiles by TransparentBlt on one DC pair + BitBlt",
       [&] {
         copyFrame(s.back, s.frameSource);
         const DcPair dcs(s.back, s.upper);
         s.forEachUpperTile([&](uint8_t tile, int x, int y) {
           TransparentBlt(dcs.dest, x, y, kTile, kTile, dcs.src, (tile & 15) * kTile, (tile >> 4) * kTile,
                          kTile, kTile, RGB(255, 0, 255));
         });
       },
       s.back,
       {}},
      {"1000 sprites of 32 x 32 by pxlDraw32",
       [&] {
         for (int i = 0; i < kSprites; ++i)
           pxlDraw32(s.spriteTarget, s.spriteAt[i].x, s.spriteAt[i].y, s.upper,
                     (s.spriteTile[i] & 15) * kTile, (s.spriteTile[i] >> 4) * kTile, kTile, kTile, 255);
       },
       s.spriteTarget,
       {}},
      {"the same 1000 sprites by one pxlDraw32Batch",
       [&] { pxlDraw32Batch(s.spriteTarget, s.upper, s.spriteBatch.data(), kSprites); },
       s.spriteTarget,
       {}},
      {"one pxlDraw32 of the same pixels (1024 x 1000)",
       [&] { pxlDraw32(s.spriteTarget, 0, 0, s.bigSource, 0, 0, 1024, kSprites, 255); },
       s.spriteTarget,
       {}},
      {"1000 pxlDraw32 calls of 32 x 32",
       [&] {
         for (int i = 0; i < kCallRepeats; ++i)
           pxlDraw32(s.spriteTarget, 100, 100, s.upper, 64, 0, kTile, kTile, 255);
       },
       nullptr,
       {}},
      {"1000 pxlDraw32 calls of 1 x 1",
       [&] {
         for (int i = 0; i < kCallRepeats; ++i)
           pxlDraw32(s.spriteTarget, 100, 100, s.upper, 64, 0, 1, 1, 255);
       },
       nullptr,
       {}},
      {"1000 pxlDrawTextUTF8 of a 20-character line",
       [&] {
         for (int i = 0; i < kCallRepeats; ++i)
           pxlDrawTextUTF8(textTarget, kLine, -16, 10, 10, 255, 255, 255);
       },
       nullptr,
       {}},
      {"1000 pxlDrawFont of the same line",
       [&] {
         for (int i = 0; i < kCallRepeats; ++i) pxlDrawFont(textTarget, kLine, -16, 10, 10, 255, 255, 255);
       },
       nullptr,
       {}},
      {"yardstick: 1000 TextOutW of the same line into a memory DC",
       [&] {
         for (int i = 0; i < kCallRepeats; ++i) platformText.draw();
       },
       nullptr,
       {}},
  };
  const size_t textCases = cases.size() - 3;
  size_t boxCase = 0;  // the box's case, when there is one
  if (auto box = dialogueBox()) {
    boxCase = cases.size();
    cases.push_back({"100 dialogue boxes of 200 characters, outlined",
                     [&, box] {
                       for (int i = 0; i < 100; ++i) box(textTarget);
                     },
                     nullptr,
                     {}});
  }

  const std::vector<ZentilTransform> turned = turnedSprites(s);
  const size_t turnedCase = cases.size();
  addTransformCase(s, turned, cases);
  PerCallCases perCall;
  addPerCallCases(s, cases, perCall, kCallRepeats);

  // A first round warms the caches and the services; it is not counted.
  for (Case& c : cases) c.run();
  std::vector<size_t> order(cases.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  uint32_t shuffle = 12345;
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[(shuffle = mix(shuffle)) % i]);
    for (size_t k : order) {
      Case& c = cases[k];
      if (c.presented) s.present(c.presented);
      const double t0 = now();
      c.run();
      GdiFlush();
      c.times.push_back(now() - t0);
    }
  }
  tmlSetColorKeyFlag(0);
  tmlDeleteMapData();
  pxlDelete(textTarget);

  std::printf("zentil.dll, %d rounds; times in ms: median (lowest - highest)\n\n", rounds);
  for (const Case& c : cases)
    std::printf("  %-72s %9.3f (%.3f - %.3f)\n", c.name, c.median() * 1e3, c.low() * 1e3, c.high() * 1e3);

  const auto median = [&](int i) { return cases[size_t(i)].median(); };
  const struct {
    const char* goal;
    double value, limit;
  } goals[] = {
      {"blended frame / yardstick <= 2", median(0) / median(2), 2.0},
      {"keyed frame / keyed floor <= 1.2", median(1) / median(3), 1.2},
      {"1000 sprites / one call of the same pixels <= 2", median(4) / median(6), 2.0},
      {"1 x 1 call / 32 x 32 call <= 0.1", median(8) / median(7), 0.1},
  };
  std::printf("\n");
  for (const auto& g : goals)
    std::printf("  %-52s %7.2f  %s\n", g.goal, g.value, g.value <= g.limit ? "met" : "MISSED");
  // Text has no goal here, only its ratios to the platform's own drawing.
  const double platform = median(int(textCases) + 2);
  std::printf("\n  pxlDrawTextUTF8 / TextOutW                           %7.2f\n",
              median(int(textCases)) / platform);
  std::printf("  pxlDrawFont / TextOutW                               %7.2f\n",
              median(int(textCases) + 1) / platform);
  // A box's case runs a tenth as many calls as the line's.
  if (boxCase != 0) {
    // The lines the platform's advances lay the box out in (four natively).
    const ZentilTextStyle style = dialogue_box::style();
    int w = 0, h = 0, lines = 0;
    pxlMeasureTextBox(dialogue_box::kEnglish, dialogue_box::kEnglishBoxW, &style, &w, &h, &lines);
    std::printf("  (the box: %d lines, %d x %d)\n", lines, w, h);
    std::printf("  one dialogue box / one TextOutW of the line          %7.2f\n",
                median(int(boxCase)) * 10 / platform);
  }
  printTransformRatio(cases, turnedCase);
  reportPerCall(cases, perCall, 4, 5, kSprites);
  return 0;
}

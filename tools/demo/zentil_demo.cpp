// zentil-demo: renders a map screen and a strip of the pixel effects with
// the library's own calls, and writes them as PNG files.
//
//   zentil-demo [--out DIR] [--map FILE] [--lower IMAGE] [--upper IMAGE]
//               [--characters IMAGE] [--scroll X,Y]
//
// Sheets are PNG or BMP files.
//
// The defaults are the sample assets drawn at build time and the scroll
// position of the sample village. --help lists the options; the exit status
// is 0 when done, 1 for a file that cannot be loaded or written, 2 for bad
// usage.
#include <unistd.h>
#include <zentil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "asset_paths.h"
#include "command_line.h"
#include "dialogue.h"
#include "load_failure.h"
#include "png_writer.h"
#include "scene.h"
#include "sprites.h"
#include "surface.h"

namespace {

using tools::kScreenH;
using tools::kScreenW;
using tools::kTile;
constexpr int kPanel = 96, kGap = 8, kLabel = 22;
// The largest map, in cells across or down, that is also drawn whole.
constexpr int kWholeMapCells = 256;
// How long each frame of the sample world's water lasts (its MAP.anim).
constexpr int kWaterFrameMs = 250;

using tools::Surface;

struct Options {
  std::string out = "out";
  tools::AssetPaths assets = tools::sampleAssets();
  int scrollX = 320, scrollY = 288;
};

// The largest map, in cells across or down, that the demo draws: its pixel
// coordinates stay far inside an int.
constexpr long long kMaxScroll = static_cast<long long>(tools::kMaxMapCells) * kTile;

// Returns -1 to go on, or the status to exit with.
int parseOptions(int argc, char** argv, Options* o) {
  CLI::App app(
      "Renders a map screen, its hit overlay, a strip of the pixel effects and the whole map with the "
      "library's own calls, and writes them as PNG files.",
      "zentil-demo");
  std::string scroll = std::to_string(o->scrollX) + "," + std::to_string(o->scrollY);
  app.add_option("--out", o->out, "folder for the PNG files, made with its parents when missing")
      ->type_name("DIR")
      ->capture_default_str();
  app.add_option("--map", o->assets.map, "map file (default: the sample world)")->type_name("FILE");
  app.add_option("--lower", o->assets.lower, "lower tile sheet (PNG or BMP), 16 tiles of 32 x 32 a row")
      ->type_name("IMAGE");
  app.add_option("--upper", o->assets.upper,
                 "upper tile sheet (PNG or BMP) with alpha, magenta (255, 0, 255) where empty")
      ->type_name("IMAGE");
  app.add_option("--characters", o->assets.characters,
                 "character sheet (PNG or BMP) with alpha: 3 frames x 4 facings per character")
      ->type_name("IMAGE");
  app.add_option("--scroll", scroll,
                 "map pixel at the screen's top-left corner, two whole numbers from 0 to " +
                     std::to_string(kMaxScroll) + ", kept on the map")
      ->type_name("X,Y")
      ->capture_default_str()
      ->check(tools::numberPair(',', "X,Y", 0, kMaxScroll));
  app.footer(
      "Writes scene.png, hits.png, dialogue.png, dialogue-2.png, effects.png, water.png (for a map with tile "
      "animations), world.png (for maps of up to " +
      std::to_string(kWholeMapCells) + " x " + std::to_string(kWholeMapCells) +
      " cells) and demo.png into the output folder, and prints the time of every stage.\n"
      "Exit status: 0 done; 1 a file that cannot be loaded, or an output folder that cannot be made or "
      "written; 2 bad usage.\n");
  if (const int status = tools::parseCommandLine(app, argc, argv); status >= 0) return status;
  if (o->out.empty())
    return tools::usageError(app.get_name(), "--out: the folder name is empty (give . for this folder)");
  long long x = 0, y = 0;
  tools::parseNumberPair(scroll, ',', "X,Y", 0, kMaxScroll, &x, &y);
  o->scrollX = static_cast<int>(x), o->scrollY = static_cast<int>(y);
  return -1;
}

// Makes the output folder, with its parents, when it is missing, and checks
// that files can be made in it. Returns "" or the reason it cannot be used.
std::string prepareFolder(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return error.message();
  if (!std::filesystem::is_directory(dir, error)) return std::strerror(ENOTDIR);
  if (access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

class Stopwatch {
 public:
  void stage(const char* what) {
    const auto now = std::chrono::steady_clock::now();
    std::printf("  %-34s %8.2f ms\n", what, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The text of the captions: "zentil" in katakana, as Shift-JIS bytes.
const char kZentilKatakana[] = "\x83\x5B\x83\x93\x83\x65\x83\x42\x83\x8B";
// The default face of the library, "MS Gothic" in Shift-JIS.
const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";

void setFont(int weight) { pxlSetFont(kGothic, weight, SHIFTJIS_CHARSET, 0, ANTIALIASED_QUALITY, 0, 0, 0); }

// Text with a one-pixel dark outline so that it reads on any background.
void outlinedText(HBITMAP dest, const char* text, int height, int x, int y, int r, int g, int b) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) pxlDrawFont(dest, text, height, x + dx, y + dy, 16, 20, 32);
  pxlDrawFont(dest, text, height, x, y, r, g, b);
}

// A translucent band: a dark surface whose pixels have alpha `alpha`,
// blended on by pxlDraw32 with that per-pixel alpha.
void shadeBand(HBITMAP dest, int x, int y, int w, int h, int alpha) {
  Surface band(pxlNew(w, h));
  pxlDrawColor(band.get(), alpha, 12, 16, 28, 0, 0, 0, 0);
  pxlDraw32(dest, x, y, band.get(), 0, 0, 0, 0, 255);
}

struct Walker {
  int col, row, who;
  tools::Facing facing;
  int step;
};

bool walkable(int col, int row, int mapW, int mapH) {
  return col >= 0 && row >= 0 && col < mapW && row < mapH && tmlHitTestAll(col, row) == 1;
}

// Finds the walkable cell nearest to (col, row) within the visible window.
bool nearestWalkable(int* col, int* row, int c0, int r0, int c1, int r1, int mapW, int mapH) {
  for (int d = 0; d < 40; ++d)
    for (int r = *row - d; r <= *row + d; ++r)
      for (int c = *col - d; c <= *col + d; ++c) {
        if (std::abs(r - *row) != d && std::abs(c - *col) != d) continue;
        if (c < c0 || r < r0 || c >= c1 || r >= r1 || !walkable(c, r, mapW, mapH)) continue;
        *col = c, *row = r;
        return true;
      }
  return false;
}

// Characters spread over the visible cells, plus one standing in a
// priority cell (behind a tree top or a roof) when the view has one, so that
// the second pass visibly covers it.
std::vector<Walker> placeWalkers(int scrollX, int scrollY, int mapW, int mapH) {
  const int c0 = scrollX / kTile, r0 = scrollY / kTile;
  const int c1 = c0 + kScreenW / kTile, r1 = r0 + kScreenH / kTile;
  std::vector<Walker> walkers;
  const struct {
    int fx, fy, who;
    tools::Facing facing;
    int step;
  } spots[] = {{50, 55, 0, tools::kFaceRight, 1},
               {35, 45, 1, tools::kFaceDown, 0},
               {62, 62, 2, tools::kFaceLeft, 3},
               {25, 70, 1, tools::kFaceUp, 1}};
  for (const auto& s : spots) {
    int c = c0 + (c1 - c0) * s.fx / 100, r = r0 + (r1 - r0) * s.fy / 100;
    if (nearestWalkable(&c, &r, c0, r0, c1, r1, mapW, mapH))
      walkers.push_back({c, r, s.who, s.facing, s.step});
  }
  const auto* cells = static_cast<const uint8_t*>(tmlGetMapData());
  for (int r = r0; cells && r < r1 && r < mapH; ++r)
    for (int c = c0; c < c1 && c < mapW; ++c) {
      const uint8_t* cell = cells + (size_t(r) * mapW + c) * 4;
      if ((cell[1] & 0x10) && cell[2] != 0 && walkable(c, r, mapW, mapH)) {
        walkers.push_back({c, r, 0, tools::kFaceUp, 0});
        return walkers;
      }
    }
  return walkers;
}

void drawWalkers(HBITMAP dest, HBITMAP sheet, const std::vector<Walker>& walkers, int scrollX, int scrollY) {
  for (const Walker& w : walkers)
    tools::drawCharacter(dest, w.col * kTile - scrollX, w.row * kTile - scrollY, sheet, w.who, w.facing,
                         w.step);
}

// Marks the edges that block crossing: the left edge of a hit-left cell and
// the top edge of a hit-up cell, as thin yellow and cyan bars.
void drawEdgeFlags(HBITMAP dest, int scrollX, int scrollY, int mapW, int mapH) {
  const int c0 = scrollX / kTile, r0 = scrollY / kTile;
  for (int r = r0; r <= r0 + kScreenH / kTile && r < mapH; ++r)
    for (int c = c0; c <= c0 + kScreenW / kTile && c < mapW; ++c) {
      const int x = c * kTile - scrollX, y = r * kTile - scrollY;
      if (tmlHitTestLeft(c, r) == 0) pxlDrawColor(dest, 255, 250, 220, 40, x, y, 3, kTile);
      if (tmlHitTestUp(c, r) == 0) pxlDrawColor(dest, 255, 60, 220, 250, x, y, kTile, 3);
    }
}

// A soft round light: white in the middle fading to black, for the additive
// blend (black adds nothing).
void paintLight(const Surface& s) {
  const int w = s.width(), h = s.height();
  uint32_t* p = s.pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
      double t = 1 - (dx * dx + dy * dy);
      t = t < 0 ? 0 : t * t;
      const uint32_t r = uint32_t(255 * t), g = uint32_t(230 * t), b = uint32_t(150 * t);
      p[size_t(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

// A checkerboard, to show what a faded picture lets through.
void paintChecker(HBITMAP s, int x, int y, int w, int h) {
  for (int j = 0; j < h; j += 12)
    for (int i = 0; i < w; i += 12) {
      const int v = ((i + j) / 12) % 2 ? 200 : 120;
      pxlDrawColor(s, 255, v, v, v, x + i, y + j, i + 12 > w ? w - i : 12, j + 12 > h ? h - j : 12);
    }
}

bool savePng(const std::string& path, const Surface& s) {
  std::string error;
  if (!tools::writePng(path, reinterpret_cast<const uint8_t*>(s.pixels()), s.width(), s.height(),
                       s.width() * 4, &error)) {
    std::fprintf(stderr, "zentil-demo: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int status = parseOptions(argc, argv, &o); status >= 0) return status;
  if (const std::string why = prepareFolder(o.out); !why.empty()) {
    std::fprintf(stderr, "zentil-demo: cannot make the output folder '%s': %s\n", o.out.c_str(), why.c_str());
    return tools::kExitBadInput;
  }
  std::printf("zentil-demo\n");
  Stopwatch clock;

  tools::Scene scene;
  if (!tools::loadScene("zentil-demo", "the demo draws", o.assets, &scene)) return tools::kExitBadInput;
  const auto& [lower, upper, sheet, mapW, mapH, animated] = scene;
  // Keep the screen on the map: the library clamps only negative scrolls.
  o.scrollX = std::max(0, std::min(o.scrollX, mapW * kTile - kScreenW));
  o.scrollY = std::max(0, std::min(o.scrollY, mapH * kTile - kScreenH));
  clock.stage("load sheets and map");

  // The map screen: lower layer and ordinary upper tiles, the characters,
  // then the priority tiles over them.
  Surface screen(pxlNew(kScreenW, kScreenH));
  tmlSetMapViewSize(kScreenW / kTile, kScreenH / kTile);
  tmlSetColorKeyFlag(0);
  tmlDrawMap(screen.get(), lower.get(), upper.get(), o.scrollX, o.scrollY, 0, 0);
  const std::vector<Walker> walkers = placeWalkers(o.scrollX, o.scrollY, mapW, mapH);
  drawWalkers(screen.get(), sheet.get(), walkers, o.scrollX, o.scrollY);
  tmlDrawPriorityMap(screen.get(), upper.get(), o.scrollX, o.scrollY, 0, 0);
  clock.stage("map screen, two passes");

  // The same screen with the cells' flags shown: hit-all tinted red by the
  // library, the blocking edges marked by the host.
  Surface hits(pxlNew(kScreenW, kScreenH));
  pxlDraw(hits.get(), 0, 0, screen.get(), 0, 0, 0, 0);
  tmlDrawHitJudge(hits.get(), o.scrollX, o.scrollY, 0, 0, 110, 0, 0);
  drawEdgeFlags(hits.get(), o.scrollX, o.scrollY, mapW, mapH);
  clock.stage("hit overlay");

  // The water flowing: the map screen at four map times, a quarter of its
  // size each, side by side in two rows.
  Surface water(animated ? pxlNew(kScreenW, kScreenH) : nullptr);
  if (water) {
    Surface frame(pxlNew(kScreenW, kScreenH));
    for (int i = 0; i < 4; ++i) {
      const int time = i * kWaterFrameMs;
      tmlSetMapTime(time);
      tmlDrawMap(frame.get(), lower.get(), upper.get(), o.scrollX, o.scrollY, 0, 0);
      tmlDrawPriorityMap(frame.get(), upper.get(), o.scrollX, o.scrollY, 0, 0);
      const int x = i % 2 * kScreenW / 2, y = i / 2 * kScreenH / 2;
      pxlDrawEx(water.get(), x, y, kScreenW / 2, kScreenH / 2, frame.get(), 0, 0, kScreenW, kScreenH);
      setFont(FW_BOLD);
      const std::string label = "map time " + std::to_string(time) + " ms";
      outlinedText(water.get(), label.c_str(), 14, x + 8, y + 6, 240, 240, 240);
    }
    tmlSetMapTime(0);
    clock.stage("water, four map times");
  }

  setFont(FW_BOLD);
  shadeBand(screen.get(), 0, 0, kScreenW, 34, 150);
  outlinedText(screen.get(), kZentilKatakana, 24, 10, 5, 255, 236, 170);
  outlinedText(screen.get(), "zentil - map screen: lower layer, characters, priority layer", 14, 150, 10, 240,
               240, 240);
  shadeBand(hits.get(), 0, 0, kScreenW, 34, 150);
  outlinedText(hits.get(), kZentilKatakana, 24, 10, 5, 255, 236, 170);
  outlinedText(hits.get(), "hit overlay: red = hit-all, yellow = hit-left, cyan = hit-up", 14, 150, 10, 240,
               240, 240);
  clock.stage("captions");

  // The map screen with a villager's dialogue window over it, its first
  // two pages.
  const tools::Dialogue dialogue;
  Surface talk(pxlNew(kScreenW, kScreenH)), talk2(pxlNew(kScreenW, kScreenH));
  pxlDraw(talk.get(), 0, 0, screen.get(), 0, 0, 0, 0);
  pxlDraw(talk2.get(), 0, 0, screen.get(), 0, 0, 0, 0);
  if (!dialogue.draw(talk.get(), 0) || !dialogue.draw(talk2.get(), 1)) return tools::kExitBadInput;
  clock.stage("dialogue window");

  // The effects strip: fourteen panels of the same 96 x 96 part of the
  // screen, six to a row.
  const int cols = 6, rows = 3, panels = 14;
  Surface strip(pxlNew(cols * (kPanel + kGap) + kGap, rows * (kPanel + kLabel + kGap) + kGap));
  pxlDrawColor(strip.get(), 255, 36, 40, 52, 0, 0, 0, 0);
  Surface sample(pxlNew(kPanel, kPanel));
  const int sampleX = kScreenW / 2 - kPanel / 2 - 96, sampleY = 72;
  pxlDraw(sample.get(), 0, 0, screen.get(), sampleX, sampleY, kPanel, kPanel);
  const int zoomX = walkers.empty() ? 0 : walkers[0].col * kTile - o.scrollX;
  const int zoomY = walkers.empty() ? 0 : walkers[0].row * kTile - o.scrollY;
  Surface light(pxlNew(kPanel, kPanel));
  paintLight(light);
  const char* labels[] = {"original",   "hue 32",  "hue 64",    "hue 128",         "monotone",
                          "add red",    "darken",  "add light", "fade 40%",        "stretch x3",
                          "colour key", "hue 160", "turned",    "turned, bilinear"};
  for (int i = 0; i < panels; ++i) {
    const int x = kGap + (i % cols) * (kPanel + kGap), y = kGap + (i / cols) * (kPanel + kLabel + kGap);
    HBITMAP s = strip.get();
    if (i < 8 || i == 11) pxlDraw(s, x, y, sample.get(), 0, 0, 0, 0);
    switch (i) {
      case 1: pxlHue(s, 32, x, y, kPanel, kPanel); break;
      case 2: pxlHue(s, 64, x, y, kPanel, kPanel); break;
      case 3: pxlHue(s, 128, x, y, kPanel, kPanel); break;
      case 4: pxlMonotone(s, x, y, kPanel, kPanel); break;
      case 5: pxlAddColor(s, 90, 0, 0, x, y, kPanel, kPanel, 0); break;
      case 6: pxlAddColor(s, 70, 70, 40, x, y, kPanel, kPanel, 1); break;
      case 7:
        // Night, then a lamp's light added onto it.
        pxlAddColor(s, 110, 100, 60, x, y, kPanel, kPanel, 1);
        pxlDrawAddAlpha(s, x, y, light.get(), 0, 0, 0, 0, 220, 0);
        break;
      case 8:
        paintChecker(s, x, y, kPanel, kPanel);
        pxlDrawAlpha(s, x, y, sample.get(), 0, 0, 0, 0, 102);
        break;
      case 9:
        // The first character's cell of the screen, three times its size.
        pxlDrawEx(s, x, y, kPanel, kPanel, screen.get(), zoomX, zoomY, kTile, kTile);
        break;
      case 10:
        // Upper tiles keyed by magenta over grass: the transparent pixels
        // are left out, the soft ones come out solid.
        pxlDrawColor(s, 255, 86, 156, 64, x, y, kPanel, kPanel);
        pxlDrawKeyEx(s, x, y, kPanel, kPanel, upper.get(), 32, 0, 64, 64, 255, 0, 255);
        break;
      case 11: pxlHue(s, 160, x, y, kPanel, kPanel); break;
      case 12:
      case 13: {
        // The first character from its sheet, turned 30 degrees and twice
        // its size about the panel's centre, without and with bilinear
        // filtering.
        pxlDraw(s, x, y, sample.get(), 0, 0, 0, 0);
        const ZentilTransform t = {(x + kPanel / 2) * 256,
                                   (y + kPanel / 2) * 256,
                                   0,
                                   0,
                                   tools::kSpriteSize,
                                   tools::kSpriteSize,
                                   tools::kSpriteSize * 128,
                                   tools::kSpriteSize * 128,
                                   2 * 65536,
                                   2 * 65536,
                                   65536 / 12,
                                   255,
                                   0xFFFFFFFFu,
                                   i == 13 ? ZENTIL_FILTER_BILINEAR : 0};
        pxlDrawTransformed(s, sheet.get(), &t, 1);
        break;
      }
    }
    setFont(400);
    pxlDrawFont(s, labels[i], 13, x + 2, y + kPanel + 4, 220, 224, 236);
  }
  clock.stage("effects strip");

  // The whole world in one picture, when that stays a reasonable size.
  const bool wholeMap = mapW <= kWholeMapCells && mapH <= kWholeMapCells;
  Surface world(wholeMap ? pxlNew(mapW * kTile, mapH * kTile) : nullptr);
  if (world) {
    tmlSetMapViewSize(mapW, mapH);
    tmlDrawMap(world.get(), lower.get(), upper.get(), 0, 0, 0, 0);
    tmlDrawPriorityMap(world.get(), upper.get(), 0, 0, 0, 0);
    clock.stage("whole map");
  }

  // Everything on one page: the screen above the strip.
  Surface page(pxlNew(kScreenW, kScreenH + strip.height()));
  pxlDraw(page.get(), 0, 0, screen.get(), 0, 0, 0, 0);
  pxlDraw(page.get(), 0, kScreenH, strip.get(), 0, 0, 0, 0);

  const struct {
    const char* name;
    const Surface& s;
  } outputs[] = {{"scene.png", screen},     {"hits.png", hits},     {"dialogue.png", talk},
                 {"dialogue-2.png", talk2}, {"effects.png", strip}, {"water.png", water},
                 {"world.png", world},      {"demo.png", page}};
  std::vector<std::string> written;
  for (const auto& out : outputs) {
    if (!out.s) continue;
    const std::string path = o.out + "/" + out.name;
    if (!savePng(path, out.s)) return tools::kExitBadInput;
    written.push_back(path);
  }
  clock.stage("write PNG files");
  tmlDeleteMapData();

  for (const std::string& p : written) std::printf("%s\n", p.c_str());
  return tools::kExitDone;
}

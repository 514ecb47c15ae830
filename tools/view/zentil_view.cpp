// zentil-view: a window onto a map, drawn every frame by the library.
//
//   zentil-view [MAP LOWER.bmp UPPER.bmp [CHARACTERS.bmp]] [--start C,R]
//               [--script "COMMANDS"] [--frames N]
//
// Keys: arrows or W A S D walk the character (the view follows it); a mouse
// drag scrolls the view; H shows the hit-all overlay; K switches the upper
// tiles between alpha blending and the magenta colour key; P switches the
// priority pass; Ctrl+S or F12 saves a PNG screenshot; Esc quits.
//
// A script (also read from ZENTIL_VIEW_SCRIPT) drives the viewer with
// synthetic events, for tests and recordings; commands, separated by spaces:
//   hold:KEY:N    press KEY (an SDL key name: Right, H, ...), N frames, release
//   tap:KEY       press and release KEY, then one frame
//   wait:N        N frames
//   drag:DX:DY    drag the view with the mouse by DX, DY pixels
//   place:C,R     put the character on cell C, R
//   shot:PATH     once the character stands still, save the screen to PATH and
//                 print the viewer's state
//   quit          end the program
#include <SDL.h>
#include <zentil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>

#include "asset_paths.h"
#include "png_writer.h"
#include "sprites.h"
#include "surface.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480, kTile = 32;
constexpr int kStepPixels = 4;  // a step from cell to cell takes 8 frames

using tools::Surface;

struct Options {
  tools::AssetPaths assets = tools::sampleAssets();
  bool startGiven = false;
  int startCol = 0, startRow = 0;
  std::string script;
  long frames = -1;
};

struct Hero {
  int col = 0, row = 0;
  int dc = 0, dr = 0;  // direction of the step in progress
  int progress = 0;    // pixels walked into the step in progress
  tools::Facing facing = tools::kFaceDown;
  int step = 0;  // walk cycle: odd at the start of a step, even from its middle on
  bool moving() const { return dc || dr; }
};

class Viewer {
 public:
  Viewer(const Options& o, int mapW, int mapH, HBITMAP lower, HBITMAP upper, HBITMAP sheet)
      : mapW_(mapW),
        mapH_(mapH),
        lower_(lower),
        upper_(upper),
        sheet_(sheet),
        back_(pxlNew(kScreenW, kScreenH)) {
    int c = o.startGiven ? o.startCol : mapW / 2, r = o.startGiven ? o.startRow : mapH / 2;
    nearestFree(&c, &r);
    place(c, r);
  }

  bool ok() const { return bool(back_); }

  void place(int c, int r) {
    hero_ = Hero{};
    hero_.col = c, hero_.row = r;
    following_ = true;
    follow();
  }

  void keyDown(SDL_Keycode k, Uint16 mod) {
    // Ctrl+S saves; it is not a step down.
    if (!(mod & KMOD_CTRL)) held_[slot(k)] = true;
    switch (k) {
      case SDLK_h: hits_ = !hits_; break;
      case SDLK_k: keyed_ = !keyed_; break;
      case SDLK_p: priority_ = !priority_; break;
      case SDLK_F12: screenshotRequested_ = true; break;
      case SDLK_s:
        if (mod & KMOD_CTRL) screenshotRequested_ = true;
        break;
      default: break;
    }
  }
  void keyUp(SDL_Keycode k) { held_[slot(k)] = false; }
  void drag(int dx, int dy) {
    following_ = false;
    scrollX_ -= dx;
    scrollY_ -= dy;
    clampScroll();
  }

  // Advances the character by one frame.
  void update() {
    if (!hero_.moving()) {
      int dc = 0, dr = 0;
      if (held_[kRight])
        dc = 1, hero_.facing = tools::kFaceRight;
      else if (held_[kLeft])
        dc = -1, hero_.facing = tools::kFaceLeft;
      else if (held_[kDown])
        dr = 1, hero_.facing = tools::kFaceDown;
      else if (held_[kUp])
        dr = -1, hero_.facing = tools::kFaceUp;
      if ((dc || dr) && canStep(hero_.col, hero_.row, dc, dr)) {
        hero_.dc = dc, hero_.dr = dr;
        hero_.progress = 0;
        hero_.step++;
        following_ = true;
      }
    }
    if (hero_.moving()) {
      hero_.progress += kStepPixels;
      if (hero_.progress == kTile / 2) hero_.step++;
      if (hero_.progress >= kTile) {
        hero_.col += hero_.dc, hero_.row += hero_.dr;
        hero_.dc = hero_.dr = 0;
        hero_.progress = 0;
      }
    }
    if (following_) follow();
  }

  // Draws the frame into the back buffer and gives the time it took.
  double render() {
    const auto t0 = std::chrono::steady_clock::now();
    HBITMAP back = back_.get();
    pxlDrawColor(back, 255, 0, 0, 0, 0, 0, 0, 0);
    tmlSetMapViewSize(kScreenW / kTile, kScreenH / kTile);
    tmlSetColorKeyFlag(keyed_ ? 1 : 0);
    tmlDrawMap(back, lower_, upper_, scrollX_, scrollY_, 0, 0);
    int x, y;
    heroPixel(&x, &y);
    tools::drawCharacter(back, x - scrollX_, y - scrollY_, sheet_, 0, hero_.facing, hero_.step);
    if (priority_) tmlDrawPriorityMap(back, upper_, scrollX_, scrollY_, 0, 0);
    if (hits_) tmlDrawHitJudge(back, scrollX_, scrollY_, 0, 0, 110, 0, 0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

  void present(SDL_Window* window) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(back_.bytes(), kScreenW, kScreenH, 32,
                                                            kScreenW * 4, SDL_PIXELFORMAT_RGB888);
    if (target && frame) {
      SDL_BlitSurface(frame, nullptr, target, nullptr);
      SDL_UpdateWindowSurface(window);
    }
    SDL_FreeSurface(frame);
  }

  bool save(const std::string& path) {
    std::string error;
    if (!tools::writePng(path, back_.bytes(), kScreenW, kScreenH, kScreenW * 4, &error)) {
      std::fprintf(stderr, "zentil-view: %s\n", error.c_str());
      return false;
    }
    std::printf("shot %s hero %d,%d scroll %d,%d hits %d keyed %d priority %d\n", path.c_str(), hero_.col,
                hero_.row, scrollX_, scrollY_, hits_, keyed_, priority_);
    std::fflush(stdout);
    return true;
  }

  bool takeScreenshotRequest() {
    const bool r = screenshotRequested_;
    screenshotRequested_ = false;
    return r;
  }
  bool heroMoving() const { return hero_.moving(); }
  std::string title(double ms) const {
    char t[160];
    std::snprintf(t, sizeof t, "zentil-view  (%d, %d)  frame %.2f ms%s%s%s", hero_.col, hero_.row, ms,
                  hits_ ? "  [hits]" : "", keyed_ ? "  [colour key]" : "",
                  priority_ ? "" : "  [no priority]");
    return t;
  }

 private:
  enum Slot { kOther, kLeft, kRight, kUp, kDown, kSlots };
  static Slot slot(SDL_Keycode k) {
    switch (k) {
      case SDLK_LEFT:
      case SDLK_a: return kLeft;
      case SDLK_RIGHT:
      case SDLK_d: return kRight;
      case SDLK_UP:
      case SDLK_w: return kUp;
      case SDLK_DOWN:
      case SDLK_s: return kDown;
      default: return kOther;
    }
  }

  bool inMap(int c, int r) const { return c >= 0 && r >= 0 && c < mapW_ && r < mapH_; }

  // A step may not enter a hit-all cell, and may not cross the left edge of
  // a hit-left cell or the top edge of a hit-up cell, from either side.
  bool canStep(int c, int r, int dc, int dr) const {
    const int nc = c + dc, nr = r + dr;
    if (!inMap(nc, nr) || tmlHitTestAll(nc, nr) == 0) return false;
    if (dc < 0 && tmlHitTestLeft(c, r) == 0) return false;
    if (dc > 0 && tmlHitTestLeft(nc, nr) == 0) return false;
    if (dr < 0 && tmlHitTestUp(c, r) == 0) return false;
    if (dr > 0 && tmlHitTestUp(nc, nr) == 0) return false;
    return true;
  }

  void nearestFree(int* col, int* row) const {
    for (int d = 0; d < mapW_ + mapH_; ++d)
      for (int r = *row - d; r <= *row + d; ++r)
        for (int c = *col - d; c <= *col + d; ++c)
          if ((std::abs(r - *row) == d || std::abs(c - *col) == d) && inMap(c, r) && tmlHitTestAll(c, r)) {
            *col = c, *row = r;
            return;
          }
  }

  void heroPixel(int* x, int* y) const {
    *x = hero_.col * kTile + hero_.dc * hero_.progress;
    *y = hero_.row * kTile + hero_.dr * hero_.progress;
  }
  void follow() {
    int x, y;
    heroPixel(&x, &y);
    scrollX_ = x + kTile / 2 - kScreenW / 2;
    scrollY_ = y + kTile / 2 - kScreenH / 2;
    clampScroll();
  }
  void clampScroll() {
    scrollX_ = std::max(0, std::min(scrollX_, mapW_ * kTile - kScreenW));
    scrollY_ = std::max(0, std::min(scrollY_, mapH_ * kTile - kScreenH));
  }

  int mapW_, mapH_;
  HBITMAP lower_, upper_, sheet_;
  Surface back_;
  Hero hero_;
  int scrollX_ = 0, scrollY_ = 0;
  bool following_ = true;
  bool hits_ = false, keyed_ = false, priority_ = true;
  bool held_[kSlots] = {};
  bool screenshotRequested_ = false;
};

// Runs the commands of a script, one frame at a time.
class Script {
 public:
  explicit Script(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    while (in >> word) words_.push_back(word);
  }
  bool active() const { return !words_.empty() || waitFrames_ > 0; }

  // Called at the start of every frame; returns false when the script says
  // quit or fails.
  bool run(Viewer& v, bool* failed) {
    if (waitFrames_ > 0) {
      --waitFrames_;
      return true;
    }
    // A tapped or held key is released once its frames have passed.
    if (releaseKey_) {
      push(SDL_KEYUP, releaseKey_);
      releaseKey_ = 0;
    }
    while (!words_.empty()) {
      std::string w = words_.front();
      const std::string cmd = w.substr(0, w.find(':'));
      const std::string arg = w.find(':') == std::string::npos ? "" : w.substr(w.find(':') + 1);
      if (cmd == "shot" && v.heroMoving()) return true;  // once it stands still
      words_.pop_front();
      if (cmd == "quit") return false;
      if (cmd == "shot") {
        if (!v.save(arg)) return *failed = true, false;
      } else if (cmd == "place") {
        int c, r;
        if (std::sscanf(arg.c_str(), "%d,%d", &c, &r) != 2) return bad(w, failed);
        v.place(c, r);
      } else if (cmd == "wait") {
        waitFrames_ = std::atoi(arg.c_str()) - 1;
        return true;
      } else if (cmd == "tap" || cmd == "hold") {
        const std::string name = arg.substr(0, arg.find(':'));
        const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        if (key == SDLK_UNKNOWN) return bad(w, failed);
        push(SDL_KEYDOWN, key);
        releaseKey_ = key;
        waitFrames_ = cmd == "hold" ? std::atoi(arg.substr(arg.find(':') + 1).c_str()) - 1 : 0;
        return true;
      } else if (cmd == "drag") {
        int dx, dy;
        if (std::sscanf(arg.c_str(), "%d:%d", &dx, &dy) != 2) return bad(w, failed);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.xrel = dx, e.motion.yrel = dy;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&e);
        return true;
      } else {
        return bad(w, failed);
      }
    }
    return true;
  }

 private:
  static bool bad(const std::string& w, bool* failed) {
    std::fprintf(stderr, "zentil-view: bad script command %s\n", w.c_str());
    *failed = true;
    return false;
  }
  static void push(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }

  std::deque<std::string> words_;
  int waitFrames_ = 0;
  SDL_Keycode releaseKey_ = 0;
};

bool parseOptions(int argc, char** argv, Options* o) {
  int files = 0;
  if (const char* s = std::getenv("ZENTIL_VIEW_SCRIPT")) o->script = s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::printf(
          "usage: %s [MAP LOWER.bmp UPPER.bmp [CHARACTERS.bmp]] [--start C,R] [--script COMMANDS] "
          "[--frames N]\n",
          argv[0]);
      std::exit(0);
    } else if (a == "--start" && i + 1 < argc) {
      o->startGiven = std::sscanf(argv[++i], "%d,%d", &o->startCol, &o->startRow) == 2;
      if (!o->startGiven) return false;
    } else if (a == "--script" && i + 1 < argc) {
      o->script = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      o->frames = std::atol(argv[++i]);
    } else if (!a.empty() && a[0] != '-' && files < 4) {
      std::string* slots[] = {&o->assets.map, &o->assets.lower, &o->assets.upper, &o->assets.characters};
      *slots[files++] = a;
    } else {
      std::fprintf(stderr, "%s: unexpected argument %s\n", argv[0], a.c_str());
      return false;
    }
  }
  if (files == 1 || files == 2) {
    std::fprintf(stderr, "%s: give a map with both of its tile sheets\n", argv[0]);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, &o)) return 2;

  Surface lower(pxlLoad(o.assets.lower.c_str(), 0, 0, 0, 0));
  Surface upper(pxlLoad(o.assets.upper.c_str(), 0, 0, 0, 0));
  Surface sheet(pxlLoad(o.assets.characters.c_str(), 0, 0, 0, 0));
  if (!lower || !upper || !sheet) {
    std::fprintf(stderr, "zentil-view: cannot load the tile sheets or the character sheet\n");
    return 1;
  }
  if (!tmlLoadMapData(o.assets.map.c_str())) {
    std::fprintf(stderr, "zentil-view: cannot load the map %s\n", o.assets.map.c_str());
    return 1;
  }
  const long long size = tmlGetMapSize();
  const int mapW = int(size & 0xFFFFFFFF), mapH = int(size >> 32);
  tmlSetColorKey(255, 0, 255);
  tmlSetColorKeyFlag(0);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zentil-view: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("zentil-view", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW, kScreenH, 0);
  if (!window) {
    std::fprintf(stderr, "zentil-view: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  int result = 0;
  {
    Viewer viewer(o, mapW, mapH, lower.get(), upper.get(), sheet.get());
    Script script(o.script);
    const bool scripted = script.active();
    bool running = viewer.ok();
    bool failed = false, dragging = false;
    int shots = 0;
    double drawMs = 0, totalMs = 0;
    long frame = 0;
    for (; running && frame != o.frames; ++frame) {
      const auto start = SDL_GetTicks();
      if (scripted && !script.run(viewer, &failed)) break;
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (e.type) {
          case SDL_QUIT: running = false; break;
          case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE)
              running = false;
            else if (!e.key.repeat)
              viewer.keyDown(e.key.keysym.sym, e.key.keysym.mod);
            break;
          case SDL_KEYUP: viewer.keyUp(e.key.keysym.sym); break;
          case SDL_MOUSEBUTTONDOWN: dragging = e.button.button == SDL_BUTTON_LEFT || dragging; break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) dragging = false;
            break;
          case SDL_MOUSEMOTION:
            if (dragging || (e.motion.state & SDL_BUTTON_LMASK)) viewer.drag(e.motion.xrel, e.motion.yrel);
            break;
          default: break;
        }
      }
      viewer.update();
      const double ms = viewer.render();
      totalMs += ms;
      drawMs = drawMs * 0.9 + ms * 0.1;
      viewer.present(window);
      if (viewer.takeScreenshotRequest()) {
        char name[64];
        std::snprintf(name, sizeof name, "zentil-view-%03d.png", ++shots);
        viewer.save(name);
      }
      if (frame % 15 == 0) SDL_SetWindowTitle(window, viewer.title(drawMs).c_str());
      // About 60 frames a second when a person is watching; scripts run flat out.
      const Uint32 spent = SDL_GetTicks() - start;
      if (!scripted && spent < 16) SDL_Delay(16 - spent);
    }
    if (frame > 0) std::printf("%ld frames, %.3f ms a frame to draw\n", frame, totalMs / double(frame));
    if (failed) result = 1;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  tmlDeleteMapData();
  return result;
}

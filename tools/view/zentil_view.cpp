// zentil-view: a window onto a map, drawn every frame by the library.
//
//   zentil-view [MAP LOWER UPPER [CHARACTERS]] [--start C,R]
//               [--script "COMMANDS"] [--frames N]
//
// The sheets may be PNG files as well as BMP ones.
//
// Keys: arrows or W A S D walk the character (the view follows it); a mouse
// drag scrolls the view; H shows the hit-all overlay; K switches the upper
// tiles between alpha blending and the magenta colour key; P switches the
// priority pass; R sets the character spinning or stops it; Ctrl+S or F12
// saves a PNG screenshot; Esc quits.
//
// A script (also read from ZENTIL_VIEW_SCRIPT) drives the viewer with
// synthetic events, for tests and recordings; script_commands.h holds its
// commands. Without a window the program ends after the script's last
// command, or after --frames; with neither it would never end, so it is
// refused. --help lists the options and the commands; the exit status is 0
// when done, 1 for a file that cannot be loaded or written, 2 for bad usage.
#include <SDL.h>
#include <zentil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_paths.h"
#include "command_line.h"
#include "dialogue.h"
#include "load_failure.h"
#include "png_writer.h"
#include "scene.h"
#include "script_commands.h"
#include "sprites.h"
#include "surface.h"

namespace {

using tools::kScreenH;
using tools::kScreenW;
using tools::kTile;
constexpr int kStepPixels = 4;   // a step from cell to cell takes 8 frames
constexpr int kSpinStep = 1024;  // a spinning character turns once in 64 frames

using tools::ScriptCommand;
using tools::Surface;

struct Options {
  tools::AssetPaths assets = tools::sampleAssets();
  bool startGiven = false;
  int startCol = 0, startRow = 0;
  std::vector<ScriptCommand> script;
  long long frames = -1;  // no limit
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
      case SDLK_t:
        // The dialogue window: shown, paged, then closed.
        page_ = page_ + 1 < dialogue_.pages() ? page_ + 1 : -1;
        break;
      case SDLK_r: spinning_ = !spinning_, spin_ = 0; break;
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
    if (spinning_) spin_ = (spin_ + kSpinStep) & 0xFFFF;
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
    if (spinning_)
      tools::drawCharacterTurned(back, x - scrollX_, y - scrollY_, sheet_, 0, hero_.facing, hero_.step,
                                 spin_);
    else
      tools::drawCharacter(back, x - scrollX_, y - scrollY_, sheet_, 0, hero_.facing, hero_.step);
    if (priority_) tmlDrawPriorityMap(back, upper_, scrollX_, scrollY_, 0, 0);
    if (hits_) tmlDrawHitJudge(back, scrollX_, scrollY_, 0, 0, 110, 0, 0);
    if (page_ >= 0) dialogue_.draw(back, page_);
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

  // Saves the frame as drawn from the viewer's state now, so that it shows
  // whatever the commands before it did, even those of this frame (a
  // place, a wait of 0 frames) that no frame has drawn yet.
  bool shoot(const std::string& path) {
    render();
    return save(path);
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
    std::snprintf(t, sizeof t, "zentil-view  (%d, %d)  frame %.2f ms%s%s%s%s", hero_.col, hero_.row, ms,
                  hits_ ? "  [hits]" : "", keyed_ ? "  [colour key]" : "", priority_ ? "" : "  [no priority]",
                  spinning_ ? "  [spinning]" : "");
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
  bool spinning_ = false;
  int spin_ = 0;  // the spinning character's angle, 1/65536 of a turn
  bool held_[kSlots] = {};
  bool screenshotRequested_ = false;
  tools::Dialogue dialogue_;
  int page_ = -1;  // the dialogue page shown, -1 for none
};

// Runs the commands of a script, one frame at a time.
class Script {
 public:
  enum class Step { kGoOn, kQuit, kFailed };

  explicit Script(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  bool given() const { return !commands_.empty(); }
  // True while commands, frames of a wait or hold, or a key release are
  // still to come.
  bool active() const { return next_ < commands_.size() || waitFrames_ > 0 || releaseKey_; }
  // The first command not yet run, or null.
  const ScriptCommand* nextCommand() const { return next_ < commands_.size() ? &commands_[next_] : nullptr; }

  // Called at the start of every frame.
  Step run(Viewer& v) {
    if (waitFrames_ > 0) {
      --waitFrames_;
      return Step::kGoOn;
    }
    // A tapped or held key is released once its frames have passed.
    if (releaseKey_) {
      push(SDL_KEYUP, releaseKey_);
      releaseKey_ = 0;
    }
    while (next_ < commands_.size()) {
      const ScriptCommand& c = commands_[next_];
      if (c.kind == ScriptCommand::Kind::kShot && v.heroMoving()) return Step::kGoOn;  // once it stands still
      ++next_;
      switch (c.kind) {
        case ScriptCommand::Kind::kQuit: return Step::kQuit;
        case ScriptCommand::Kind::kShot:
          if (!v.shoot(c.path)) return Step::kFailed;
          break;
        case ScriptCommand::Kind::kPlace: v.place(c.x, c.y); break;
        case ScriptCommand::Kind::kWait:
          // This frame is the first of the wait; a wait of 0 frames goes on
          // with the next command at once.
          if (c.frames == 0) break;
          waitFrames_ = c.frames - 1;
          return Step::kGoOn;
        case ScriptCommand::Kind::kTap:
        case ScriptCommand::Kind::kHold: {
          // The key names were checked when the script was parsed; the key
          // they stand for is known once the video is initialised.
          const SDL_Keycode key = SDL_GetKeyFromName(c.keyName.c_str());
          push(SDL_KEYDOWN, key);
          releaseKey_ = key;
          waitFrames_ = c.kind == ScriptCommand::Kind::kHold ? c.frames - 1 : 0;
          return Step::kGoOn;
        }
        case ScriptCommand::Kind::kDrag: {
          SDL_Event e{};
          e.type = SDL_MOUSEBUTTONDOWN;
          e.button.button = SDL_BUTTON_LEFT;
          SDL_PushEvent(&e);
          e = SDL_Event{};
          e.type = SDL_MOUSEMOTION;
          e.motion.state = SDL_BUTTON_LMASK;
          e.motion.xrel = c.x, e.motion.yrel = c.y;
          SDL_PushEvent(&e);
          e = SDL_Event{};
          e.type = SDL_MOUSEBUTTONUP;
          e.button.button = SDL_BUTTON_LEFT;
          SDL_PushEvent(&e);
          return Step::kGoOn;
        }
      }
    }
    return Step::kGoOn;
  }

 private:
  static void push(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  int waitFrames_ = 0;
  SDL_Keycode releaseKey_ = 0;
};

constexpr char kProgram[] = "zentil-view";

// Returns -1 to go on, or the status to exit with.
int parseOptions(int argc, char** argv, Options* o) {
  CLI::App app(
      "A window onto a map, drawn every frame by the library: walk a character around it, scroll it, "
      "and switch its layers.",
      kProgram);
  std::string start, script, frames;
  app.add_option("MAP", o->assets.map, "map file (default: the sample world), given with its two tile sheets")
      ->type_name("");
  app.add_option("LOWER", o->assets.lower, "lower tile sheet (PNG or BMP), 16 tiles of 32 x 32 a row")
      ->type_name("");
  app.add_option("UPPER", o->assets.upper,
                 "upper tile sheet (PNG or BMP) with alpha, magenta (255, 0, 255) where empty")
      ->type_name("");
  app.add_option("CHARACTERS", o->assets.characters,
                 "character sheet (PNG or BMP) with alpha: 3 frames x 4 facings per character (default: the "
                 "sample characters)")
      ->type_name("");
  app.add_option("--start", start,
                 "cell the character starts on, or the free cell nearest to it (default: the middle of the "
                 "map)")
      ->type_name("C,R")
      ->check(tools::numberPair(',', "C,R", 0, tools::kMaxMapCells - 1));
  app.add_option("--script", script, "script commands, separated by spaces (see below)")
      ->type_name("COMMANDS")
      ->envname("ZENTIL_VIEW_SCRIPT");
  app.add_option("--frames", frames,
                 "end after N frames (0 to " + std::to_string(tools::kMaxFrames) + "; default: no limit)")
      ->type_name("N")
      ->check(tools::wholeNumber(0, tools::kMaxFrames));
  app.footer(
      "Keys: arrows or W A S D walk the character and the view follows it; a mouse drag scrolls; H shows\n"
      "the hit overlay; K switches between colour key and alpha blend; P switches the priority pass;\n"
      "T opens the dialogue window and turns its pages; R sets the character spinning or stops it;\n"
      "Ctrl+S or F12 saves zentil-view-NNN.png; Esc quits.\n\n" +
      tools::scriptHelp() +
      "\nExit status: 0 done; 1 a file that cannot be loaded, or a shot that cannot be written; 2 bad "
      "usage.\n");
  if (const int status = tools::parseCommandLine(app, argc, argv); status >= 0) return status;
  if (app.count("MAP") && !app.count("UPPER"))
    return tools::usageError(kProgram, "give a map with both of its tile sheets: MAP LOWER UPPER");
  if (!start.empty()) {
    long long c = 0, r = 0;
    tools::parseNumberPair(start, ',', "C,R", 0, tools::kMaxMapCells - 1, &c, &r);
    o->startGiven = true;
    o->startCol = static_cast<int>(c), o->startRow = static_cast<int>(r);
  }
  if (!frames.empty()) tools::parseWholeNumber(frames, 0, tools::kMaxFrames, &o->frames);
  if (const std::string why = tools::parseScript(script, &o->script); !why.empty())
    return tools::usageError(kProgram, "script: " + why);
  return -1;
}

// Cells that the options name must lie on the map; a start cell in a wall
// is moved to the nearest free one, but one off the map is a mistake.
int checkCellsOnMap(const Options& o, int mapW, int mapH) {
  const std::string size = std::to_string(mapW) + " x " + std::to_string(mapH) + " cells";
  if (o.startGiven && (o.startCol >= mapW || o.startRow >= mapH))
    return tools::usageError(kProgram, "--start: '" + std::to_string(o.startCol) + "," +
                                           std::to_string(o.startRow) + "' is off the map, which is " + size);
  for (const ScriptCommand& c : o.script)
    if (c.kind == ScriptCommand::Kind::kPlace && (c.x >= mapW || c.y >= mapH))
      return tools::usageError(kProgram, "script: '" + c.word + "' (command " + std::to_string(c.number) +
                                             ") is off the map, which is " + size);
  return -1;
}

// Without a window nobody can end the program, so a script ends it.
bool headless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int status = parseOptions(argc, argv, &o); status >= 0) return status;

  tools::Scene scene;
  if (!tools::loadScene("zentil-view", "the viewer shows", o.assets, &scene)) return tools::kExitBadInput;
  const auto& [lower, upper, sheet, mapW, mapH, animated] = scene;
  if (const int status = checkCellsOnMap(o, mapW, mapH); status >= 0) {
    tmlDeleteMapData();
    return status;
  }
  tmlSetColorKey(255, 0, 255);
  tmlSetColorKeyFlag(0);
  // A script's frames are drawn at map time 0, where every animation shows
  // its first frame, so that its shots do not depend on the clock.

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zentil-view: %s\n", SDL_GetError());
    tmlDeleteMapData();
    return tools::kExitBadInput;
  }
  SDL_Window* window =
      SDL_CreateWindow("zentil-view", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW, kScreenH, 0);
  if (!window) {
    std::fprintf(stderr, "zentil-view: %s\n", SDL_GetError());
    SDL_Quit();
    tmlDeleteMapData();
    return tools::kExitBadInput;
  }

  if (headless() && o.script.empty() && o.frames < 0) {
    SDL_DestroyWindow(window);
    SDL_Quit();
    tmlDeleteMapData();
    return tools::usageError(kProgram,
                             "without a window nothing would end the viewer: give --frames N or a --script");
  }

  int result = tools::kExitDone;
  {
    Viewer viewer(o, mapW, mapH, lower.get(), upper.get(), sheet.get());
    Script script(std::move(o.script));
    const bool endWithScript = script.given() && headless();
    bool running = viewer.ok();
    bool dragging = false;
    int shots = 0;
    double drawMs = 0, totalMs = 0;
    long long frame = 0;
    for (; running && frame != o.frames; ++frame) {
      const auto start = SDL_GetTicks();
      if (animated && !script.given()) tmlSetMapTime(int(start));
      if (script.active()) {
        const Script::Step step = script.run(viewer);
        if (step == Script::Step::kFailed) result = tools::kExitBadInput;
        if (step != Script::Step::kGoOn) break;
      } else if (endWithScript) {
        break;
      }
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
      if (!script.active() && spent < 16) SDL_Delay(16 - spent);
    }
    if (frame > 0)
      std::printf("%lld frames, %.3f ms a frame to draw\n", frame, totalMs / double(frame));
    else
      std::printf("0 frames, nothing drawn\n");
    // A script cut short by --frames leaves commands, shots among them,
    // that never ran; say which, rather than let a missing shot go unseen.
    if (const ScriptCommand* c = script.nextCommand(); c && frame == o.frames && result == tools::kExitDone)
      std::fprintf(stderr, "zentil-view: --frames %lld ended the script before '%s' (command %d)\n", o.frames,
                   c->word.c_str(), c->number);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  tmlDeleteMapData();
  return result;
}

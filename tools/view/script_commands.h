// The commands of a viewer script, which drives the viewer with synthetic
// key and mouse events for tests and recordings. A script is parsed and
// checked whole before the viewer starts, so that a bad one ends the program
// with a usage error before any window opens.
#pragma once

#include <string>
#include <vector>

#include "scene.h"

namespace tools {

// The most frames a count may ask for: about 46 hours at 60 frames a second.
constexpr int kMaxFrames = 10'000'000;
// The largest map the viewer shows, in cells across or down; cell and pixel
// coordinates, and scrolls by drags within the same bounds, stay far inside
// an int.
constexpr int kMaxDragPixels = kMaxMapCells * kTile;

struct ScriptCommand {
  enum class Kind { kHold, kTap, kWait, kDrag, kPlace, kShot, kQuit };
  Kind kind = Kind::kQuit;
  std::string word;     // the command as written, for messages
  int number = 0;       // its place in the script, from 1
  std::string keyName;  // hold, tap: an SDL key name
  int frames = 0;       // hold (1 or more), wait (0 or more)
  int x = 0, y = 0;     // drag: DX, DY in pixels; place: column and row
  std::string path;     // shot
};

// Splits text at white space and parses every command. Returns "" with the
// commands in *commands, or says what is wrong with the first bad one.
std::string parseScript(const std::string& text, std::vector<ScriptCommand>* commands);

// The commands and what they do, for --help.
std::string scriptHelp();

}  // namespace tools

/*
 * Turns the text of a viewer script into a list of checked commands, and supplies the help text
 * that describes them. parseScript splits the text into words and hands each to parseCommand,
 * which picks the kind by the part before the first colon and checks the rest with the small
 * helpers. Errors travel as strings, "" meaning success; the first one stops the parsing. Nothing
 * is run here and no video is needed.
 */
#include "script_commands.h"

#include <SDL.h>

#include <sstream>

#include "command_line.h"

namespace tools {
namespace {

using Kind = ScriptCommand::Kind;

// SDL takes a single character as its own key and looks longer names up in
// its table of key names, which needs no initialised video.
bool isKeyName(const std::string& name) {
  // The cast matters where char is signed: a byte of 0x80 or more would be negative and pass the
  // test.
  if (name.size() == 1) return static_cast<unsigned char>(name[0]) < 0x80;
  return !name.empty() && SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

std::string checkKey(const std::string& name) {
  return isKeyName(name) ? "" : "'" + name + "' is not an SDL key name (Right, Left, Up, Down, H, ...)";
}

// lo is 1 for hold and 0 for wait. An accepted count is at most kMaxFrames, which fits an int.
std::string parseFrames(const std::string& text, int lo, int* frames) {
  long long n = 0;
  std::string why = parseWholeNumber(text, lo, kMaxFrames, &n);
  *frames = static_cast<int>(n);
  return why;
}

// Parses one command; returns "" or what is wrong with it.
std::string parseCommand(const std::string& word, ScriptCommand* c) {
  // Only the first colon separates name from argument, so shot:a:b.png keeps the path "a:b.png".
  const size_t colon = word.find(':');
  const std::string name = word.substr(0, colon);
  const bool hasArg = colon != std::string::npos;
  const std::string arg = hasArg ? word.substr(colon + 1) : "";
  if (name == "hold") {
    c->kind = Kind::kHold;
    // Splitting at the last colon lets the colon itself be a key: hold:::5 has the argument "::5",
    // giving key ":" and 5 frames. A colon at position 0 means that the key is missing.
    const size_t last = arg.rfind(':');
    if (!hasArg || last == std::string::npos || last == 0) return "give hold:KEY:N";
    c->keyName = arg.substr(0, last);
    if (std::string why = checkKey(c->keyName); !why.empty()) return why;
    return parseFrames(arg.substr(last + 1), 1, &c->frames);
  }
  if (name == "tap") {
    c->kind = Kind::kTap;
    if (!hasArg || arg.empty()) return "give tap:KEY";
    c->keyName = arg;
    return checkKey(arg);
  }
  if (name == "wait") {
    c->kind = Kind::kWait;
    if (!hasArg) return "give wait:N";
    return parseFrames(arg, 0, &c->frames);
  }
  if (name == "drag" || name == "place") {
    const bool drag = name == "drag";
    c->kind = drag ? Kind::kDrag : Kind::kPlace;
    if (!hasArg) return drag ? "give drag:DX:DY" : "give place:C,R";
    long long x = 0, y = 0;
    // Drags may be negative, so drag:-64:32 gives x = -64, y = 32. A cell is checked here only
    // against the largest map allowed, as the actual map is not known to the parser.
    const std::string why = drag ? parseNumberPair(arg, ':', "DX:DY", -kMaxDragPixels, kMaxDragPixels, &x, &y)
                                 : parseNumberPair(arg, ',', "C,R", 0, kMaxMapCells - 1, &x, &y);
    c->x = static_cast<int>(x), c->y = static_cast<int>(y);
    return why;
  }
  if (name == "shot") {
    c->kind = Kind::kShot;
    c->path = arg;
    return arg.empty() ? "give shot:PATH with the name of the PNG file" : "";
  }
  if (name == "quit") {
    c->kind = Kind::kQuit;
    // Tests for the colon, not the text, so "quit:" is refused too.
    return hasArg ? "quit takes nothing after it" : "";
  }
  return "unknown command (the commands are hold, tap, wait, drag, place, shot and quit)";
}

}  // namespace

std::string parseScript(const std::string& text, std::vector<ScriptCommand>* commands) {
  // Collected apart from *commands, which is therefore left untouched when a command is bad. An
  // empty text is no error and yields an empty list.
  std::vector<ScriptCommand> parsed;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    ScriptCommand c;
    c.word = word;
    // Counted before the command is added, so the first is number 1.
    c.number = static_cast<int>(parsed.size()) + 1;
    if (const std::string why = parseCommand(word, &c); !why.empty())
      return "'" + word + "' (command " + std::to_string(c.number) + "): " + why;
    parsed.push_back(std::move(c));
  }
  *commands = std::move(parsed);
  return "";
}

// The frame limits come from kMaxFrames, the constant parseFrames enforces, so help and check
// cannot disagree.
std::string scriptHelp() {
  return "Script commands, separated by spaces:\n"
         "  hold:KEY:N    press KEY (an SDL key name: Right, H, ...) for N frames (1 to " +
         std::to_string(kMaxFrames) +
         "), then release it\n"
         "  tap:KEY       press KEY for one frame\n"
         "  wait:N        let N frames pass (0 to " +
         std::to_string(kMaxFrames) +
         ")\n"
         "  drag:DX:DY    drag the view with the mouse by DX, DY pixels\n"
         "  place:C,R     put the character on cell C, R of the map\n"
         "  shot:PATH     once the character stands still, save the screen, as drawn after every command\n"
         "                before it, to the PNG file PATH and print the viewer's state\n"
         "  quit          end the program\n"
         "Without a window (SDL_VIDEODRIVER=dummy or offscreen) the program ends after the last command\n"
         "of the script, as if it ended with quit; in a window it stays open. --frames ends it earlier.\n"
         "Without a window and with neither a script nor --frames, nothing would end it: it refuses to\n"
         "start.\n";
}

}  // namespace tools

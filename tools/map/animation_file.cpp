/*
 * Turns the animations of a map into the text of an animation file and back. One line holds one
 * animation, so writing and reading keep the order of the vector. Reading passes the file to the
 * library first and splits the lines into words only once the library has taken it, so the word
 * loop checks nothing itself.
 */
#include "animation_file.h"

#include <zentil.h>

#include <sstream>

#include "input_file.h"
#include "tool_error.h"

namespace maptool {

std::string animationFileText(const std::vector<AnimationLine>& animations) {
  std::string text = "# tile animations: layer, tile, then frame:milliseconds\n";
  for (const AnimationLine& a : animations) {
    text += a.layer ? "upper " : "lower ";
    text += std::to_string(a.tile);
    for (const AnimationLine::Frame& f : a.frames) {
      text += ' ';
      text += std::to_string(f.tile);
      text += ':';
      text += std::to_string(f.milliseconds);
    }
    text += "\n";
  }
  return text;
}

std::vector<AnimationLine> readAnimationFile(const std::string& path) {
  // The library's own parser is the judge of the format; the tool then
  // reads the lines that it took, which are plain.
  if (!tmlLoadTileAnimations(path.c_str())) throw InputError(zentilGetError());
  std::istringstream lines(readRegularFile(path));
  std::vector<AnimationLine> out;
  for (std::string line; std::getline(lines, line);) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    // With the colon made a blank, "5:200" reads as the two numbers 5 and 200, which the frame
    // loop takes in pairs.
    for (char& c : line)
      if (c == '\t' || c == '\r' || c == ':') c = ' ';
    std::istringstream words(line);
    std::string layer;
    if (!(words >> layer)) continue;
    AnimationLine a;
    a.layer = layer == "upper" || layer == "1" ? 1 : 0;
    int tile = 0, frame = 0;
    long long ms = 0;
    words >> tile;
    a.tile = uint8_t(tile);
    while (words >> frame >> ms) a.frames.push_back({uint8_t(frame), int32_t(ms)});
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace maptool

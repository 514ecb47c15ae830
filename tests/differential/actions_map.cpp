// The map: loading, its queries and settings, the two drawing passes and
// the hit overlay.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "actions.h"
#include "arguments.h"
#include "facts.h"
#include "state_text.h"

namespace zdiff {

namespace {

// The upper layer's tile animations and the map time as the steps set
// them, so that a pass's flows name the tiles it draws: an animated upper
// tile draws the frame of the time (time modulo the animation's total,
// rounded down, in 64 bits).
struct UpperAnimation {
  // The two arrays run side by side: frames[k] is shown for durations[k]. Both are empty for a
  // tile that is not animated. setTileAnimation fills them with the same count, which shownUpper
  // relies on when it indexes durations by the size of frames.
  std::vector<uint8_t> frames;
  std::vector<int> durations;
};
// Indexed by the upper tile's number, so a uint8_t always fits. This table and mapTime copy what
// setTileAnimation and setMapTime gave the library; another step that makes those calls must
// update them too, or passFlows would look at the wrong tiles.
UpperAnimation upperAnimations[256];
int mapTime = 0;

// Walks the frames, taking each duration off the time until the rest falls inside one. With frames
// {2, 3} and durations {100, 250} the total is 350: time 99 gives 2, time 100 leaves 0 for the
// second frame and gives 3, and time 350 starts again at 2.
uint8_t shownUpper(uint8_t tile) {
  const UpperAnimation& a = upperAnimations[tile];
  if (a.frames.empty()) return tile;
  int64_t total = 0;
  for (int d : a.durations) total += d;
  int64_t t = int64_t(mapTime) % total;
  // The remainder of a negative time is negative in C++, so one total is added to count back from
  // the end: time -1 with a total of 350 becomes 349, which lies in the last frame.
  if (t < 0) t += total;
  for (size_t k = 0; k < a.frames.size(); ++k) {
    if (t < a.durations[k]) return a.frames[k];
    t -= a.durations[k];
  }
  return a.frames.back();
}

// The library's map as it stands at one moment. The cells pointer is the library's own memory, so
// a LoadedMap is taken afresh for each pass and not kept across a load or a delete.
struct LoadedMap {
  const uint8_t* cells = nullptr;  // null: no map
  int64_t width = 0, height = 0, viewWidth = 0, viewHeight = 0;
};

LoadedMap loadedMap() {
  LoadedMap m;
  m.cells = static_cast<const uint8_t*>(tmlGetMapData());
  const auto size = static_cast<unsigned long long>(tmlGetMapSize());
  const auto view = static_cast<unsigned long long>(tmlGetMapViewSize());
  // Each size comes packed in 64 bits, the first in the low half and the second in the high half:
  // 0x0000000A00000014 is 20 wide and 10 high. The value is made unsigned before the shift, and
  // the cast to int32_t then gives a half with its top bit set its negative value back.
  m.width = int32_t(uint32_t(size));
  m.height = int32_t(uint32_t(size >> 32));
  m.viewWidth = int32_t(uint32_t(view));
  m.viewHeight = int32_t(uint32_t(view >> 32));
  return m;
}

// The visible cells for a scroll, as the drawing calls work them out: from
// scroll / 32 (a negative scroll acts as 0), view-size cells, one more when
// the scroll is not a multiple of 32, up to the map's edge.
struct Window {
  // Half-open ranges of map cells. An end at or below its start means that nothing is visible, and
  // passFlows tests for that.
  int64_t firstCol, endCol, firstRow, endRow;
};

// With a view 10 wide on a map 20 wide, scroll 64 gives columns 2 to 11, while scroll 40 starts
// inside column 1 and gives 1 to 11, one cell more. The sums are in 64 bits because scroll and
// view size can both be near INT_MAX. A scroll past the map leaves firstCol above endCol, as the
// edge cuts the end alone.
Window visibleWindow(const LoadedMap& m, int scrollX, int scrollY) {
  const int64_t left = std::max(scrollX, 0), top = std::max(scrollY, 0);
  Window w;
  w.firstCol = left / 32;
  w.firstRow = top / 32;
  w.endCol = std::min(w.firstCol + m.viewWidth + (left % 32 != 0 ? 1 : 0), m.width);
  w.endRow = std::min(w.firstRow + m.viewHeight + (top % 32 != 0 ? 1 : 0), m.height);
  return w;
}

struct Scroll {
  int scrollX, scrollY, destX, destY;
};

// Chooses where the map is scrolled to and where it lands on dest. The four values are drawn in
// separate statements, so the random numbers are used in a fixed order and the same sequence gives
// the same step.
Scroll scrollArgs(Context& ctx, const Operand& dest) {
  Rng& rng = ctx.rng;
  auto scroll = [&]() {
    const int roll = rng.below(100);
    if (roll < 20) return 0;
    // Most scrolls fall in the span of a map 40 cells wide, with 40 pixels more at either end, so
    // that partly visible cells and both map edges come up often.
    if (roll < 85) return rng.range(-40, 40 * 32 + 40);
    if (roll < 93) return rng.range(-2000, 2000);
    return extremeInt(rng);
  };
  Scroll s;
  s.scrollX = scroll();
  s.scrollY = scroll();
  s.destX = rng.chance(40) ? 0 : coordinate(rng, sizeOr16(dest.width()), true);
  s.destY = rng.chance(40) ? 0 : coordinate(rng, sizeOr16(dest.height()), true);
  return s;
}

void scrollArgsToLine(Context& ctx, const Scroll& s) {
  ctx.line.arg("scrollX", s.scrollX);
  ctx.line.arg("scrollY", s.scrollY);
  ctx.line.arg("destX", s.destX);
  ctx.line.arg("destY", s.destY);
}

// Which of the cells' upper tiles a pass draws: Map takes those without the priority bit, Priority
// those with it. The lower layer belongs to Map alone.
enum class Pass { Map, Priority };

// The pixel flows of a drawing pass: the lower sheet copied, the upper one
// blended by its alpha or colour-keyed (with the keyed transfer's facts over
// every upper tile the pass draws).
void passFlows(Context& ctx, Pass pass, const Operand& dest, const Operand* lower, const Operand& upper,
               const Scroll& s) {
  // The map, the scroll window, the key and the flag are read here, before the drawing call, and
  // must be those the call will use. Without a map, a destination or a visible cell there is
  // nothing to report.
  const LoadedMap m = loadedMap();
  if (!m.cells || !dest.handle) return;
  const Window w = visibleWindow(m, s.scrollX, s.scrollY);
  if (w.firstRow >= w.endRow || w.firstCol >= w.endCol) return;
  if (pass == Pass::Map && lower && lower->handle) {
    addFlow(ctx, "copy", drawnToken(ctx, *lower, &dest), drawnToken(ctx, dest));
  }
  const bool keyed = tmlGetColorKeyFlag() != 0;
  bool anyUpper = false, pastEdge = false;
  for (int64_t r = w.firstRow; r < w.endRow; ++r)
    for (int64_t c = w.firstCol; c < w.endCol; ++c) {
      // Cells are four bytes each, row after row. Bit 0x10 of byte 1 marks priority and byte 2 is
      // the upper tile, where 0 means none. That test is on the cell's own number, before
      // animation, so an animated tile whose current frame is 0 still counts as drawn.
      const uint8_t* cell = m.cells + 4 * (r * m.width + c);
      const bool priority = (cell[1] & 0x10) != 0;
      if (cell[2] == 0 || priority != (pass == Pass::Priority)) continue;
      anyUpper = true;
      const uint8_t tile = shownUpper(cell[2]);
      // The sheet is 16 tiles across, each 32 x 32. Tile 0x23 is column 3, row 2, so it starts at
      // (96, 64) and needs a sheet at least 128 x 96; on a smaller one it sets pastEdge. The loop
      // goes on after the first such tile because anyUpper and pastEdge cover the whole pass.
      const int64_t sx = (tile & 15) * 32, sy = (tile >> 4) * 32;
      pastEdge = pastEdge || sx + 32 > upper.width() || sy + 32 > upper.height();
    }
  if (!anyUpper || !upper.handle) return;
  if (!keyed) {
    // A blended tile is read and written straight in memory, so both ends are named by
    // memoryToken; the keyed way below goes through DCs and uses the drawn names.
    addFlow(ctx, "weigh", memoryToken(upper), memoryToken(dest));
    return;
  }
  // Each keyed tile goes through two memory DCs, dest then the sheet.
  const Operand drawn = drawnOperand(ctx, upper, &dest);
  const COLORREF key = tmlGetColorKey();
  // A COLORREF holds red in its lowest byte, while keyFacts is given red in the highest of three:
  // RGB(255, 0, 128) is 0x008000FF and becomes 0xFF0080.
  const uint32_t keyRgb = uint32_t(GetRValue(key)) << 16 | uint32_t(GetGValue(key)) << 8 | GetBValue(key);
  // A sheet whose drawn token is "stock" is reported as past the edge whatever the tiles'
  // positions, since the size tested in the loop was that of upper and not of what is drawn.
  keyFacts(ctx, drawn, keyRgb, pastEdge || drawn.token == "stock");
  addFlow(ctx, "key", drawn.token, drawnToken(ctx, dest));
}

// A sheet for a drawing pass: the tiles go through GDI (Use::Selected) for
// the lower layer and for a keyed upper layer, and through pxlDraw32 for a
// blended one.
std::optional<Operand> pickSheet(Context& ctx, bool throughGdi, const Operand& dest) {
  return pickBitmap(ctx, throughGdi ? Use::Selected : Use::Described, &dest);
}

}  // namespace

// Nothing about the map is kept here after the call; loadedMap asks the library again whenever a
// pass needs it. A null file is a case of its own and is passed on as a null path.
bool loadMap(Context& ctx) {
  const FileRef* file = ctx.pickFile(ctx.mapFiles);
  ctx.line.call("tmlLoadMapData");
  ctx.line.arg("path", file ? file->token : std::string("null"));
  ctx.announce();
  ctx.line.result(tmlLoadMapData(file ? file->path.c_str() : nullptr));
  return true;
}

bool deleteMap(Context& ctx) {
  ctx.line.call("tmlDeleteMapData");
  ctx.announce();
  tmlDeleteMapData();
  return true;
}

bool queryMap(Context& ctx) {
  switch (ctx.rng.below(5)) {
    case 0:
      ctx.line.call("tmlGetMapData");
      ctx.announce();
      // The pointer is written as a word, since an address can differ from run to run without any
      // difference in behaviour.
      ctx.line.result(tmlGetMapData() ? "cells" : "0");
      break;
    case 1:
      ctx.line.call("tmlGetMapSize");
      ctx.announce();
      ctx.line.result(sizePair(tmlGetMapSize()));
      break;
    case 2:
      ctx.line.call("tmlGetMapViewSize");
      ctx.announce();
      ctx.line.result(sizePair(tmlGetMapViewSize()));
      break;
    case 3:
      ctx.line.call("tmlGetColorKey");
      ctx.announce();
      // A COLORREF has 32 bits, so the first eight characters of the 64-bit text are dropped.
      ctx.line.result(hex64(tmlGetColorKey()).substr(8));
      break;
    default:
      ctx.line.call("tmlGetColorKeyFlag");
      ctx.announce();
      ctx.line.result(tmlGetColorKeyFlag());
      break;
  }
  return true;
}

// Mostly small views, with zero, negative and huge ones mixed in. Width and height are chosen
// apart, so an ordinary width can meet an extreme height.
bool setViewSize(Context& ctx) {
  static const int kSizes[] = {10, 8, 0, -1, 1, 3, 1000, INT_MAX, INT_MIN};
  const int w = ctx.rng.chance(60) ? ctx.rng.range(0, 12) : ctx.rng.pick(kSizes);
  const int h = ctx.rng.chance(60) ? ctx.rng.range(0, 10) : ctx.rng.pick(kSizes);
  ctx.line.call("tmlSetMapViewSize");
  ctx.line.arg("w", w);
  ctx.line.arg("h", h);
  ctx.announce();
  tmlSetMapViewSize(w, h);
  return true;
}

bool hitTest(Context& ctx) {
  Rng& rng = ctx.rng;
  auto cellIndex = [&]() { return rng.chance(85) ? rng.range(-2, 42) : extremeInt(rng); };
  const int col = cellIndex(), row = cellIndex();
  // The order of the names must match the choice of function below, or the line would name a
  // different call from the one made.
  static const char* const kNames[] = {"tmlHitTestAll", "tmlHitTestLeft", "tmlHitTestUp"};
  const int which = rng.below(3);
  ctx.line.call(kNames[which]);
  ctx.line.arg("col", col);
  ctx.line.arg("row", row);
  ctx.announce();
  ctx.line.result(which == 0   ? tmlHitTestAll(col, row)
                  : which == 1 ? tmlHitTestLeft(col, row)
                               : tmlHitTestUp(col, row));
  return true;
}

bool setColourKey(Context& ctx) {
  int r, g, b;
  keyArguments(ctx.rng, r, g, b);
  ctx.line.call("tmlSetColorKey");
  ctx.line.arg("r", r);
  ctx.line.arg("g", g);
  ctx.line.arg("b", b);
  ctx.announce();
  tmlSetColorKey(r, g, b);
  return true;
}

bool setColourKeyFlag(Context& ctx) {
  // The drawing steps test the flag they read back for non-zero and not for 1, so 5, -1 and
  // INT_MIN are tried beside the plain values.
  static const int kFlags[] = {0, 0, 1, 1, 5, -1, INT_MIN};
  const int flag = ctx.rng.pick(kFlags);
  ctx.line.call("tmlSetColorKeyFlag");
  ctx.line.arg("flag", flag);
  ctx.announce();
  tmlSetColorKeyFlag(flag);
  return true;
}

// Tile animations, good and bad: layers, tiles and counts beside the
// accepted ones, frames and durations of every kind, null arrays.
bool setTileAnimation(Context& ctx) {
  static const int kLayers[] = {0, 0, 1, 1, 1, 2, -1};
  static const int kTiles[] = {0, 1, 2, 3, 16, 17, 0x23, 0xFF, 256, -1};
  static const uint8_t kFrames[] = {0, 1, 2, 3, 16, 17, 0x23, 0x24, 0xFF};
  static const int kDurations[] = {1, 16, 100, 100, 250, 0x7FFFFFFF, 0, -5};
  static const int kCounts[] = {0, 1, 2, 3, 3, 4, 65, -1};
  const int layer = ctx.rng.pick(kLayers), tile = ctx.rng.pick(kTiles), count = ctx.rng.pick(kCounts);
  const bool nullFrames = ctx.rng.chance(5), nullDurations = ctx.rng.chance(5);
  // Both arrays hold 65 entries, the largest count offered, and all are filled whatever count is.
  // A call can thus read count entries without running past the end, even when it goes on to
  // refuse them.
  std::vector<uint8_t> frames(65);
  std::vector<int> durations(65);
  std::string framesText = "[", durationsText = "[";
  for (int k = 0; k < 65; ++k) {
    frames[size_t(k)] = ctx.rng.pick(kFrames);
    durations[size_t(k)] = ctx.rng.chance(90) ? ctx.rng.pick(kDurations) : ctx.rng.range(1, 1000);
    // The text lists just the entries that count covers; a count of 0 or -1 gives "[]".
    if (k < std::max(count, 0)) {
      if (k) framesText.push_back(','), durationsText.push_back(',');
      framesText.append(std::to_string(frames[size_t(k)]));
      durationsText.append(std::to_string(durations[size_t(k)]));
    }
  }
  ctx.line.call("tmlSetTileAnimation");
  ctx.line.arg("layer", layer);
  ctx.line.arg("tile", tile);
  framesText.push_back(']');
  durationsText.push_back(']');
  ctx.line.arg("frames", nullFrames ? std::string_view("null") : std::string_view(framesText));
  ctx.line.arg("durations", nullDurations ? std::string_view("null") : std::string_view(durationsText));
  ctx.line.arg("count", count);
  ctx.announce();
  const int result = tmlSetTileAnimation(layer, tile, nullFrames ? nullptr : frames.data(),
                                         nullDurations ? nullptr : durations.data(), count);
  ctx.line.result(result);
  // The copy follows accepted calls alone, and only for layer 1, the upper one. It relies on
  // acceptance to rule out tiles such as 256 and -1, which would index outside the table, and
  // negative counts. An accepted count of 0 empties the entry, and shownUpper then returns the
  // tile itself.
  if (result && layer == 1) {
    UpperAnimation& a = upperAnimations[tile];
    a.frames.assign(frames.begin(), frames.begin() + count);
    a.durations.assign(durations.begin(), durations.begin() + count);
  }
  return true;
}

bool setMapTime(Context& ctx) {
  // 99, 100 and 101 lie on both sides of the end of a 100 ms frame, a duration setTileAnimation
  // often picks; negative times reach the wrap in shownUpper.
  static const int kTimes[] = {0, 99, 100, 101, 250, -1, -100, INT_MIN, INT_MAX};
  const int time = ctx.rng.chance(60) ? ctx.rng.pick(kTimes) : ctx.rng.range(-100000, 100000);
  ctx.line.call("tmlSetMapTime");
  ctx.line.arg("milliseconds", time);
  ctx.announce();
  tmlSetMapTime(time);
  mapTime = time;
  return true;
}

bool drawMap(Context& ctx) {
  // Read before the picks because it decides how the upper sheet is used. The destination must be
  // selectable either way, as the lower layer goes through GDI.
  const bool keyed = tmlGetColorKeyFlag() != 0;
  const std::optional<Operand> dest = pickBitmap(ctx, Use::Selected);
  if (!dest) return false;
  const std::optional<Operand> lower = pickSheet(ctx, true, *dest);
  if (!lower) return false;
  const std::optional<Operand> upper = pickSheet(ctx, keyed, *dest);
  if (!upper) return false;
  const Scroll s = scrollArgs(ctx, *dest);
  ctx.line.call("tmlDrawMap");
  ctx.line.arg("dest", dest->token);
  ctx.line.arg("lowerTiles", lower->token);
  ctx.line.arg("upperTiles", upper->token);
  scrollArgsToLine(ctx, s);
  passFlows(ctx, Pass::Map, *dest, &*lower, *upper, s);
  ctx.announce();
  ctx.line.result(
      tmlDrawMap(dest->bitmap(), lower->bitmap(), upper->bitmap(), s.scrollX, s.scrollY, s.destX, s.destY));
  return true;
}

bool drawPriorityMap(Context& ctx) {
  const bool keyed = tmlGetColorKeyFlag() != 0;
  // There is no lower layer here, so GDI touches the destination only when the upper tiles are
  // keyed; a blended pass can take any described bitmap.
  const std::optional<Operand> dest = pickBitmap(ctx, keyed ? Use::Selected : Use::Described);
  if (!dest) return false;
  const std::optional<Operand> upper = pickSheet(ctx, keyed, *dest);
  if (!upper) return false;
  const Scroll s = scrollArgs(ctx, *dest);
  ctx.line.call("tmlDrawPriorityMap");
  ctx.line.arg("dest", dest->token);
  ctx.line.arg("upperTiles", upper->token);
  scrollArgsToLine(ctx, s);
  passFlows(ctx, Pass::Priority, *dest, nullptr, *upper, s);
  ctx.announce();
  ctx.line.result(
      tmlDrawPriorityMap(dest->bitmap(), upper->bitmap(), s.scrollX, s.scrollY, s.destX, s.destY));
  return true;
}

bool drawHitJudge(Context& ctx) {
  // No sheet is read, so no other surface's pixels reach dest and no flow is added.
  const std::optional<Operand> dest = pickBitmap(ctx, Use::Described);
  if (!dest) return false;
  const Scroll s = scrollArgs(ctx, *dest);
  const int r = channelArgument(ctx.rng), g = channelArgument(ctx.rng), b = channelArgument(ctx.rng);
  ctx.line.call("tmlDrawHitJudge");
  ctx.line.arg("dest", dest->token);
  scrollArgsToLine(ctx, s);
  ctx.line.arg("r", r);
  ctx.line.arg("g", g);
  ctx.line.arg("b", b);
  ctx.announce();
  ctx.line.result(tmlDrawHitJudge(dest->bitmap(), s.scrollX, s.scrollY, s.destX, s.destY, r, g, b));
  return true;
}

}  // namespace zdiff

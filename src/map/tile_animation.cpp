// Tile animations: setting one, loading the animation file, the map time,
// and the frame table of a drawing call.
#include "map/tile_animation.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "frame/platform.h"
#include "frame/reasons.h"
#include "frame/regular_file.h"

namespace zentil {

// The animation must have passed animationFault: its durations above 0 make total nonzero, so the
// modulo below never divides by zero.
uint8_t frameAt(const TileAnimation& a, int32_t time) {
  // t = time - total * floor(time / total): C++'s % rounds towards zero, so
  // a negative remainder is moved up by one total.
  int64_t t = int64_t(time) % a.total;
  if (t < 0) t += a.total;
  // Walks the frames, taking each duration off t until t falls inside one. With durations 100 and
  // 200 and time -50, t is -50, then 250; frame 0 leaves 150, which is under 200, so frame 1
  // shows.
  for (int k = 0; k < a.count; ++k) {
    if (t < a.durations[k]) return a.frames[k];
    t -= a.durations[k];
  }
  return a.frames[a.count - 1];  // not reached: t < total
}

// The checks stop at the first fault. Layer and tile come first because store indexes byTile with
// both, and count comes before the loop that reads the arrays. With count 0 the arrays are not
// read, so they may be null.
bool animationFault(int layer, int tile, const uint8_t* frames, const int32_t* durations, int count,
                    char* what, size_t whatBytes, int* where) {
  if (layer != 0 && layer != 1) {
    *where = kFaultLayer;
    std::snprintf(what, whatBytes, "layer %d is neither 0 (lower) nor 1 (upper)", layer);
    return true;
  }
  if (tile < 0 || tile > 255) {
    *where = kFaultTile;
    std::snprintf(what, whatBytes, "tile %d is outside 0 to 255", tile);
    return true;
  }
  if (layer == 1 && tile == 0) {
    *where = kFaultTile;
    std::snprintf(what, whatBytes, "upper tile 0 means no upper tile and cannot be animated");
    return true;
  }
  if (count < 0 || count > kAnimationMaxFrames) {
    *where = kFaultCount;
    std::snprintf(what, whatBytes, "%d frames, not 0 to %d", count, kAnimationMaxFrames);
    return true;
  }
  for (int k = 0; k < count; ++k) {
    *where = k;
    // Durations above 0 also keep total above 0, which frameAt divides by.
    if (durations[k] <= 0) {
      std::snprintf(what, whatBytes, "frame %d lasts %d ms, not above 0", k, durations[k]);
      return true;
    }
    // Only the upper layer refuses tile 0 as a frame; a lower animation may show it.
    if (layer == 1 && frames[k] == 0) {
      std::snprintf(what, whatBytes, "frame %d is upper tile 0, which is no tile", k);
      return true;
    }
  }
  return false;
}

TileAnimationSet* newAnimationSet() {
  return static_cast<TileAnimationSet*>(std::calloc(1, sizeof(TileAnimationSet)));
}

namespace {

// Puts an animation that animationFault took into the set.
void store(TileAnimationSet* set, int layer, int tile, const uint8_t* frames, const int32_t* durations,
           int count) {
  TileAnimation& a = set->byTile[layer][tile];
  // The old animation is uncounted here and the new one counted at the end, so replacing one
  // leaves animated unchanged, while count 0 only takes one away. TileFrames relies on this number
  // to skip its tables.
  if (a.count > 0) --set->animated;
  a.count = count;
  a.total = 0;
  for (int k = 0; k < count; ++k) {
    a.frames[k] = frames[k];
    a.durations[k] = durations[k];
    a.total += durations[k];
  }
  if (count > 0) ++set->animated;
}

// The animation file, a line at a time. Every read is checked against the
// line's end, which is inside the file.
class AnimationFileParser {
 public:
  AnimationFileParser(const uint8_t* data, size_t size, TileAnimationSet* out, AnimationFileError* error)
      : data_(data), size_(size), out_(out), error_(error) {}

  bool run() {
    if (int64_t(size_) > kAnimationFileMaxBytes) {
      return fail(0, 0, "the file holds more than %d bytes", int(kAnimationFileMaxBytes));
    }
    std::memset(out_, 0, sizeof *out_);
    std::memset(firstLine_, 0, sizeof firstLine_);
    size_t pos = 0;
    int line = 0;
    // An empty file never enters the loop and gives a valid set with no animation.
    while (pos < size_) {
      ++line;
      const void* nl = std::memchr(data_ + pos, '\n', size_ - pos);
      // The last line may lack a newline; it then ends at the end of the file, and pos = end + 1
      // still stops the loop.
      const size_t end = nl ? size_t(static_cast<const uint8_t*>(nl) - data_) : size_;
      size_t length = end - pos;
      // One carriage return before the line's end is dropped, so files with CRLF endings parse
      // alike and that byte does not count towards the line limit.
      if (length > 0 && data_[pos + length - 1] == '\r') --length;
      // Checked before length is narrowed to int for parseLine; the column reported is that of the
      // first byte over the limit.
      if (length > size_t(kAnimationLineMaxBytes)) {
        return fail(line, kAnimationLineMaxBytes + 1, "the line is longer than %d bytes",
                    kAnimationLineMaxBytes);
      }
      if (!parseLine(line, data_ + pos, int(length))) return false;
      pos = end + 1;
    }
    return true;
  }

 private:
  static bool isBlank(uint8_t c) { return c == ' ' || c == '\t'; }

  // The next token of the line from *at: its start (column - 1) and length,
  // or false at the line's end or its comment, with *at there.
  static bool nextToken(const uint8_t* text, int length, int* at, int* start, int* tokenLength) {
    int i = *at;
    while (i < length && isBlank(text[i])) ++i;
    *at = i;
    // A # ends a token even without a blank before it: "1:100#x" gives "1:100", and the next call
    // stops at the #.
    if (i >= length || text[i] == '#') return false;
    *start = i;
    while (i < length && !isBlank(text[i]) && text[i] != '#') ++i;
    *tokenLength = i - *start;
    *at = i;
    return true;
  }

  // A decimal number of 1 to 10 digits up to INT_MAX, the whole of
  // [text, text + length).
  static bool number(const uint8_t* text, int length, int32_t* value) {
    // Ten digits come to at most 9999999999, which v holds without overflow, so the range check
    // can wait until after the loop. Signs are refused as non-digits, so a result is never
    // negative.
    if (length < 1 || length > 10) return false;
    int64_t v = 0;
    for (int i = 0; i < length; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    if (v > INT32_MAX) return false;
    *value = int32_t(v);
    return true;
  }

  static bool is(const uint8_t* text, int length, const char* word) {
    // Tokens have no terminating zero, so the lengths are compared first; memcmp then stays inside
    // both.
    return size_t(length) == std::strlen(word) && std::memcmp(text, word, size_t(length)) == 0;
  }

  // Takes a line such as "upper 5 5:100 6:200": layer, tile, then the pairs. They gather in local
  // arrays and reach the set only after every check, so a faulty line stores nothing.
  bool parseLine(int line, const uint8_t* text, int length) {
    int at = 0, start = 0, n = 0;
    if (!nextToken(text, length, &at, &start, &n)) return true;  // blank or comment only
    int layer;
    if (is(text + start, n, "lower") || is(text + start, n, "0")) {
      layer = 0;
    } else if (is(text + start, n, "upper") || is(text + start, n, "1")) {
      layer = 1;
    } else {
      return fail(line, start + 1, "expected the layer: lower, upper, 0 or 1");
    }
    // Kept because the next tokens overwrite start, while animationFault finds its faults only
    // after the whole line is read.
    const int layerColumn = start + 1;
    if (!nextToken(text, length, &at, &start, &n))
      return fail(line, at + 1, "expected the tile after the layer");
    int32_t tile;
    // Only the form is checked here; a tile over 255 is refused by animationFault below.
    if (!number(text + start, n, &tile)) return fail(line, start + 1, "expected the tile as a number");
    const int tileColumn = start + 1;
    uint8_t frames[kAnimationMaxFrames];
    int32_t durations[kAnimationMaxFrames];
    int columns[kAnimationMaxFrames];
    int count = 0;
    while (nextToken(text, length, &at, &start, &n)) {
      // Tested before the arrays are written, so a pair too many never lands past their end.
      if (count == kAnimationMaxFrames)
        return fail(line, start + 1, "more than %d frames", kAnimationMaxFrames);
      // Splits at the first colon: for "7:250" split is 1, and the last 3 bytes are the duration.
      // "7:2:3" fails because number refuses the second colon, and ":100" because its frame is
      // empty.
      const void* colon = std::memchr(text + start, ':', size_t(n));
      const int split = colon ? int(static_cast<const uint8_t*>(colon) - (text + start)) : -1;
      int32_t frame, ms;
      if (split < 0 || !number(text + start, split, &frame) ||
          !number(text + start + split + 1, n - split - 1, &ms))
        return fail(line, start + 1, "expected frame:milliseconds, two numbers");
      // Must come before the narrowing to uint8_t, which would turn 256 into 0.
      if (frame > 255) return fail(line, start + 1, "frame tile %d is outside 0 to 255", int(frame));
      frames[count] = uint8_t(frame);
      durations[count] = ms;
      columns[count] = start + 1;
      ++count;
    }
    // A file line cannot give an empty animation, unlike tmlSetTileAnimation, where count 0
    // removes one.
    if (count == 0) return fail(line, at + 1, "expected frame:milliseconds pairs after the tile");
    char what[sizeof error_->what];
    int where = 0;
    if (animationFault(layer, tile, frames, durations, count, what, sizeof what, &where)) {
      // kFaultCount cannot arise here, since count is already between 1 and kAnimationMaxFrames,
      // so any other value of where is a frame index into columns.
      const int column = where == kFaultLayer  ? layerColumn
                         : where == kFaultTile ? tileColumn
                                               : columns[where];
      return fail(line, column, "%s", what);
    }
    // Comes after animationFault, whose range checks keep these indexes inside firstLine_.
    if (firstLine_[layer][tile]) {
      return fail(line, tileColumn, "%s tile %d is animated on line %d already", layer ? "upper" : "lower",
                  int(tile), firstLine_[layer][tile]);
    }
    firstLine_[layer][tile] = line;
    store(out_, layer, tile, frames, durations, count);
    return true;
  }

  // Always returns false, so a caller can record the fault and return in one statement. The
  // macro's positions count the hidden this as 1, which makes format the fourth.
  bool fail(int line, int column, const char* format, ...) ZENTIL_PRINTF_LIKE(4, 5) {
    error_->line = line;
    error_->column = column;
    va_list args;
    va_start(args, format);
    std::vsnprintf(error_->what, sizeof error_->what, format, args);
    va_end(args);
    return false;
  }

  const uint8_t* data_;
  size_t size_;
  TileAnimationSet* out_;
  AnimationFileError* error_;
  // The line that animated each tile, by layer and tile; lines count from 1, so 0 means not seen
  // yet.
  int firstLine_[kAnimationLayers][256];
};

}  // namespace

bool parseAnimationFile(const uint8_t* data, size_t size, TileAnimationSet* out, AnimationFileError* error) {
  return AnimationFileParser(data, size, out, error).run();
}

TileFrames::TileFrames() {
  const TileAnimationSet* set = LibraryState.tileAnimations;
  // Returning here leaves both tables unfilled, so shown may be called only when active() is true.
  if (!set || set->animated == 0) return;
  active_ = true;
  const int32_t time = LibraryState.mapTime;
  for (int tile = 0; tile < 256; ++tile) {
    const TileAnimation& l = set->byTile[0][tile];
    const TileAnimation& u = set->byTile[1][tile];
    // A tile without an animation maps to itself. Upper tile 0 therefore stays 0, as
    // animationFault never lets it be animated.
    lower_[tile] = l.count ? frameAt(l, time) : uint8_t(tile);
    upper_[tile] = u.count ? frameAt(u, time) : uint8_t(tile);
  }
}

}  // namespace zentil

using namespace zentil;

extern "C" {

int ZENTIL_CALL tmlSetTileAnimation(int layer, int tile, const unsigned char* frames, const int* durations,
                                    int count) {
  const CallName scope("tmlSetTileAnimation");
  // Null arrays are accepted when no frame is to be read; a negative count passes on to
  // animationFault, which refuses it.
  if (count > 0 && !frames) {
    reportNullArgument("frames");
    return 0;
  }
  if (count > 0 && !durations) {
    reportNullArgument("durations");
    return 0;
  }
  char what[120];
  int where = 0;
  if (animationFault(layer, tile, frames, durations, count, what, sizeof what, &where)) {
    reportFailure("tmlSetTileAnimation: %s", what);
    return 0;
  }
  // The first animation's set is made before the lock is taken, so that
  // drawing calls do not wait for the allocation.
  TileAnimationSet* made = nullptr;
  if (count > 0) {
    // This lock ends with the block, so another thread may install a set before the exclusive lock
    // is taken; that is why the pointer is tested again below.
    const std::shared_lock lock(settingsLock());
    if (!LibraryState.tileAnimations) made = newAnimationSet();
    if (!LibraryState.tileAnimations && !made) {
      reportFailure("tmlSetTileAnimation: no memory for the animations");
      return 0;
    }
  }
  const std::unique_lock lock(settingsLock());
  if (!LibraryState.tileAnimations) std::swap(LibraryState.tileAnimations, made);
  std::free(made);  // another thread's call made the set meanwhile, or none was needed
  // With count 0 and no set there is nothing to remove, and the call still succeeds.
  if (LibraryState.tileAnimations) store(LibraryState.tileAnimations, layer, tile, frames, durations, count);
  return 1;
}

// Replaces the whole set, including animations made by tmlSetTileAnimation; nothing is merged. A
// file of only blanks and comments therefore leaves no tile animated.
int ZENTIL_CALL tmlLoadTileAnimations(const char* path) {
  const CallName scope("tmlLoadTileAnimations");
  if (!path) {
    reportNullArgument("path");
    return 0;
  }
  RegularFile file(path, PathText::Utf8);
  if (!file.isOpen()) {
    reportCannotOpen(path, file);
    return 0;
  }
  // The file is read and parsed into a set of its own before the lock is
  // taken; only a whole, well-formed file replaces the animations.
  if (file.size() > kAnimationFileMaxBytes) {
    reportBadFile(path, "the file holds more than %d bytes", int(kAnimationFileMaxBytes));
    return 0;
  }
  const size_t size = size_t(file.size());
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
  TileAnimationSet* set = newAnimationSet();
  if (!bytes || !set) {
    // Either allocation may have failed; std::free accepts null. The set has no owning wrapper, so
    // each early return from here on must free it.
    std::free(set);
    reportBadFile(path, "no memory for the animations");
    return 0;
  }
  if (file.read(bytes.get(), size) != size) {
    std::free(set);
    reportBadFile(path, "read error before the end of its %d bytes", int(size));
    return 0;
  }
  AnimationFileError error;
  if (!parseAnimationFile(bytes.get(), size, set, &error)) {
    std::free(set);
    if (error.line == 0) {
      reportBadFile(path, "%s", error.what);
    } else {
      reportBadFile(path, "line %d, column %d: %s", error.line, error.column, error.what);
    }
    return 0;
  }
  {
    const std::unique_lock lock(settingsLock());
    // After the swap, set holds the old animations, or null if there were none. They are freed
    // once the lock is released; TileFrames copies tile numbers out under the lock and keeps no
    // pointer to them.
    std::swap(LibraryState.tileAnimations, set);
  }
  std::free(set);
  return 1;
}

// Any value is taken, negative ones too, since frameAt wraps them. Nothing is redrawn here; the
// time counts from the next TileFrames built.
void ZENTIL_CALL tmlSetMapTime(int milliseconds) {
  const CallName scope("tmlSetMapTime");
  const std::unique_lock lock(settingsLock());
  LibraryState.mapTime = milliseconds;
}

}  // extern "C"

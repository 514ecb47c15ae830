// Tile animations: the animations of the sheets' tiles, the animation file
// that describes them, and the frame table one drawing call looks tiles up
// through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/library_state.h"

namespace zentil {

inline constexpr int kAnimationMaxFrames = ZENTIL_ANIMATION_MAX_FRAMES;
inline constexpr int64_t kAnimationFileMaxBytes = ZENTIL_ANIMATION_FILE_MAX_BYTES;
inline constexpr int kAnimationLineMaxBytes = ZENTIL_ANIMATION_LINE_MAX_BYTES;
inline constexpr int kAnimationLayers = 2;  // 0 lower, 1 upper

// One tile's frames; count 0 is no animation. total is the sum of the
// durations, which may pass INT_MAX (64 frames of up to 2^31 - 1 ms each).
struct TileAnimation {
  int count;
  int64_t total;
  uint8_t frames[kAnimationMaxFrames];
  int32_t durations[kAnimationMaxFrames];
};

// Every tile's animation, by layer and tile, and how many tiles are
// animated (0: drawing looks nothing up).
struct TileAnimationSet {
  int animated;
  TileAnimation byTile[kAnimationLayers][256];
};

// The frame of `a` (count > 0) at map time `time`: t = time mod total,
// rounded towards minus infinity (t in [0, total)), then the first frame k
// whose durations up to and including its own sum to more than t.
uint8_t frameAt(const TileAnimation& a, int32_t time);

// Where animationFault found the fault: the layer, the tile, the count, or
// (0 and up) the frame of that index.
inline constexpr int kFaultLayer = -1, kFaultTile = -2, kFaultCount = -3;

// Whether an animation is refused, and why, in words that
// tmlSetTileAnimation and the file's reasons share ("tile 256 is outside 0
// to 255") written to what; *where says which argument. Checks the layer,
// the tile and the count, then each frame's duration and tile; frames and
// durations hold count values.
bool animationFault(int layer, int tile, const uint8_t* frames, const int32_t* durations, int count,
                    char* what, size_t whatBytes, int* where);

// Where an animation file went wrong: its line and column (from 1) and
// what is wrong there.
struct AnimationFileError {
  int line = 0, column = 0;
  char what[120] = {};
};

// Reads the animation file's bytes into *out (cleared first): true when the
// whole file is well formed; false with *error otherwise (then *out holds
// the lines before the faulty one, which the caller drops). Never reads
// outside [data, data + size); refuses a file over kAnimationFileMaxBytes.
bool parseAnimationFile(const uint8_t* data, size_t size, TileAnimationSet* out, AnimationFileError* error);

// A new set with no animation (zeroed by std::calloc), or null when there is
// no memory; released with std::free.
TileAnimationSet* newAnimationSet();

// The tiles one drawing call shows: each cell's lower and upper tile looked
// up through a 256-entry table per layer, made from the animations and the
// map time when the call starts. With no animation set it is inactive and
// cells are drawn as they are. The caller holds settingsLock().
class TileFrames {
 public:
  TileFrames();
  bool active() const { return active_; }
  MapCell shown(MapCell cell) const {
    cell.lowerTile = lower_[cell.lowerTile];
    cell.upperTile = upper_[cell.upperTile];
    return cell;
  }

 private:
  bool active_ = false;
  uint8_t lower_[256], upper_[256];
};

}  // namespace zentil

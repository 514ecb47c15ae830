// The layout of a character sheet: characters side by side, each three
// walking frames wide and four facings tall, one 32 x 32 cell a frame.
#pragma once

#include <zentil.h>

namespace tools {

enum Facing { kFaceDown = 0, kFaceLeft = 1, kFaceRight = 2, kFaceUp = 3 };

constexpr int kSpriteSize = 32;
constexpr int kFramesPerCharacter = 3;

// Blends one frame of a character onto dest with its per-pixel alpha; the
// walk cycle is standing, left foot, standing, right foot.
inline int drawCharacter(HBITMAP dest, int x, int y, HBITMAP sheet, int who, Facing facing, int step) {
  static const int kCycle[4] = {0, 1, 0, 2};
  const int frame = kCycle[step & 3];
  return pxlDraw32(dest, x, y, sheet, (who * kFramesPerCharacter + frame) * kSpriteSize, facing * kSpriteSize,
                   kSpriteSize, kSpriteSize, 255);
}

}  // namespace tools

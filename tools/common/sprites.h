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

// The same frame turned clockwise about its centre by angle (1/65536 of a
// turn), bilinear; (x, y) is the cell's top-left corner as above.
inline int drawCharacterTurned(HBITMAP dest, int x, int y, HBITMAP sheet, int who, Facing facing, int step,
                               int angle) {
  static const int kCycle[4] = {0, 1, 0, 2};
  const int frame = kCycle[step & 3];
  const ZentilTransform t = {(x + kSpriteSize / 2) * 256,
                             (y + kSpriteSize / 2) * 256,
                             (who * kFramesPerCharacter + frame) * kSpriteSize,
                             facing * kSpriteSize,
                             kSpriteSize,
                             kSpriteSize,
                             kSpriteSize * 128,
                             kSpriteSize * 128,
                             65536,
                             65536,
                             angle,
                             255,
                             0xFFFFFFFFu,
                             ZENTIL_FILTER_BILINEAR};
  return pxlDrawTransformed(dest, sheet, &t, 1);
}

}  // namespace tools

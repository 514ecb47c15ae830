// The character sheet: small top-down people with a soft shadow, drawn for
// four facings and three walking frames.
#include <cmath>

#include "sheets.h"

namespace assets {
namespace {

struct Look {
  Color tunic, trousers, hair, skin;
  bool longHair;
};

// The order is the row order of the sheet, because drawCharacterSheet casts its row number to
// Facing.
enum Facing { kDown, kLeft, kRight, kUp };

// Paints one figure from back to front into the cell whose top-left corner is (ox, oy). Later
// shapes cover earlier ones, so the order of the calls decides what is visible.
void person(Canvas& c, int ox, int oy, Facing facing, int frame, const Look& look) {
  // Frame 1 puts the left foot forward, frame 2 the right one.
  const float stepL = frame == 1 ? -2.0f : frame == 2 ? 1.0f : 0.0f;
  const float stepR = frame == 2 ? -2.0f : frame == 1 ? 1.0f : 0.0f;
  // Walking frames lift the figure by half a pixel. The shadow uses oy instead of y and so stays
  // on the ground.
  const float bob = frame == 0 ? 0.0f : -0.5f;
  const float cx = ox + 16;
  const float y = oy + bob;

  c.fillEllipse(cx, oy + 29.5f, 8.5f, 2.8f, rgb(0, 0, 0, 0.35f), 1.8f);

  // Legs: side by side facing down or up, one behind the other sideways.
  const Color boot = rgb(70, 48, 34);
  if (facing == kDown || facing == kUp) {
    // A step of -2 raises a foot: in frame 1 the left boot spans y + 24 to y + 27 and the right
    // one y + 27 to y + 30. Boots come after the trousers and cover their lower ends.
    c.fillRect(cx - 5, y + 21, cx - 1, y + 28 + stepL, look.trousers);
    c.fillRect(cx + 1, y + 21, cx + 5, y + 28 + stepR, look.trousers);
    c.fillRect(cx - 5, y + 26 + stepL, cx - 1, y + 29 + stepL, boot);
    c.fillRect(cx + 1, y + 26 + stepR, cx + 5, y + 29 + stepR, boot);
  } else {
    const float dir = facing == kLeft ? -1.0f : 1.0f;
    // Both legs use stepL with opposite signs. Facing right in frame 1, the darker far leg starts
    // at cx - 4 and the near leg at cx; in frame 0 they coincide.
    c.fillRect(cx - 2 + dir * stepL, y + 21, cx + 2 + dir * stepL, y + 29, shade(look.trousers, 0.8f));
    c.fillRect(cx - 2 - dir * stepL, y + 21, cx + 2 - dir * stepL, y + 29, look.trousers);
    c.fillRect(cx - 2 - dir * stepL, y + 27, cx + 2 - dir * stepL + dir * 1.5f, y + 29, boot);
  }

  // Body with light from the top left.
  c.fillEllipse(cx, y + 18, 7, 6.5f, shade(look.tunic, 0.75f));
  // Smaller and shifted up and left, so the darker ellipse beneath remains as a shaded rim.
  c.fillEllipse(cx - 0.8f, y + 17.2f, 5.8f, 5.5f, look.tunic);
  c.fillRect(cx - 6, y + 21, cx + 6, y + 22.5f, shade(look.tunic, 0.55f));

  // Arms swing against the legs.
  const float swing = (frame == 1 ? 1.5f : frame == 2 ? -1.5f : 0.0f);
  if (facing == kDown || facing == kUp) {
    c.fillEllipse(cx - 7.5f, y + 18 + swing, 2, 4, shade(look.tunic, 0.85f));
    c.fillEllipse(cx + 7.5f, y + 18 - swing, 2, 4, shade(look.tunic, 0.85f));
    c.fillCircle(cx - 7.5f, y + 21.5f + swing, 1.6f, look.skin);
    c.fillCircle(cx + 7.5f, y + 21.5f - swing, 1.6f, look.skin);
  } else {
    const float dir = facing == kLeft ? -1.0f : 1.0f;
    c.fillEllipse(cx + dir * swing, y + 18, 2.2f, 4.2f, shade(look.tunic, 0.8f));
    // The hand moves 1.4 times as far as the arm, 2.1 pixels against 1.5, so the arm seems to turn
    // at the shoulder.
    c.fillCircle(cx + dir * swing * 1.4f, y + 21.8f, 1.6f, look.skin);
  }

  // Head: hair behind, the face, hair in front.
  const float hy = y + 9;
  // Seen from behind, long hair must lie over the head, so the kUp case draws it instead.
  if (look.longHair && facing != kUp) c.fillEllipse(cx, hy + 3, 7.5f, 6.5f, shade(look.hair, 0.8f));
  c.fillCircle(cx, hy, 7, shade(look.skin, 0.85f));
  c.fillCircle(cx - 0.5f, hy - 0.3f, 6.4f, look.skin);
  switch (facing) {
    case kDown:
      c.fillEllipse(cx, hy - 4, 7.2f, 3.6f, look.hair);
      c.fillRect(cx - 4, hy + 0.5f, cx - 2.5f, hy + 3, rgb(40, 30, 30));
      c.fillRect(cx + 2.5f, hy + 0.5f, cx + 4, hy + 3, rgb(40, 30, 30));
      c.fillEllipse(cx - 4.5f, hy + 3.5f, 1.5f, 0.9f, rgb(240, 150, 140, 0.6f), 1);
      c.fillEllipse(cx + 4.5f, hy + 3.5f, 1.5f, 0.9f, rgb(240, 150, 140, 0.6f), 1);
      break;
    case kUp:
      // The radius of 7.2 exceeds the head's 7, which hides the face completely.
      c.fillCircle(cx, hy, 7.2f, look.hair);
      c.fillEllipse(cx - 2, hy - 3, 3, 2, shade(look.hair, 1.3f), 1.5f);
      if (look.longHair) c.fillEllipse(cx, hy + 5, 6.5f, 4, shade(look.hair, 0.9f));
      break;
    case kLeft:
    case kRight: {
      const float dir = facing == kLeft ? -1.0f : 1.0f;
      // dir mirrors the profile: hair shifts away from the facing side and the single eye towards
      // it.
      c.fillEllipse(cx - dir * 1.5f, hy - 3, 7, 4.5f, look.hair);
      c.fillEllipse(cx - dir * 4.5f, hy + 1, 3.5f, 4.5f, look.hair);
      c.fillRect(cx + dir * 3.5f - 0.75f, hy + 0.5f, cx + dir * 3.5f + 0.75f, hy + 3, rgb(40, 30, 30));
      break;
    }
  }
}

}  // namespace

Canvas drawCharacterSheet() {
  // Raising kCharacterCount without adding a row here still compiles, and the new character gets
  // black colours and short hair.
  const Look looks[kCharacterCount] = {
      {rgb(52, 96, 200), rgb(70, 62, 96), rgb(96, 58, 30), rgb(246, 208, 170), false},
      {rgb(200, 64, 90), rgb(130, 50, 70), rgb(240, 196, 90), rgb(250, 214, 180), true},
      {rgb(70, 140, 80), rgb(90, 80, 60), rgb(200, 200, 205), rgb(230, 190, 150), false},
  };
  // The canvas starts fully transparent, and whatever no shape touches keeps alpha 0.
  Canvas c(kCharacterCount * kFramesPerCharacter * kTile, 4 * kTile);
  for (int who = 0; who < kCharacterCount; ++who)
    for (int facing = 0; facing < 4; ++facing)
      for (int frame = 0; frame < kFramesPerCharacter; ++frame)
        person(c, (who * kFramesPerCharacter + frame) * kTile, facing * kTile, Facing(facing), frame,
               looks[who]);
  return c;
}

}  // namespace assets

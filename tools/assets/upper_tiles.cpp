// The upper tile sheet: things that stand on the ground, with real alpha:
// soft shadows, foliage whose rim fades out, glass-like lamp light. Objects
// bigger than a tile are drawn whole on a scratch canvas and cut into tiles.
#include <cmath>

#include "sheets.h"

namespace assets {
namespace {

// drawUpperSheet fills one sheet by two routes. The tree, pine, lamp and roof are each returned on
// a canvas of their own, which cutInto splits into tiles; the smaller objects are drawn straight
// into the sheet, offset by their tile's top-left corner. Shapes are layered back to front, so the
// order of calls within a drawer decides what covers what. Irregular details come from hash01 with
// fixed seeds.
const float kPi = 3.14159265f;
const Color kShadow = rgb(10, 20, 10, 0.38f);

// Copies a w x h block of tiles from `from` (its top-left tile first) to the
// sheet tiles first, first + 1, ..., first + 16, ...
void cutInto(Canvas& sheet, const Canvas& from, int first) {
  // Whole tiles only: the divisions drop a remainder, so a scratch canvas must measure a multiple
  // of 32 both ways. Pixels are assigned, not blended, so transparent ones also replace what the
  // sheet held.
  for (int ty = 0; ty < from.height() / kTile; ++ty)
    for (int tx = 0; tx < from.width() / kTile; ++tx) {
      // The roof's last tile has ty = 1 and tx = 2, giving 32 + 16 + 2 = 50, which is
      // kRoofEaveRight.
      const int i = first + ty * kSheetColumns + tx;
      for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
          sheet.at(tileX(i) + x, tileY(i) + y) = from.at(tx * kTile + x, ty * kTile + y);
    }
}

// A clump of leaves: a dark body, then lighter clusters toward the light
// (top left), with a soft rim so that the foliage edge is partly transparent.
void foliage(Canvas& c, float cx, float cy, float r, Color base, int seed) {
  c.fillCircle(cx + 1.5f, cy + 2, r, shade(base, 0.55f), 2.0f);
  for (int i = 0; i < 9; ++i) {
    // Nine clusters sit 40 degrees apart, each turned a little by the hash so that the ring looks
    // uneven. Centres at 0.55 r with radius 0.5 r reach 1.05 r, just past the body, which makes
    // the outline lumpy.
    const float a = i * 2 * kPi / 9 + hash01(seed, i) * 0.5f;
    const float d = r * 0.55f;
    c.fillCircle(cx + d * std::cos(a), cy + d * std::sin(a), r * 0.5f, shade(base, 0.75f), 1.5f);
  }
  c.fillCircle(cx, cy, r * 0.8f, base, 1.2f);
  for (int i = 0; i < 7; ++i) {
    // y grows downward, so angles from pi to 1.6 pi run from the left over the top, the lit side.
    // The extra hash arguments 2 and 3 keep angle and distance from using the same value.
    const float a = kPi * (1.0f + 0.6f * hash01(seed, i, 2));
    const float d = r * (0.25f + 0.35f * hash01(seed, i, 3));
    c.fillCircle(cx + d * std::cos(a) - 2, cy + d * std::sin(a) * 0.8f - 2, r * 0.28f, shade(base, 1.25f),
                 1.2f);
  }
  c.fillCircle(cx - r * 0.35f, cy - r * 0.4f, r * 0.15f, withAlpha(shade(base, 1.6f), 0.7f), 1.5f);
}

Canvas bigTree() {
  Canvas t(2 * kTile, 2 * kTile);
  t.fillEllipse(34, 58, 22, 6, kShadow, 3);
  // Trunk with roots.
  const Color bark = rgb(112, 74, 42);
  // The trunk comes before the leaves so that the crown hides its upper end.
  t.fillRect(27, 34, 38, 58, bark);
  t.fillRect(27, 34, 30, 58, shade(bark, 1.2f));
  t.fillRect(35, 34, 38, 58, shade(bark, 0.7f));
  t.fillEllipse(32.5f, 58, 9, 3, shade(bark, 0.8f));
  const Color leaf = rgb(64, 142, 58);
  foliage(t, 32, 26, 24, leaf, 11);
  foliage(t, 18, 34, 11, shade(leaf, 0.95f), 12);
  foliage(t, 46, 33, 11, shade(leaf, 0.95f), 13);
  return t;
}

Canvas pine() {
  Canvas t(kTile, 2 * kTile);
  t.fillEllipse(17, 58, 12, 4.5f, kShadow, 2.5f);
  t.fillRect(14, 44, 19, 59, rgb(100, 64, 36));
  const Color needle = rgb(40, 110, 70);
  for (int i = 0; i < 4; ++i) {
    // Tiers start 10 rows apart but are 18 tall, so each lower tip overlaps the 8 bottom rows of
    // the tier above. The half width at the base grows from 7 to 14.8.
    const float top = 4 + i * 10, bottom = top + 18, half = 7 + i * 2.6f;
    for (int y = int(top); y < int(bottom); ++y) {
      const float w = half * (y - top) / (bottom - top);
      for (int x = 0; x < kTile; ++x) {
        // Signed distance from the tier's slanted edge, negative inside; 0.5 - d then serves as
        // pixel coverage. In the first tier at y = 13, w is 3.5: x = 18 gets 1, x = 19 gets 0.5
        // and x = 20 gets 0.
        const float d = std::fabs(x + 0.5f - 16) - w;
        const float light = x < 16 ? 1.15f : 0.8f;
        t.blend(x, y, shade(needle, light * (0.85f + 0.15f * (y - top) / 18)), clamp01(0.5f - d));
      }
    }
  }
  return t;
}

Canvas lamp() {
  Canvas t(kTile, 2 * kTile);
  // Warm light fading out around the lantern.
  t.paint(0, 0, kTile, 2 * kTile, [](int x, int y) {
    // Distance from the lantern's centre in units of 16 pixels. Squaring the falloff softens the
    // rim: 8 pixels out, alpha is 0.45 * 0.25, about 0.11. The glow ends at y = 30, so it stays
    // within the top tile.
    const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 14) / 16;
    return rgb(255, 220, 120, 0.45f * clamp01(1 - d) * clamp01(1 - d));
  });
  t.fillEllipse(17, 60, 8, 3, kShadow, 2);
  t.fillRect(14.5f, 18, 17.5f, 60, rgb(50, 50, 58));
  t.fillRect(12, 57, 20, 61, rgb(60, 60, 68));
  t.fillRect(10, 6, 22, 9, rgb(50, 50, 58));
  t.fillRect(11, 9, 21, 19, rgb(255, 236, 160));
  t.fillRect(11, 9, 12, 19, rgb(50, 50, 58));
  t.fillRect(20, 9, 21, 19, rgb(50, 50, 58));
  t.fillRect(10, 19, 22, 21, rgb(50, 50, 58));
  t.fillCircle(16, 14, 3, rgb(255, 255, 235));
  return t;
}

// A roof three tiles wide and two tall: a ridge along the top, rows of
// shingles that darken toward the eaves, and a soft shadow below the eaves.
Canvas roof() {
  Canvas t(3 * kTile, 2 * kTile);
  const Color clay = rgb(186, 74, 54);
  const float eave = 56;
  for (int y = 6; y < int(eave); ++y) {
    const int row = (y - 6) / 7;
    const float f = 1.1f - 0.35f * (y - 6) / (eave - 6);
    for (int x = 2; x < 3 * kTile - 2; ++x) {
      // Each shingle is 8 wide and rounded at its lower edge.
      const int sx = (x + (row & 1) * 4) % 8;
      const float lower = (y - 6) % 7;
      const float curve = 1.5f * std::sin((sx + 0.5f) * kPi / 8);
      Color p = shade(clay, f);
      // The dark lower edge is two pixels high at a shingle's sides (sx 0, 1, 6, 7) and one in its
      // middle, where the curve lifts the limit above 5.
      if (lower > 4.5f + curve * 0.5f) p = shade(p, 0.72f);
      if (sx == 0) p = shade(p, 0.8f);
      t.set(x, y, p);
    }
  }
  // Trim on the gable ends and the ridge cap.
  t.fillRect(0, 4, 3, eave + 1, rgb(96, 56, 34));
  t.fillRect(3 * kTile - 3, 4, 3 * kTile, eave + 1, rgb(96, 56, 34));
  t.fillRect(0, 2, 3 * kTile, 7, rgb(120, 44, 34));
  t.fillRect(0, 2, 3 * kTile, 3, rgb(170, 80, 64));
  t.fillRect(0, eave, 3 * kTile, eave + 1.5f, rgb(96, 40, 30));
  // Six rows, 58 to 63, fade from alpha 0.45 to 0.075 and end exactly at the canvas bottom.
  t.paint(0, int(eave) + 2, 3 * kTile, 6, [](int, int y) { return rgb(0, 0, 0, 0.45f * (1 - y / 6.0f)); });
  // A chimney on the right.
  t.fillRect(66, 8, 76, 22, rgb(140, 130, 124));
  t.fillRect(64, 6, 78, 9, rgb(110, 102, 96));
  t.fillRect(74, 8, 76, 22, rgb(100, 94, 88));
  return t;
}

void bush(Canvas& c, int ox, int oy) {
  c.fillEllipse(ox + 17, oy + 26, 13, 4.5f, kShadow, 2.5f);
  foliage(c, ox + 10, oy + 19, 8, rgb(70, 150, 62), 21);
  foliage(c, ox + 22, oy + 19, 8, rgb(70, 150, 62), 22);
  foliage(c, ox + 16, oy + 13, 9, rgb(78, 160, 66), 23);
  for (int i = 0; i < 3; ++i) c.fillCircle(ox + 9 + i * 7, oy + 12 + (i & 1) * 7, 1.4f, rgb(230, 60, 70));
}

void rock(Canvas& c, int ox, int oy) {
  c.fillEllipse(ox + 18, oy + 25, 13, 5, kShadow, 2.5f);
  c.fillEllipse(ox + 16, oy + 19, 12, 9, rgb(112, 110, 108));
  c.fillEllipse(ox + 15, oy + 17, 10.5f, 7.5f, rgb(150, 148, 142));
  c.fillEllipse(ox + 12, oy + 14, 5, 3, rgb(190, 188, 182), 1.5f);
  c.line(ox + 18, oy + 14, ox + 22, oy + 20, 1.0f, rgb(96, 94, 92));
}

const Color kFenceWood = rgb(150, 106, 62);

void fencePost(Canvas& c, float x, float y) {
  c.fillRect(x + 1, y + 1, x + 6, y + 13, rgb(0, 0, 0, 0.3f));
  c.fillRect(x, y, x + 5, y + 12, kFenceWood);
  c.fillRect(x, y, x + 5, y + 2, shade(kFenceWood, 1.3f));
  c.fillRect(x + 4, y, x + 5, y + 12, shade(kFenceWood, 0.7f));
}

void fenceH(Canvas& c, int ox, int oy) {
  // Rails span the full cell so that neighbouring cells join without a gap.
  for (float ry : {3.0f, 8.0f}) {
    c.fillRect(ox, oy + ry + 1.5f, ox + kTile, oy + ry + 3, rgb(0, 0, 0, 0.3f));
    c.fillRect(ox, oy + ry, ox + kTile, oy + ry + 2, shade(kFenceWood, 0.9f));
  }
  fencePost(c, ox + 2, oy);
  // Posts 16 apart keep an even rhythm across cells, as the next cell's first post falls at 34.
  fencePost(c, ox + 18, oy);
}

void fenceV(Canvas& c, int ox, int oy) {
  c.fillRect(ox + 3, oy, ox + 5, oy + kTile, rgb(0, 0, 0, 0.3f));
  c.fillRect(ox + 1.5f, oy, ox + 4, oy + kTile, shade(kFenceWood, 0.9f));
  fencePost(c, ox, oy + 2);
  fencePost(c, ox, oy + 18);
}

void tallGrass(Canvas& c, int ox, int oy) {
  for (int i = 0; i < 26; ++i) {
    const float x = ox + 1 + i * 1.15f + hash01(31, i) * 2;
    // Each property has its own first hash argument, so height, lean and shade vary independently
    // from blade to blade.
    const float h = 12 + hash01(32, i) * 12;
    const float lean = (hash01(33, i) - 0.5f) * 8;
    const Color g = shade(rgb(96, 170, 70), 0.8f + 0.45f * hash01(34, i));
    c.line(x, oy + 31, x + lean, oy + 31 - h, 1.6f, withAlpha(g, 0.92f));
  }
}

void flowers(Canvas& c, int ox, int oy) {
  const Color petals[] = {rgb(250, 90, 110), rgb(255, 220, 60), rgb(245, 245, 255), rgb(150, 120, 250)};
  for (int i = 0; i < 6; ++i) {
    const float x = ox + 5 + hash01(41, i) * 22, y = oy + 6 + hash01(42, i) * 20;
    // The stem goes first so that the petals cover its top.
    c.line(x, y + 2, x, y + 6, 1.0f, rgb(60, 120, 40));
    for (int k = 0; k < 5; ++k) {
      const float a = k * 2 * kPi / 5;
      c.fillCircle(x + 2 * std::cos(a), y + 2 * std::sin(a), 1.5f, petals[i % 4]);
    }
    c.fillCircle(x, y, 1.1f, rgb(250, 200, 40));
  }
}

void sign(Canvas& c, int ox, int oy) {
  c.fillEllipse(ox + 17, oy + 29, 8, 2.5f, kShadow, 2);
  c.fillRect(ox + 14, oy + 12, ox + 18, oy + 29, rgb(110, 74, 42));
  c.fillRect(ox + 5, oy + 5, ox + 27, oy + 17, rgb(96, 62, 36));
  c.fillRect(ox + 6, oy + 6, ox + 26, oy + 16, rgb(176, 130, 80));
  for (int i = 0; i < 3; ++i)
    c.fillRect(ox + 9, oy + 8 + i * 3, ox + 23 - i * 3, oy + 9 + i * 3, rgb(90, 60, 36));
}

void shadowRight(Canvas& c, int ox, int oy) {
  c.paint(ox, oy, kTile, kTile, [](int x, int) {
    // The shadow is darkest at the wall and gone from x = 14 on; at x = 7 its alpha is about 0.09.
    const float t = clamp01(1 - (x + 0.5f) / 14);
    return rgb(0, 0, 0, 0.4f * t * t);
  });
}

void stump(Canvas& c, int ox, int oy) {
  c.fillEllipse(ox + 18, oy + 25, 11, 4, kShadow, 2);
  c.fillRect(ox + 8, oy + 14, ox + 24, oy + 25, rgb(110, 72, 40));
  c.fillEllipse(ox + 16, oy + 25, 8, 2.5f, rgb(110, 72, 40));
  c.fillEllipse(ox + 16, oy + 14, 8, 3.5f, rgb(214, 176, 120));
  c.fillEllipse(ox + 16, oy + 14, 5, 2.2f, rgb(180, 140, 90), 0.8f);
  c.fillEllipse(ox + 16, oy + 14, 2, 1, rgb(214, 176, 120), 0.8f);
}

}  // namespace

Canvas drawUpperSheet() {
  // Four rows hold indices 0 to 63, enough for the highest one, 50; an index of 64 or more needs a
  // taller canvas. Tile 0 stays undrawn because it means no upper tile.
  Canvas c(kSheetColumns * kTile, 4 * kTile);
  cutInto(c, bigTree(), kTreeTopLeft);
  cutInto(c, pine(), kPineTop);
  cutInto(c, lamp(), kLampTop);
  cutInto(c, roof(), kRoofTopLeft);
  auto put = [](int i, auto draw) { draw(tileX(i), tileY(i)); };
  put(kBush, [&](int x, int y) { bush(c, x, y); });
  put(kRock, [&](int x, int y) { rock(c, x, y); });
  put(kFenceH, [&](int x, int y) { fenceH(c, x, y); });
  put(kFenceV, [&](int x, int y) { fenceV(c, x, y); });
  // The horizontal rails are drawn last and so cross over the vertical one.
  put(kFenceCorner, [&](int x, int y) {
    fenceV(c, x, y);
    fenceH(c, x, y);
  });
  put(kTallGrass, [&](int x, int y) { tallGrass(c, x, y); });
  put(kFlowers, [&](int x, int y) { flowers(c, x, y); });
  put(kSign, [&](int x, int y) { sign(c, x, y); });
  put(kShadowRight, [&](int x, int y) { shadowRight(c, x, y); });
  put(kStump, [&](int x, int y) { stump(c, x, y); });
  return c;
}

}  // namespace assets

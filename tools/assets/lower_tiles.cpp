// The lower tile sheet: opaque ground tiles. Every pattern stays inside its
// tile or repeats with a period that divides 32, so neighbouring tiles meet
// without seams.
#include <cmath>

#include "sheets.h"

namespace assets {
namespace {

// Paints ground, water, building and bridge tiles into one canvas that holds two rows of tiles.
// drawLowerSheet hands each helper the top-left pixel of a tile, and the helper lays down an
// opaque base, then blends details over it from back to front. The canvas clips only at the edge
// of the whole sheet, so a helper must keep its own shapes inside its tile. All variation comes
// from the deterministic hash, so the same seeds give the same sheet on every run. A last pass
// makes the whole sheet opaque.
const Color kGrassBase = rgb(86, 156, 64);
const Color kDirtBase = rgb(160, 118, 72);
const Color kSandBase = rgb(226, 204, 150);
const Color kWaterBase = rgb(52, 116, 190);
const float kPi = 3.14159265f;

// The corners are whole pixels, so every pixel gets full coverage and an opaque colour replaces
// whatever was there.
void flat(Canvas& c, int ox, int oy, Color col) { c.fillRect(ox, oy, ox + kTile, oy + kTile, col); }

// Short blades of grass at fixed, hashed places inside the tile.
void grassBlades(Canvas& c, int ox, int oy, int seed, int count) {
  for (int i = 0; i < count; ++i) {
    // The third hash argument gives each property its own number stream. The root lies 3 to 29
    // pixels across and 5 to 29 down, which leaves room for the lean of up to 1.5 pixels and the
    // 3.5 pixel height.
    const float x = ox + 3 + hash01(seed, i, 1) * 26, y = oy + 5 + hash01(seed, i, 2) * 24;
    const float lean = (hash01(seed, i, 3) - 0.5f) * 3;
    const bool light = hash(seed, i, 4) & 1;
    c.line(x, y, x + lean, y - 3.5f, 1.2f, light ? shade(kGrassBase, 1.25f) : shade(kGrassBase, 0.78f));
  }
}

void grass(Canvas& c, int ox, int oy, int seed, int blades) {
  flat(c, ox, oy, kGrassBase);
  grassBlades(c, ox, oy, seed, blades);
}

// Draws over existing ground and fills no base. It uses hash streams 5 to 7, so flowers that share
// a seed with grassBlades (streams 1 to 4) do not sit on the blades' positions.
void flowersOn(Canvas& c, int ox, int oy, int seed, int count) {
  const Color petals[] = {rgb(250, 250, 245), rgb(250, 220, 80), rgb(235, 110, 150), rgb(170, 140, 240)};
  for (int i = 0; i < count; ++i) {
    const float x = ox + 5 + hash01(seed, i, 5) * 22, y = oy + 5 + hash01(seed, i, 6) * 22;
    const Color p = petals[hash(seed, i, 7) % 4];
    for (int k = 0; k < 5; ++k) {
      // Five petals 72 degrees apart; the yellow centre is drawn after them to cover the place
      // where they meet.
      const float a = k * 2 * kPi / 5;
      c.fillCircle(x + 1.6f * std::cos(a), y + 1.6f * std::sin(a), 1.2f, p);
    }
    c.fillCircle(x, y, 0.9f, rgb(240, 180, 40));
  }
}

void dirt(Canvas& c, int ox, int oy, int seed, int pebbles) {
  flat(c, ox, oy, kDirtBase);
  for (int i = 0; i < 10; ++i) {
    const float x = ox + 3 + hash01(seed, i, 1) * 26, y = oy + 3 + hash01(seed, i, 2) * 26;
    c.fillEllipse(x, y, 2.5f, 1.4f, shade(kDirtBase, 0.9f), 1.0f);
  }
  for (int i = 0; i < pebbles; ++i) {
    const float x = ox + 4 + hash01(seed, i, 3) * 24, y = oy + 4 + hash01(seed, i, 4) * 24;
    const float r = 1.2f + hash01(seed, i, 5) * 1.3f;
    // Shadow, stone and highlight must be drawn in this order. The shadow is shifted down and
    // right and the highlight up and left, so the light comes from the top left.
    c.fillEllipse(x + 0.6f, y + 0.8f, r, r * 0.8f, shade(kDirtBase, 0.7f));
    c.fillEllipse(x, y, r, r * 0.8f, rgb(178, 168, 150));
    c.fillCircle(x - r * 0.3f, y - r * 0.3f, r * 0.35f, rgb(215, 208, 195));
  }
}

void sand(Canvas& c, int ox, int oy, int seed) {
  flat(c, ox, oy, kSandBase);
  for (int i = 0; i < 14; ++i) {
    const float x = ox + 2 + hash01(seed, i, 1) * 28, y = oy + 2 + hash01(seed, i, 2) * 28;
    // Odd grains are darker than the base and even ones lighter, so both kinds are equally
    // frequent.
    c.fillCircle(x, y, 0.7f, (i & 1) ? shade(kSandBase, 0.86f) : shade(kSandBase, 1.06f));
  }
}

// Water with short light crests; `phase` moves them for the ripple tile.
void water(Canvas& c, int ox, int oy, float phase) {
  c.paint(ox, oy, kTile, kTile, [&](int, int y) {
    // A gentle band of depth across the tile, periodic in 32 rows.
    const float t = 0.5f + 0.5f * std::cos((y + phase * 8) * 2 * kPi / 32);
    return mix(kWaterBase, shade(kWaterBase, 0.88f), t);
  });
  for (int i = 0; i < 5; ++i) {
    // The hash seed is fixed at 7, so all water tiles share the same five crests and differ only
    // by phase. A phase step of 0.65 moves a crest 5.85 pixels right, and fmod wraps its start
    // after 22 pixels.
    const float x = ox + 4 + std::fmod(hash01(7, i, 1) * 24 + phase * 9, 22.0f);
    const float y = oy + 4 + i * 6;
    c.line(x, y, x + 5, y, 1.2f, rgb(150, 196, 240, 0.9f));
    c.line(x + 5, y, x + 7, y + 1, 1.0f, rgb(120, 170, 230, 0.7f));
  }
}

// Sand meets water along a wavy line that repeats every tile, with foam on it.
// side: 0 sand at the top, 1 at the bottom, 2 at the left, 3 at the right.
void shore(Canvas& c, int ox, int oy, int side) {
  // Uses the same phase as the plain water tile, so the band of depth lines up with it.
  water(c, ox, oy, 0);
  for (int v = 0; v < kTile; ++v)
    for (int u = 0; u < kTile; ++u) {
      // u runs along the shore, d across it, from the sand side.
      const float edge = 11 + 2.0f * std::sin((u + 0.5f) * 2 * kPi / 32);
      const float d = v + 0.5f;
      int x = u, y = v;
      // The shape is computed once for sand at the top, then flipped or transposed. For side 3, v
      // = 0 lands on the rightmost column.
      if (side == 1) y = kTile - 1 - v;
      if (side == 2) x = v, y = u;
      if (side == 3) x = kTile - 1 - v, y = u;
      // Gives a one pixel soft edge: full sand half a pixel before the line, none half a pixel
      // after it.
      const float sandCover = clamp01(edge - d + 0.5f);
      c.blend(ox + x, oy + y, shade(kSandBase, 1.0f - 0.12f * (d / edge)), sandCover);
      // Foam is centred one pixel to the water side and fades out 1.2 pixels from there. With edge
      // 11 and d 12.5 the coverage is 0.7. It is blended after the sand so that it lies on top.
      const float foam = clamp01(1.2f - std::fabs(d - edge - 1.0f));
      c.blend(ox + x, oy + y, rgb(240, 248, 255, 0.85f), foam);
    }
}

// Flagstones, two by two, each with a light top-left and a dark bottom-right.
void stoneFloor(Canvas& c, int ox, int oy) {
  flat(c, ox, oy, rgb(110, 108, 104));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      // Stones are 14 pixels wide in a 16 pixel grid. The one pixel margin at the tile's edge
      // joins the neighbour's to make the same two pixel joint as inside.
      const float x = ox + i * 16 + 1, y = oy + j * 16 + 1;
      const Color s = shade(rgb(170, 166, 158), 0.92f + 0.12f * hash01(3, i, j));
      // Three overlapping squares make the bevel: the light one leaves a dark line at the right
      // and bottom, and the face leaves a light line at the top and left.
      c.fillRect(x, y, x + 14, y + 14, shade(s, 0.8f));
      c.fillRect(x, y, x + 13, y + 13, shade(s, 1.12f));
      c.fillRect(x + 1, y + 1, x + 13, y + 13, s);
    }
}

void woodFloor(Canvas& c, int ox, int oy) {
  for (int j = 0; j < 4; ++j) {
    const float y = oy + j * 8;
    const Color p = shade(rgb(170, 120, 74), 0.92f + 0.12f * hash01(4, j));
    c.fillRect(ox, y, ox + kTile, y + 8, p);
    c.fillRect(ox, y + 7, ox + kTile, y + 8, shade(p, 0.65f));
    c.line(ox + 3, y + 3.5f, ox + 12, y + 3.5f, 0.8f, shade(p, 0.85f));
    c.line(ox + 18, y + 4.5f, ox + 29, y + 4.5f, 0.8f, shade(p, 0.85f));
    // Butt joints alternate between columns 8 and 24, so joints in adjacent planks never line up.
    const float seam = ox + ((j & 1) ? 8 : 24);
    c.fillRect(seam, y, seam + 1, y + 7, shade(p, 0.65f));
  }
}

// Bricks 16 x 8 in a running bond, each bevelled.
void bricks(Canvas& c, int ox, int oy, Color base, Color mortar) {
  flat(c, ox, oy, mortar);
  // Starting at i = -1 supplies the left half brick of the shifted rows. In an odd row it spans -7
  // to 7 and is cut to 0 to 7, while i = 1 spans 25 to 39 and is cut at the tile's right edge.
  for (int j = 0; j < 4; ++j)
    for (int i = -1; i < 2; ++i) {
      const float x = ox + i * 16 + ((j & 1) ? 8 : 0) + 1, y = oy + j * 8 + 1;
      const float x0 = std::max(x, float(ox)), x1 = std::min(x + 14, float(ox + kTile));
      // In even rows the brick for i = -1 ends left of the tile, so nothing of it remains to draw.
      if (x1 <= x0) continue;
      const Color b = shade(base, 0.9f + 0.18f * hash01(5, i + 1, j));
      c.fillRect(x0, y, x1, y + 6, b);
      c.fillRect(x0, y, x1, y + 1, shade(b, 1.2f));
      c.fillRect(x0, y + 5, x1, y + 6, shade(b, 0.75f));
    }
}

void houseWall(Canvas& c, int ox, int oy) {
  const Color plaster = rgb(236, 222, 190), beam = rgb(112, 72, 44);
  flat(c, ox, oy, plaster);
  // Translucent black, 10 percent at the top and fading out by row 24, darkens the plaster beneath
  // it.
  c.paint(ox, oy, kTile, 24, [&](int, int y) { return rgb(0, 0, 0, 0.10f * (1 - y / 24.0f)); });
  c.fillRect(ox, oy, ox + kTile, oy + 4, beam);
  // The post stands only at the left, so walls placed side by side show one post per tile, not a
  // double one.
  c.fillRect(ox, oy, ox + 3, oy + kTile, beam);
  c.fillRect(ox, oy + 4, ox + kTile, oy + 6, rgb(0, 0, 0, 0.25f));
  // A stone footing.
  c.fillRect(ox, oy + 26, ox + kTile, oy + kTile, rgb(128, 122, 114));
  c.fillRect(ox, oy + 26, ox + kTile, oy + 27, rgb(160, 154, 146));
  c.fillRect(ox + 15, oy + 27, ox + 16, oy + kTile, rgb(90, 86, 80));
}

void houseWindow(Canvas& c, int ox, int oy) {
  houseWall(c, ox, oy);
  const Color frame = rgb(96, 60, 36);
  c.fillRect(ox + 8, oy + 8, ox + 26, oy + 24, frame);
  c.paint(ox + 10, oy + 10, 14, 12,
          [&](int x, int y) { return mix(rgb(150, 210, 240), rgb(60, 110, 170), (x + y) / 26.0f); });
  // The two bars split the 14 x 12 glass into four panes of 6 x 5, so they must come after the
  // glass.
  c.fillRect(ox + 16, oy + 10, ox + 18, oy + 22, frame);
  c.fillRect(ox + 10, oy + 15, ox + 24, oy + 17, frame);
  c.line(ox + 11, oy + 13, ox + 14, oy + 11, 1.0f, rgb(255, 255, 255, 0.7f));
  c.fillRect(ox + 7, oy + 24, ox + 27, oy + 26, rgb(140, 96, 60));
}

void houseDoor(Canvas& c, int ox, int oy) {
  houseWall(c, ox, oy);
  const Color wood = rgb(130, 82, 46);
  c.fillRect(ox + 8, oy + 10, ox + 25, oy + kTile, rgb(70, 44, 26));
  // The ellipse rounds the top of the frame up to row 6. The wood repeats the shape two pixels
  // smaller, which leaves a dark surround.
  c.fillEllipse(ox + 16.5f, oy + 11, 8.5f, 5, rgb(70, 44, 26));
  c.fillRect(ox + 10, oy + 11, ox + 23, oy + kTile, wood);
  c.fillEllipse(ox + 16.5f, oy + 12, 6.5f, 4, wood);
  for (int i = 0; i < 3; ++i)
    c.fillRect(ox + 13 + i * 4, oy + 10, ox + 14 + i * 4, oy + kTile, shade(wood, 0.75f));
  c.fillCircle(ox + 20.5f, oy + 21, 1.3f, rgb(230, 200, 90));
}

void bridge(Canvas& c, int ox, int oy) {
  water(c, ox, oy, 0.5f);
  for (int i = 0; i < 4; ++i) {
    const float x = ox + i * 8;
    const Color p = shade(rgb(168, 122, 78), 0.9f + 0.15f * hash01(6, i));
    c.fillRect(x, oy + 3, x + 8, oy + 29, p);
    c.fillRect(x + 7, oy + 3, x + 8, oy + 29, shade(p, 0.6f));
    c.fillCircle(x + 4, oy + 6, 0.8f, shade(p, 0.5f));
    c.fillCircle(x + 4, oy + 26, 0.8f, shade(p, 0.5f));
  }
  // Rails with their shadows on the water.
  c.fillRect(ox, oy + 29, ox + kTile, oy + 31, rgb(20, 50, 90, 0.4f));
  // The lower rail, drawn last, covers the first row of the shadow and leaves one row of it
  // visible.
  c.fillRect(ox, oy + 1, ox + kTile, oy + 4, rgb(98, 64, 38));
  c.fillRect(ox, oy + 27, ox + kTile, oy + 30, rgb(98, 64, 38));
}

void flowerBed(Canvas& c, int ox, int oy) {
  flat(c, ox, oy, rgb(96, 66, 44));
  for (int j = 0; j < 3; ++j) c.fillRect(ox, oy + 4 + j * 10, ox + kTile, oy + 7 + j * 10, rgb(78, 52, 34));
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) {
      const float x = ox + 4 + i * 8, y = oy + 4 + j * 10;
      c.fillEllipse(x, y + 1, 3, 2, rgb(60, 130, 50));
      // Colours alternate like a chessboard. With four plants per row the alternation continues
      // into the next tile sideways.
      const Color p = (i + j) % 2 ? rgb(230, 70, 80) : rgb(250, 200, 60);
      for (int k = 0; k < 5; ++k) {
        const float a = k * 2 * kPi / 5;
        c.fillCircle(x + 1.5f * std::cos(a), y - 1 + 1.5f * std::sin(a), 1.1f, p);
      }
      c.fillCircle(x, y - 1, 0.8f, rgb(255, 240, 200));
    }
}

}  // namespace

Canvas drawLowerSheet() {
  Canvas c(kSheetColumns * kTile, 2 * kTile);
  // Calls draw(x, y) with the top-left pixel of tile i.
  auto put = [](int i, auto draw) { draw(tileX(i), tileY(i)); };
  put(kGrass, [&](int x, int y) { grass(c, x, y, 1, 6); });
  put(kGrassTufts, [&](int x, int y) { grass(c, x, y, 2, 16); });
  put(kGrassFlowers, [&](int x, int y) {
    grass(c, x, y, 3, 6);
    flowersOn(c, x, y, 3, 4);
  });
  put(kForestFloor, [&](int x, int y) {
    flat(c, x, y, rgb(62, 112, 52));
    grassBlades(c, x, y, 4, 10);
    for (int i = 0; i < 4; ++i)
      c.fillEllipse(x + 5 + hash01(8, i, 1) * 22, y + 5 + hash01(8, i, 2) * 22, 2.2f, 1.3f,
                    rgb(128, 100, 50));
  });
  put(kDirt, [&](int x, int y) { dirt(c, x, y, 5, 0); });
  put(kDirtPebbles, [&](int x, int y) { dirt(c, x, y, 6, 4); });
  put(kSand, [&](int x, int y) { sand(c, x, y, 7); });
  put(kWater, [&](int x, int y) { water(c, x, y, 0); });
  put(kWaterRipple, [&](int x, int y) { water(c, x, y, 1.3f); });
  put(kWaterFlow1, [&](int x, int y) { water(c, x, y, 0.65f); });
  put(kWaterFlow2, [&](int x, int y) { water(c, x, y, 1.95f); });
  put(kStoneFloor, [&](int x, int y) { stoneFloor(c, x, y); });
  put(kWoodFloor, [&](int x, int y) { woodFloor(c, x, y); });
  put(kStoneWall, [&](int x, int y) { bricks(c, x, y, rgb(136, 132, 126), rgb(84, 80, 76)); });
  put(kHouseWall, [&](int x, int y) { houseWall(c, x, y); });
  put(kHouseWindow, [&](int x, int y) { houseWindow(c, x, y); });
  put(kHouseDoor, [&](int x, int y) { houseDoor(c, x, y); });
  put(kBridge, [&](int x, int y) { bridge(c, x, y); });
  // Needs the four shore tiles to have consecutive indices in the order top, bottom, left, right,
  // matching shore's side values.
  for (int side = 0; side < 4; ++side) put(kShoreTop + side, [&](int x, int y) { shore(c, x, y, side); });
  put(kFlowerBed, [&](int x, int y) { flowerBed(c, x, y); });
  put(kStoneWallTop, [&](int x, int y) {
    bricks(c, x, y, rgb(176, 172, 164), rgb(120, 116, 110));
    c.fillRect(x, y + 28, x + kTile, y + kTile, rgb(60, 58, 56));
  });
  // Anything left uncovered is opaque.
  for (int yy = 0; yy < c.height(); ++yy)
    for (int xx = 0; xx < c.width(); ++xx) c.at(xx, yy).a = 1;
  return c;
}

}  // namespace assets

// The sample world, 64 x 48 cells. Flags: water, walls, trunks, rocks and the
// lower edge of roofs are hit-all; fences block crossing one edge of a cell
// (hit-left for the left edge, hit-up for the top edge); tree tops, lamp
// heads, roofs and tall grass are priority tiles drawn over the characters.
#include <cmath>
#include <cstdio>

#include "sheets.h"

namespace assets {
namespace {

class Builder {
 public:
  explicit Builder(WorldMap& m) : m_(m) {}

  bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < m_.width && r < m_.height; }
  MapCell& at(int c, int r) { return m_.at(c, r); }

  // A cell that nothing has been put on yet: plain ground, no upper tile.
  bool free(int c, int r) const {
    if (!inside(c, r)) return false;
    const MapCell& cell = m_.cells[size_t(r) * m_.width + c];
    return cell.upperTile == kNone && cell.flags == 0 &&
           (cell.lowerTile == kGrass || cell.lowerTile == kGrassTufts || cell.lowerTile == kGrassFlowers ||
            cell.lowerTile == kForestFloor);
  }
  void setUpper(int c, int r, uint8_t tile, uint8_t flags) {
    if (!inside(c, r)) return;
    at(c, r).upperTile = tile;
    at(c, r).flags |= flags;
  }
  void fill(int c0, int r0, int c1, int r1, uint8_t lower, uint8_t flags = 0) {
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (inside(c, r)) {
          at(c, r).lowerTile = lower;
          at(c, r).flags |= flags;
        }
  }

  // A broad tree two cells square: the top half covers whoever walks behind
  // it, the trunk half blocks the way.
  bool tree(int c, int r) {
    if (!free(c, r) || !free(c + 1, r) || !free(c, r + 1) || !free(c + 1, r + 1)) return false;
    setUpper(c, r, kTreeTopLeft, kPriority);
    setUpper(c + 1, r, kTreeTopRight, kPriority);
    setUpper(c, r + 1, kTreeBottomLeft, kHitAll);
    setUpper(c + 1, r + 1, kTreeBottomRight, kHitAll);
    return true;
  }
  bool pine(int c, int r) {
    if (!free(c, r) || !free(c, r + 1)) return false;
    setUpper(c, r, kPineTop, kPriority);
    setUpper(c, r + 1, kPineBottom, kHitAll);
    return true;
  }
  bool lamp(int c, int r) {
    if (!inside(c, r) || !inside(c, r + 1) || at(c, r).upperTile || at(c, r + 1).upperTile) return false;
    setUpper(c, r, kLampTop, kPriority);
    setUpper(c, r + 1, kLampPost, kHitAll);
    return true;
  }
  void thing(int c, int r, uint8_t tile, uint8_t flags) {
    if (free(c, r) || (inside(c, r) && !at(c, r).upperTile && !at(c, r).flags)) setUpper(c, r, tile, flags);
  }

  // A house w cells wide: two rows of roof over one row of wall with a door.
  // The roof's upper row can be walked behind; its eaves row and the wall
  // block the way, except at the door.
  void house(int c, int r, int w, int door) {
    for (int i = 0; i < w; ++i) {
      const bool left = i == 0, right = i == w - 1;
      setUpper(c + i, r, left ? kRoofTopLeft : right ? kRoofTopRight : kRoofTop, kPriority);
      setUpper(c + i, r + 1, left ? kRoofEaveLeft : right ? kRoofEaveRight : kRoofEave, kPriority | kHitAll);
      at(c + i, r + 2).lowerTile = i == door ? kHouseDoor : (i % 2 ? kHouseWall : kHouseWindow);
      if (i != door) at(c + i, r + 2).flags |= kHitAll;
    }
    for (int k = 1; k <= 2; ++k)
      if (free(c + w, r + k)) setUpper(c + w, r + k, kShadowRight, 0);
  }

  // A fenced rectangle of cells [c0, c1] x [r0, r1] with a gate in the top
  // side at column gate. A fence runs along a cell edge, so it marks the cell
  // below the edge (hit-up) or right of it (hit-left).
  void fence(int c0, int r0, int c1, int r1, int gate) {
    for (int c = c0; c <= c1; ++c) {
      if (c != gate) setUpper(c, r0, kFenceH, kHitUp);
      setUpper(c, r1 + 1, kFenceH, kHitUp);
    }
    for (int r = r0; r <= r1; ++r) {
      setUpper(c0, r, r == r0 ? kFenceCorner : kFenceV, kHitLeft);
      setUpper(c1 + 1, r, kFenceV, kHitLeft);
    }
  }

  void water(int c, int r) {
    if (!inside(c, r)) return;
    at(c, r).lowerTile = (c + r) % 3 ? kWater : kWaterRipple;
    at(c, r).flags |= kHitAll;
    at(c, r).upperTile = kNone;
  }
  bool isWater(int c, int r) const {
    if (!inside(c, r)) return true;
    const uint8_t t = m_.cells[size_t(r) * m_.width + c].lowerTile;
    return t == kWater || t == kWaterRipple || (t >= kShoreTop && t <= kShoreRight) || t == kBridge;
  }

 private:
  WorldMap& m_;
};

}  // namespace

WorldMap buildWorldMap() {
  WorldMap m;
  m.width = 64;
  m.height = 48;
  m.cells.resize(size_t(m.width) * m.height);
  Builder b(m);

  // Ground: grass with tufts and flowers in a fixed, hashed scatter, and a
  // band of forest floor along the edges.
  for (int r = 0; r < m.height; ++r)
    for (int c = 0; c < m.width; ++c) {
      const uint32_t h = hash(c, r, 99) % 29;
      b.at(c, r).lowerTile = h < 4 ? kGrassTufts : h == 5 ? kGrassFlowers : kGrass;
      if (c < 4 || r < 4 || c >= m.width - 4 || r >= m.height - 4) b.at(c, r).lowerTile = kForestFloor;
    }

  // The river, north to south, with sandy banks and a bridge on row 18.
  for (int r = 0; r < m.height; ++r) {
    const int w = 27;
    b.fill(w - 1, r, w - 1, r, kSand);
    b.water(w, r);
    b.water(w + 1, r);
    b.fill(w + 2, r, w + 2, r, kSand);
  }
  for (int r = 0; r < m.height; ++r)
    for (int c = 0; c < m.width; ++c)
      if (b.at(c, r).lowerTile == kSand) {
        // The bank cell's water side is the one next to the river.
        if (b.isWater(c + 1, r) && !b.isWater(c - 1, r)) b.at(c, r).lowerTile = kShoreLeft;
        if (b.isWater(c - 1, r) && !b.isWater(c + 1, r)) b.at(c, r).lowerTile = kShoreRight;
      }

  // The lake in the south-east, with a beach around it.
  const float lc = 47, lr = 33, rx = 6.5f, ry = 4.5f;
  for (int r = 0; r < m.height; ++r)
    for (int c = 0; c < m.width; ++c) {
      const float d = std::hypot((c - lc) / rx, (r - lr) / ry);
      if (d < 1.0f)
        b.water(c, r);
      else if (d < 1.3f)
        b.fill(c, r, c, r, kSand);
    }
  for (int r = 1; r < m.height - 1; ++r)
    for (int c = 1; c < m.width - 1; ++c) {
      MapCell& cell = b.at(c, r);
      if (cell.lowerTile != kWater && cell.lowerTile != kWaterRipple) continue;
      if (b.at(c, r - 1).lowerTile == kSand)
        cell.lowerTile = kShoreTop;
      else if (b.at(c, r + 1).lowerTile == kSand)
        cell.lowerTile = kShoreBottom;
      else if (b.at(c - 1, r).lowerTile == kSand)
        cell.lowerTile = kShoreLeft;
      else if (b.at(c + 1, r).lowerTile == kSand)
        cell.lowerTile = kShoreRight;
    }

  // Paths: from the village square east over the bridge, then north to the
  // courtyard gate and south to the lake; and south from the square.
  b.fill(23, 18, 25, 18, kDirt);
  b.fill(26, 18, 29, 18, kBridge);
  for (int c = 26; c <= 29; ++c) b.at(c, 18).flags = 0;
  b.fill(30, 18, 44, 18, kDirt);
  b.fill(44, 12, 44, 17, kDirt);
  b.fill(36, 19, 36, 27, kDirt);
  b.fill(16, 21, 16, 21, kDirt);
  b.fill(16, 29, 16, 40, kDirt);
  for (int r = 0; r < m.height; ++r)
    for (int c = 0; c < m.width; ++c)
      if (b.at(c, r).lowerTile == kDirt && hash(c, r, 5) % 3 == 0) b.at(c, r).lowerTile = kDirtPebbles;

  // The village: a square of flagstones, houses on its north side and one
  // more to the west, lamps, a sign by the road.
  b.fill(10, 14, 22, 20, kStoneFloor);
  b.house(11, 11, 3, 1);
  b.house(16, 11, 4, 2);
  b.house(5, 15, 3, 1);
  b.lamp(13, 15);
  b.lamp(20, 15);
  b.thing(23, 17, kSign, kHitAll);
  b.thing(10, 20, kBush, kHitAll);
  b.thing(22, 20, kBush, kHitAll);

  // The garden south of the square: flower beds inside a fence with a gate.
  b.fill(13, 23, 19, 23, kFlowerBed);
  b.fill(13, 25, 19, 25, kFlowerBed);
  b.fence(12, 22, 20, 27, 16);
  b.thing(14, 27, kFlowers, 0);
  b.thing(18, 27, kFlowers, 0);

  // The walled courtyard in the north-east, open to the south.
  b.fill(38, 4, 52, 11, kStoneFloor);
  b.fill(38, 4, 52, 4, kStoneWallTop, kHitAll);
  b.fill(38, 5, 38, 11, kStoneWall, kHitAll);
  b.fill(52, 5, 52, 11, kStoneWall, kHitAll);
  b.fill(38, 11, 42, 11, kStoneWall, kHitAll);
  b.fill(46, 11, 52, 11, kStoneWall, kHitAll);
  for (int r = 5; r <= 10; ++r) b.setUpper(39, r, kShadowRight, 0);
  b.lamp(41, 6);
  b.lamp(49, 6);
  b.thing(45, 6, kRock, kHitAll);
  b.fill(43, 9, 45, 9, kWoodFloor);

  // Trees and bushes in the open, tall grass by the lake, rocks by the river.
  const int trees[][2] = {{23, 10}, {8, 10},  {6, 22},  {9, 26}, {31, 12}, {34, 22}, {40, 22}, {55, 18},
                          {32, 30}, {20, 34}, {24, 38}, {8, 36}, {54, 26}, {33, 38}, {58, 13}};
  for (const auto& t : trees) b.tree(t[0], t[1]);
  const int pines[][2] = {{6, 6}, {8, 7}, {10, 5}, {12, 7}, {14, 5}, {56, 6}, {56, 9}, {31, 5}, {34, 7}};
  for (const auto& p : pines) b.pine(p[0], p[1]);
  for (int c = 40; c <= 45; ++c)
    for (int r = 39; r <= 41; ++r)
      if (b.free(c, r)) b.setUpper(c, r, kTallGrass, kPriority);
  const int bushes[][2] = {{25, 22}, {30, 25}, {38, 15}, {50, 16}, {12, 31}, {19, 31}, {35, 34}, {57, 24}};
  for (const auto& p : bushes) b.thing(p[0], p[1], kBush, kHitAll);
  const int rocks[][2] = {{25, 8}, {30, 21}, {25, 28}, {31, 35}, {53, 39}, {44, 25}};
  for (const auto& p : rocks) b.thing(p[0], p[1], kRock, kHitAll);
  const int stumps[][2] = {{7, 12}, {35, 16}, {52, 21}};
  for (const auto& p : stumps) b.thing(p[0], p[1], kStump, kHitAll);
  for (int i = 0; i < 40; ++i) {
    const int c = 4 + hash(i, 1, 7) % 56, r = 4 + hash(i, 2, 7) % 40;
    if (b.free(c, r) && b.at(c, r).lowerTile != kForestFloor) b.setUpper(c, r, kFlowers, 0);
  }

  // The woods around the edge, in staggered rows so that they close up.
  for (int r = 0; r < m.height - 1; r += 2)
    for (int c = (r / 2) % 2; c < m.width - 1; c += 2)
      if (c < 3 || r < 3 || c >= m.width - 4 || r >= m.height - 4) b.tree(c, r);
  // Whatever cell of the edge is still open is blocked, so nobody leaves.
  for (int r = 0; r < m.height; ++r)
    for (int c = 0; c < m.width; ++c)
      if ((c == 0 || r == 0 || c == m.width - 1 || r == m.height - 1) && b.free(c, r))
        b.setUpper(c, r, kBush, kHitAll);
  return m;
}

bool writeMapFile(const char* path, const WorldMap& map) {
  std::vector<uint8_t> out;
  auto put32 = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  put32(map.width);
  put32(map.height);
  for (const MapCell& c : map.cells) {
    out.push_back(c.lowerTile);
    out.push_back(c.flags);
    out.push_back(c.upperTile);
    out.push_back(c.spare);
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

bool writeAnimationFile(const char* path) {
  // Both water tiles run through the same four frames, a quarter turn
  // apart, so that neighbouring cells do not move as one.
  char text[200];
  const int n = std::snprintf(text, sizeof text,
                              "# the water flowing: four frames of 250 ms\n"
                              "lower %d %d:250 %d:250 %d:250 %d:250\n"
                              "lower %d %d:250 %d:250 %d:250 %d:250\n",
                              kWater, kWater, kWaterFlow1, kWaterRipple, kWaterFlow2, kWaterRipple, kWaterRipple,
                              kWaterFlow2, kWater, kWaterFlow1);
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = n > 0 && std::fwrite(text, 1, size_t(n), f) == size_t(n);
  return std::fclose(f) == 0 && ok;
}

}  // namespace assets

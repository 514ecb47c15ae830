// Tile indices of the sample sheets. Index i sits at ((i & 15) * 32,
// (i >> 4) * 32) in a sheet 16 tiles wide.
#pragma once

#include <zentil.h>

#include <cstdint>

namespace assets {

constexpr int kTile = ZENTIL_TILE_SIZE;
constexpr int kSheetColumns = ZENTIL_SHEET_COLUMNS;

// Lower layer (opaque, 24-bit sheet).
enum Lower : uint8_t {
  kGrass = 0,
  kGrassTufts = 1,
  kGrassFlowers = 2,
  kForestFloor = 3,
  kDirt = 4,
  kDirtPebbles = 5,
  kSand = 6,
  kWater = 7,
  kWaterRipple = 8,
  kStoneFloor = 9,
  kWoodFloor = 10,
  kStoneWall = 11,
  kHouseWall = 12,
  kHouseWindow = 13,
  kHouseDoor = 14,
  kBridge = 15,
  // Shores: sand on the named side, water on the other.
  kShoreTop = 16,
  kShoreBottom = 17,
  kShoreLeft = 18,
  kShoreRight = 19,
  kFlowerBed = 20,
  kStoneWallTop = 21,
  // The water's animation frames between kWater and kWaterRipple and back
  // (world.map.anim).
  kWaterFlow1 = 22,
  kWaterFlow2 = 23,
  kLowerCount = 24,
};

// Upper layer (32-bit sheet with alpha; 0 means no upper tile).
enum Upper : uint8_t {
  kNone = 0,
  kTreeTopLeft = 1,
  kTreeTopRight = 2,
  kPineTop = 3,
  kBush = 4,
  kRock = 5,
  kFenceH = 6,  // along the top edge of its cell
  kFenceV = 7,  // along the left edge of its cell
  kFenceCorner = 8,
  kTallGrass = 9,
  kFlowers = 10,
  kSign = 11,
  kShadowRight = 12,  // soft shadow cast onto the cell right of a wall
  kLampTop = 13,
  kStump = 14,
  kTreeBottomLeft = 17,
  kTreeBottomRight = 18,
  kPineBottom = 19,
  kLampPost = 29,
  kRoofTopLeft = 32,
  kRoofTop = 33,
  kRoofTopRight = 34,
  kRoofEaveLeft = 48,
  kRoofEave = 49,
  kRoofEaveRight = 50,
};

// Cell flag bits of the map file.
constexpr uint8_t kHitAll = 0x01;
constexpr uint8_t kHitLeft = 0x02;
constexpr uint8_t kHitUp = 0x04;
constexpr uint8_t kPriority = 0x10;

inline int tileX(int i) { return (i & 15) * kTile; }
inline int tileY(int i) { return (i >> 4) * kTile; }

}  // namespace assets

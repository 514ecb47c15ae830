// All process-wide state of the library, and the lookup tables of the pixel
// operations.
#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include "frame/platform.h"

namespace zentil {

struct ColorKeyState {
  uint8_t red = 0, green = 0, blue = 0;
};

// A cell is the four bytes of the map file, as the public header lays them
// out.
using MapCell = ZentilMapCell;
static_assert(sizeof(MapCell) == 4 && alignof(MapCell) == 1);

struct MapStateRecord {
  int32_t width = 0;
  int32_t height = 0;
  int32_t viewWidth = 10;
  int32_t viewHeight = 8;
  MapCell* cells = nullptr;
};

struct TileAnimationSet;  // map/tile_animation.h

// Who writes which field: the font record is text/'s (pxlSetFont replaces
// it, pxlDrawFont and pxlDrawFontDC store their height); the colour key, its
// flag, the map state, the tile animations and the map time are map/'s (the
// tml setters, the map loader and the animation calls). Every other module
// only reads them. The frame fills the record at process attach and
// releases the map's cells and the animations at detach.
struct LibraryStateRecord {
  LOGFONTA fontRecord;
  ColorKeyState colorKey;
  int32_t colorKeyFlag;
  MapStateRecord mapState;
  // The sheets' tile animations, or null before the first is set; kept
  // when a map is loaded, made or deleted.
  TileAnimationSet* tileAnimations;
  // Milliseconds, as tmlSetMapTime set them; 0 at load.
  int32_t mapTime;
};

// The single instance. Zero but for the 10 x 8 view until process attach.
extern LibraryStateRecord LibraryState;

// The lock of LibraryState's settings: the font record, the colour key and
// its flag, the view size, the map, its tile animations and its time. A call that changes one holds it
// whole for the change; a call that reads them holds it shared for as long
// as it reads, the map drawing calls for their whole run (so the cells they
// walk cannot be released under them). Never taken twice by one thread:
// code that runs under it uses the helpers below, not the exports. The
// tables need no lock: they are written before any call and only read.
std::shared_mutex& settingsLock();

// The colour key as a COLORREF; the caller holds settingsLock().
COLORREF colorKeyRef();

// The font record with `height` in lfHeight, copied in one piece under the
// lock, for one drawing or measuring call to make its font from. With
// storeHeight, the height is also written into the record first (as
// pxlDrawFont and pxlDrawFontDC leave it there); without, the record is not
// touched.
LOGFONTA fontRecordAt(int height, bool storeHeight);

// [i][j] = floor(i * j / 255), at index i * 256 + j.
extern uint8_t Mul255Table[256 * 256];
// [v][w] = floor(v * w / 64), at index v * 65 + w (w = 0..64).
extern uint8_t Mul64Table[256 * 65];
// [k] = floor(k / 3), k = 0..765.
extern uint16_t Div3Table[766];

// The library's own sine, the same bytes on every target: [k] = sin(k/65536
// of a turn) in 2.30 fixed point (1 << 30 = 1), k = 0..16384, a quarter
// wave; [0] = 0 and [16384] = 1 << 30 exactly. Filled from integers, never
// from the C library. sineQ30 gives any angle from it.
inline constexpr int kSineQuarter = 16384;
extern int32_t sineTable[kSineQuarter + 1];

// sin(angle / 65536 of a turn) in 2.30 fixed point, for any angle (it wraps).
inline int32_t sineQ30(uint32_t angle) {
  const uint32_t a = angle & 0xFFFF;
  const uint32_t k = a & (kSineQuarter - 1);
  switch (a >> 14) {
    case 0: return sineTable[k];
    case 1: return sineTable[kSineQuarter - k];
    case 2: return -sineTable[k];
    default: return -sineTable[kSineQuarter - k];
  }
}
inline int32_t cosineQ30(uint32_t angle) { return sineQ30(angle + kSineQuarter); }

// Fills the font defaults and the lookup tables. Run once, at process attach.
void InitLibraryState();

// Releases the map's cell array, if any, and leaves no map loaded.
void releaseMapCells();

// Releases the tile animations, if any (a block of std::calloc), and leaves
// none.
void releaseTileAnimations();

// What the loader's notifications do; the result is always 1.
int onLoaderNotification(DWORD reason);

// The default face name: "ＭＳ ゴシック" in code page 932.
inline constexpr char kDefaultFaceName[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

}  // namespace zentil

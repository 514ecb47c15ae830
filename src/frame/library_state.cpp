#include "library_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zentil {

LibraryStateRecord LibraryState = {};
uint8_t Mul255Table[256 * 256];
uint8_t Mul64Table[256 * 65];
uint16_t Div3Table[766];
int32_t sineTable[kSineQuarter + 1];

std::shared_mutex& settingsLock() {
  static std::shared_mutex lock;
  return lock;
}

COLORREF colorKeyRef() {
  const ColorKeyState& key = LibraryState.colorKey;
  return COLORREF(key.red) | COLORREF(key.green) << 8 | COLORREF(key.blue) << 16;
}

LOGFONTA fontRecordAt(int height, bool storeHeight) {
  LOGFONTA font;
  if (storeHeight) {
    const std::unique_lock lock(settingsLock());
    LibraryState.fontRecord.lfHeight = height;
    font = LibraryState.fontRecord;
  } else {
    const std::shared_lock lock(settingsLock());
    font = LibraryState.fontRecord;
  }
  font.lfHeight = height;
  return font;
}

namespace {

// sin(x) = x - x^3/3! + x^5/5! - ..., x = 2 pi k / 65536, summed in 2.30
// fixed point with 64-bit integers: each term is the one before times
// -x^2 / ((2n)(2n + 1)), truncated towards zero. x < 1.58 keeps x^2 under
// 2^62; the terms fall below one unit after the x^17 term. The truncations
// leave the sum within a few units of 2^-30 of the true sine, identically on
// every target. The ends are set exactly, so quarter turns are exact.
void fillSineTable() {
  // pi in 3.60 fixed point.
  constexpr int64_t kPiQ60 = 3622009729038561421;
  for (int k = 0; k <= kSineQuarter; ++k) {
    // x = 2 pi k / 2^16 = pi k / 2^15, in 2.30: pi_Q60 * k / 2^45.
    const int64_t x = (kPiQ60 >> 15) * k >> 30;
    const int64_t x2 = x * x >> 30;
    int64_t term = x, sum = x;
    for (int n = 1; n < 12 && term != 0; ++n) {
      term = -(term * x2 >> 30) / ((2 * n) * (2 * n + 1));
      sum += term;
    }
    sineTable[k] = int32_t(std::clamp<int64_t>(sum, 0, int64_t(1) << 30));
  }
  sineTable[0] = 0;
  sineTable[kSineQuarter] = int32_t(1) << 30;
}

}  // namespace

void InitLibraryState() {
  LOGFONTA& font = LibraryState.fontRecord;
  std::memset(&font, 0, sizeof font);
  static_assert(sizeof kDefaultFaceName == 14);
  std::memcpy(font.lfFaceName, kDefaultFaceName, 13);
  font.lfWeight = 700;           // FW_BOLD
  font.lfCharSet = 128;          // SHIFTJIS_CHARSET
  font.lfQuality = 4;            // ANTIALIASED_QUALITY
  font.lfPitchAndFamily = 0x31;  // FF_MODERN | FIXED_PITCH

  // Each row is a running product (the row value added once per column),
  // divided by the constant, so the fill needs no multiplication per entry.
  for (int i = 0; i < 256; ++i) {
    int product = 0;
    for (int j = 0; j < 256; ++j, product += i) Mul255Table[i * 256 + j] = uint8_t(product / 255);
  }
  for (int v = 0; v < 256; ++v) {
    int product = 0;
    for (int w = 0; w <= 64; ++w, product += v) Mul64Table[v * 65 + w] = uint8_t(product / 64);
  }
  for (int k = 0; k < 766; ++k) Div3Table[k] = uint16_t(k / 3);
  fillSineTable();
}

void releaseMapCells() {
  // Runs under settingsLock() when a call releases the map; at process
  // detach no call can be running.
  std::free(LibraryState.mapState.cells);
  LibraryState.mapState.cells = nullptr;
}

void releaseTileAnimations() {
  std::free(LibraryState.tileAnimations);
  LibraryState.tileAnimations = nullptr;
}

int onLoaderNotification(DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: InitLibraryState(); break;
    case DLL_PROCESS_DETACH:
      releaseMapCells();
      releaseTileAnimations();
      break;
    default: break;  // thread notifications do nothing
  }
  return 1;
}

}  // namespace zentil

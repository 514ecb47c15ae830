#include "library_state.h"

#include <cstdlib>
#include <cstring>

namespace zentil {

LibraryStateRecord LibraryState = {};
uint8_t Mul255Table[256 * 256];
uint8_t Mul64Table[256 * 65];
uint16_t Div3Table[766];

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
}

void releaseMapCells() {
  // Runs under settingsLock() when a call releases the map; at process
  // detach no call can be running.
  std::free(LibraryState.mapState.cells);
  LibraryState.mapState.cells = nullptr;
}

int onLoaderNotification(DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: InitLibraryState(); break;
    case DLL_PROCESS_DETACH: releaseMapCells(); break;
    default: break;  // thread notifications do nothing
  }
  return 1;
}

}  // namespace zentil

// Where text left ink: the pixels of a 32-bit surface whose colour differs
// from the background, their bounding box and their total darkness.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "test_support.h"

namespace zt {

struct Ink {
  int count = 0;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
  int64_t weight = 0;  // summed channel distance from the background
  bool empty() const { return count == 0; }
  bool inside(int x0, int y0, int x1, int y1) const {  // [x0, x1) x [y0, y1)
    return empty() || (left >= x0 && right < x1 && top >= y0 && bottom < y1);
  }
};

inline int channelDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
  return d;
}

// Compares colour only: the alpha byte that text leaves is the platform's.
inline Ink inkOf(HBITMAP s, uint32_t background) {
  Ink ink;
  const int w = pxlGetWidth(s), h = pxlGetHeight(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixelAt(s, x, y);
      if (((p ^ background) & 0xFFFFFF) == 0) continue;
      ++ink.count;
      ink.weight += channelDistance(p, background);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// The library's font description at load, at a given height.
inline LOGFONTA defaultFont(LONG height) {
  LOGFONTA lf = {};
  lf.lfHeight = height;
  lf.lfWeight = 700;
  lf.lfCharSet = 128;
  lf.lfQuality = 4;
  lf.lfPitchAndFamily = 0x31;
  std::memcpy(lf.lfFaceName, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 13);
  return lf;
}

// Puts the library's font description back to its defaults.
inline void restoreDefaultFont() {
  pxlSetFont("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 700, 128, 0x31, 4, 0, 0, 0);
}

// A memory DC with a bitmap and a font selected, for measuring and for
// drawing with the platform's calls directly.
class TextDc {
 public:
  TextDc(HBITMAP bitmap, const LOGFONTA& lf)
      : dc_(CreateCompatibleDC(nullptr)), font_(CreateFontIndirectA(&lf)) {
    if (bitmap) oldBitmap_ = SelectObject(dc_, bitmap);
    oldFont_ = SelectObject(dc_, font_);
  }
  ~TextDc() {
    if (oldBitmap_) SelectObject(dc_, oldBitmap_);
    SelectObject(dc_, oldFont_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  TextDc(const TextDc&) = delete;
  TextDc& operator=(const TextDc&) = delete;
  HDC dc() const { return dc_; }
  HFONT font() const { return font_; }
  SIZE extent(const char* text) const {
    SIZE size = {};
    GetTextExtentPoint32A(dc_, text, lstrlenA(text), &size);
    return size;
  }
  TEXTMETRICA metrics() const {
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc_, &tm);
    return tm;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
};

}  // namespace zt

// Solid fill and setting the alpha channel.
#include <zentil.h>

#include <algorithm>

#include "pixel/frames.h"

using namespace zentil;

extern "C" {

// Pixel function: the whole pixel becomes alpha << 24 | red << 16 |
// green << 8 | blue; nothing of the old pixel survives.
int ZENTIL_CALL pxlDrawColor(HBITMAP surface, int alpha, int red, int green, int blue, int x, int y, int w,
                             int h) {
  const uint32_t value = uint32_t(alpha & 0xFF) << 24 | uint32_t(red & 0xFF) << 16 |
                         uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
  return runSingleSurface(surface, x, y, w, h, [value](uint32_t* p, int n) { std::fill_n(p, n, value); });
}

// Pixel function: byte 3 becomes alpha; blue, green and red stay as they are.
int ZENTIL_CALL pxlChangeAlpha(HBITMAP surface, int alpha, int x, int y, int w, int h) {
  const uint32_t a = uint32_t(alpha & 0xFF) << 24;
  return runSingleSurface(surface, x, y, w, h, [a](uint32_t* p, int n) {
    for (int i = 0; i < n; ++i) p[i] = (p[i] & 0x00FFFFFFu) | a;
  });
}

}  // extern "C"

// Solid fill and setting the alpha channel.
#include "frame/platform.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

extern "C" {

// Pixel function: the whole pixel becomes alpha << 24 | red << 16 |
// green << 8 | blue; nothing of the old pixel survives.
int ZENTIL_CALL pxlDrawColor(HBITMAP surface, int alpha, int red, int green, int blue, int x, int y, int w,
                             int h) {
  const CallName scope("pxlDrawColor");
  const uint32_t value = uint32_t(alpha & 0xFF) << 24 | uint32_t(red & 0xFF) << 16 |
                         uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
  const ColorRowFn rowFn = activeKernels().fill;
  return runSingleSurface(surface, x, y, w, h, [value, rowFn](uint32_t* p, int n) { rowFn(p, n, value); });
}

// Pixel function: byte 3 becomes alpha; blue, green and red stay as they are.
int ZENTIL_CALL pxlChangeAlpha(HBITMAP surface, int alpha, int x, int y, int w, int h) {
  const CallName scope("pxlChangeAlpha");
  const uint32_t a = uint32_t(alpha & 0xFF) << 24;
  const ColorRowFn rowFn = activeKernels().changeAlpha;
  return runSingleSurface(surface, x, y, w, h, [a, rowFn](uint32_t* p, int n) { rowFn(p, n, a); });
}

}  // extern "C"

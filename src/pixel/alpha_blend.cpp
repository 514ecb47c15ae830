// pxlDraw32: a source rectangle blended over a destination by its own
// per-pixel alpha scaled by a global opacity; the destination keeps its alpha.
#include "frame/platform.h"

#include "pixel/frames.h"
#include "pixel/kernels.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDraw32(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                          int opacity) {
  const uint32_t op = uint32_t(opacity) & 0xFF;
  const BlendRowFn rowFn = activeKernels().alphaBlend;
  return runTwoSurface(dest, dx, dy, src, sx, sy, w, h, opacity,
                       [op, rowFn](uint32_t* d, const uint32_t* s, int n, bool ordered) {
                         // A row that reads what it has just written goes pixel by pixel.
                         (ordered ? scalar::alphaBlend : rowFn)(d, s, n, op);
                       });
}

}  // extern "C"

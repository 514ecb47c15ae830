// pxlDraw32: a source rectangle blended over a destination by its own
// per-pixel alpha scaled by a global opacity; the destination keeps its alpha.
#include "frame/platform.h"
#include "pixel/frames.h"
#include "pixel/kernels.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDraw32(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                          int opacity) {
  const PixelKernels& k = activeKernels();
  // A row that reads what it has just written goes pixel by pixel.
  return runTwoSurfaceBlend("pxlDraw32", dest, dx, dy, src, sx, sy, w, h, opacity, k.alphaBlendRect,
                            k.alphaBlend, scalar::alphaBlend);
}

}  // extern "C"

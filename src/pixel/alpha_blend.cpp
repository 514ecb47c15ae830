// pxlDraw32: a source rectangle blended over a destination by its own
// per-pixel alpha scaled by a global opacity; the destination keeps its alpha.
#include "frame/platform.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDraw32(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                          int opacity) {
  const CallName scope("pxlDraw32");
  return runTwoSurfaceBlend(dest, dx, dy, src, sx, sy, w, h, opacity, alphaBlendOf(activeKernels()));
}

}  // extern "C"

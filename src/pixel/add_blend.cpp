// pxlDrawAddAlpha: a source's colours, scaled by an opacity, added to or
// taken from a destination; the destination keeps its alpha.
#include "frame/platform.h"
#include "pixel/frames.h"
#include "pixel/kernels.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDrawAddAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                int opacity, int subtract) {
  const PixelKernels& k = activeKernels();
  // A row that reads what it has just written goes pixel by pixel.
  if (subtract) {
    return runTwoSurfaceBlend("pxlDrawAddAlpha", dest, dx, dy, src, sx, sy, w, h, opacity,
                              k.subtractBlendRect, k.subtractBlend, scalar::subtractBlend);
  }
  return runTwoSurfaceBlend("pxlDrawAddAlpha", dest, dx, dy, src, sx, sy, w, h, opacity, k.addBlendRect,
                            k.addBlend, scalar::addBlend);
}

}  // extern "C"

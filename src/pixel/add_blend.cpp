// pxlDrawAddAlpha: a source's colours, scaled by an opacity, added to or
// taken from a destination; the destination keeps its alpha.
#include "frame/platform.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDrawAddAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                int opacity, int subtract) {
  const CallName scope("pxlDrawAddAlpha");
  const PixelKernels& k = activeKernels();
  const TwoSurfaceBlend blend =
      subtract ? TwoSurfaceBlend{k.subtractBlendRect, k.subtractBlend, scalar::subtractBlend}
               : TwoSurfaceBlend{k.addBlendRect, k.addBlend, scalar::addBlend};
  return runTwoSurfaceBlend(dest, dx, dy, src, sx, sy, w, h, opacity, blend);
}

}  // extern "C"

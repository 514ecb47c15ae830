// pxlDrawAddAlpha: a source's colours, scaled by an opacity, added to or
// taken from a destination; the destination keeps its alpha.
#include "frame/platform.h"

#include "pixel/frames.h"
#include "pixel/kernels.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDrawAddAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                int opacity, int subtract) {
  const uint32_t op = uint32_t(opacity) & 0xFF;
  const PixelKernels& k = activeKernels();
  const BlendRowFn rowFn = subtract ? k.subtractBlend : k.addBlend;
  const BlendRowFn orderedFn = subtract ? scalar::subtractBlend : scalar::addBlend;
  return runTwoSurface(dest, dx, dy, src, sx, sy, w, h, opacity,
                       [op, rowFn, orderedFn](uint32_t* d, const uint32_t* s, int n, bool ordered) {
                         (ordered ? orderedFn : rowFn)(d, s, n, op);
                       });
}

}  // extern "C"

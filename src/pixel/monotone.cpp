// pxlMonotone: every pixel of a rectangle becomes the grey of the mean of
// its red, green and blue; alpha unchanged.
#include "frame/platform.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlMonotone(HBITMAP surface, int x, int y, int w, int h) {
  const CallName scope("pxlMonotone");
  const MonotoneRowFn rowFn = activeKernels().monotone;
  return runSingleSurface(surface, x, y, w, h, [rowFn](uint32_t* p, int n) { rowFn(p, n); });
}

}  // extern "C"

// pxlHue: the colours of a rectangle turned around the colour wheel, 192
// steps a full turn, by cross-fading between cyclic channel permutations.
#include "frame/platform.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

namespace {

// The clamped amount H picks the segment; u is the share of the next
// permutation and v = 64 - u that of the current one.
HueWeights hueWeights(int hue) {
  const int h = hue < 0 ? 0 : hue > 192 ? 192 : hue;
  if (h <= 64) return {1, h, 64 - h};
  if (h <= 128) return {2, h - 64, 128 - h};
  return {3, h - 128, 192 - h};
}

}  // namespace

extern "C" {

int ZENTIL_CALL pxlHue(HBITMAP surface, int hue, int x, int y, int w, int h) {
  const CallName scope("pxlHue");
  const HueWeights weights = hueWeights(hue);
  const HueRowFn rowFn = activeKernels().hue;
  return runSingleSurface(surface, x, y, w, h,
                          [weights, rowFn](uint32_t* p, int n) { rowFn(p, n, weights); });
}

}  // extern "C"

// pxlAddColor: a colour added to or subtracted from every pixel of a
// rectangle, each channel saturating; alpha unchanged.
#include "frame/platform.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlAddColor(HBITMAP surface, int red, int green, int blue, int x, int y, int w, int h,
                            int subtract) {
  const CallName scope("pxlAddColor");
  const uint32_t color =
      (uint32_t(red) & 0xFF) << 16 | (uint32_t(green) & 0xFF) << 8 | (uint32_t(blue) & 0xFF);
  const PixelKernels& k = activeKernels();
  const ColorRowFn rowFn = subtract ? k.subtractColor : k.addColor;
  return runSingleSurface(surface, x, y, w, h, [color, rowFn](uint32_t* p, int n) { rowFn(p, n, color); });
}

}  // extern "C"

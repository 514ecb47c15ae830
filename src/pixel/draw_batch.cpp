// pxlDraw32Batch: many pxlDraw32 calls between the same two surfaces for the
// price of one. The surfaces are described and GDI's pending work finished
// once; each sprite is then placed and blended exactly as its own pxlDraw32
// call would place and blend it, in array order.
#include "frame/failure.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "pixel/kernels.h"
#include "pixel/surface_frames.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDraw32Batch(HBITMAP dest, HBITMAP src, const ZentilSprite* sprites, int count) {
  const CallName scope("pxlDraw32Batch");
  if (count < 0) {
    reportFailure("pxlDraw32Batch: the sprite count %d is negative", count);
    return 0;
  }
  if (count > 0 && !sprites) {
    reportFailure("pxlDraw32Batch: %d sprites at a null array", count);
    return 0;
  }
  PixelSurface s, d;
  if (!describePair(dest, src, &d, &s)) return 0;
  const TwoSurfaceBlend blend = alphaBlendOf(activeKernels());
  const bool shared = sharePixels(d, s);
  bool finished = false;
  for (int i = 0; i < count; ++i) {
    const ZentilSprite& sprite = sprites[i];
    const uint32_t opacity = uint32_t(sprite.opacity) & 0xFF;
    if (opacity == 0) continue;
    const TwoSurfaceRows r = placeTwoSurface(d, sprite.destX, sprite.destY, s, sprite.srcX, sprite.srcY,
                                             sprite.width, sprite.height);
    if (r.empty()) continue;
    if (!finished) {
      finishPendingGdiDrawing();
      finished = true;
    }
    blendPlaced(r, shared, opacity, blend);
  }
  return 1;
}

}  // extern "C"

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
  // Each sprite is placed one sprite ahead, and the lines of the next
  // sprite's rows are asked of the memory while this one is blended: the
  // sprites lie scattered over both surfaces, where the processor cannot
  // foresee them.
  auto place = [&](int i, uint32_t* opacity) {
    const ZentilSprite& sprite = sprites[i];
    *opacity = uint32_t(sprite.opacity) & 0xFF;
    if (*opacity == 0) return TwoSurfaceRows{};
    return placeTwoSurface(d, sprite.destX, sprite.destY, s, sprite.srcX, sprite.srcY, sprite.width,
                           sprite.height);
  };
  uint32_t nextOpacity = 0;
  TwoSurfaceRows next = count > 0 ? place(0, &nextOpacity) : TwoSurfaceRows{};
  bool finished = false;
  for (int i = 0; i < count; ++i) {
    const TwoSurfaceRows r = next;
    const uint32_t op = nextOpacity;
    if (i + 1 < count) {
      next = place(i + 1, &nextOpacity);
      if (!next.empty()) prefetchPlaced(next);
    }
    if (r.empty()) continue;
    if (!finished) {
      finishPendingGdiDrawing();
      finished = true;
    }
    blendPlaced(r, shared, op, blend);
  }
  return 1;
}

}  // extern "C"

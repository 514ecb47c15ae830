// pxlDraw32Batch: many pxlDraw32 calls between the same two surfaces for the
// price of one. The surfaces are described and GDI's pending work finished
// once; each sprite is then placed and blended exactly as its own pxlDraw32
// call would place and blend it, in array order.
#include "frame/failure.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "pixel/frames.h"
#include "pixel/kernels.h"

using namespace zentil;

extern "C" {

int ZENTIL_CALL pxlDraw32Batch(HBITMAP dest, HBITMAP src, const ZentilSprite* sprites, int count) {
  if (count < 0) {
    reportFailure("pxlDraw32Batch: the sprite count %d is negative", count);
    return 0;
  }
  if (count > 0 && !sprites) {
    reportFailure("pxlDraw32Batch: %d sprites at a null array", count);
    return 0;
  }
  PixelSurface s, d;
  const bool srcOk = src && describeSurface(src, &s);
  const bool destOk = dest && (dest == src ? (d = s, srcOk) : describeSurface(dest, &d));
  if (!srcOk || !destOk) {
    if (!srcOk) {
      reportNotPixelSurface("pxlDraw32Batch", "src", src);
    } else {
      reportNotPixelSurface("pxlDraw32Batch", "dest", dest);
    }
    return 0;
  }
  const PixelKernels& k = activeKernels();
  const bool shared = sharePixels(d, s);
  bool flushed = false;
  for (int i = 0; i < count; ++i) {
    const ZentilSprite& sprite = sprites[i];
    const uint32_t op = uint32_t(sprite.opacity) & 0xFF;
    if (op == 0) continue;
    const TwoSurfaceRows r = placeTwoSurface(d, sprite.destX, sprite.destY, s, sprite.srcX, sprite.srcY,
                                             sprite.width, sprite.height);
    if (r.empty()) continue;
    if (!flushed) {
      finishPendingGdiDrawing();
      flushed = true;
    }
    if (!shared) {
      k.alphaBlendRect(r.dst, r.dstStride, r.src, r.srcStride, r.n, r.rows, op);
    } else {
      walkRows(r, [&](uint32_t* dstRow, const uint32_t* srcRow, int n, bool ordered) {
        (ordered ? scalar::alphaBlend : k.alphaBlend)(dstRow, srcRow, n, op);
      });
    }
  }
  return 1;
}

}  // extern "C"

// pxlDraw32Batch: many pxlDraw32 calls between the same two surfaces for the
// price of one. The surfaces are described and GDI's pending work finished
// once; each sprite is then placed and blended exactly as its own pxlDraw32
// call would place and blend it, every pixel meeting its sprites in array
// order (draw_batch.h).
#include "pixel/draw_batch.h"

#include <cstdint>
#include <memory>
#include <new>

#include "frame/failure.h"
#include "frame/platform.h"
#include "frame/reasons.h"
#include "pixel/kernels.h"

namespace zentil {

namespace {

// A sprite placed as its pxlDraw32 call would place it; false for one that
// draws nothing (opacity 0, or nothing left after clipping).
bool placeSprite(const PixelSurface& d, const PixelSurface& s, const ZentilSprite& sprite,
                 TwoSurfaceRows* rows, uint32_t* opacity) {
  *opacity = uint32_t(sprite.opacity) & 0xFF;
  if (*opacity == 0) return false;
  *rows = placeTwoSurface(d, sprite.destX, sprite.destY, s, sprite.srcX, sprite.srcY, sprite.width,
                          sprite.height);
  return !rows->empty();
}

}  // namespace

void drawBatchInOrder(const PixelSurface& d, const PixelSurface& s, const ZentilSprite* sprites, int count,
                      const TwoSurfaceBlend& blend) {
  const bool shared = sharePixels(d, s);
  bool finished = false;
  for (int i = 0; i < count; ++i) {
    TwoSurfaceRows r;
    uint32_t opacity;
    if (!placeSprite(d, s, sprites[i], &r, &opacity)) continue;
    if (!finished) {
      finishPendingGdiDrawing();
      finished = true;
    }
    blendPlaced(r, shared, opacity, blend);
  }
}

namespace {

struct PlacedSprite {
  TwoSurfaceRows rows;
  uint32_t opacity;
  int32_t top;  // the destination row of its first row
};

int firstBand(const PlacedSprite& p) { return p.top / kBatchBandRows; }
int lastBand(const PlacedSprite& p) { return (p.top + p.rows.rows - 1) / kBatchBandRows; }

}  // namespace

bool worthBands(const ZentilSprite* sprites, int count) {
  if (count < kBatchBandMinSprites) return false;
  // The pixels asked for, before clipping, until they reach the threshold
  // (so that no sum of huge sizes can overflow); a size of 0 or less (the
  // source's full size) counts as large.
  const int64_t enough = kBatchBandMinPixels * count;
  int64_t pixels = 0;
  for (int i = 0; i < count && pixels < enough; ++i) {
    const int w = sprites[i].width, h = sprites[i].height;
    const int64_t area = w <= 0 || h <= 0 ? kBatchBandMinPixels : int64_t(w) * h;
    pixels += area < enough ? area : enough;
  }
  return pixels >= enough;
}

bool drawBatchInBands(const PixelSurface& d, const PixelSurface& s, const ZentilSprite* sprites, int count,
                      const TwoSurfaceBlend& blend) {
  std::unique_ptr<PlacedSprite[]> placed(new (std::nothrow) PlacedSprite[size_t(count)]);
  if (!placed) return false;
  int placedCount = 0;
  int64_t entries = 0;
  for (int i = 0; i < count; ++i) {
    TwoSurfaceRows r;
    uint32_t opacity;
    if (!placeSprite(d, s, sprites[i], &r, &opacity)) continue;
    PlacedSprite& p = placed[size_t(placedCount++)];
    p = PlacedSprite{r, opacity, int32_t((r.dst - d.bits) / d.width)};
    entries += lastBand(p) - firstBand(p) + 1;
  }
  if (placedCount == 0) return true;

  // The sprites of each band in array order: a counting sort of the
  // (band, sprite) pairs by band. After the sums below, start[b] is where
  // band b's pairs begin in order.
  const int bands = (d.height + kBatchBandRows - 1) / kBatchBandRows;
  std::unique_ptr<int32_t[]> start(new (std::nothrow) int32_t[size_t(bands) + 1]);
  std::unique_ptr<int32_t[]> order(new (std::nothrow) int32_t[size_t(entries)]);
  if (!start || !order) return false;
  for (int b = 0; b <= bands; ++b) start[size_t(b)] = 0;
  for (int i = 0; i < placedCount; ++i)
    for (int b = firstBand(placed[size_t(i)]); b <= lastBand(placed[size_t(i)]); ++b) ++start[size_t(b) + 1];
  for (int b = 1; b <= bands; ++b) start[size_t(b)] += start[size_t(b) - 1];
  // Each pair goes to its band's next free place; afterwards start[b] holds
  // where band b ends, which is where band b + 1 starts.
  for (int i = 0; i < placedCount; ++i)
    for (int b = firstBand(placed[size_t(i)]); b <= lastBand(placed[size_t(i)]); ++b)
      order[size_t(start[size_t(b)]++)] = i;

  finishPendingGdiDrawing();
  int first = 0;
  for (int b = 0; b < bands; ++b) {
    const int end = start[size_t(b)];
    const int bandTop = b * kBatchBandRows, bandBottom = bandTop + kBatchBandRows;
    for (int k = first; k < end; ++k) {
      const PlacedSprite& p = placed[size_t(order[size_t(k)])];
      const int from = (p.top > bandTop ? p.top : bandTop) - p.top;
      const int to = (p.top + p.rows.rows < bandBottom ? p.top + p.rows.rows : bandBottom) - p.top;
      blend.rect(p.rows.dst + int64_t(from) * p.rows.dstStride, p.rows.dstStride,
                 p.rows.src + int64_t(from) * p.rows.srcStride, p.rows.srcStride, p.rows.n, to - from,
                 p.opacity);
    }
    first = end;
  }
  return true;
}

}  // namespace zentil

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
  if (!worthBands(sprites, count) || sharePixels(d, s) || !drawBatchInBands(d, s, sprites, count, blend))
    drawBatchInOrder(d, s, sprites, count, blend);
  return 1;
}

}  // extern "C"

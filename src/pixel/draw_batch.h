// The two ways pxlDraw32Batch draws, both reachable for tests: sprite by
// sprite in array order, and band by band.
//
// In bands: the destination is cut into bands of kBatchBandRows rows, and
// the rows in a band of every sprite that reaches it are blended, in array
// order, before the next band is begun. Every destination pixel lies in one
// band, and there it meets the same sprites in the same order as in the
// sprite-by-sprite walk; a sprite's source is never written (the surfaces
// share no memory), so every pixel comes out the same. The gain is in the
// memory: a band of a wide destination fits the processor's second-level
// cache, so a destination line that a second sprite reaches is still there,
// while scattered over the whole destination it would be fetched again.
#pragma once

#include <zentil.h>

#include "pixel/surface_frames.h"

namespace zentil {

constexpr int kBatchBandRows = 32;
// Batches of fewer sprites, or of sprites of fewer pixels on average, are
// drawn in order. Measured side by side on 1920 x 1080 with 1000 scattered
// sprites, bands were 12-21 % faster for sprites of 16 x 16 to 32 x 32, and
// slower for 8 x 8 (4-12 %) and 1 x 1 (55 %, the sorting being most of the
// work).
constexpr int kBatchBandMinSprites = 16;
constexpr int64_t kBatchBandMinPixels = 128;

// Whether a batch is drawn in bands: enough sprites, asking for enough
// pixels on average (before clipping).
bool worthBands(const ZentilSprite* sprites, int count);

// Each sprite placed and blended as its pxlDraw32 call would, in array order.
void drawBatchInOrder(const PixelSurface& d, const PixelSurface& s, const ZentilSprite* sprites, int count,
                      const TwoSurfaceBlend& blend);

// The same pixels band by band, for surfaces that share no memory (whether
// a batch is worth it is worthBands' to say). False, with nothing drawn,
// when the memory for the placed sprites and the bands' lists cannot be had.
bool drawBatchInBands(const PixelSurface& d, const PixelSurface& s, const ZentilSprite* sprites, int count,
                      const TwoSurfaceBlend& blend);

}  // namespace zentil

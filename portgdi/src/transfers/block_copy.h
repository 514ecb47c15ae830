// The plain block copy of BitBlt, shared with StretchBlt when its sizes are
// equal, and the colours a monochrome bitmap takes on the way. The table
// lock is held by the caller.
#pragma once

#include <cstdint>

#include "objects.h"

namespace portgdi {

// A monochrome device-dependent bitmap takes its colours from the DCs when
// it meets a colour bitmap: on the way in, 0 bits become the destination's
// text colour and 1 bits its background colour; on the way out, pixels of the
// source DC's background colour become 1 and all others 0.
struct MonoConversion {
  bool in = false, out = false;
  uint32_t fore = 0, back = 0, sourceBack = 0;

  MonoConversion(const Dc& destDc, const Bitmap& dest, const Dc& srcDc, const Bitmap& src);
  bool any() const { return in || out; }
  void apply(uint32_t* span, int n) const;
};

// Copies the w x h block at (sx, sy) of src to (dx, dy) of dest, both
// extents positive, clipped to both bitmaps; an overlapping copy within one
// bitmap behaves as if it went through a buffer.
void copyBlock(const Dc& destDc, Bitmap& dest, const Dc& srcDc, const Bitmap& src, int64_t dx, int64_t dy,
               int64_t w, int64_t h, int64_t sx, int64_t sy);

}  // namespace portgdi

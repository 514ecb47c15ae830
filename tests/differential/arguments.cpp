/*
 * Draws random rectangles, corners, extents and colour keys for a call from the seeded generator,
 * sized around a bitmap's dimensions. Each draw advances that generator, so adding, dropping or
 * reordering one changes what follows in the same seed.
 */
#include "arguments.h"

#include <climits>

namespace zdiff {

Rect sourceRect(Rng& rng, int width, int height, bool extremes, int insidePercent) {
  const int w0 = sizeOr16(width), h0 = sizeOr16(height);
  Rect r;
  if (rng.chance(insidePercent)) {
    auto inside = [&](int& corner, int& extentOut, int size) {
      const int n = rng.range(0, size);
      // With size 16 and n = 5 the upper bound is 11, and 11 + 5 just reaches the edge. An n of 0
      // would allow corner 16, outside the bitmap, hence size - 1 there.
      corner = n == 0 ? rng.range(0, size - 1) : rng.range(0, size - n);
      extentOut = n;  // 0: the full size, from `corner`
    };
    inside(r.x, r.w, w0);
    inside(r.y, r.h, h0);
  } else {
    r.x = coordinate(rng, w0, extremes);
    r.y = coordinate(rng, h0, extremes);
    r.w = extent(rng, w0, extremes);
    r.h = extent(rng, h0, extremes);
  }
  return r;
}

void destCorner(Rng& rng, int width, int height, int& x, int& y) {
  x = coordinate(rng, sizeOr16(width), true);
  y = coordinate(rng, sizeOr16(height), true);
}

int stretchExtent(Context& ctx, int size) {
  Rng& rng = ctx.rng;
  const int s = sizeOr16(size);
  if (ctx.options.platformCrashers && rng.chance(8)) return extremeInt(rng);
  const int roll = rng.below(100);
  if (roll < 10) return 0;
  if (roll < 25) return -rng.range(1, 2 * s);
  if (roll < 40) return s;
  if (roll < 90) return rng.range(1, 3 * s);
  return rng.range(3 * s, 1024);
}

int stretchCorner(Context& ctx, int size, int64_t extentAfterDefault) {
  const int c = coordinate(ctx.rng, sizeOr16(size), true);
  if (ctx.options.platformCrashers) return c;
  // Summed in 64 bits: corner INT_MAX with extent 1 gives 2147483648, which is seen as out of
  // range instead of overflowing.
  const int64_t end = int64_t(c) + extentAfterDefault;
  if (end >= INT_MIN && end <= INT_MAX) return c;
  return coordinate(ctx.rng, sizeOr16(size), false);
}

void keyArguments(Rng& rng, int& r, int& g, int& b) {
  const uint32_t key = keyColour(rng);
  r = int(key >> 16);
  g = int((key >> 8) & 0xFF);
  b = int(key & 0xFF);
  // Multiples of 256 leave the low 8 bits alone: 18 - 512 = -494, and -494 & 0xFF is 18 again, so
  // keyRgbOf still yields the same key.
  if (rng.chance(15)) r += 256 * rng.range(-2, 2);
  if (rng.chance(10)) b += 512;
}

}  // namespace zdiff

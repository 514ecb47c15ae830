// Every pixel operation, called as a host calls it (so through the vector
// paths where the processor has them), against a model that follows the
// frames literally: one pixel at a time through the scalar pixel functions,
// each destination test made per pixel in 64 bits. Random surfaces from 1 x 1
// up, rectangles on and off them (with the ends of the int range), bytes
// biased to 0 and 255, and surfaces drawn onto themselves with overlapping
// offsets. Every case is replayable from its seed.
#include <gtest/gtest.h>
#include <zentil.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "pixel/clip.h"
#include "pixel/kernels.h"
#include "test_support.h"

namespace zentil {
namespace {

using zt::OwnedBitmap;

// A surface copied out of its bitmap, row after row without padding, so pixel (x, y) is at y *
// width + x. The model draws on such copies and leaves the real bitmap to the export under test.
struct Surface {
  std::vector<uint32_t> pixels;
  int width, height;
};

Surface snapshot(HBITMAP s) {
  Surface out{{}, pxlGetWidth(s), pxlGetHeight(s)};
  out.pixels.assign(zt::pixels(s), zt::pixels(s) + size_t(out.width) * size_t(out.height));
  return out;
}

// The two-surface frame, step by step; dest may be src.
int modelTwoSurface(Surface& dest, const Surface* src, int dx, int dy, int sx, int sy, int w, int h,
                    int opacity, BlendRowFn pixelFn) {
  // Only the low byte of the opacity counts: 256 draws nothing, 511 and -1 act as 255. This test
  // comes first, so opacity 0 returns 0 even where the rectangle is empty too.
  if ((opacity & 0xFF) == 0) return 0;
  // A size of 0 or less stands for the full source extent, whatever sx and sy are, so the clip
  // below still has to cut what runs past the edge.
  if (w <= 0) w = src->width;
  if (h <= 0) h = src->height;
  const ClipRect clip = ClipRectToBounds(sx, sy, w, h, src->width, src->height);
  // An empty clip is not a failure: it returns 1, just as a drawn rectangle does.
  if (clip.top >= clip.bottom) return 1;
  // Top to bottom and left to right is part of the expected result: when dest is src, a pixel
  // written early can be read later as source.
  for (int64_t y = clip.top; y < clip.bottom; ++y)
    for (int64_t x = clip.left; x < clip.right; ++x) {
      // Offsets count from the clipped corner, not from sx and sy. If sx = -3 is clipped to left =
      // 0, source pixel 0 lands on dx, not on dx + 3. The 64-bit x widens the sum, so dx = INT_MAX
      // plus 1 becomes 2147483648 and is skipped below instead of overflowing.
      const int64_t tx = dx + x - clip.left, ty = dy + y - clip.top;
      if (tx < 0 || tx >= dest.width || ty < 0 || ty >= dest.height) continue;
      const uint32_t* s = &src->pixels[size_t(y * src->width + x)];
      // A count of 1 makes each read of the source follow all earlier writes, which fixes the
      // result for overlapping spans.
      pixelFn(&dest.pixels[size_t(ty * dest.width + tx)], s, 1, uint32_t(opacity & 0xFF));
    }
  return 1;
}

// The same walk for operations on one surface. The caller binds colour or weights into pixelFn,
// which gets a pointer to a single pixel. There is no opacity here, so the result is 1 on both
// paths.
template <class PixelFn>
int modelSingleSurface(Surface& s, int x, int y, int w, int h, PixelFn pixelFn) {
  if (w <= 0) w = s.width;
  if (h <= 0) h = s.height;
  const ClipRect clip = ClipRectToBounds(x, y, w, h, s.width, s.height);
  if (clip.top >= clip.bottom) return 1;
  for (int py = clip.top; py < clip.bottom; ++py)
    for (int px = clip.left; px < clip.right; ++px)
      pixelFn(&s.pixels[size_t(py) * size_t(s.width) + size_t(px)]);
  return 1;
}

// The draws from rng happen in a fixed order, size first and then pixels; adding or moving one
// changes the case that every seed stands for.
OwnedBitmap randomSurface(zt::Rng& rng) {
  const int w = rng.next() % 5 == 0 ? 1 : rng.range(1, 41);
  const int h = rng.next() % 5 == 0 ? 1 : rng.range(1, 9);
  OwnedBitmap s(pxlNew(w, h));
  for (int i = 0; i < w * h; ++i) zt::pixels(s)[i] = rng.biasedPixel();
  return s;
}

// A coordinate near the surface, or now and then an end of the int range.
int randomCoordinate(zt::Rng& rng) {
  switch (rng.next() % 16) {
    case 0: return INT_MIN;
    case 1: return INT_MAX;
    case 2: return INT_MIN + 1;
    default: return rng.range(-48, 48);
  }
}

// Sizes of 0 and below reach the whole-surface rule, and INT_MAX makes x + w exceed an int for any
// positive x.
int randomSize(zt::Rng& rng) {
  switch (rng.next() % 12) {
    case 0: return INT_MAX;
    case 1: return INT_MIN;
    case 2: return 0;
    default: return rng.range(-2, 50);
  }
}

TEST(PixelOperationsAgainstModel, TwoSurfaceOperations) {
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    zt::Rng rng(seed);
    OwnedBitmap dest = randomSurface(rng);
    OwnedBitmap other = randomSurface(rng);
    const bool self = rng.next() % 3 == 0;
    HBITMAP src = self ? dest.get() : other.get();
    // Remainders 1 and 2 both go to the additive export, which has two modes to cover, adding and
    // subtracting.
    const int op = int(seed % 3);
    // The first branch gives 255, 511 or 767, which all mask to 255, so full opacity is frequent
    // and also arrives with higher bits set.
    const int opacity = rng.next() % 8 == 0 ? int(rng.next() % 3) * 256 + 255 : rng.range(-300, 600);
    int dx = randomCoordinate(rng), dy = randomCoordinate(rng), sx = randomCoordinate(rng),
        sy = randomCoordinate(rng);
    const int w = randomSize(rng), h = randomSize(rng);
    if (self && rng.next() % 2 == 0) {
      // Small offsets, so source and destination overlap.
      sx = rng.range(-2, 6), sy = rng.range(-1, 3), dx = sx + rng.range(-9, 9), dy = sy + rng.range(-1, 1);
    }
    SCOPED_TRACE(::testing::Message()
                 << "seed " << seed << " op " << op << " self " << self << " dx " << dx << " dy " << dy
                 << " sx " << sx << " sy " << sy << " w " << w << " h " << h << " opacity " << opacity);
    Surface want = snapshot(dest);
    const Surface otherBefore = snapshot(other);
    // When a surface is drawn onto itself, the model must read the copy it is writing. With a
    // separate source copy it would miss pixels already changed by the same call.
    const Surface* modelSrc = self ? &want : &otherBefore;
    // The | 1 keeps the value from being 0, so subtracting is requested with arbitrary nonzero
    // ints, not just 1.
    const int subtract = rng.next() % 2 ? int(rng.next()) | 1 : 0;
    int wantResult, gotResult;
    if (op == 0) {
      wantResult = modelTwoSurface(want, modelSrc, dx, dy, sx, sy, w, h, opacity, scalar::alphaBlend);
      gotResult = pxlDraw32(dest, dx, dy, src, sx, sy, w, h, opacity);
    } else {
      wantResult = modelTwoSurface(want, modelSrc, dx, dy, sx, sy, w, h, opacity,
                                   subtract ? scalar::subtractBlend : scalar::addBlend);
      gotResult = pxlDrawAddAlpha(dest, dx, dy, src, sx, sy, w, h, opacity, subtract);
    }
    ASSERT_EQ(gotResult, wantResult);
    const Surface got = snapshot(dest);
    for (size_t i = 0; i < want.pixels.size(); ++i)
      ASSERT_EQ(got.pixels[i], want.pixels[i])
          << "pixel " << i % size_t(got.width) << "," << i / size_t(got.width);
    // With a single surface the source is the destination and may change, so this holds only for
    // two.
    if (!self) {
      ASSERT_EQ(snapshot(other).pixels, otherBefore.pixels) << "the source changed";
    }
  }
}

// Wide surfaces of sprite-like rows (runs of clear, opaque and soft pixels)
// through the exports, so that the vector blends classify the rows and walk
// them by class; a third of the cases draw a surface onto itself with a small
// offset either way, so that rows overlap.
TEST(PixelOperationsAgainstModel, TwoSurfaceOperationsOnSpriteRows) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    zt::Rng rng(seed);
    // The alpha carries over from pixel to pixel and changes on about one in 32, since half of the
    // one-in-16 redraws pick the value it already had.
    auto spriteSurface = [&rng](int w, int h) {
      OwnedBitmap s(pxlNew(w, h));
      uint32_t alpha = 0;
      for (int i = 0; i < w * h; ++i) {
        if (rng.next() % 16 == 0) alpha = rng.next() % 2 ? 255 : 0;
        // A stray alpha applies to this pixel alone; the run goes on after it because alpha itself
        // is untouched.
        const uint32_t a = rng.next() % 10 == 0 ? rng.biasedByte() : alpha;
        // Three in four pixels of alpha 0 become 0 entirely; the others keep a colour under alpha
        // 0, which the additive blends still read.
        zt::pixels(s)[i] = a == 0 && rng.next() % 4 ? 0 : a << 24 | (rng.biasedPixel() & 0xFFFFFF);
      }
      return s;
    };
    const int w = rng.range(100, 1300), h = rng.range(1, 4);
    OwnedBitmap dest = spriteSurface(w, h);
    OwnedBitmap other = spriteSurface(rng.range(100, 1300), rng.range(1, 4));
    // The same remainder picks op below, so the self-drawn cases here are alpha blends and the
    // additive ones use two surfaces.
    const bool self = seed % 3 == 0;
    HBITMAP src = self ? dest.get() : other.get();
    int sx = rng.range(-20, 40), sy = rng.range(-1, 1), dx = rng.range(-40, 40), dy = rng.range(-1, 1);
    if (self) dx = sx + rng.range(-12, 12), dy = sy + rng.range(-1, 1);
    const int sw = rng.next() % 4 == 0 ? 0 : rng.range(1, 1300), sh = rng.range(0, 4);
    const int op = int(seed % 3);
    // The low byte is never 0 here, so the expected result is 1 in each case.
    const int opacity = rng.next() % 2 ? 255 : rng.range(1, 254);
    const int subtract = rng.next() % 2;
    SCOPED_TRACE(::testing::Message()
                 << "seed " << seed << " op " << op << " self " << self << " dx " << dx << " dy " << dy
                 << " sx " << sx << " sy " << sy << " w " << sw << " h " << sh << " opacity " << opacity);
    Surface want = snapshot(dest);
    const Surface otherBefore = snapshot(other);
    const Surface* modelSrc = self ? &want : &otherBefore;
    int wantResult, gotResult;
    if (op == 0) {
      wantResult = modelTwoSurface(want, modelSrc, dx, dy, sx, sy, sw, sh, opacity, scalar::alphaBlend);
      gotResult = pxlDraw32(dest, dx, dy, src, sx, sy, sw, sh, opacity);
    } else {
      wantResult = modelTwoSurface(want, modelSrc, dx, dy, sx, sy, sw, sh, opacity,
                                   subtract ? scalar::subtractBlend : scalar::addBlend);
      gotResult = pxlDrawAddAlpha(dest, dx, dy, src, sx, sy, sw, sh, opacity, subtract);
    }
    ASSERT_EQ(gotResult, wantResult);
    const Surface got = snapshot(dest);
    for (size_t i = 0; i < want.pixels.size(); ++i)
      ASSERT_EQ(got.pixels[i], want.pixels[i])
          << "pixel " << i % size_t(got.width) << "," << i / size_t(got.width);
  }
}

TEST(PixelOperationsAgainstModel, SingleSurfaceOperations) {
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    zt::Rng rng(seed);
    OwnedBitmap s = randomSurface(rng);
    const int x = randomCoordinate(rng), y = randomCoordinate(rng), w = randomSize(rng), h = randomSize(rng);
    // Remainders 4 and 5 both fall to the default case, hue.
    const int op = int(seed % 6);
    const int r = rng.range(-300, 600), g = rng.range(-300, 600), b = rng.range(-300, 600),
              a = rng.range(-300, 600);
    const int hue = rng.range(-20, 212), subtract = rng.next() % 2 ? rng.range(-5, 5) : 0;
    SCOPED_TRACE(::testing::Message()
                 << "seed " << seed << " op " << op << " x " << x << " y " << y << " w " << w << " h " << h);
    Surface want = snapshot(s);
    // Channels wrap to their low byte instead of saturating: 300 becomes 44 and -1 becomes 255.
    // The exports get the raw values and must do the same.
    const uint32_t color = (uint32_t(r) & 0xFF) << 16 | (uint32_t(g) & 0xFF) << 8 | (uint32_t(b) & 0xFF);
    // Hue, unlike the channels, is clamped: -5 becomes 0 and 200 becomes 192.
    const int hc = hue < 0 ? 0 : hue > 192 ? 192 : hue;
    // Each third of the range has its own first field, and the two weights add up to 64: 100 gives
    // {2, 36, 28}. The shared ends belong to the lower third, so 64 gives {1, 64, 0}.
    const HueWeights weights = hc <= 64    ? HueWeights{1, hc, 64 - hc}
                               : hc <= 128 ? HueWeights{2, hc - 64, 128 - hc}
                                           : HueWeights{3, hc - 128, 192 - hc};
    int wantResult = 0, gotResult = 0;
    switch (op) {
      case 0:
        wantResult = modelSingleSurface(
            want, x, y, w, h, [&](uint32_t* p) { scalar::fill(p, 1, (uint32_t(a) & 0xFF) << 24 | color); });
        gotResult = pxlDrawColor(s, a, r, g, b, x, y, w, h);
        break;
      case 1:
        wantResult = modelSingleSurface(
            want, x, y, w, h, [&](uint32_t* p) { scalar::changeAlpha(p, 1, (uint32_t(a) & 0xFF) << 24); });
        gotResult = pxlChangeAlpha(s, a, x, y, w, h);
        break;
      case 2:
        // Any nonzero subtract, negative ones included, selects subtraction.
        wantResult = modelSingleSurface(want, x, y, w, h, [&](uint32_t* p) {
          (subtract ? scalar::subtractColor : scalar::addColor)(p, 1, color);
        });
        gotResult = pxlAddColor(s, r, g, b, x, y, w, h, subtract);
        break;
      case 3:
        wantResult = modelSingleSurface(want, x, y, w, h, [&](uint32_t* p) { scalar::monotone(p, 1); });
        gotResult = pxlMonotone(s, x, y, w, h);
        break;
      default:
        wantResult = modelSingleSurface(want, x, y, w, h, [&](uint32_t* p) { scalar::hue(p, 1, weights); });
        gotResult = pxlHue(s, hue, x, y, w, h);
        break;
    }
    ASSERT_EQ(gotResult, wantResult);
    const Surface got = snapshot(s);
    for (size_t i = 0; i < want.pixels.size(); ++i)
      ASSERT_EQ(got.pixels[i], want.pixels[i])
          << "pixel " << i % size_t(got.width) << "," << i / size_t(got.width);
  }
}

}  // namespace
}  // namespace zentil

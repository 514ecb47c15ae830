// The samplers and shortcuts of pxlDrawTransformed against the reference
// (the per-pixel scalar samplers without shortcuts), for every set this
// build and processor have: the samplers on their own, every tint byte and
// seeded random positions, then whole items over seeded random transforms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixel/kernels.h"
#include "pixel/transform.h"
#include "test_support.h"

namespace zentil {
namespace {

struct Paths {
  const PixelKernels* kernels;
  const TransformRuns* runs;
};

// Every set to check: the scalar samplers with the shortcuts, and each
// vector set with its blend.
std::vector<Paths> pathsToCheck() {
  std::vector<Paths> all{{&scalarKernels(), &scalarTransformRuns()}};
  if (sse2TransformRuns()) all.push_back({sse2Kernels(), sse2TransformRuns()});
  if (avx2TransformRuns()) all.push_back({avx2Kernels(), avx2TransformRuns()});
  // The AVX-512 pixel set's blends with the AVX2 samplers, as the library pairs them.
  if (avx512Kernels() && avx2TransformRuns()) all.push_back({avx512Kernels(), avx2TransformRuns()});
  return all;
}

int firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return int(i);
  return -1;
}

constexpr int64_t kOne = int64_t(1) << kTexelShift;

// Each byte of every pixel times each tint byte: texel i is i in all four
// bytes, tinted by t in all four, for every t.
TEST(TransformPaths, TintEveryByte) {
  std::vector<uint32_t> texels(256);
  for (uint32_t i = 0; i < 256; ++i) texels[i] = i * 0x01010101u;
  const TexelRect rect{texels.data(), 256, 256, 1};
  const TransformRuns& ref = referenceTransformRuns();
  for (const Paths& p : pathsToCheck()) {
    for (uint32_t t = 0; t < 255; ++t) {
      const uint32_t tint = t * 0x01010101u ^ 0x00FF0000u;  // red's byte the other way round
      std::vector<uint32_t> want(256), got(256);
      ref.nearest(want.data(), rect, kOne / 2, kOne / 2, kOne, 0, 256, tint);
      p.runs->nearest(got.data(), rect, kOne / 2, kOne / 2, kOne, 0, 256, tint);
      const int i = firstDifference(want, got);
      ASSERT_EQ(i, -1) << p.runs->name << ": texel " << i << " tint " << std::hex << tint;
    }
  }
}

// Runs of every length up to 40 from random positions and steps, each
// inside the rectangle (nearest) or within half a texel of it (bilinear), as
// the walk makes them, over sprite-like texels with rounding-prone alphas.
TEST(TransformPaths, SamplersOnRandomRuns) {
  zt::Rng rng(2301);
  for (const Paths& p : pathsToCheck()) {
    for (int round = 0; round < 3000; ++round) {
      const int w = rng.range(1, 20), h = rng.range(1, 20), stride = w + rng.range(0, 3);
      std::vector<uint32_t> texels(size_t(stride) * size_t(h));
      // Any alphas, all opaque, or mostly clear: the vector samplers take
      // shortcuts for whole vectors of opaque and of clear samples.
      const int kind = round / 2 % 3;
      for (uint32_t& x : texels)
        x = kind == 1 ? rng.biasedPixel() | 0xFF000000u : kind == 2 && rng.next() % 4 ? 0 : rng.biasedPixel();
      const TexelRect rect{texels.data(), stride, w, h};
      const bool bilinear = round % 2 == 1;
      const int n = rng.range(1, 40);
      const uint32_t tint = rng.next() % 2 ? 0xFFFFFFFFu : rng.biasedPixel();
      // A run from a random start to a random end, both in the allowed range.
      const int64_t lo = bilinear ? -kOne / 2 + 1 : 0;
      const int64_t hiU = int64_t(w) * kOne + (bilinear ? kOne / 2 : 0) - 1;
      const int64_t hiV = int64_t(h) * kOne + (bilinear ? kOne / 2 : 0) - 1;
      const auto inRange = [&](int64_t hi) {
        return lo + int64_t((uint64_t(rng.next()) << 32 | rng.next()) % uint64_t(hi - lo + 1));
      };
      const int64_t u0 = inRange(hiU), u1 = inRange(hiU), v0 = inRange(hiV), v1 = inRange(hiV);
      const int64_t du = n > 1 ? (u1 - u0) / (n - 1) : 0, dv = n > 1 ? (v1 - v0) / (n - 1) : 0;
      std::vector<uint32_t> want(static_cast<size_t>(n)), got(static_cast<size_t>(n));
      const TransformRuns& ref = referenceTransformRuns();
      (bilinear ? ref.bilinear : ref.nearest)(want.data(), rect, u0, v0, du, dv, n, tint);
      (bilinear ? p.runs->bilinear : p.runs->nearest)(got.data(), rect, u0, v0, du, dv, n, tint);
      const int i = firstDifference(want, got);
      ASSERT_EQ(i, -1) << p.runs->name << ", round " << round << ": pixel " << i << " of " << n << ", want "
                       << std::hex << want[size_t(i)] << " got " << got[size_t(i)];
    }
  }
}

// A random item: angles of every kind (none, quarter turns, any), scales
// with mirrors (exact 1, whole, fractions, tiny), positions on whole pixels
// or not, rectangles inside, across or off the source, pivots anywhere,
// opacities, tints and both filters.
ZentilTransform randomItem(zt::Rng& rng, int sw, int sh, int dw, int dh) {
  ZentilTransform t{};
  const int kind = rng.range(0, 3);
  t.angle = kind == 0 ? 0 : kind == 1 ? rng.range(-5, 5) * 16384 : int(rng.next());
  const int scales[] = {65536, -65536, 131072, 98304, 32768, -45000, 200000, 1000, 70001};
  const auto scale = [&] { return rng.next() % 2 ? scales[rng.next() % 9] : rng.range(-300000, 300000); };
  t.scaleX = scale();
  t.scaleY = rng.next() % 2 ? t.scaleX : scale();
  const bool whole = rng.next() % 2;
  const auto at = [&](int size) { return rng.range(-20 * 256, (size + 20) * 256) & (whole ? ~255 : ~0); };
  t.destX = at(dw), t.destY = at(dh);
  t.srcX = rng.range(-6, sw), t.srcY = rng.range(-6, sh);
  t.srcW = rng.range(-1, sw + 6), t.srcH = rng.range(-1, sh + 6);
  t.pivotX = at(sw / 2) / 4, t.pivotY = at(sh / 2) / 4;
  if (whole) t.pivotX &= ~255, t.pivotY &= ~255;
  t.opacity = rng.next() % 3 ? 255 : int(rng.next());
  t.tint = rng.next() % 2 ? 0xFFFFFFFFu : rng.biasedPixel();
  t.flags = int(rng.next() % 2);
  return t;
}

// Whole items, drawn by the reference and by each set onto the same
// destination, apart from the source and onto it.
TEST(TransformPaths, ItemsOverRandomTransforms) {
  zt::Rng rng(2302);
  for (int round = 0; round < 600; ++round) {
    const int sw = rng.range(1, 48), sh = rng.range(1, 48), dw = rng.range(1, 64), dh = rng.range(1, 64);
    const bool ontoItself = round % 5 == 4;
    std::vector<uint32_t> src(size_t(sw) * size_t(sh)), dst(size_t(dw) * size_t(dh));
    for (uint32_t& x : src) x = rng.biasedPixel();
    for (uint32_t& x : dst) x = rng.biasedPixel();
    std::vector<ZentilTransform> items;
    for (int i = rng.range(1, 4); i > 0; --i) items.push_back(randomItem(rng, sw, sh, dw, dh));
    const auto draw = [&](const PixelKernels& k, const TransformRuns& runs) {
      std::vector<uint32_t> s = src, d = dst;
      const PixelSurface ps{s.data(), sw, sh}, pd{d.data(), dw, dh};
      drawTransformedItems(ontoItself ? ps : pd, ps, items.data(), int(items.size()), k, runs);
      return ontoItself ? s : d;
    };
    const std::vector<uint32_t> want = draw(scalarKernels(), referenceTransformRuns());
    for (const Paths& p : pathsToCheck()) {
      const std::vector<uint32_t> got = draw(*p.kernels, *p.runs);
      const int i = firstDifference(want, got);
      ASSERT_EQ(i, -1) << p.runs->name << ", round " << round << ": pixel " << i << ", want " << std::hex
                       << want[size_t(i)] << " got " << got[size_t(i)];
    }
  }
}

// Untransformed items, which every set but the reference draws as
// pxlDraw32 does: the reference's pixels wherever the item lies, whatever
// part of the source it reads.
TEST(TransformPaths, UntransformedItemsAsTheReferenceDrawsThem) {
  struct Case {
    const char* what;
    int destX, destY, srcX, srcY, srcW, srcH, pivotX, pivotY;  // whole pixels
  } cases[] = {
      {"inside", 10, 7, 3, 4, 20, 15, 0, 0},
      {"pivot inside", 20, 17, 3, 4, 20, 15, 5, 9},
      {"pivot outside", 3, 37, 3, 4, 20, 15, -7, 30},
      {"off the destination's left and top", -6, -4, 0, 0, 25, 20, 3, 2},
      {"off the destination's right and bottom", 50, 40, 10, 10, 30, 30, 0, 0},
      {"the whole source", 5, 5, 0, 0, 0, 0, 16, 16},
      {"off the source's left and top", 10, 7, -5, -3, 20, 15, 2, 3},
      {"off the source's right and bottom", 10, 7, 40, 30, 20, 15, 0, 0},
      {"wholly off the destination", 200, 5, 0, 0, 16, 16, 0, 0},
  };
  zt::Rng rng(2303);
  constexpr int kSw = 48, kSh = 40, kDw = 64, kDh = 56;
  std::vector<uint32_t> src(kSw * kSh), dst(kDw * kDh);
  for (uint32_t& x : src) x = rng.biasedPixel();
  for (uint32_t& x : dst) x = rng.biasedPixel();
  for (const Case& c : cases) {
    for (const int flags : {0, ZENTIL_FILTER_BILINEAR}) {
      for (const int opacity : {255, 77}) {
        const ZentilTransform item{c.destX * 256,  c.destY * 256,  c.srcX, c.srcY, c.srcW, c.srcH,
                                   c.pivotX * 256, c.pivotY * 256, 65536,  65536,  0,      opacity,
                                   0xFFFFFFFFu,    flags};
        const auto draw = [&](const PixelKernels& k, const TransformRuns& runs) {
          std::vector<uint32_t> d = dst;
          drawTransformedItems(PixelSurface{d.data(), kDw, kDh}, PixelSurface{src.data(), kSw, kSh}, &item, 1,
                               k, runs);
          return d;
        };
        const std::vector<uint32_t> want = draw(scalarKernels(), referenceTransformRuns());
        for (const Paths& p : pathsToCheck())
          EXPECT_EQ(firstDifference(want, draw(*p.kernels, *p.runs)), -1)
              << p.runs->name << ", " << c.what << ", flags " << flags << ", opacity " << opacity;
      }
    }
  }
}

}  // namespace
}  // namespace zentil

// The vector row functions against the scalar reference: exhaustively over
// the inputs of each pixel function where that is feasible, and on seeded
// random rows of every length otherwise.
#include "pixel/kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/library_state.h"
#include "test_support.h"

namespace zentil {
namespace {

// The vector sets this build and processor have; only the one that
// ZENTIL_KERNELS names, when it names one of them (the test command runs the
// suites once per set, and a processor emulated for a set is slow), and none
// when it names the scalar set.
std::vector<const PixelKernels*> vectorSets() {
  std::vector<const PixelKernels*> sets;
  for (const PixelKernels* k : {sse2Kernels(), avx2Kernels(), avx512Kernels()})
    if (k) sets.push_back(k);
  const char* named = std::getenv("ZENTIL_KERNELS");
  if (!named || !*named) return sets;
  std::vector<const PixelKernels*> chosen;
  for (const PixelKernels* k : sets)
    if (std::strcmp(k->name, named) == 0) chosen.push_back(k);
  return chosen.empty() && std::strcmp(named, "scalar") != 0 ? sets : chosen;
}

// The vector sets and the scalar reference itself.
std::vector<const PixelKernels*> everySet() {
  std::vector<const PixelKernels*> sets = vectorSets();
  sets.push_back(&scalarKernels());
  return sets;
}

#define FOR_EACH_VECTOR_SET(k)                                                     \
  const std::vector<const PixelKernels*> sets = vectorSets();                      \
  if (sets.empty()) GTEST_SKIP() << "this build or processor has no vector paths"; \
  for (const PixelKernels* k : sets)

// Index of the first pixel where two rows differ, or -1.
int firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return int(i);
  return -1;
}

// Runs a two-surface row function of the reference and of a vector set on
// copies of dst and compares the rows.
::testing::AssertionResult sameTwoSurface(BlendRowFn reference, BlendRowFn vector,
                                          const std::vector<uint32_t>& src, const std::vector<uint32_t>& dst,
                                          uint32_t opacity) {
  std::vector<uint32_t> want = dst, got = dst;
  reference(want.data(), src.data(), int(src.size()), opacity);
  vector(got.data(), src.data(), int(src.size()), opacity);
  const int i = firstDifference(want, got);
  if (i < 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "src " << src[i] << " dst " << dst[i] << " opacity " << std::dec << opacity
         << ": want " << std::hex << want[i] << " got " << got[i];
}

::testing::AssertionResult sameSingleSurface(const std::vector<uint32_t>& pixels,
                                             void (*reference)(uint32_t*, int),
                                             void (*vector)(uint32_t*, int)) {
  std::vector<uint32_t> want = pixels, got = pixels;
  reference(want.data(), int(want.size()));
  vector(got.data(), int(got.size()));
  const int i = firstDifference(want, got);
  if (i < 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "pixel " << pixels[i] << ": want " << want[i] << " got " << got[i];
}

TEST(ExactIntegerForms, DivideBy255And3) {
  // floor(x / 255) = ((x + 1) * 257) >> 16 for every x up to 255 * 255.
  for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(((x + 1) * 257) >> 16, x / 255) << x;
  // floor(x * y / 255) = (x * (257 y + 1)) >> 16 for every byte x and every
  // y up to 254 (257 * 255 + 1 does not fit 16 bits; a factor of 255 is
  // handled apart).
  for (uint32_t x = 0; x < 256; ++x)
    for (uint32_t y = 0; y < 255; ++y) ASSERT_EQ((x * (257 * y + 1)) >> 16, x * y / 255) << x << " " << y;
  // floor(x * a / 255) = ((257 x * (256 a + 1)) >> 16) >> 8 for all bytes.
  for (uint32_t x = 0; x < 256; ++x)
    for (uint32_t a = 0; a < 256; ++a)
      ASSERT_EQ((((257 * x) * (256 * a + 1)) >> 16) >> 8, x * a / 255) << x << " " << a;
  // floor(k / 3) = (k * 21846) >> 16 for every k up to 765.
  for (uint32_t k = 0; k <= 765; ++k) ASSERT_EQ((k * 21846) >> 16, k / 3) << k;
  // And so every entry of the tables the scalar paths read.
  for (uint32_t i = 0; i < 256; ++i)
    for (uint32_t j = 0; j < 256; ++j) ASSERT_EQ(Mul255Table[i * 256 + j], ((i * j + 1) * 257) >> 16);
  for (uint32_t c = 0; c < 256; ++c)
    for (uint32_t w = 0; w <= 64; ++w) ASSERT_EQ(Mul64Table[c * 65 + w], (c * w) >> 6);
  for (uint32_t k = 0; k <= 765; ++k) ASSERT_EQ(Div3Table[k], (k * 21846) >> 16);
}

// Every (source channel, destination channel, alpha) triple at full
// opacity: row S, a holds a source of alpha a, red S, and a destination whose
// red runs through 0..255; the other channels and alphas vary too.
TEST(AlphaBlendKernels, EveryChannelTripleAtFullOpacity) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    std::vector<uint32_t> src(256), dst(256);
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t s = 0; s < 256; ++s) {
        for (uint32_t j = 0; j < 256; ++j) {
          src[j] = a << 24 | s << 16 | (255 - s) << 8 | ((s ^ j) & 0xFF);
          dst[j] = ((j * 13) & 0xFF) << 24 | j << 16 | (255 - j) << 8 | ((j + s) & 0xFF);
        }
        ASSERT_TRUE(sameTwoSurface(scalar::alphaBlend, k->alphaBlend, src, dst, 255));
      }
  }
}

// Every (alpha, opacity) pair, with colours that vary along the row; then
// every (source channel, destination channel) pair at each opacity.
TEST(AlphaBlendKernels, EveryAlphaAndOpacity) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    std::vector<uint32_t> src(256), dst(256);
    for (uint32_t opacity = 1; opacity < 256; ++opacity) {
      for (uint32_t a = 0; a < 256; ++a) {
        src[a] = a << 24 | ((a * 7) & 0xFF) << 16 | (255 - a) << 8 | ((a * 31 + opacity) & 0xFF);
        dst[a] = (255 - a) << 24 | ((a * 3) & 0xFF) << 16 | a << 8 | (opacity ^ a);
      }
      ASSERT_TRUE(sameTwoSurface(scalar::alphaBlend, k->alphaBlend, src, dst, opacity));
      for (uint32_t s = 0; s < 256; s += 5) {
        for (uint32_t j = 0; j < 256; ++j) {
          src[j] = ((j * 11) & 0xFF) << 24 | s << 16 | j << 8 | s;
          dst[j] = j << 24 | j << 16 | s << 8 | (255 - j);
        }
        ASSERT_TRUE(sameTwoSurface(scalar::alphaBlend, k->alphaBlend, src, dst, opacity));
      }
    }
  }
}

// Every (source channel, destination channel, opacity) triple, adding and
// subtracting.
TEST(AddBlendKernels, EveryChannelTriple) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    std::vector<uint32_t> src(256), dst(256);
    for (uint32_t opacity = 1; opacity < 256; ++opacity)
      for (uint32_t s = 0; s < 256; ++s) {
        for (uint32_t j = 0; j < 256; ++j) {
          src[j] = j << 24 | s << 16 | (255 - s) << 8 | ((s * 3 + j) & 0xFF);
          dst[j] = (255 - j) << 24 | j << 16 | j << 8 | (255 - j);
        }
        ASSERT_TRUE(sameTwoSurface(scalar::addBlend, k->addBlend, src, dst, opacity));
        ASSERT_TRUE(sameTwoSurface(scalar::subtractBlend, k->subtractBlend, src, dst, opacity));
      }
  }
}

// Every (channel, amount) pair, adding and subtracting.
TEST(ColorOffsetKernels, EveryChannelAndAmount) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    std::vector<uint32_t> row(256);
    for (uint32_t j = 0; j < 256; ++j)
      row[j] = ((j * 29) & 0xFF) << 24 | j << 16 | (255 - j) << 8 | ((j * 7) & 0xFF);
    for (uint32_t amount = 0; amount < 256; ++amount) {
      const uint32_t color = amount << 16 | (255 - amount) << 8 | (amount ^ 0x5A);
      std::vector<uint32_t> want = row, got = row;
      scalar::addColor(want.data(), 256, color);
      k->addColor(got.data(), 256, color);
      ASSERT_EQ(firstDifference(want, got), -1) << "adding " << amount;
      want = row, got = row;
      scalar::subtractColor(want.data(), 256, color);
      k->subtractColor(got.data(), 256, color);
      ASSERT_EQ(firstDifference(want, got), -1) << "subtracting " << amount;
    }
  }
}

// Every colour, so every sum of the grey.
TEST(MonotoneKernels, EveryColour) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    std::vector<uint32_t> row(65536);
    for (uint32_t red = 0; red < 256; ++red) {
      for (uint32_t i = 0; i < 65536; ++i) row[i] = ((i * 37 + red) & 0xFF) << 24 | red << 16 | i;
      ASSERT_TRUE(sameSingleSurface(row, scalar::monotone, k->monotone));
    }
  }
}

// Every hue amount, so every weight, against every value of each channel.
TEST(HueKernels, EveryWeightAndChannel) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    std::vector<uint32_t> row(65536);
    for (uint32_t i = 0; i < 65536; ++i)
      row[i] = ((i * 131) & 0xFF) << 24 | (i & 0xFF) << 16 | (i >> 8) << 8 | ((i * 29 + 3) & 0xFF);
    for (int h = 0; h <= 192; ++h) {
      const HueWeights w = h <= 64    ? HueWeights{1, h, 64 - h}
                           : h <= 128 ? HueWeights{2, h - 64, 128 - h}
                                      : HueWeights{3, h - 128, 192 - h};
      std::vector<uint32_t> want = row, got = row;
      scalar::hue(want.data(), 65536, w);
      k->hue(got.data(), 65536, w);
      const int i = firstDifference(want, got);
      ASSERT_EQ(i, -1) << "hue " << h << " pixel " << std::hex << row[size_t(i < 0 ? 0 : i)];
    }
  }
}

// Rows of every length from 0 to 40 at every offset within a vector, with
// bytes biased to 0 and 255: the ends of rows and the guard pixels around
// them. Each case is replayable from its seed.
TEST(AllKernels, RandomRowsOfEveryLength) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 600; ++seed) {
      zt::Rng rng(seed);
      const int n = int(seed % 41), offset = rng.range(0, 7);
      const uint32_t opacity = rng.next() % 4 == 0 ? 255 : uint32_t(rng.range(1, 255));
      const uint32_t value = rng.biasedPixel();
      std::vector<uint32_t> src(size_t(n + 16)), dst(size_t(n + 16));
      for (auto& p : src) p = rng.biasedPixel();
      for (auto& p : dst) p = rng.biasedPixel();
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " n " << n);
      auto twoSurface = [&](BlendRowFn ref, BlendRowFn vec) {
        std::vector<uint32_t> want = dst, got = dst;
        ref(want.data() + offset, src.data() + offset, n, opacity);
        vec(got.data() + offset, src.data() + offset, n, opacity);
        return firstDifference(want, got);
      };
      EXPECT_EQ(twoSurface(scalar::alphaBlend, k->alphaBlend), -1);
      EXPECT_EQ(twoSurface(scalar::addBlend, k->addBlend), -1);
      EXPECT_EQ(twoSurface(scalar::subtractBlend, k->subtractBlend), -1);
      auto singleSurface = [&](auto ref, auto vec, auto... args) {
        std::vector<uint32_t> want = dst, got = dst;
        ref(want.data() + offset, n, args...);
        vec(got.data() + offset, n, args...);
        return firstDifference(want, got);
      };
      const int h = rng.range(0, 192);
      const HueWeights w = h <= 64    ? HueWeights{1, h, 64 - h}
                           : h <= 128 ? HueWeights{2, h - 64, 128 - h}
                                      : HueWeights{3, h - 128, 192 - h};
      EXPECT_EQ(singleSurface(scalar::addColor, k->addColor, value & 0xFFFFFF), -1);
      EXPECT_EQ(singleSurface(scalar::subtractColor, k->subtractColor, value & 0xFFFFFF), -1);
      EXPECT_EQ(singleSurface(scalar::monotone, k->monotone), -1);
      EXPECT_EQ(singleSurface(scalar::hue, k->hue, w), -1);
      EXPECT_EQ(singleSurface(scalar::fill, k->fill, value), -1);
      EXPECT_EQ(singleSurface(scalar::changeAlpha, k->changeAlpha, value & 0xFF000000u), -1);
    }
  }
}

// Sprite-like rows: runs of transparent and opaque pixels of random lengths
// with now and then a partly transparent one, so that whole vectors of alpha
// 0 or 255 and vectors that mix them all occur.
TEST(AlphaBlendKernels, SpriteRows) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
      zt::Rng rng(seed);
      const int n = rng.range(1, 80);
      std::vector<uint32_t> src(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
      uint32_t alpha = 0;
      for (int i = 0; i < n; ++i) {
        if (rng.next() % 12 == 0) alpha = rng.next() % 2 ? 255 : 0;
        const uint32_t a = rng.next() % 16 == 0 ? rng.biasedByte() : alpha;
        src[size_t(i)] = a << 24 | (rng.biasedPixel() & 0xFFFFFF);
        dst[size_t(i)] = rng.biasedPixel();
      }
      const uint32_t opacity = seed % 4 == 0 ? uint32_t(rng.range(1, 254)) : 255;
      ASSERT_TRUE(sameTwoSurface(scalar::alphaBlend, k->alphaBlend, src, dst, opacity)) << "seed " << seed;
    }
  }
}

// The run-aware rows: the vector alpha blends sort the vectors of long rows
// into clear, opaque and mixed ones and treat each set apart, so every
// kind of run is put at every length from 0 to 70 and every alignment, next
// to every kind of neighbour, at the start of a row, around the boundary of
// a chunk of a row and near its end; the bytes must be the scalar ones.
enum class RunKind { kClear, kOpaque, kSoft };
constexpr RunKind kRuns[] = {RunKind::kClear, RunKind::kOpaque, RunKind::kSoft};

// A pixel of a run. Clear pixels have alpha 0 and colour 0, as image tools
// save them, but now and then a colour, which the blend must ignore too;
// soft ones any alpha from 1 to 254.
uint32_t runPixel(RunKind run, zt::Rng& rng) {
  const uint32_t colour = rng.biasedPixel() & 0xFFFFFF;
  switch (run) {
    case RunKind::kClear: return rng.next() % 8 == 0 ? colour : 0;
    case RunKind::kOpaque: return 0xFF000000u | colour;
    case RunKind::kSoft: return uint32_t(rng.range(1, 254)) << 24 | colour;
  }
  return 0;
}

// Rows put together from three rows of pixels of one kind each, so that
// every case is cheap to make: `before` up to at, `length` pixels of `run`,
// then `after`.
class RunRows {
 public:
  RunRows(int width, uint64_t seed) : width_(width) {
    zt::Rng rng(seed);
    for (RunKind kind : kRuns) {
      auto& pixels = pixels_[int(kind)];
      pixels.resize(size_t(width));
      for (auto& p : pixels) p = runPixel(kind, rng);
    }
  }
  const std::vector<uint32_t>& row(int at, int length, RunKind before, RunKind run, RunKind after) {
    row_.resize(size_t(width_));
    for (int x = 0; x < width_; ++x) {
      const RunKind kind = x < at ? before : x < at + length ? run : after;
      row_[size_t(x)] = pixels_[int(kind)][size_t(x)];
    }
    return row_;
  }

 private:
  int width_;
  std::vector<uint32_t> pixels_[3];
  std::vector<uint32_t> row_;
};

// Where a run starts: every alignment within a vector, at the start of a
// row, across the boundary of a chunk (512 pixels for AVX2 and 256 for SSE2
// in 64-bit builds, half that in 32-bit ones) and close to the end of a row.
std::vector<int> runStarts(int width) {
  std::vector<int> starts;
  for (int a = 0; a < 8; ++a) {
    starts.push_back(a);
    for (int boundary : {128, 256, 512}) starts.push_back(boundary - 36 + a);
    starts.push_back(width - 80 + a);
  }
  return starts;
}

TEST(RunAwareKernels, AlphaBlendRunsOfEveryLengthAndAlignment) {
  constexpr int kWidth = 600;
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    RunRows rows(kWidth, 7);
    zt::Rng rng(7);
    std::vector<uint32_t> dst(static_cast<size_t>(kWidth));
    for (auto& p : dst) p = rng.biasedPixel();
    for (uint32_t opacity : {255u, 128u})
      for (int at : runStarts(kWidth))
        for (int length = 0; length <= 70; ++length)
          for (RunKind before : kRuns)
            for (RunKind run : kRuns)
              for (RunKind after : kRuns)
                ASSERT_TRUE(sameTwoSurface(scalar::alphaBlend, k->alphaBlend,
                                           rows.row(at, length, before, run, after), dst, opacity))
                    << "opacity " << opacity << " at " << at << " length " << length << " kinds "
                    << int(before) << int(run) << int(after);
    // The ends of the opacity range, where the factors of an opaque vector
    // are largest and smallest.
    for (uint32_t opacity : {1u, 254u})
      for (int length = 0; length <= 70; ++length)
        for (RunKind around : kRuns)
          ASSERT_TRUE(sameTwoSurface(
              scalar::alphaBlend, k->alphaBlend,
              rows.row(512 - 36 + length % 8, length, around, RunKind::kOpaque, around), dst, opacity))
              << "opacity " << opacity << " length " << length;
  }
}

// For the additive blends the pixels that change nothing are those of
// colour 0 (whatever their alpha): runs of them among coloured ones, at the
// same places and lengths.
TEST(RunAwareKernels, AddBlendRunsOfEveryLengthAndAlignment) {
  constexpr int kWidth = 600;
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    zt::Rng rng(8);
    std::vector<uint32_t> dst(static_cast<size_t>(kWidth));
    for (auto& p : dst) p = rng.biasedPixel();
    for (uint32_t opacity : {255u, 100u})
      for (int at : runStarts(kWidth))
        for (int length = 0; length <= 70; ++length)
          for (bool blackRun : {true, false}) {
            std::vector<uint32_t> src(static_cast<size_t>(kWidth));
            for (int x = 0; x < kWidth; ++x) {
              const bool black = (x >= at && x < at + length) == blackRun;
              // Black pixels carry any alpha; coloured ones now and then
              // only one channel, or a colour that scales to 0.
              const uint32_t alpha = rng.biasedByte();
              const uint32_t colour = rng.next() % 4 == 0 ? uint32_t(rng.range(1, 2)) << (8 * rng.range(0, 2))
                                                          : rng.biasedPixel() & 0xFFFFFF;
              src[size_t(x)] = alpha << 24 | (black ? 0 : colour);
            }
            ASSERT_TRUE(sameTwoSurface(scalar::addBlend, k->addBlend, src, dst, opacity))
                << "adding, opacity " << opacity << " at " << at << " length " << length;
            ASSERT_TRUE(sameTwoSurface(scalar::subtractBlend, k->subtractBlend, src, dst, opacity))
                << "subtracting, opacity " << opacity << " at " << at << " length " << length;
          }
  }
}

// Long rows whose first part has no runs (random alpha) and whose rest has:
// the blends go in order for a while after a chunk without runs, then look
// at the runs again.
TEST(RunAwareKernels, RowsWithAndWithoutRuns) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      zt::Rng rng(seed);
      const int width = rng.range(600, 5000), plain = rng.range(0, width);
      std::vector<uint32_t> src(static_cast<size_t>(width)), dst(static_cast<size_t>(width));
      RunKind run = RunKind::kClear;
      for (int x = 0; x < width; ++x) {
        if (rng.next() % 24 == 0) run = kRuns[rng.next() % 3];
        src[size_t(x)] = x < plain ? rng.next() : runPixel(run, rng);
        dst[size_t(x)] = rng.biasedPixel();
      }
      const uint32_t opacity = seed % 3 == 0 ? uint32_t(rng.range(1, 254)) : 255;
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " width " << width << " plain " << plain);
      EXPECT_TRUE(sameTwoSurface(scalar::alphaBlend, k->alphaBlend, src, dst, opacity));
      EXPECT_TRUE(sameTwoSurface(scalar::addBlend, k->addBlend, src, dst, opacity));
      EXPECT_TRUE(sameTwoSurface(scalar::subtractBlend, k->subtractBlend, src, dst, opacity));
    }
  }
}

// Source and destination in one buffer, with runs: the same pixels (each
// blended with itself), and the destination starting up to 40 pixels before
// the source, the overlaps that the frame leaves to the vector functions
// (it walks the others pixel by pixel). The vectors of such rows must not
// be visited out of order.
TEST(RunAwareKernels, OverlappingRowsWithRuns) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 240; ++seed) {
      zt::Rng rng(seed);
      const int n = rng.range(100, 1300), shift = seed % 5 == 0 ? 0 : rng.range(1, 40);
      const uint32_t opacity = seed % 4 == 0 ? uint32_t(rng.range(1, 254)) : 255;
      std::vector<uint32_t> row(static_cast<size_t>(n + shift));
      RunKind run = RunKind::kClear;
      for (auto& p : row) {
        if (rng.next() % 20 == 0) run = kRuns[rng.next() % 3];
        p = runPixel(run, rng);
      }
      const std::pair<BlendRowFn, BlendRowFn> pairs[] = {{scalar::alphaBlend, k->alphaBlend},
                                                         {scalar::addBlend, k->addBlend},
                                                         {scalar::subtractBlend, k->subtractBlend}};
      for (const auto& fns : pairs) {
        std::vector<uint32_t> want = row, got = row;
        fns.first(want.data(), want.data() + shift, n, opacity);
        fns.second(got.data(), got.data() + shift, n, opacity);
        EXPECT_EQ(firstDifference(want, got), -1) << "seed " << seed << " n " << n << " shift " << shift;
      }
    }
  }
}

// A destination span that starts before its source span in the same row (the
// overlap the frame leaves to the vector paths) gives the scalar result.
TEST(AllKernels, DestinationBeforeOverlappingSource) {
  FOR_EACH_VECTOR_SET(k) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      zt::Rng rng(seed);
      const int n = rng.range(1, 60), shift = rng.range(1, 20);
      const uint32_t opacity = seed % 3 == 0 ? 255 : uint32_t(rng.range(1, 255));
      std::vector<uint32_t> row(static_cast<size_t>(n + shift));
      for (auto& p : row) p = rng.biasedPixel();
      const std::pair<BlendRowFn, BlendRowFn> pairs[] = {{scalar::alphaBlend, k->alphaBlend},
                                                         {scalar::addBlend, k->addBlend},
                                                         {scalar::subtractBlend, k->subtractBlend}};
      for (const auto& fns : pairs) {
        std::vector<uint32_t> want = row, got = row;
        fns.first(want.data(), want.data() + shift, n, opacity);
        fns.second(got.data(), got.data() + shift, n, opacity);
        EXPECT_EQ(firstDifference(want, got), -1) << "seed " << seed;
      }
    }
  }
}

// The rectangle functions of every set against the scalar row functions run
// row by row: narrow rectangles (rows narrower than a vector, sprites of a
// few vectors) and wide ones, with strides wider than the rows so that the
// pixels between rows must stay as they were. Each case replays from its
// seed.
TEST(AllKernels, RectanglesMatchTheScalarRows) {
  for (const PixelKernels* k : everySet()) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 400; ++seed) {
      zt::Rng rng(seed);
      const int n = seed % 5 == 0 ? rng.range(100, 700) : rng.range(1, 40), rows = rng.range(1, 6);
      const int dstStride = n + rng.range(0, 9), srcStride = n + rng.range(0, 9);
      const uint32_t opacity = seed % 3 == 0 ? uint32_t(rng.range(1, 254)) : 255;
      std::vector<uint32_t> src(size_t(srcStride) * size_t(rows)), dst(size_t(dstStride) * size_t(rows));
      RunKind run = RunKind::kClear;
      for (auto& p : src) {
        if (rng.next() % 12 == 0) run = kRuns[rng.next() % 3];
        p = runPixel(run, rng);
      }
      for (auto& p : dst) p = rng.biasedPixel();
      const std::pair<BlendRowFn, BlendRectFn> fns[] = {{scalar::alphaBlend, k->alphaBlendRect},
                                                        {scalar::addBlend, k->addBlendRect},
                                                        {scalar::subtractBlend, k->subtractBlendRect}};
      for (const auto& [row, rect] : fns) {
        std::vector<uint32_t> want = dst, got = dst;
        for (int y = 0; y < rows; ++y)
          row(want.data() + y * dstStride, src.data() + y * srcStride, n, opacity);
        rect(got.data(), dstStride, src.data(), srcStride, n, rows, opacity);
        EXPECT_EQ(firstDifference(want, got), -1) << "seed " << seed << " n " << n << " rows " << rows;
      }
    }
  }
}

// The blend over a row copied in the same pass against its two steps: the
// copy, then the scalar blend at opacity 255. The result goes to a third
// row, whose pixels before and after must stay, or over the copied row
// itself.
TEST(AllKernels, BlendOntoIsTheCopyThenTheBlend) {
  for (const PixelKernels* k : everySet()) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 600; ++seed) {
      zt::Rng rng(seed);
      const int n = int(seed % 41), offset = rng.range(0, 7);
      std::vector<uint32_t> src(size_t(n + 16)), under(size_t(n + 16)), out(size_t(n + 16));
      RunKind run = RunKind::kClear;
      for (auto& p : src) {
        if (rng.next() % 6 == 0) run = kRuns[rng.next() % 3];
        p = rng.next() % 3 == 0 ? rng.biasedPixel() : runPixel(run, rng);
      }
      for (auto& p : under) p = rng.biasedPixel();
      for (auto& p : out) p = rng.biasedPixel();
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " n " << n);

      std::vector<uint32_t> want = out, got = out;
      std::copy_n(under.begin() + offset, n, want.begin() + offset);
      scalar::alphaBlend(want.data() + offset, src.data() + offset, n, 255);
      k->alphaBlendOnto(got.data() + offset, under.data() + offset, src.data() + offset, n);
      EXPECT_EQ(firstDifference(want, got), -1);

      std::vector<uint32_t> inPlace = under;
      k->alphaBlendOnto(inPlace.data() + offset, inPlace.data() + offset, src.data() + offset, n);
      std::vector<uint32_t> inPlaceWant = under;
      scalar::alphaBlend(inPlaceWant.data() + offset, src.data() + offset, n, 255);
      EXPECT_EQ(firstDifference(inPlaceWant, inPlace), -1);
    }
  }
}

// The plain rules of the tile rows, pixel by pixel.
void copyRule(uint32_t* to, const uint32_t* from, int n) { std::copy_n(from, n, to); }
void keyRule(uint32_t* to, const uint32_t* from, int n, uint32_t keyRgb) {
  for (int i = 0; i < n; ++i)
    if ((from[i] & 0xFFFFFF) != keyRgb) to[i] = from[i];
}

// Copies and keyed copies of rows of every length at every offset: a key
// taken from the row (so that some pixels match it, whatever their alpha)
// or from nowhere; guard pixels on both sides must stay.
TEST(TileRowKernels, CopyAndKeyRowsOfEveryLength) {
  for (const PixelKernels* k : everySet()) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 800; ++seed) {
      zt::Rng rng(seed);
      const int n = int(seed % 71), offset = rng.range(0, 7);
      std::vector<uint32_t> from(size_t(n + 16)), to(size_t(n + 16));
      for (auto& p : to) p = rng.biasedPixel();
      const uint32_t key = rng.biasedPixel() & 0xFFFFFF;
      for (auto& p : from) p = rng.next() % 3 == 0 ? key | (rng.next() << 24) : rng.biasedPixel();
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " n " << n);
      std::vector<uint32_t> want = to, got = to;
      copyRule(want.data() + offset, from.data() + offset, n);
      k->copyRow(got.data() + offset, from.data() + offset, n);
      EXPECT_EQ(firstDifference(want, got), -1);
      want = to, got = to;
      keyRule(want.data() + offset, from.data() + offset, n, key);
      k->keyRow(got.data() + offset, from.data() + offset, n, key);
      EXPECT_EQ(firstDifference(want, got), -1);
    }
  }
}

// Whole tiles as the map lists them: a band of runs side by side on one
// destination, from a lower and an upper sheet, each run a copy, a blend or
// a keyed copy over a copied row or over the destination itself, of random
// sizes up to a tile. Drawn one run after the other and across the band,
// every set must give what the plain rules give row by row.
TEST(TileRowKernels, RunsWholeAndAcross) {
  constexpr int kCells = 9, kTile = 32;
  for (const PixelKernels* k : everySet()) {
    SCOPED_TRACE(k->name);
    for (uint64_t seed = 1; seed <= 150; ++seed) {
      zt::Rng rng(seed);
      const int destStride = kCells * kTile + rng.range(0, 5), sheetStride = 4 * kTile + rng.range(0, 5);
      std::vector<uint32_t> dest(size_t(destStride) * kTile), lower(size_t(sheetStride) * 2 * kTile),
          upper(lower.size());
      for (auto& p : dest) p = rng.biasedPixel();
      for (auto& p : lower) p = rng.biasedPixel();
      const uint32_t key = 0xFF00FF;
      RunKind run = RunKind::kClear;
      for (auto& p : upper) {
        if (rng.next() % 8 == 0) run = kRuns[rng.next() % 3];
        p = rng.next() % 4 == 0 ? key | (rng.next() << 24) : runPixel(run, rng);
      }
      std::vector<RowRun> runs;
      for (int c = 0; c < kCells; ++c) {
        const int n = rng.range(1, kTile), rows = rng.range(1, kTile);
        const RunOp op = RunOp(rng.range(0, 2));
        const bool overDest = op != RunOp::Copy && rng.next() % 2 == 0;
        uint32_t* at = dest.data() + c * kTile;
        const uint32_t* from = lower.data() + rng.range(0, kTile) * sheetStride + rng.range(0, 3 * kTile);
        const uint32_t* src = upper.data() + rng.range(0, kTile) * sheetStride + rng.range(0, 3 * kTile);
        runs.push_back({.dst = at,
                        .under = overDest ? at : from,
                        .src = op == RunOp::Copy ? nullptr : src,
                        .dstStride = destStride,
                        .underStride = overDest ? destStride : sheetStride,
                        .srcStride = op == RunOp::Copy ? 0 : sheetStride,
                        .n = n,
                        .rows = rows,
                        .keyRgb = key,
                        .op = op});
      }
      // The plain rules, on a copy of the destination at the same offsets.
      std::vector<uint32_t> want = dest;
      for (const RowRun& r : runs)
        for (int y = 0; y < r.rows; ++y) {
          uint32_t* d = want.data() + (r.dst - dest.data()) + y * r.dstStride;
          const uint32_t* u = r.under == r.dst ? d : r.under + y * r.underStride;
          std::vector<uint32_t> row(u, u + r.n);
          if (r.op == RunOp::Blend) scalar::alphaBlend(row.data(), r.src + y * r.srcStride, r.n, 255);
          if (r.op == RunOp::Key) keyRule(row.data(), r.src + y * r.srcStride, r.n, r.keyRgb);
          std::copy(row.begin(), row.end(), d);
        }
      for (const bool across : {false, true}) {
        std::vector<uint32_t> got = dest;
        std::vector<RowRun> moved = runs;
        for (RowRun& r : moved) {
          const ptrdiff_t at = r.dst - dest.data();
          if (r.under == r.dst) r.under = got.data() + at;
          r.dst = got.data() + at;
        }
        k->drawRuns(moved.data(), int(moved.size()), across);
        EXPECT_EQ(firstDifference(want, got), -1) << "seed " << seed << (across ? " across" : " whole");
      }
    }
  }
}

TEST(Dispatch, ActiveSetIsOneOfTheSets) {
  const PixelKernels& active = activeKernels();
  const PixelKernels* sse2 = sse2Kernels();
  const PixelKernels* avx2 = avx2Kernels();
  const PixelKernels* avx512 = avx512Kernels();
  EXPECT_TRUE(&active == &scalarKernels() || &active == sse2 || &active == avx2 || &active == avx512);
#if defined(ZENTIL_FORCE_SCALAR)
  EXPECT_EQ(&active, &scalarKernels());
#endif
  const char* scalarSetting = std::getenv("ZENTIL_SCALAR");
  const char* kernelsSetting = std::getenv("ZENTIL_KERNELS");
  if (scalarSetting && std::string(scalarSetting) == "1") {
    EXPECT_STREQ(active.name, "scalar");
  } else if (kernelsSetting && *kernelsSetting) {
    // The set asked for, unless the machine lacks it.
    if (!activeKernelChoice().fellBack) {
      EXPECT_STREQ(active.name, kernelsSetting);
    }
  } else if (avx512) {
    EXPECT_STREQ(active.name, "avx512");
  } else if (avx2) {
    EXPECT_STREQ(active.name, "avx2");
  }
  EXPECT_EQ(activeKernelChoice().kernels, &active);
  EXPECT_EQ(chooseKernels(kernelsSetting, scalarSetting, sse2, avx2, avx512).kernels, &active);
}

// The choice for every setting on machines with every mix of sets: a set
// named takes that set or, where the machine lacks it, the widest below it,
// and says it fell back.
TEST(Dispatch, SettingsNameTheSet) {
  PixelKernels sse2 = scalarKernels(), avx2 = scalarKernels(), avx512 = scalarKernels();
  sse2.name = "sse2", avx2.name = "avx2", avx512.name = "avx512";
  struct Case {
    const char* kernels;
    const char* scalar;
    const char* have;  // the vector sets the machine has
    const char* want;
    bool fellBack;
  };
  const Case cases[] = {
      {nullptr, nullptr, "sse2 avx2", "avx2", false},
      {nullptr, nullptr, "sse2 avx2 avx512", "avx512", false},
      {nullptr, nullptr, "sse2", "sse2", false},
      {nullptr, nullptr, "", "scalar", false},
      {"", nullptr, "sse2 avx2", "avx2", false},
      {"scalar", nullptr, "sse2 avx2 avx512", "scalar", false},
      {"sse2", nullptr, "sse2 avx2", "sse2", false},
      {"avx2", nullptr, "sse2 avx2", "avx2", false},
      {"avx2", nullptr, "sse2 avx2 avx512", "avx2", false},
      {"avx512", nullptr, "sse2 avx2 avx512", "avx512", false},
      {"avx512", nullptr, "sse2 avx2", "avx2", true},
      {"avx512", nullptr, "sse2", "sse2", true},
      {"avx2", nullptr, "sse2", "sse2", true},
      {"avx2", nullptr, "", "scalar", true},
      {"sse2", nullptr, "", "scalar", true},
      {"neon", nullptr, "sse2 avx2", "avx2", true},
      {"neon", nullptr, "sse2 avx2 avx512", "avx512", true},
      {"AVX2", nullptr, "sse2", "sse2", true},
      {"avx-512", nullptr, "sse2 avx2 avx512", "avx512", true},
      // The older spelling: 1 asks for the scalar set, whatever else is asked.
      {nullptr, "1", "sse2 avx2", "scalar", false},
      {"avx2", "1", "sse2 avx2", "scalar", false},
      {"avx512", "1", "sse2 avx2 avx512", "scalar", false},
      {nullptr, "0", "sse2 avx2", "avx2", false},
      {"sse2", "0", "sse2 avx2", "sse2", false},
  };
  for (const Case& c : cases) {
    const std::string have = std::string(" ") + c.have + " ";
    const auto has = [&](const char* name) { return have.find(std::string(" ") + name + " ") != std::string::npos; };
    const KernelChoice got = chooseKernels(c.kernels, c.scalar, has("sse2") ? &sse2 : nullptr,
                                           has("avx2") ? &avx2 : nullptr, has("avx512") ? &avx512 : nullptr);
    const std::string label = std::string(c.kernels ? c.kernels : "(unset)") + " / " +
                              (c.scalar ? c.scalar : "(unset)") + " / " + c.have;
    ASSERT_NE(got.kernels, nullptr) << label;
    EXPECT_STREQ(got.kernels->name, c.want) << label;
    EXPECT_EQ(got.fellBack, c.fellBack) << label;
  }
}

}  // namespace
}  // namespace zentil

// The vector row functions, written once over a vector type V and included
// by one file per instruction set (kernels_sse2.cpp, kernels_avx2.cpp), each
// compiled for its own instruction set. V holds V::kPixels pixels and gives
// the few operations below; everything here has internal linkage, so no
// function compiled for one instruction set can be picked up by another file.
//
// The exact integer forms used instead of the lookup tables:
//   floor(x * y / 255) = (x * (257 y + 1)) >> 16   for x <= 255, y <= 254,
//   floor(x * a / 255) = ((257 x * (256 a + 1)) >> 16) >> 8   for all bytes,
//   floor(k / 3)       = (k * 21846) >> 16          for 0 <= k <= 765,
//   floor(c * w / 64)  = (c * w) >> 6.
// Products of two bytes fit a 16-bit lane, so pixels are split into their
// even bytes (blue, red) and odd bytes (green, alpha), one per 16-bit lane.
//
// Rows whose source and destination share memory (a surface drawn onto
// itself, shifted) are walked left to right, whole vectors loaded before
// they are stored and no pixel revisited, so a destination span that starts
// before its source span in the same row gives the scalar result; the frame
// sends rows whose destination starts inside the source span to the scalar
// functions. Other rows of the alpha blend may be visited in any order (see
// the run-aware rows below). The last n mod kPixels pixels of a row go to
// the scalar functions, except where a row of more than one vector can end
// with one more whole vector that overlaps the one before it (storeVectors),
// and except in the blends of a set whose loads and stores take a mask of
// pixels (V::kMaskedTail, with V::loadPart and V::storePart of the first k <
// kPixels pixels): there they are one more vector of only those pixels, the
// others neither read nor written.
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

#include "pixel/kernels.h"
#include "pixel/row_runs.h"

namespace zentil {
namespace {

template <class V>
struct VectorKernels {
  using T = typename V::T;
  static constexpr int kPixels = V::kPixels;

  // Even and odd results (each <= 255 in its 16-bit lane) joined into
  // pixels, with the alpha byte taken from keep.
  static T join(T even, T odd, T keep) {
    const T rgb = V::and_(V::or_(even, V::slli16(odd, 8)), V::set32(0x00FFFFFF));
    return V::or_(rgb, V::and_(keep, V::set32(0xFF000000u)));
  }

  // floor(x * y / 255) = (x * (257 y + 1)) >> 16 for x <= 255 and y <= 254:
  // one high-half multiply per product. factor(y) = 257 y + 1.
  static T mulDiv255(T x, T factor) { return V::mulhi16(x, factor); }
  static T factorOf(uint32_t y) { return V::set16(int16_t(257 * y + 1)); }

  // ---- One vector of the blend ------------------------------------------
  //
  // c = S.c * a / 255 + D.c * (255 - a) / 255 per channel, each truncated;
  // a = S.A, or S.A * opacity / 255 when opacity is not 255. The sum never
  // exceeds 255 (it is at most (S.c a + D.c (255 - a)) / 255), so no clamp is
  // needed.
  //
  // With byte shuffles each product costs one high-half multiply and needs
  // no special cases, by
  //   floor(x * a / 255) = ((257 x * (256 a + 1)) >> 16) >> 8
  // for all bytes x and a: 257 x is x in both bytes of a 16-bit lane and
  // 256 a + 1 is a over 1, and 255 - a over 1 is that factor XOR 0xFF00.
  // sourceFactor is 256 a + 1 in the two 16-bit lanes of each pixel.
  static T blendByShuffles(T s, T d, T sourceFactor) {
    const T highBytes = V::set32(0xFF00FF00u);
    const T destFactor = V::xor_(sourceFactor, highBytes);
    // Blue and red doubled into 16-bit lanes; green doubled and a zero lane.
    const T sEven = V::shuffle(s, 0x02020000u), dEven = V::shuffle(d, 0x02020000u);
    const T sOdd = V::shuffle(s, 0x80800101u), dOdd = V::shuffle(d, 0x80800101u);
    const T even =
        V::add16(V::srli16(V::mulhi16(sEven, sourceFactor), 8), V::srli16(V::mulhi16(dEven, destFactor), 8));
    const T odd = V::add16(V::and_(V::mulhi16(sOdd, sourceFactor), highBytes),
                           V::and_(V::mulhi16(dOdd, destFactor), highBytes));
    return V::select(V::or_(even, odd), d, V::set32(0xFF000000u));
  }

  template <bool FullOpacity>
  static T sourceFactorOf(T s, T opacityFactor) {
    if (FullOpacity) return V::or_(V::shuffle(s, 0x03800380u), V::set16(1));
    const T a = mulDiv255(V::srli32(s, 24), opacityFactor);
    return V::or_(V::shuffle(a, 0x00800080u), V::set16(1));
  }

  // The same blend for instruction sets without byte shuffles (SSE2): the
  // products are formed with a low-half multiply and divided by 255 as
  //   floor(x / 255) = ((x + 1) * 257) >> 16   for 0 <= x <= 255 * 255.
  static T div255(T x) { return V::mulhi16(V::add16(x, V::set16(1)), V::set16(257)); }

  template <bool FullOpacity>
  static T blendByProducts(T s, T d, T opacityFactor) {
    const T lo = V::set32(0x00FF00FF);
    T a = V::srli32(s, 24);
    if (!FullOpacity) a = mulDiv255(a, opacityFactor);
    const T a2 = V::or_(a, V::slli32(a, 16));  // a in both 16-bit lanes
    const T ia2 = V::xor_(a2, lo);             // 255 - a in both lanes
    const T even = V::add16(div255(V::mullo16(V::and_(s, lo), a2)), div255(V::mullo16(V::and_(d, lo), ia2)));
    const T odd = V::add16(div255(V::mullo16(V::srli16(s, 8), a2)), div255(V::mullo16(V::srli16(d, 8), ia2)));
    return join(even, odd, d);
  }

  template <bool FullOpacity>
  static T blendVector(T s, T d, T opacityFactor) {
    if constexpr (V::kByteShuffle) {
      return blendByShuffles(s, d, sourceFactorOf<FullOpacity>(s, opacityFactor));
    } else {
      return blendByProducts<FullOpacity>(s, d, opacityFactor);
    }
  }

  // A vector whose source pixels all have alpha 255, at an opacity below
  // 255: a is the opacity for every pixel, so the factors are constants and
  // the bytes need no doubling. sourceFactor = 257 opacity + 1 and
  // destFactor = 257 (255 - opacity) + 1, both opacities at most 254.
  static T blendAtConstantAlpha(T s, T d, T sourceFactor, T destFactor) {
    const T lo = V::set32(0x00FF00FF);
    const T even = V::add16(mulDiv255(V::and_(s, lo), sourceFactor), mulDiv255(V::and_(d, lo), destFactor));
    const T odd = V::add16(mulDiv255(V::srli16(s, 8), sourceFactor), mulDiv255(V::srli16(d, 8), destFactor));
    return join(even, odd, d);
  }

  // Stores vector(i) at out + i for every whole vector of a row of n
  // pixels, from the left, and returns the number of pixels done. With
  // Tail, a row of more than one vector whose length is not a whole number
  // of them ends with one more vector, ending at the row's end: it is worked
  // out before anything is written and stored last, so the pixels it shares
  // with the vector before it come out the same from both. That holds when
  // each vector reads only its own pixels of out and a source apart from
  // them; otherwise the last pixels are left to the caller.
  template <bool Tail, class Vector>
  __attribute__((always_inline)) static int storeVectors(uint32_t* out, int n, Vector&& vector) {
    if (Tail && n > kPixels && n % kPixels != 0) {
      const T last = vector(n - kPixels);
      for (int i = 0; i + kPixels <= n; i += kPixels) V::store(out + i, vector(i));
      V::store(out + n - kPixels, last);
      return n;
    }
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) V::store(out + i, vector(i));
    return i;
  }

  // ---- Rows walked strictly left to right -------------------------------
  //
  // Every vector blended in order, whatever its alphas: no branch depends on
  // the pixels. Used for rows too short to gain from classifying them, for
  // rows whose source and destination share memory and for chunks without
  // runs. Always inlined, so that in the rectangle loop below the blend's
  // constants are set up once a rectangle rather than once a row.
  //
  // The pixels blended over come from under and the results go to out; a
  // plain blend has under = out. The last n mod kPixels pixels are copied
  // (when under is not out) and blended by the scalar function; or, when
  // src lies apart from out (Apart), by blending the row's last whole
  // vector before anything is written and storing it last: the pixels it
  // shares with the vector before it come out the same from both.
  template <bool FullOpacity, bool Apart = false>
  __attribute__((always_inline)) static void alphaBlendInOrderOnto(uint32_t* out, const uint32_t* under,
                                                                   const uint32_t* src, int n,
                                                                   uint32_t opacity) {
    const T opacityFactor = factorOf(opacity);  // used when opacity <= 254
    if (Apart && n > kPixels && n % kPixels != 0) {
      const int last = n - kPixels;
      const T tail = blendVector<FullOpacity>(V::load(src + last), V::load(under + last), opacityFactor);
      alphaBlendInOrderOnto<FullOpacity>(out, under, src, n - n % kPixels, opacity);
      V::store(out + last, tail);
      return;
    }
    int i = 0;
    for (; i + 2 * kPixels <= n; i += 2 * kPixels) {
      const T s0 = V::load(src + i), s1 = V::load(src + i + kPixels);
      const T u0 = V::load(under + i), u1 = V::load(under + i + kPixels);
      V::store(out + i, blendVector<FullOpacity>(s0, u0, opacityFactor));
      V::store(out + i + kPixels, blendVector<FullOpacity>(s1, u1, opacityFactor));
    }
    if (i + kPixels <= n) {
      V::store(out + i, blendVector<FullOpacity>(V::load(src + i), V::load(under + i), opacityFactor));
      i += kPixels;
    }
    if (i < n) {
      if constexpr (V::kMaskedTail) {
        const int k = n - i;
        V::storePart(out + i, k,
                     blendVector<FullOpacity>(V::loadPart(src + i, k), V::loadPart(under + i, k), opacityFactor));
      } else {
        if (under != out) std::memmove(out + i, under + i, size_t(n - i) * 4);
        scalar::alphaBlend(out + i, src + i, n - i, opacity);
      }
    }
  }

  template <bool FullOpacity>
  __attribute__((always_inline)) static void alphaBlendInOrder(uint32_t* dst, const uint32_t* src, int n,
                                                               uint32_t opacity) {
    alphaBlendInOrderOnto<FullOpacity>(dst, dst, src, n, opacity);
  }

  // ---- Run-aware rows ---------------------------------------------------
  //
  // Sprites are runs: clear backgrounds, opaque bodies and a soft edge
  // between them. Clear pixels change nothing; opaque ones at opacity 255
  // take the source colour and keep the destination's alpha. Choosing per
  // vector between skipping, copying and blending costs a branch whose
  // outcome flips at every edge, which mispredicts more than the work it
  // saves. Instead a row is cut into chunks of up to kChunkVectors vectors;
  // each chunk is first classified, four vectors at a time and without a
  // branch, into one bit per vector for "all clear" and one for "all
  // opaque"; then its opaque vectors are copied and its mixed ones blended,
  // each set walked bit by bit. The clear vectors are never written (nor
  // computed). The only branches that depend on the pixels end those two
  // walks, twice a chunk.
  //
  // Content without runs (random alpha, photographs) gains nothing from the
  // classification and pays for it, so a chunk found mostly mixed is blended
  // in order, and taken as a sign: the next kDenseChunks chunks are blended
  // in order without being classified.
  //
  // The walks visit vectors out of order, so source and destination must
  // not share memory unless they are the same pixels (each vector then
  // reads and writes only its own); rows that do are blended in order.
  using ChunkMask = std::conditional_t<(sizeof(void*) >= 8), uint64_t, uint32_t>;
  static constexpr int kChunkVectors = int(sizeof(ChunkMask)) * 8;
  static constexpr int kGroupVectors = 4;  // vectors classified at once
  static constexpr int kDenseChunks = 3;
  // Rows of fewer vectors are blended in order: their walks would end,
  // mispredicted, every few vectors.
  static constexpr int kRunAwareMinVectors = 16;
  // Whether the set's long rows take the run-aware walk at all (V::kRunAware).
  // Where a vector's blend costs about what classifying it and walking its
  // class cost (the shuffle form, AVX2), every vector is blended in order:
  // measured side by side on 1920 x 1080 frames, that is as fast on sprites
  // and 11-12 % faster on random alpha, at 255 and at 128. Where the blend
  // costs twice as much (the product form, SSE2), the runs pay: 1.6 x on
  // sprites.
  static bool runAware(int n) { return V::kRunAware && n / kPixels >= kRunAwareMinVectors; }

  static bool sharesMemory(const uint32_t* dst, const uint32_t* src, int n) {
    const uintptr_t d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(src);
    const uintptr_t bytes = uintptr_t(n) * 4;
    return d != s && d < s + bytes && s < d + bytes;
  }

  // Mostly mixed: three quarters of the chunk's vectors or more.
  static bool dense(ChunkMask work, int count) { return std::popcount(work) * 4 >= count * 3; }

  // The chunks of a row: [first, first + count) vectors, count a multiple
  // of kGroupVectors, at most kChunkVectors.
  struct Chunk {
    int first, count;
    ChunkMask all() const { return count == kChunkVectors ? ~ChunkMask(0) : (ChunkMask(1) << count) - 1; }
  };

  // Walks the chunks of a row's first n / kPixels / kGroupVectors groups.
  // classify(chunk) gives the chunk's classes, classified one chunk ahead so
  // that the destination lines it asks for arrive before they are used;
  // mixed(classes) the vectors that need the full pixel function;
  // work(chunk, classes) does the chunk from its classes; inOrder(chunk)
  // does a whole chunk in order. Returns the number of pixels done.
  template <class Classes, class Classify, class Mixed, class Work, class InOrder>
  static int walkChunks(int n, Classify&& classify, Mixed&& mixed, Work&& work, InOrder&& inOrder) {
    const int vectors = n / kPixels / kGroupVectors * kGroupVectors;
    auto chunkAt = [vectors](int first) {
      return Chunk{first, vectors - first < kChunkVectors ? vectors - first : kChunkVectors};
    };
    Classes classes = classify(chunkAt(0));
    for (int first = 0; first < vectors;) {
      const Chunk chunk = chunkAt(first);
      int after = first + chunk.count;
      if (dense(mixed(classes) & chunk.all(), chunk.count)) {
        inOrder(chunk);
        for (int k = 0; k < kDenseChunks && after < vectors; ++k) {
          const Chunk plain = chunkAt(after);
          inOrder(plain);
          after += plain.count;
        }
        if (after < vectors) classes = classify(chunkAt(after));
      } else {
        const Classes current = classes;
        if (after < vectors) classes = classify(chunkAt(after));
        work(chunk, current);
      }
      first = after;
    }
    return vectors * kPixels;
  }

  // The destination lines of a group are asked for as the group is
  // classified, one chunk before they are used: the walks touch them out of
  // order and only where the vectors are not skipped, which the processor's
  // own prefetching does not foresee. All of them are asked for, skipped or
  // not; choosing per line cost more than the reads it saved.
  static constexpr int kGroupLines =
      kGroupVectors * kPixels * 4 / 64 < 1 ? 1 : kGroupVectors * kPixels * 4 / 64;
  static void prefetchGroup(const uint32_t* dst) {
    for (int line = 0; line < kGroupLines; ++line) __builtin_prefetch(dst + line * 16, 1);
  }

  struct AlphaClasses {
    ChunkMask clear, opaque;
  };

  // Bit k of clear (opaque) is set when every pixel of vector k of the chunk
  // has alpha 0 (255).
  static AlphaClasses classifyAlpha(uint32_t* dst, const uint32_t* src, Chunk chunk) {
    AlphaClasses c = {0, 0};
    for (int g = 0; g < chunk.count / kGroupVectors; ++g) {
      const int at = (chunk.first + g * kGroupVectors) * kPixels;
      uint32_t clear, opaque;
      V::classifyAlpha(src + at, clear, opaque);
      prefetchGroup(dst + at);
      c.clear |= ChunkMask(clear) << (kGroupVectors * g);
      c.opaque |= ChunkMask(opaque) << (kGroupVectors * g);
    }
    return c;
  }

  template <bool FullOpacity>
  static void alphaBlendRunAware(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    const T alphaMask = V::set32(0xFF000000u);
    const T opacityFactor = factorOf(opacity);
    const T sourceFactor = factorOf(opacity), destFactor = factorOf(255 - opacity);  // opacity <= 254
    const int done = walkChunks<AlphaClasses>(
        n, [&](Chunk chunk) { return classifyAlpha(dst, src, chunk); },
        [](const AlphaClasses& c) { return ~(c.clear | c.opaque); },
        [&](Chunk chunk, const AlphaClasses& c) {
          uint32_t* d = dst + chunk.first * kPixels;
          const uint32_t* s = src + chunk.first * kPixels;
          for (ChunkMask opaque = c.opaque; opaque; opaque &= opaque - 1) {
            const int i = std::countr_zero(opaque) * kPixels;
            const T sv = V::load(s + i), dv = V::load(d + i);
            // At opacity 255 the source colour with the destination's alpha.
            V::store(d + i, FullOpacity ? V::select(sv, dv, alphaMask)
                                        : blendAtConstantAlpha(sv, dv, sourceFactor, destFactor));
          }
          for (ChunkMask mixed = ~(c.clear | c.opaque) & chunk.all(); mixed; mixed &= mixed - 1) {
            const int i = std::countr_zero(mixed) * kPixels;
            V::store(d + i, blendVector<FullOpacity>(V::load(s + i), V::load(d + i), opacityFactor));
          }
        },
        [&](Chunk chunk) {
          const int at = chunk.first * kPixels;
          alphaBlendInOrder<FullOpacity>(dst + at, src + at, chunk.count * kPixels, opacity);
        });
    alphaBlendInOrderOnto<FullOpacity, true>(dst + done, dst + done, src + done, n - done, opacity);
  }

  // Blended in order, each vector of under read before the same vector of
  // out is written.
  static void alphaBlendOnto(uint32_t* out, const uint32_t* under, const uint32_t* src, int n) {
    alphaBlendInOrderOnto<true, true>(out, under, src, n, 255);
  }

  template <bool FullOpacity>
  static void alphaBlendRow(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    if (sharesMemory(dst, src, n)) {
      alphaBlendInOrder<FullOpacity>(dst, src, n, opacity);
    } else if (!runAware(n)) {
      alphaBlendInOrderOnto<FullOpacity, true>(dst, dst, src, n, opacity);
    } else {
      alphaBlendRunAware<FullOpacity>(dst, src, n, opacity);
    }
  }

  static void alphaBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    if (opacity == 255) {
      alphaBlendRow<true>(dst, src, n, opacity);
    } else {
      alphaBlendRow<false>(dst, src, n, opacity);
    }
  }

  // v = S.c * opacity / 255 per colour channel, alpha byte 0.
  static T scaledColor(T s, uint32_t opacity) {
    if (opacity == 255) return V::and_(s, V::set32(0x00FFFFFF));
    const T factor = factorOf(opacity);
    const T even = mulDiv255(V::and_(s, V::set32(0x00FF00FF)), factor);
    const T odd = mulDiv255(V::srli16(s, 8), factor);
    return V::and_(V::or_(even, V::slli16(odd, 8)), V::set32(0x00FFFFFF));
  }

  // c = D.c + v, at most 255 (a saturating byte add; alpha gets + 0), or
  // c = D.c - v, at least 0.
  //
  // A source pixel whose colour is 0 changes nothing in either direction,
  // whatever its alpha (v = 0), so runs of them could be skipped as the
  // alpha blend skips clear runs. They are not: classifying a vector costs
  // about as much as adding it, and adding every vector in order already
  // moves the pixels at the speed of the memory. Measured on sprite-like
  // rows, skipping was 10 % slower with AVX2 and a third slower with SSE2.
  template <bool Subtract>
  static T addVector(T d, T s, uint32_t opacity) {
    return Subtract ? V::subsu8(d, scaledColor(s, opacity)) : V::addsu8(d, scaledColor(s, opacity));
  }

  // Apart: src and dst are the same pixels or do not overlap.
  template <bool Subtract, bool Apart>
  __attribute__((always_inline)) static void addBlendInOrder(uint32_t* dst, const uint32_t* src, int n,
                                                             uint32_t opacity) {
    const int i = storeVectors<Apart>(
        dst, n, [&](int at) { return addVector<Subtract>(V::load(dst + at), V::load(src + at), opacity); });
    if (i >= n) return;
    if constexpr (V::kMaskedTail) {
      const int k = n - i;
      V::storePart(dst + i, k, addVector<Subtract>(V::loadPart(dst + i, k), V::loadPart(src + i, k), opacity));
    } else {
      (Subtract ? scalar::subtractBlend : scalar::addBlend)(dst + i, src + i, n - i, opacity);
    }
  }

  template <bool Subtract>
  static void addBlendRow(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    if (sharesMemory(dst, src, n)) {
      addBlendInOrder<Subtract, false>(dst, src, n, opacity);
    } else {
      addBlendInOrder<Subtract, true>(dst, src, n, opacity);
    }
  }
  static void addBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    addBlendRow<false>(dst, src, n, opacity);
  }
  static void subtractBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    addBlendRow<true>(dst, src, n, opacity);
  }

  static void addColor(uint32_t* pixels, int n, uint32_t color) {
    const T c = V::set32(color & 0x00FFFFFF);
    const int i = storeVectors<true>(pixels, n, [&](int at) { return V::addsu8(V::load(pixels + at), c); });
    scalar::addColor(pixels + i, n - i, color);
  }

  static void subtractColor(uint32_t* pixels, int n, uint32_t color) {
    const T c = V::set32(color & 0x00FFFFFF);
    const int i = storeVectors<true>(pixels, n, [&](int at) { return V::subsu8(V::load(pixels + at), c); });
    scalar::subtractColor(pixels + i, n - i, color);
  }

  // k = B + R (a multiply-add of the even lanes by 1) + G;
  // grey = (k * 21846) >> 16, taken from the high half of a 16-bit product
  // whose upper lane is 0 * 0.
  static void monotone(uint32_t* pixels, int n) {
    const int i = storeVectors<true>(pixels, n, [&](int at) {
      const T p = V::load(pixels + at);
      const T blueRed = V::madd16(V::and_(p, V::set32(0x00FF00FF)), V::set16(1));
      const T k = V::add32(blueRed, V::and_(V::srli32(p, 8), V::set32(0xFF)));
      const T grey = V::mulhi16(k, V::set32(21846));
      const T grey3 = V::or_(V::or_(grey, V::slli32(grey, 8)), V::slli32(grey, 16));
      return V::or_(grey3, V::and_(p, V::set32(0xFF000000u)));
    });
    scalar::monotone(pixels + i, n - i);
  }

  // Permutation 1: (R', G', B') = (B, R, G), bytes 1, 2, 0 into blue, green,
  // red; permutation 2: (G, B, R), bytes 2, 0, 1. The alpha byte becomes 0.
  // Sets with byte shuffles take one; the others give their own permute.
  template <int K>
  static T permute(T p) {
    if constexpr (K == 0) {
      return p;
    } else if constexpr (V::kByteShuffle) {
      return V::shuffle(p, K == 1 ? 0x80000201u : 0x80010002u);
    } else {
      return V::template permute<K>(p);
    }
  }

  // Segment s fades from permutation s - 1 (weight v) to permutation s mod 3
  // (weight u); permutation 1 gives (R', G', B') = (B, R, G) and
  // permutation 2 gives (G, B, R). Each channel is
  //   (P.c * v) >> 6 + (Q.c * u) >> 6.
  template <int Segment>
  static void hueRow(uint32_t* pixels, int n, HueWeights w) {
    const T lo = V::set32(0x00FF00FF);
    const T u = V::set16(int16_t(w.u)), v = V::set16(int16_t(w.v));
    const int i = storeVectors<true>(pixels, n, [&](int at) {
      const T p = V::load(pixels + at);
      const T from = permute<Segment - 1>(p);
      const T to = permute<Segment % 3>(p);
      const T even = V::add16(V::srli16(V::mullo16(V::and_(from, lo), v), 6),
                              V::srli16(V::mullo16(V::and_(to, lo), u), 6));
      const T odd = V::add16(V::srli16(V::mullo16(V::srli16(from, 8), v), 6),
                             V::srli16(V::mullo16(V::srli16(to, 8), u), 6));
      return join(even, odd, p);
    });
    scalar::hue(pixels + i, n - i, w);
  }

  static void hue(uint32_t* pixels, int n, HueWeights w) {
    switch (w.segment) {
      case 1: hueRow<1>(pixels, n, w); break;
      case 2: hueRow<2>(pixels, n, w); break;
      default: hueRow<3>(pixels, n, w); break;
    }
  }

  // The first pixel from which vectors are aligned, at most n.
  static int alignedStart(const uint32_t* pixels, int n) {
    const int misalignment = int((reinterpret_cast<uintptr_t>(pixels) / 4) % kPixels);
    const int head = misalignment == 0 ? 0 : kPixels - misalignment;
    return head < n ? head : n;
  }

  // Filling and setting alpha give the same pixel when done twice, so a row
  // of at least one vector is done as one unaligned vector at its start,
  // aligned vectors from the first aligned pixel, and one unaligned vector
  // ending at its end, the three overlapping where they meet.
  static void fill(uint32_t* pixels, int n, uint32_t value) {
    if (n < kPixels) {
      scalar::fill(pixels, n, value);
      return;
    }
    const T c = V::set32(value);
    V::store(pixels, c);
    int i = alignedStart(pixels, n);
    for (; i + 4 * kPixels <= n; i += 4 * kPixels) {
      V::storeAligned(pixels + i, c);
      V::storeAligned(pixels + i + kPixels, c);
      V::storeAligned(pixels + i + 2 * kPixels, c);
      V::storeAligned(pixels + i + 3 * kPixels, c);
    }
    for (; i + kPixels <= n; i += kPixels) V::storeAligned(pixels + i, c);
    V::store(pixels + n - kPixels, c);
  }

  // Each pixel AND 0x00FFFFFF, OR alpha << 24.
  static void changeAlpha(uint32_t* pixels, int n, uint32_t alpha) {
    if (n < kPixels) {
      scalar::changeAlpha(pixels, n, alpha);
      return;
    }
    const T keep = V::set32(0x00FFFFFF);
    const T a = V::set32(alpha);
    const T last = V::or_(V::and_(V::load(pixels + n - kPixels), keep), a);
    V::store(pixels, V::or_(V::and_(V::load(pixels), keep), a));
    int i = alignedStart(pixels, n);
    for (; i + 2 * kPixels <= n; i += 2 * kPixels) {
      const T p0 = V::loadAligned(pixels + i), p1 = V::loadAligned(pixels + i + kPixels);
      V::storeAligned(pixels + i, V::or_(V::and_(p0, keep), a));
      V::storeAligned(pixels + i + kPixels, V::or_(V::and_(p1, keep), a));
    }
    for (; i + kPixels <= n; i += kPixels)
      V::storeAligned(pixels + i, V::or_(V::and_(V::loadAligned(pixels + i), keep), a));
    V::store(pixels + n - kPixels, last);
  }

  // ---- Rectangles ---------------------------------------------------------
  //
  // A rectangle's rows are done here one after the other, with the row
  // function inlined, so that its constants are set up once a rectangle. A
  // row narrower than a vector goes straight to the scalar function. The
  // rows of a narrow rectangle (a sprite) lie far apart in memory, each in
  // lines of its own that the processor cannot foresee, so the lines of the
  // rows a few ahead are asked for while a row is done.
  static constexpr int kRowsAhead = 8;
  static constexpr int kPrefetchMaxBytes = 1024;  // wider rows stream well by themselves

  // Every line from the row's first byte to its last.
  static void prefetchRow(const uint32_t* row, int n, bool forWriting) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(row) & ~uintptr_t(63);
    const uintptr_t last = reinterpret_cast<uintptr_t>(row + n) - 1;
    for (uintptr_t line = first; line <= last; line += 64) {
      if (forWriting) {
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
      } else {
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0);
      }
    }
  }

  template <class Row>
  static void eachRow(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n,
                      int rows, Row&& row) {
    const bool prefetch = n * 4 <= kPrefetchMaxBytes;
    // The row a few ahead, for the prefetches; it runs past the last row
    // only while nothing is asked for.
    uint32_t* dstAhead = dst;
    const uint32_t* srcAhead = src;
    int ahead = 0;
    if (prefetch) {
      for (; ahead < rows && ahead < kRowsAhead; ++ahead, dstAhead += dstStride, srcAhead += srcStride) {
        prefetchRow(dstAhead, n, true);
        prefetchRow(srcAhead, n, false);
      }
    }
    for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride) {
      if (prefetch && ahead < rows) {
        prefetchRow(dstAhead, n, true);
        prefetchRow(srcAhead, n, false);
        ++ahead, dstAhead += dstStride, srcAhead += srcStride;
      }
      row(dst, src);
    }
  }

  // Rows that do not take the run-aware walk are blended in order, inlined.
  template <bool FullOpacity>
  static void alphaBlendRectOf(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                               int n, int rows, uint32_t opacity) {
    if (!runAware(n)) {
      eachRow(dst, dstStride, src, srcStride, n, rows, [n, opacity](uint32_t* d, const uint32_t* s) {
        alphaBlendInOrderOnto<FullOpacity, true>(d, d, s, n, opacity);
      });
    } else {
      eachRow(dst, dstStride, src, srcStride, n, rows, [n, opacity](uint32_t* d, const uint32_t* s) {
        alphaBlendRunAware<FullOpacity>(d, s, n, opacity);
      });
    }
  }

  static void alphaBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n,
                             int rows, uint32_t opacity) {
    if (n < kPixels && !V::kMaskedTail) {
      scalar::alphaBlendRect(dst, dstStride, src, srcStride, n, rows, opacity);
    } else if (opacity == 255) {
      alphaBlendRectOf<true>(dst, dstStride, src, srcStride, n, rows, opacity);
    } else {
      alphaBlendRectOf<false>(dst, dstStride, src, srcStride, n, rows, opacity);
    }
  }

  template <bool Subtract>
  static void addBlendRectOf(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n,
                             int rows, uint32_t opacity) {
    if (n < kPixels && !V::kMaskedTail) {
      (Subtract ? scalar::subtractBlendRect : scalar::addBlendRect)(dst, dstStride, src, srcStride, n, rows,
                                                                    opacity);
    } else {
      eachRow(dst, dstStride, src, srcStride, n, rows, [n, opacity](uint32_t* d, const uint32_t* s) {
        addBlendInOrder<Subtract, true>(d, s, n, opacity);
      });
    }
  }
  static void addBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n,
                           int rows, uint32_t opacity) {
    addBlendRectOf<false>(dst, dstStride, src, srcStride, n, rows, opacity);
  }
  static void subtractBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                                int n, int rows, uint32_t opacity) {
    addBlendRectOf<true>(dst, dstStride, src, srcStride, n, rows, opacity);
  }

  // ---- Tile rows ----------------------------------------------------------
  //
  // Whole vectors from the left; a row that is not a whole number of them
  // ends with one more vector at its end, over pixels already done, which
  // gives them again: the rows do not overlap, and a keyed pixel keeps what
  // it was given.
  static void copyRow(uint32_t* to, const uint32_t* from, int n) {
    if (n < kPixels) {
      scalar::copyRow(to, from, n);
      return;
    }
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) V::store(to + i, V::load(from + i));
    if (i < n) V::store(to + n - kPixels, V::load(from + n - kPixels));
  }

  // (from & 0xFFFFFF) == keyRgb ? under : from, lane by lane.
  static T keyVector(T from, T under, T keyRgb) {
    const T keyed = V::cmpeq32(V::and_(from, V::set32(0x00FFFFFF)), keyRgb);
    return V::select(from, under, keyed);
  }

  // keyRow over a row copied from under in the same pass:
  //   out[i] = (from[i] & 0xFFFFFF) == keyRgb ? under[i] : from[i].
  static void keyRowOnto(uint32_t* out, const uint32_t* under, const uint32_t* from, int n, uint32_t keyRgb) {
    if (n < kPixels) {
      for (int i = 0; i < n; ++i) out[i] = (from[i] & 0x00FFFFFFu) == keyRgb ? under[i] : from[i];
      return;
    }
    const T key = V::set32(keyRgb);
    int i = 0;
    for (; i + kPixels <= n; i += kPixels)
      V::store(out + i, keyVector(V::load(from + i), V::load(under + i), key));
    if (i < n) {
      const int at = n - kPixels;
      V::store(out + at, keyVector(V::load(from + at), V::load(under + at), key));
    }
  }

  static void keyRow(uint32_t* to, const uint32_t* from, int n, uint32_t keyRgb) {
    keyRowOnto(to, to, from, n, keyRgb);
  }

  static void drawRuns(RowRun* runs, int count, bool across) {
    RunWalk<VectorKernels>::drawRuns(runs, count, across);
  }

  static constexpr PixelKernels table(const char* name) {
    return PixelKernels{name,           alphaBlend,    addBlend,          subtractBlend,
                        alphaBlendRect, addBlendRect,  subtractBlendRect, alphaBlendOnto,
                        addColor,       subtractColor, monotone,          hue,
                        fill,           changeAlpha,   copyRow,           keyRow,
                        drawRuns};
  }
};

}  // namespace
}  // namespace zentil

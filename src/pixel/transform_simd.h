// The vector samplers of pxlDrawTransformed, written once over a lane count
// (ZENTIL_TRANSFORM_LANES, defined before the include) and included by one
// file per instruction set (transform_sse2.cpp, transform_avx2.cpp), each
// compiled for its own instruction set; everything
// here has internal linkage, so no function compiled for one instruction set
// can be picked up by another file. Each gives the scalar samplers' bytes for
// every input (transform.h says what those are).
//
// Positions are the scalar walk's 32.32 values, held as a high and a low
// 32-bit lane and stepped with the carry, so every lane is exactly
// u0 + du t (modulo 2^64 past the end of a run, where nothing is read).
//
// The exact forms used instead of the scalar ones:
//   floor(N / A) = floor(N * fl(1 / A) + 2^-30)   in doubles, for A < 2^24 and
//       N < 2^32 (the errors of the two roundings are under 2^-43, below the
//       2^-30 added, while a quotient that is not whole lies at least
//       1 / A >= 2^-24 below the next whole number);
//   floor(m / 255) = (m + 1 + (m >> 8)) >> 8      for m = x y, x, y <= 255;
//   C / 255 = C * 0xFEFEFEFF modulo 2^32            for C a multiple of 255.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "frame/library_state.h"
#include "pixel/transform.h"

namespace zentil {
namespace {

#ifndef ZENTIL_TRANSFORM_LANES
#error "define ZENTIL_TRANSFORM_LANES before including transform_simd.h"
#endif

struct TransformLanes {
  static constexpr int N = ZENTIL_TRANSFORM_LANES;
  typedef uint32_t U __attribute__((vector_size(4 * ZENTIL_TRANSFORM_LANES)));
  typedef int32_t I __attribute__((vector_size(4 * ZENTIL_TRANSFORM_LANES)));
  typedef double D __attribute__((vector_size(8 * ZENTIL_TRANSFORM_LANES)));
  static constexpr double kNudge = 1.0 / 1073741824.0;  // 2^-30

  // The positions p + dp i of the N lanes, as high and low halves.
  static void start(int64_t p, int64_t dp, U& hi, U& lo) {
    uint32_t h[N], l[N];
    for (int i = 0; i < N; ++i) {
      const uint64_t q = uint64_t(p) + uint64_t(dp) * uint64_t(i);
      h[i] = uint32_t(q >> 32), l[i] = uint32_t(q);
    }
    std::memcpy(&hi, h, sizeof hi);
    std::memcpy(&lo, l, sizeof lo);
  }

  // Every lane on by N steps of dp (modulo 2^64).
  static void step(U& hi, U& lo, uint32_t stepHi, uint32_t stepLo) {
    const U next = lo + stepLo;
    // (next < lo) is -1 in a lane that carried.
    hi = hi + stepHi - U(next < lo);
    lo = next;
  }

  static U splat(uint32_t x) { return U{} + x; }

  // Each byte of the lanes times the tint's byte, floor(x t / 255).
  static U tinted(U p, uint32_t tint) {
    U out = splat(0);
    for (int shift = 0; shift < 32; shift += 8) {
      const U m = (p >> shift & 255) * (tint >> shift & 255);
      out |= ((m + 1 + (m >> 8)) >> 8) << shift;
    }
    return out;
  }

  // The first n lanes (a whole vector in one store).
  static void store(uint32_t* out, U p, int n) {
    if (n >= N)
      std::memcpy(out, &p, sizeof p);
    else
      std::memcpy(out, &p, sizeof(uint32_t) * size_t(n));
  }

  // The texels at index idx where on is -1, 0 elsewhere (the lanes that
  // are off read texel 0, which every rectangle has, without a branch).
  static U gather(const uint32_t* bits, U idx, U on) {
#if defined(__AVX2__)
    if constexpr (N == 8) {
      const __m256i got = _mm256_mask_i32gather_epi32(
          _mm256_setzero_si256(), reinterpret_cast<const int*>(bits), __m256i(idx), __m256i(on), 4);
      return U(got);
    }
#endif
    idx &= on;
    uint32_t x[N], r[N];
    std::memcpy(x, &idx, sizeof x);
    for (int i = 0; i < N; ++i) r[i] = bits[int32_t(x[i])];
    U out;
    std::memcpy(&out, r, sizeof out);
    return out & on;
  }

  static bool allOn(U m) {
#if defined(__AVX2__)
    if constexpr (N == 8) return _mm256_movemask_epi8(__m256i(m)) == -1;
#endif
    uint32_t x[N];
    std::memcpy(x, &m, sizeof x);
    uint32_t all = ~0u;
    for (int i = 0; i < N; ++i) all &= x[i];
    return all == ~0u;
  }

  // The texels at idx and idx + 1 of every lane.
  static void pairs(const uint32_t* bits, U idx, U& first, U& second) {
#if defined(__AVX2__)
    if constexpr (N == 8) {
      const auto* base = reinterpret_cast<const long long*>(bits);
      const __m256i i = __m256i(idx);
      // Lanes 0-3 and 4-7 as four 64-bit pairs each, then their even and
      // odd words, back in lane order.
      const __m256i lo = _mm256_i32gather_epi64(base, _mm256_castsi256_si128(i), 4);
      const __m256i hi = _mm256_i32gather_epi64(base, _mm256_extracti128_si256(i, 1), 4);
      const __m256 a = _mm256_castsi256_ps(lo), b = _mm256_castsi256_ps(hi);
      const __m256i even = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      const __m256i odd = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
      first = U(_mm256_permute4x64_epi64(even, _MM_SHUFFLE(3, 1, 2, 0)));
      second = U(_mm256_permute4x64_epi64(odd, _MM_SHUFFLE(3, 1, 2, 0)));
      return;
    }
#endif
    uint32_t x[N], r0[N], r1[N];
    std::memcpy(x, &idx, sizeof x);
    for (int i = 0; i < N; ++i) r0[i] = bits[int32_t(x[i])], r1[i] = bits[int32_t(x[i]) + 1];
    std::memcpy(&first, r0, sizeof first);
    std::memcpy(&second, r1, sizeof second);
  }

  // A gather of lanes that are all on.
  static U gatherAll(const uint32_t* bits, U idx) {
#if defined(__AVX2__)
    if constexpr (N == 8)
      return U(_mm256_i32gather_epi32(reinterpret_cast<const int*>(bits), __m256i(idx), 4));
#endif
    uint32_t x[N], r[N];
    std::memcpy(x, &idx, sizeof x);
    for (int i = 0; i < N; ++i) r[i] = bits[int32_t(x[i])];
    U out;
    std::memcpy(&out, r, sizeof out);
    return out;
  }

  static void nearest(uint32_t* out, const TexelRect& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                      uint32_t tint) {
    int i = 0;
    if (n >= N) {
      U uh, ul, vh, vl;
      start(u, du, uh, ul);
      start(v, dv, vh, vl);
      const uint64_t su = uint64_t(du) * N, sv = uint64_t(dv) * N;
      const U stride = splat(uint32_t(t.stride));
      for (; i + N <= n; i += N) {
        // Inside the rectangle, so the index is that of the scalar sampler.
        U p = gatherAll(t.bits, vh * stride + uh);
        if (tint != 0xFFFFFFFFu) p = tinted(p, tint);
        store(out + i, p, N);
        step(uh, ul, uint32_t(su >> 32), uint32_t(su));
        step(vh, vl, uint32_t(sv >> 32), uint32_t(sv));
      }
    }
    for (; i < n; ++i) {
      const uint32_t p = sampleNearest(t, u + du * i, v + dv * i);
      out[i] = tint == 0xFFFFFFFFu ? p : tintPixel(p, tint);
    }
  }

  static void bilinear(uint32_t* out, const TexelRect& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                       uint32_t tint) {
    constexpr int64_t kHalf = int64_t(1) << (kTexelShift - 1);
    U uh, ul, vh, vl;
    start(u - kHalf, du, uh, ul);
    start(v - kHalf, dv, vh, vl);
    const uint64_t su = uint64_t(du) * N, sv = uint64_t(dv) * N;
    const U stride = splat(uint32_t(t.stride));
    const U width = splat(uint32_t(t.width)), height = splat(uint32_t(t.height));
    for (int i = 0; i < n; i += N) {
      // The texel left of and above (u - 1/2, v - 1/2), and the fractions'
      // top 8 bits. A texel is read only where it lies in the rectangle
      // (the unsigned compares also refuse -1).
      const U fx = ul >> 24, fy = vl >> 24;
      const U inX0 = U(uh < width), inX1 = U(uh + 1 < width);
      const U inY0 = U(vh < height), inY1 = U(vh + 1 < height);
      const U wx0 = 256 - fx, wy0 = 256 - fy;
      const U at = vh * stride + uh;
      U alpha = splat(0), red = splat(0), green = splat(0), blue = splat(0);
      const auto add = [&](U p, U w) {
        const U wa = w * (p >> 24);
        alpha += wa;
        red += wa * (p >> 16 & 255);
        green += wa * (p >> 8 & 255);
        blue += wa * (p & 255);
      };
      const U inside = inX0 & inX1 & inY0 & inY1;
      U p00, p10, p01, p11;
      if (allOn(inside)) {
        // All four texels of every lane in the rectangle: each row's pair
        // in one 64-bit read.
        pairs(t.bits, at, p00, p10);
        pairs(t.bits, at + stride, p01, p11);
      } else {
        p00 = gather(t.bits, at, inX0 & inY0);
        p10 = gather(t.bits, at + 1, inX1 & inY0);
        p01 = gather(t.bits, at + stride, inX0 & inY1);
        p11 = gather(t.bits, at + stride + 1, inX1 & inY1);
      }
      add(p00, wx0 * wy0);
      add(p10, fx * wy0);
      add(p01, wx0 * fy);
      add(p11, fx * fy);
      // (C + A / 2) / A through the reciprocal of A, in doubles; a vector
      // of clear samples (around a sprite) skips that.
      const U clear = U(alpha == 0);
      if (allOn(clear)) {
        store(out + i, splat(0), n - i);
        step(uh, ul, uint32_t(su >> 32), uint32_t(su));
        step(vh, vl, uint32_t(sv >> 32), uint32_t(sv));
        continue;
      }
      if (allOn(U(alpha == 255u << 16))) {
        // Every texel opaque: A = 255 * 2^16 and C = 255 S, so the quotient
        // is (S + 2^15) >> 16, S found as C times the inverse of 255
        // modulo 2^32.
        const auto opaque = [](U sum) { return (sum * 0xFEFEFEFFu + 32768) >> 16; };
        U p = 0xFF000000u | opaque(red) << 16 | opaque(green) << 8 | opaque(blue);
        if (tint != 0xFFFFFFFFu) p = tinted(p, tint);
        store(out + i, p, n - i);
        step(uh, ul, uint32_t(su >> 32), uint32_t(su));
        step(vh, vl, uint32_t(sv >> 32), uint32_t(sv));
        continue;
      }
      const D a = __builtin_convertvector(I(alpha | (clear & 1)), D);
      const D r = 1.0 / a;
      const U half = alpha >> 1;
      const auto quotient = [&](U sum) {
        // sum + half < 2^32, converted through the signed conversion.
        const D q = (__builtin_convertvector(I(sum + half - 0x80000000u), D) + 2147483648.0) * r + kNudge;
        return U(__builtin_convertvector(q, I));
      };
      U p = ((alpha + 32768) >> 16) << 24 | quotient(red) << 16 | quotient(green) << 8 | quotient(blue);
      p &= ~clear;
      if (tint != 0xFFFFFFFFu) p = tinted(p, tint);
      store(out + i, p, n - i);
      step(uh, ul, uint32_t(su >> 32), uint32_t(su));
      step(vh, vl, uint32_t(sv >> 32), uint32_t(sv));
    }
  }
};

// The samplers, for a rectangle whose every texel index (and the one past a
// row's end) fits 31 bits; the scalar ones otherwise.
void nearestLanes(uint32_t* out, const TexelRect& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                  uint32_t tint) {
  if ((int64_t(t.height) + 1) * t.stride >= (int64_t(1) << 31))
    return scalarTransformRuns().nearest(out, t, u, v, du, dv, n, tint);
  TransformLanes::nearest(out, t, u, v, du, dv, n, tint);
}

void bilinearLanes(uint32_t* out, const TexelRect& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                   uint32_t tint) {
  if ((int64_t(t.height) + 1) * t.stride >= (int64_t(1) << 31))
    return scalarTransformRuns().bilinear(out, t, u, v, du, dv, n, tint);
  TransformLanes::bilinear(out, t, u, v, du, dv, n, tint);
}

}  // namespace
}  // namespace zentil

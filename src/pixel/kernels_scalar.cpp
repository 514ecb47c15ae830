// The reference row functions: one pixel at a time, every product and
// quotient a lookup in the tables filled at start-up. This file is compiled
// without automatic vectorisation, so that it stays the plain reference the
// vector paths are measured and checked against.
#include <cstring>

#include "frame/library_state.h"
#include "pixel/kernels.h"
#include "pixel/row_runs.h"

namespace zentil {
namespace scalar {
namespace {

inline uint32_t blueOf(uint32_t p) { return p & 0xFF; }
inline uint32_t greenOf(uint32_t p) { return p >> 8 & 0xFF; }
inline uint32_t redOf(uint32_t p) { return p >> 16 & 0xFF; }
inline uint32_t alphaOf(uint32_t p) { return p >> 24; }

// floor(i * j / 255), the table's entry [i][j].
inline uint32_t mul255(uint32_t i, uint32_t j) { return Mul255Table[i * 256 + j]; }
// floor(c * w / 64), the table's entry [c][w] (rows of 65 bytes).
inline uint32_t mul64(uint32_t c, uint32_t w) { return Mul64Table[c * 65 + w]; }

inline uint32_t pack(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// c = S.c * a / 255 + D.c * (255 - a) / 255, each product truncated on its
// own, at most 255.
inline uint32_t blendChannel(uint32_t s, uint32_t d, uint32_t a, uint32_t ia) {
  const uint32_t c = mul255(s, a) + mul255(d, ia);
  return c > 255 ? 255 : c;
}

template <int Segment>
void hueSegment(uint32_t* pixels, int n, uint32_t u, uint32_t v) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = pixels[i];
    const uint32_t r = redOf(p), g = greenOf(p), b = blueOf(p);
    uint32_t r2, g2, b2;
    if (Segment == 1) {
      r2 = mul64(r, v) + mul64(b, u);
      g2 = mul64(g, v) + mul64(r, u);
      b2 = mul64(b, v) + mul64(g, u);
    } else if (Segment == 2) {
      r2 = mul64(b, v) + mul64(g, u);
      g2 = mul64(r, v) + mul64(b, u);
      b2 = mul64(g, v) + mul64(r, u);
    } else {
      r2 = mul64(g, v) + mul64(r, u);
      g2 = mul64(b, v) + mul64(g, u);
      b2 = mul64(r, v) + mul64(b, u);
    }
    // u + v = 64 and each term is truncated, so no sum exceeds 255.
    pixels[i] = pack(alphaOf(p), r2, g2, b2);
  }
}

}  // namespace

// Each destination pixel is read and written before the next source pixel is
// read, so a row drawn onto an overlapping part of itself sees what it wrote.
void alphaBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    const uint32_t d = dst[i];
    const uint32_t a = opacity == 255 ? alphaOf(s) : mul255(alphaOf(s), opacity);
    const uint32_t ia = 255 - a;
    dst[i] = pack(alphaOf(d), blendChannel(redOf(s), redOf(d), a, ia),
                  blendChannel(greenOf(s), greenOf(d), a, ia), blendChannel(blueOf(s), blueOf(d), a, ia));
  }
}

// c = D.c + S.c * opacity / 255, at most 255; the destination keeps its alpha.
void addBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    const uint32_t d = dst[i];
    uint32_t c[3];
    const uint32_t sc[3] = {redOf(s), greenOf(s), blueOf(s)};
    const uint32_t dc[3] = {redOf(d), greenOf(d), blueOf(d)};
    for (int k = 0; k < 3; ++k) {
      c[k] = dc[k] + mul255(sc[k], opacity);
      if (c[k] > 255) c[k] = 255;
    }
    dst[i] = pack(alphaOf(d), c[0], c[1], c[2]);
  }
}

// c = D.c - S.c * opacity / 255, at least 0.
void subtractBlend(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    const uint32_t d = dst[i];
    uint32_t c[3];
    const uint32_t sc[3] = {redOf(s), greenOf(s), blueOf(s)};
    const uint32_t dc[3] = {redOf(d), greenOf(d), blueOf(d)};
    for (int k = 0; k < 3; ++k) {
      const int v = int(dc[k]) - int(mul255(sc[k], opacity));
      c[k] = v < 0 ? 0 : uint32_t(v);
    }
    dst[i] = pack(alphaOf(d), c[0], c[1], c[2]);
  }
}

namespace {
template <BlendRowFn Row>
void eachRow(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n, int rows,
             uint32_t opacity) {
  for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride) Row(dst, src, n, opacity);
}
}  // namespace

void alphaBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n, int rows,
                    uint32_t opacity) {
  eachRow<alphaBlend>(dst, dstStride, src, srcStride, n, rows, opacity);
}
void addBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n, int rows,
                  uint32_t opacity) {
  eachRow<addBlend>(dst, dstStride, src, srcStride, n, rows, opacity);
}
void subtractBlendRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int n,
                       int rows, uint32_t opacity) {
  eachRow<subtractBlend>(dst, dstStride, src, srcStride, n, rows, opacity);
}

void addColor(uint32_t* pixels, int n, uint32_t color) {
  const uint32_t ar = redOf(color), ag = greenOf(color), ab = blueOf(color);
  for (int i = 0; i < n; ++i) {
    const uint32_t p = pixels[i];
    const uint32_t r = redOf(p) + ar, g = greenOf(p) + ag, b = blueOf(p) + ab;
    pixels[i] = pack(alphaOf(p), r > 255 ? 255 : r, g > 255 ? 255 : g, b > 255 ? 255 : b);
  }
}

void subtractColor(uint32_t* pixels, int n, uint32_t color) {
  const int ar = int(redOf(color)), ag = int(greenOf(color)), ab = int(blueOf(color));
  for (int i = 0; i < n; ++i) {
    const uint32_t p = pixels[i];
    const int r = int(redOf(p)) - ar, g = int(greenOf(p)) - ag, b = int(blueOf(p)) - ab;
    pixels[i] = pack(alphaOf(p), r < 0 ? 0 : uint32_t(r), g < 0 ? 0 : uint32_t(g), b < 0 ? 0 : uint32_t(b));
  }
}

// grey = (R + G + B) / 3, the low byte of the table's entry.
void monotone(uint32_t* pixels, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = pixels[i];
    const uint32_t grey = Div3Table[redOf(p) + greenOf(p) + blueOf(p)] & 0xFF;
    pixels[i] = pack(alphaOf(p), grey, grey, grey);
  }
}

void hue(uint32_t* pixels, int n, HueWeights w) {
  switch (w.segment) {
    case 1: hueSegment<1>(pixels, n, uint32_t(w.u), uint32_t(w.v)); break;
    case 2: hueSegment<2>(pixels, n, uint32_t(w.u), uint32_t(w.v)); break;
    default: hueSegment<3>(pixels, n, uint32_t(w.u), uint32_t(w.v)); break;
  }
}

void fill(uint32_t* pixels, int n, uint32_t value) {
  for (int i = 0; i < n; ++i) pixels[i] = value;
}

// The copy, then the blend, as the two steps give.
void alphaBlendOnto(uint32_t* out, const uint32_t* under, const uint32_t* src, int n) {
  if (out != under) std::memmove(out, under, size_t(n) * 4);
  alphaBlend(out, src, n, 255);
}

// The alpha byte cleared, then alpha << 24 OR-ed in.
void changeAlpha(uint32_t* pixels, int n, uint32_t alpha) {
  for (int i = 0; i < n; ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | alpha;
}

void copyRow(uint32_t* to, const uint32_t* from, int n) { std::memcpy(to, from, size_t(n) * 4); }

void keyRow(uint32_t* to, const uint32_t* from, int n, uint32_t keyRgb) {
  for (int i = 0; i < n; ++i)
    if ((from[i] & 0x00FFFFFFu) != keyRgb) to[i] = from[i];
}

namespace {
// keyRow over a row copied from under in the same pass:
//   out[i] = (from[i] & 0xFFFFFF) == keyRgb ? under[i] : from[i].
struct Rows {
  static void copyRow(uint32_t* to, const uint32_t* from, int n) { scalar::copyRow(to, from, n); }
  static void keyRow(uint32_t* to, const uint32_t* from, int n, uint32_t keyRgb) {
    scalar::keyRow(to, from, n, keyRgb);
  }
  static void keyRowOnto(uint32_t* out, const uint32_t* under, const uint32_t* from, int n, uint32_t keyRgb) {
    for (int i = 0; i < n; ++i) out[i] = (from[i] & 0x00FFFFFFu) == keyRgb ? under[i] : from[i];
  }
  static void alphaBlendOnto(uint32_t* out, const uint32_t* under, const uint32_t* src, int n) {
    scalar::alphaBlendOnto(out, under, src, n);
  }
};
}  // namespace

void drawRuns(RowRun* runs, int count, bool across) { RunWalk<Rows>::drawRuns(runs, count, across); }

}  // namespace scalar

const PixelKernels& scalarKernels() {
  static const PixelKernels kernels = {
      "scalar",
      scalar::alphaBlend,
      scalar::addBlend,
      scalar::subtractBlend,
      scalar::alphaBlendRect,
      scalar::addBlendRect,
      scalar::subtractBlendRect,
      scalar::alphaBlendOnto,
      scalar::addColor,
      scalar::subtractColor,
      scalar::monotone,
      scalar::hue,
      scalar::fill,
      scalar::changeAlpha,
      scalar::copyRow,
      scalar::keyRow,
      scalar::drawRuns,
  };
  return kernels;
}

}  // namespace zentil

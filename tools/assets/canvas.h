// A small RGBA canvas with antialiased shapes, used to draw the sample tile
// sheets and sprites. Colours are straight (not premultiplied), as in the
// library's surfaces; shapes are composited with the "over" rule so that
// soft edges and shadows keep their partial alpha.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assets {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Color rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
inline Color mix(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Brighter for f > 1, darker for f < 1; alpha unchanged.
inline Color shade(const Color& c, float f) {
  return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}
inline Color withAlpha(Color c, float a) {
  c.a = a;
  return c;
}
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Color{0, 0, 0, 0}) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const Color& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
  Color& at(int x, int y) { return px_[size_t(y) * w_ + x]; }

  // Composites c over the pixel with the extra coverage `cover` (0..1):
  // a = ca + da (1 - ca), colour = (cc ca + dc da (1 - ca)) / a.
  void blend(int x, int y, Color c, float cover = 1.0f) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float sa = clamp01(c.a * cover);
    if (sa <= 0) return;
    Color& d = at(x, y);
    const float da = d.a * (1 - sa);
    const float a = sa + da;
    d.r = (c.r * sa + d.r * da) / a;
    d.g = (c.g * sa + d.g * da) / a;
    d.b = (c.b * sa + d.b * da) / a;
    d.a = a;
  }
  void set(int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) at(x, y) = c;
  }

  // Shapes in pixel coordinates; (x0, y0) is a pixel's top-left corner and
  // coverage is measured at pixel centres.
  void fillRect(float x0, float y0, float x1, float y1, Color c) {
    for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y)
      for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
        const float cx = clamp01(std::min(x + 1.0f, x1) - std::max(float(x), x0));
        const float cy = clamp01(std::min(y + 1.0f, y1) - std::max(float(y), y0));
        blend(x, y, c, cx * cy);
      }
  }
  // An ellipse with a soft rim of `soft` pixels (0.5 gives a crisp edge).
  void fillEllipse(float cx, float cy, float rx, float ry, Color c, float soft = 0.5f) {
    const int x0 = int(std::floor(cx - rx - soft)), x1 = int(std::ceil(cx + rx + soft));
    const int y0 = int(std::floor(cy - ry - soft)), y1 = int(std::ceil(cy + ry + soft));
    const float r = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
        // Distance from the rim in pixels, approximated on the smaller radius.
        const float d = (std::sqrt(dx * dx + dy * dy) - 1) * r;
        blend(x, y, c, clamp01(0.5f - d / (2 * soft)));
      }
  }
  void fillCircle(float cx, float cy, float radius, Color c, float soft = 0.5f) {
    fillEllipse(cx, cy, radius, radius, c, soft);
  }
  // A thick line with round ends.
  void line(float x0, float y0, float x1, float y1, float width, Color c) {
    const int bx0 = int(std::floor(std::min(x0, x1) - width)), bx1 = int(std::ceil(std::max(x0, x1) + width));
    const int by0 = int(std::floor(std::min(y0, y1) - width)), by1 = int(std::ceil(std::max(y0, y1) + width));
    const float vx = x1 - x0, vy = y1 - y0, len2 = std::max(1e-6f, vx * vx + vy * vy);
    for (int y = by0; y <= by1; ++y)
      for (int x = bx0; x <= bx1; ++x) {
        const float px = x + 0.5f - x0, py = y + 0.5f - y0;
        const float t = clamp01((px * vx + py * vy) / len2);
        const float dx = px - t * vx, dy = py - t * vy;
        blend(x, y, c, clamp01(width / 2 - std::sqrt(dx * dx + dy * dy) + 0.5f));
      }
  }
  // Fills a rectangle with a colour chosen per pixel by f(x, y) relative to
  // the rectangle's corner.
  template <typename F>
  void paint(int x0, int y0, int w, int h, F f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) blend(x0 + x, y0 + y, f(x, y));
  }

 private:
  int w_, h_;
  std::vector<Color> px_;
};

// A small deterministic hash for placing decorations: the same inputs give
// the same layout on every run and every machine.
inline uint32_t hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}
inline float hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  return (hash(a, b, c) & 0xFFFFFF) / 16777216.0f;
}

}  // namespace assets

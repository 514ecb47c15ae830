// Helpers shared by the tests of both targets.
#pragma once

#include <gtest/gtest.h>
#include <zentil.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zt {

// Owns a bitmap for the length of a test.
class OwnedBitmap {
 public:
  OwnedBitmap() = default;
  explicit OwnedBitmap(HBITMAP h) : h_(h) {}
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  OwnedBitmap(OwnedBitmap&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  ~OwnedBitmap() { reset(); }
  void reset(HBITMAP h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }
  HBITMAP get() const { return h_; }
  operator HBITMAP() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HBITMAP h_ = nullptr;
};

// A memory DC holding a bitmap for the length of a scope; the DC's own
// bitmap is selected back and the DC deleted at the end.
struct SelectedDc {
  explicit SelectedDc(HGDIOBJ bitmap) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, bitmap)) {}
  SelectedDc(const SelectedDc&) = delete;
  SelectedDc& operator=(const SelectedDc&) = delete;
  ~SelectedDc() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  HDC dc;
  HGDIOBJ old;
};

// A 16-pixel Arial font: a GDI object of another kind than a bitmap, for
// the tests that hand the calls such handles. The caller deletes it.
inline HFONT makeTestFont() {
  LOGFONTA lf = {};
  lf.lfHeight = 16;
  std::strcpy(lf.lfFaceName, "Arial");
  return CreateFontIndirectA(&lf);
}

// The number of live GDI objects, or 0 where the platform does not count
// them (Wine answers 0).
inline DWORD gdiObjectCount() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

// A surface of w x h whose pixels are all `value`.
inline OwnedBitmap filledSurface(int w, int h, uint32_t value) {
  OwnedBitmap s(pxlNew(w, h));
  if (s) {
    auto* p = static_cast<uint32_t*>(pxlGetBits(s));
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) p[i] = value;
  }
  return s;
}

inline uint32_t* pixels(HBITMAP s) { return static_cast<uint32_t*>(pxlGetBits(s)); }
inline uint32_t pixelAt(HBITMAP s, int x, int y) { return pixels(s)[size_t(y) * pxlGetWidth(s) + x]; }
inline void setPixel(HBITMAP s, int x, int y, uint32_t v) { pixels(s)[size_t(y) * pxlGetWidth(s) + x] = v; }

// A DIB section of any depth with a colour table (for up to 8 bits) and
// masks (for BI_BITFIELDS); height negative for top-down.
HBITMAP makeDib(int w, int h, int bitCount, const std::vector<RGBQUAD>& colors = {},
                DWORD compression = BI_RGB, const DWORD* masks = nullptr);

// Sets pixel (x, y) of a DIB of any depth to the raw value (index, packed
// colour or 0xRRGGBB for 24 bits); rows as the DIB stores them.
void setRawPixel(HBITMAP dib, int x, int y, uint32_t raw);

// A small deterministic generator, so that every random case can be
// replayed from its seed.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return uint32_t(s_ >> 16);
  }
  int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
  // Bytes biased to the edges, where saturation and rounding faults live.
  uint8_t biasedByte() {
    switch (next() % 4) {
      case 0: return 0;
      case 1: return 255;
      default: return uint8_t(next());
    }
  }
  uint32_t biasedPixel() {
    return uint32_t(biasedByte()) | uint32_t(biasedByte()) << 8 | uint32_t(biasedByte()) << 16 |
           uint32_t(biasedByte()) << 24;
  }

 private:
  uint64_t s_;
};

// Sprite-like content: a quarter of the pixels clear, a quarter opaque, the
// rest of any alpha (all opaque when `opaque`), colours at random.
inline OwnedBitmap spriteLikeSurface(int w, int h, uint64_t seed, bool opaque = false) {
  OwnedBitmap s(pxlNew(w, h));
  Rng rng(seed);
  uint32_t* p = pixels(s);
  for (int i = 0; i < w * h; ++i) {
    const uint32_t pick = rng.next() % 4;
    const uint32_t alpha = opaque || pick == 1 ? 255 : pick == 0 ? 0 : rng.next() & 0xFF;
    p[i] = alpha << 24 | (rng.next() & 0xFFFFFF);
  }
  return s;
}

// A new surface holding the same pixels as s.
inline OwnedBitmap copyOfSurface(HBITMAP s) {
  const int w = pxlGetWidth(s), h = pxlGetHeight(s);
  OwnedBitmap c(pxlNew(w, h));
  std::memcpy(pixels(c), pixels(s), size_t(w) * size_t(h) * 4);
  return c;
}

// The backgrounds text is drawn over in the text tests: clear, opaque,
// half-transparent, and every alpha and colour in turn from the seed.
enum class Background { kClear, kOpaque, kHalf, kSeeded };
inline void fillBackground(HBITMAP s, Background kind, uint64_t seed) {
  uint32_t* p = pixels(s);
  const size_t n = size_t(pxlGetWidth(s)) * size_t(pxlGetHeight(s));
  Rng rng(seed);
  for (size_t i = 0; i < n; ++i) {
    switch (kind) {
      case Background::kClear: p[i] = 0; break;
      case Background::kOpaque: p[i] = 0xFF204060u; break;
      case Background::kHalf: p[i] = 0x80306090u; break;
      case Background::kSeeded: p[i] = rng.next(); break;
    }
  }
}

// FNV-1a over a surface's pixel bytes, continuing from h.
inline uint64_t pixelChecksum(HBITMAP s, uint64_t h) {
  const auto* p = reinterpret_cast<const unsigned char*>(pixels(s));
  const size_t n = size_t(pxlGetWidth(s)) * size_t(pxlGetHeight(s)) * 4;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

}  // namespace zt

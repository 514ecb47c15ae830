// The glyph images of a realised font, kept by code point so that a line
// drawn again costs no rendering. The caches are bounded, per font in
// glyphs and all of them together in bytes, and let go of the least
// recently used images first. The caller holds the font lock (fontLock()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lru_map.h"

namespace portgdi {

struct RealFont;

// A rendered glyph: coverage 0-255, width x rows bytes, placed with its top
// left corner `left` pixels right of the pen and `top` rows above the
// baseline. Never changed once rendered, so a drawing call may keep one
// after the cache has let go of it.
struct GlyphImage {
  int left = 0, top = 0, width = 0, rows = 0;
  int advance = 0;  // whole pixels
  std::vector<uint8_t> coverage;
};
using GlyphRef = std::shared_ptr<const GlyphImage>;

class GlyphCache {
 public:
  GlyphCache() = default;
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;
  ~GlyphCache() { clear(); }

  // The image kept for a code point, now the most recently used; null when
  // none is kept.
  GlyphRef find(char32_t codePoint) {
    const GlyphRef* kept = images_.find(codePoint);
    return kept ? *kept : nullptr;
  }
  // Keeps an image as the most recently used. The least recently used
  // images of this font make room when it holds as many as one font may or
  // when all caches together would pass their bound in bytes (and when this
  // font has nothing more to give, every other font's images go).
  void keep(char32_t codePoint, GlyphRef image);
  void clear();
  size_t size() const { return images_.size(); }

  // The bytes an image takes in a cache: the image, its shared count and
  // the entries that find it.
  static size_t bytesOf(const GlyphImage& image) { return image.coverage.size() + sizeof(GlyphImage) + 128; }

 private:
  bool evictOldest();
  LruMap<char32_t, GlyphRef> images_;
  size_t bytes_ = 0;
};

// The glyphs of one call, by code point: each character that the cache
// cannot give is rendered once in the call, however many times it appears
// and whether or not the cache can hold every glyph of the text.
class CallGlyphs {
 public:
  explicit CallGlyphs(RealFont& font) : font_(font) {}
  // The image of a code point (the face's missing-glyph image when no
  // installed face has it), or null when FreeType fails.
  GlyphRef get(char32_t codePoint);

 private:
  RealFont& font_;
  std::unordered_map<char32_t, GlyphRef> rendered_;  // what this call rendered
};

}  // namespace portgdi

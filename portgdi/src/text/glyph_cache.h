// The glyph images of a realised font, kept by code point so that a line
// drawn again costs no rendering. The caches are bounded: per font in
// glyphs, and all of them together in bytes. The caller holds the table
// lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace portgdi {

struct RealFont;

// A rendered glyph: coverage 0-255, width x rows bytes, placed with its top
// left corner `left` pixels right of the pen and `top` rows above the
// baseline.
struct GlyphImage {
  int left = 0, top = 0, width = 0, rows = 0;
  int advance = 0;  // whole pixels
  std::vector<uint8_t> coverage;
};

class GlyphCache {
 public:
  GlyphCache() = default;
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;
  ~GlyphCache() { clear(); }

  const GlyphImage* find(char32_t codePoint) const {
    auto it = images_.find(codePoint);
    return it == images_.end() ? nullptr : &it->second;
  }
  // Whether the font holds as many glyphs as one font may.
  bool full() const;
  // Keeps an image; its bytes count against the bound of all caches.
  const GlyphImage* keep(char32_t codePoint, GlyphImage image);
  void clear();

  // The bytes an image takes in a cache: the image and its map node.
  static size_t bytesOf(const GlyphImage& image) { return image.coverage.size() + sizeof(GlyphImage) + 32; }
  // Whether keeping that many more bytes would pass the bound of all caches.
  static bool wouldOverflow(size_t bytes);

 private:
  std::unordered_map<char32_t, GlyphImage> images_;
  size_t bytes_ = 0;
};

// The image of a code point in a realised font (the face's missing-glyph
// image when no installed face has it), or null when FreeType fails. Valid
// until the next realiseFont.
const GlyphImage* glyphImage(RealFont& font, char32_t codePoint);

}  // namespace portgdi

#include "glyph_cache.h"

#include "glyph_rendering.h"
#include "real_font.h"

namespace portgdi {

namespace {

// Bounds of the caches: enough for any game screen, small enough that a
// host drawing ever new characters cannot grow them without end.
constexpr size_t kMaxGlyphsPerFont = 4096;
// All glyph images together: past this the images of every font are
// dropped and rendered again as needed.
constexpr size_t kMaxGlyphBytes = size_t(32) << 20;

// What the images of every cache hold together.
size_t allCachesBytes = 0;

}  // namespace

bool GlyphCache::full() const { return images_.size() >= kMaxGlyphsPerFont; }

const GlyphImage* GlyphCache::keep(char32_t codePoint, GlyphImage image) {
  const size_t bytes = bytesOf(image);
  bytes_ += bytes;
  allCachesBytes += bytes;
  return &images_.emplace(codePoint, std::move(image)).first->second;
}

void GlyphCache::clear() {
  allCachesBytes -= bytes_;
  bytes_ = 0;
  images_.clear();
}

bool GlyphCache::wouldOverflow(size_t bytes) { return allCachesBytes + bytes > kMaxGlyphBytes; }

const GlyphImage* glyphImage(RealFont& font, char32_t codePoint) {
  if (const GlyphImage* cached = font.glyphs.find(codePoint)) return cached;
  if (font.glyphs.full()) font.glyphs.clear();
  GlyphImage image;
  if (!renderCharacter(*font.face, codePoint, &image)) return nullptr;
  if (GlyphCache::wouldOverflow(GlyphCache::bytesOf(image))) dropAllGlyphImages();
  return font.glyphs.keep(codePoint, std::move(image));
}

}  // namespace portgdi

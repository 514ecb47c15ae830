#include "glyph_cache.h"

#include "glyph_rendering.h"
#include "real_font.h"

namespace portgdi {

namespace {

// Bounds of the caches: a font holds every glyph of the Basic Multilingual
// Plane that a game draws (all of CJK at text sizes), and all images
// together stay small enough that a host drawing ever new characters or
// sizes cannot grow them without end.
constexpr size_t kMaxGlyphsPerFont = 65536;
constexpr size_t kMaxGlyphBytes = size_t(32) << 20;

// What the images of every cache hold together.
size_t allCachesBytes = 0;

}  // namespace

bool GlyphCache::evictOldest() {
  GlyphRef oldest;
  if (!images_.evictOldest(&oldest)) return false;
  const size_t bytes = bytesOf(*oldest);
  bytes_ -= bytes;
  allCachesBytes -= bytes;
  return true;
}

void GlyphCache::keep(char32_t codePoint, GlyphRef image) {
  const size_t bytes = bytesOf(*image);
  while (images_.size() >= kMaxGlyphsPerFont && evictOldest()) {
  }
  while (allCachesBytes + bytes > kMaxGlyphBytes && evictOldest()) {
  }
  if (allCachesBytes + bytes > kMaxGlyphBytes) dropAllGlyphImages();
  bytes_ += bytes;
  allCachesBytes += bytes;
  images_.put(codePoint, std::move(image));
}

void GlyphCache::clear() {
  allCachesBytes -= bytes_;
  bytes_ = 0;
  images_.clear();
}

GlyphRef CallGlyphs::get(char32_t codePoint) {
  if (GlyphRef cached = font_.glyphs.find(codePoint)) return cached;
  // Rendered earlier in this call and let go of by the cache since.
  if (auto it = rendered_.find(codePoint); it != rendered_.end()) return it->second;
  auto image = std::make_shared<GlyphImage>();
  if (!renderCharacter(*font_.face, codePoint, image.get())) return nullptr;
  GlyphRef ref = std::move(image);
  font_.glyphs.keep(codePoint, ref);
  rendered_.emplace(codePoint, ref);
  return ref;
}

}  // namespace portgdi

#include "glyph_cache.h"

#include <algorithm>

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

// The number of the next call that looks up glyphs.
uint64_t nextUse = 1;

}  // namespace

void GlyphCache::evictOldest(uint64_t use, Spill* spill) {
  if (images_.empty()) return;
  // The oldest eighth by last use (at least one image): one pass to find
  // the cut, one to drop what lies at or below it, so a full cache costs a
  // constant share of its size per image kept.
  std::vector<uint64_t> uses;
  uses.reserve(images_.size());
  for (const auto& [c, e] : images_) uses.push_back(e.lastUse);
  const size_t n = std::max<size_t>(1, uses.size() / 8);
  std::nth_element(uses.begin(), uses.begin() + ptrdiff_t(n - 1), uses.end());
  const uint64_t cut = uses[n - 1];
  size_t dropped = 0;
  for (auto it = images_.begin(); it != images_.end() && dropped < n;) {
    if (it->second.lastUse > cut) {
      ++it;
      continue;
    }
    const size_t bytes = bytesOf(*it->second.image);
    bytes_ -= bytes;
    allCachesBytes -= bytes;
    if (it->second.lastUse == use && spill) spill->emplace(it->first, std::move(it->second.image));
    it = images_.erase(it);
    ++dropped;
  }
}

void GlyphCache::keep(char32_t codePoint, GlyphRef image, uint64_t use, Spill* spill) {
  const size_t bytes = bytesOf(*image);
  if (images_.size() >= kMaxGlyphsPerFont) evictOldest(use, spill);
  while (allCachesBytes + bytes > kMaxGlyphBytes && !images_.empty()) evictOldest(use, spill);
  if (allCachesBytes + bytes > kMaxGlyphBytes) dropAllGlyphImages();
  bytes_ += bytes;
  allCachesBytes += bytes;
  images_[codePoint] = Entry{std::move(image), use};
}

void GlyphCache::clear() {
  allCachesBytes -= bytes_;
  bytes_ = 0;
  images_.clear();
}

CallGlyphs::CallGlyphs(RealFont& font, bool hold) : font_(font), use_(nextUse++), hold_(hold) {}

const GlyphImage* CallGlyphs::get(char32_t codePoint) {
  if (GlyphCache::Entry* kept = font_.glyphs.find(codePoint)) {
    // First use in this call: the call holds the image from now on.
    if (kept->lastUse != use_) {
      kept->lastUse = use_;
      if (hold_) held_.push_back(kept->image);
    }
    return kept->image.get();
  }
  // One of this call's images that the cache has let go of since.
  if (auto it = spill_.find(codePoint); it != spill_.end()) return it->second.get();
  auto image = std::make_shared<GlyphImage>();
  if (!renderCharacter(*font_.face, codePoint, image.get())) return nullptr;
  GlyphRef ref = std::move(image);
  if (hold_) held_.push_back(ref);
  font_.glyphs.keep(codePoint, ref, use_, &spill_);
  return ref.get();
}

}  // namespace portgdi

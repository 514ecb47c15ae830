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

void GlyphCache::drop(Entry& e, Page& page) {
  const size_t bytes = bytesOf(*e.image);
  bytes_ -= bytes;
  allCachesBytes -= bytes;
  e = Entry();
  --page.count;
  --count_;
}

void GlyphCache::evictOldest(uint64_t use, Spill* spill) {
  if (count_ == 0) return;
  // The oldest eighth by last use (at least one image): one pass to find
  // the cut, one to drop what lies at or below it, so a full cache costs a
  // constant share of its size per image kept.
  std::vector<uint64_t> uses;
  uses.reserve(count_);
  for (const auto& [index, page] : pages_)
    for (const Entry& e : page->entries)
      if (e.image) uses.push_back(e.lastUse);
  const size_t n = std::max<size_t>(1, uses.size() / 8);
  std::nth_element(uses.begin(), uses.begin() + ptrdiff_t(n - 1), uses.end());
  const uint64_t cut = uses[n - 1];
  size_t dropped = 0;
  for (auto it = pages_.begin(); it != pages_.end() && dropped < n;) {
    Page& page = *it->second;
    for (size_t i = 0; i < std::size(page.entries) && dropped < n; ++i) {
      Entry& e = page.entries[i];
      if (!e.image || e.lastUse > cut) continue;
      if (e.lastUse == use && spill) spill->emplace((it->first << kPageBits) | char32_t(i), e.image);
      drop(e, page);
      ++dropped;
    }
    if (page.count == 0) {
      if (lastPage_ == &page) lastPage_ = nullptr;
      it = pages_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlyphCache::keep(char32_t codePoint, GlyphRef image, uint64_t use, Spill* spill) {
  const size_t bytes = bytesOf(*image);
  if (count_ >= kMaxGlyphsPerFont) evictOldest(use, spill);
  while (allCachesBytes + bytes > kMaxGlyphBytes && count_ > 0) evictOldest(use, spill);
  if (allCachesBytes + bytes > kMaxGlyphBytes) dropAllGlyphImages();
  std::unique_ptr<Page>& slot = pages_[codePoint >> kPageBits];
  if (!slot) slot = std::make_unique<Page>();
  Entry& e = slot->entries[codePoint & kPageMask];
  if (e.image) drop(e, *slot);
  bytes_ += bytes;
  allCachesBytes += bytes;
  e.advance = image->advance;
  e.lastUse = use;
  e.image = std::move(image);
  ++slot->count;
  ++count_;
}

void GlyphCache::clear() {
  allCachesBytes -= bytes_;
  bytes_ = 0;
  count_ = 0;
  lastPage_ = nullptr;
  pages_.clear();
}

CallGlyphs::CallGlyphs(RealFont& font, bool hold) : font_(font), use_(nextUse++), hold_(hold) {}

CallGlyphs::Glyph CallGlyphs::get(char32_t codePoint) {
  if (GlyphCache::Entry* kept = font_.glyphs.find(codePoint)) {
    // First use in this call: the call holds the image from now on.
    if (kept->lastUse != use_) {
      kept->lastUse = use_;
      if (hold_) held_.push_back(kept->image);
    }
    return {kept->image.get(), kept->advance};
  }
  // One of this call's images that the cache has let go of since.
  if (auto it = spill_.find(codePoint); it != spill_.end()) return {it->second.get(), it->second->advance};
  auto image = std::make_shared<GlyphImage>();
  if (!renderCharacter(*font_.face, codePoint, image.get())) return {nullptr, 0};
  GlyphRef ref = std::move(image);
  if (hold_) held_.push_back(ref);
  font_.glyphs.keep(codePoint, ref, use_, &spill_);
  return {ref.get(), ref->advance};
}

}  // namespace portgdi

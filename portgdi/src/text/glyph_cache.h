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
  // A kept image and the call that used it last (calls are numbered in the
  // order they take the font lock, so a lower number is an older use).
  struct Entry {
    GlyphRef image;
    uint64_t lastUse = 0;
    int advance = 0;  // the image's, at hand for a call that only measures
  };
  // What a call's own images become when the cache lets go of them while
  // the call runs: the call keeps them, so it renders no character twice.
  using Spill = std::unordered_map<char32_t, GlyphRef>;

  GlyphCache() = default;
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;
  ~GlyphCache() { clear(); }

  Entry* find(char32_t codePoint) {
    Page* page = pageOf(codePoint >> kPageBits);
    if (!page) return nullptr;
    Entry& e = page->entries[codePoint & kPageMask];
    return e.image ? &e : nullptr;
  }
  // Keeps an image as used by call `use`. When the font holds as many
  // images as one font may, or all caches together would pass their bound
  // in bytes, the least recently used images go first, an eighth of the
  // font's at a time (and when this font has nothing more to give, every
  // other font's images go). Images of call `use` that go are moved to
  // *spill.
  void keep(char32_t codePoint, GlyphRef image, uint64_t use, Spill* spill);
  void clear();
  size_t size() const { return count_; }

  // The bytes an image takes in a cache: the image, its shared count and
  // its entry.
  static size_t bytesOf(const GlyphImage& image) { return image.coverage.size() + sizeof(GlyphImage) + 96; }

 private:
  // Entries in pages of 256 consecutive code points, so that the glyphs of
  // one script lie together and a lookup is two indexed reads (the page of
  // the last lookup is remembered, as text mostly stays in one page).
  static constexpr unsigned kPageBits = 8;
  static constexpr char32_t kPageMask = (char32_t(1) << kPageBits) - 1;
  struct Page {
    Entry entries[size_t(1) << kPageBits];
    size_t count = 0;  // entries holding an image
  };
  Page* pageOf(char32_t pageIndex) {
    if (lastPage_ && lastPageIndex_ == pageIndex) return lastPage_;
    auto it = pages_.find(pageIndex);
    if (it == pages_.end()) return nullptr;
    lastPageIndex_ = pageIndex;
    lastPage_ = it->second.get();
    return lastPage_;
  }
  void drop(Entry& e, Page& page);
  void evictOldest(uint64_t use, Spill* spill);

  std::unordered_map<char32_t, std::unique_ptr<Page>> pages_;
  Page* lastPage_ = nullptr;
  char32_t lastPageIndex_ = 0;
  size_t count_ = 0;
  size_t bytes_ = 0;
};

// The glyphs of one call, by code point, for the length of the call: each
// character that the cache cannot give is rendered once in the call,
// however often it appears and whether or not the cache can hold every
// glyph of the text. The images handed out stay valid while this lives.
class CallGlyphs {
 public:
  // With hold, the images handed out are kept for the caller (release());
  // a call that only adds up advances needs none of them afterwards.
  CallGlyphs(RealFont& font, bool hold);
  CallGlyphs(const CallGlyphs&) = delete;
  CallGlyphs& operator=(const CallGlyphs&) = delete;
  // The image of a code point (the face's missing-glyph image when no
  // installed face has it) and its advance, or null and 0 when FreeType
  // fails.
  struct Glyph {
    const GlyphImage* image;
    int advance;
  };
  Glyph get(char32_t codePoint);
  // Every image handed out, once each; they outlive the font lock.
  std::vector<GlyphRef> release() { return std::move(held_); }

 private:
  RealFont& font_;
  uint64_t use_;
  bool hold_;
  std::vector<GlyphRef> held_;
  GlyphCache::Spill spill_;
};

namespace testing {
// How many characters have been rendered, and how many searches for a face
// that has a character made, since the process started: what the caches
// spare is seen by the tests in these.
size_t charactersRendered();
size_t fallbackSearches();
}  // namespace testing

}  // namespace portgdi

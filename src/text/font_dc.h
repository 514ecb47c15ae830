// The font of a text call: the library's font record made at a height and
// selected into a memory device context, and the heights the calls take.
#pragma once

#include "frame/failure.h"
#include "frame/library_state.h"
#include "frame/memory_dc.h"
#include "frame/platform.h"

namespace zentil {

// A font made from a copy of the library's font record at a height (the
// record is not changed), selected into a memory device context for the
// scope. The font is selected back out before the context and the font are
// deleted.
class FontDc {
 public:
  explicit FontDc(int height) {
    const LOGFONTA description = fontRecordAt(height, /*storeHeight=*/false);
    font_ = CreateFontIndirectA(&description);
    if (!font_) return;
    dc_ = MemoryDc(nullptr);
    selection_ = Selection(dc_.get(), font_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
  ~FontDc() {
    selection_.restore();
    dc_.reset();
    if (font_) DeleteObject(font_);
  }

  HDC get() const { return dc_.get(); }
  // Why the font cannot be used, or null when it is selected.
  const char* failure() const {
    if (!font_) return "the font cannot be made";
    if (!dc_) return "no memory device context can be made";
    if (!selection_.ok()) return "the font cannot be selected";
    return nullptr;
  }

 private:
  HFONT font_ = nullptr;
  MemoryDc dc_;
  Selection selection_;
};

// The largest font height, either sign, that the calls take: the platforms
// disagree beyond it (the stand-in realises no em above 2048 pixels, the
// Windows services draw such fonts small), so the library refuses it itself
// and every target answers alike.
constexpr int kMaxFontHeight = 2048;

// Whether fontHeight lies within +-kMaxFontHeight; says why not.
inline bool heightInRange(int fontHeight) {
  if (fontHeight >= -kMaxFontHeight && fontHeight <= kMaxFontHeight) return true;
  reportFailure("%s: font height %d is beyond -%d to %d", currentCall(), fontHeight, kMaxFontHeight,
                kMaxFontHeight);
  return false;
}

}  // namespace zentil

// The memory device contexts of one map drawing call: one for the
// destination and one for each sheet, made when the first tile needs them
// and kept until the call returns.
#pragma once

#include <array>

#include "frame/memory_dc.h"
#include "map/top_down_pixels.h"

namespace zentil {

// A bitmap held by a context of the call, and whether its tiles can be put
// on, or taken from, its pixels directly.
struct HeldBitmap {
  HDC dc = nullptr;
  bool direct = false;  // a 32-bit top-down DIB section: pixels below
  PixelSurface pixels = {};
};

// A tile transfer between two bitmaps needs both held by contexts, as each
// tile transfer of its own would: the destination's context is made and
// selected first, then the sheet's, and a sheet that is the destination
// shares the destination's context. What fails (a context that cannot be
// made, a bitmap that another context holds, a handle that is no bitmap)
// fails for the rest of the call, so the tiles that need it are not drawn.
// At the end the destination's bitmap is selected back out and its context
// deleted first, then the sheets' in the order they were made.
class CallDcs {
 public:
  explicit CallDcs(HBITMAP dest) { dest_.bitmap = dest; }
  CallDcs(const CallDcs&) = delete;
  CallDcs& operator=(const CallDcs&) = delete;
  ~CallDcs() {
    dest_.dc.release();
    for (Slot& s : sheets_) s.dc.release();
  }

  // The destination and the sheet, held; null when either cannot be.
  struct Pair {
    const HeldBitmap* dest;
    const HeldBitmap* sheet;
    explicit operator bool() const { return dest != nullptr; }
  };
  Pair hold(HBITMAP sheet) {
    if (!ensure(dest_)) return {nullptr, nullptr};
    if (sheet == dest_.bitmap) return {&dest_.held, &dest_.held};
    // A call draws from two sheets at most, the lower and the upper.
    for (Slot& s : sheets_) {
      if (s.tried && s.bitmap != sheet) continue;
      s.bitmap = sheet;
      if (!ensure(s)) return {nullptr, nullptr};
      return {&dest_.held, &s.held};
    }
    return {nullptr, nullptr};
  }

 private:
  struct Slot {
    HBITMAP bitmap = nullptr;
    bool tried = false;
    BitmapDc dc;
    HeldBitmap held;
  };

  static bool ensure(Slot& s) {
    if (!s.tried) {
      s.tried = true;
      s.dc = BitmapDc(s.bitmap);
      if (s.dc.ok()) {
        s.held.dc = s.dc.get();
        s.held.direct = describeTopDownPixels(s.bitmap, s.held.dc, &s.held.pixels);
      } else {
        s.dc.release();
      }
    }
    return s.held.dc != nullptr;
  }

  Slot dest_;
  std::array<Slot, 2> sheets_;
};

}  // namespace zentil

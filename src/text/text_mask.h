// The mask that pxlDrawTextUTF8 has the platform draw its text into, kept
// between calls: making and deleting a DIB section on every call costs more
// than drawing a line (under Windows most of it in the kernel).
#pragma once

#include <cstdint>

#include "frame/platform.h"

namespace zentil {

// A 32-bit top-down mask of at least w x h pixels for the length of a
// scope. The library keeps one mask, grown as texts need; a call finds it
// free or, when another thread's text holds it (or the text needs a mask
// larger than is worth keeping), has a mask of its own, deleted at the end
// of the scope. Only [0, w) x [0, h) is the caller's: pixels past it hold
// what earlier calls left.
class TextMask {
 public:
  TextMask(int w, int h);
  TextMask(const TextMask&) = delete;
  TextMask& operator=(const TextMask&) = delete;
  ~TextMask();

  // Null when no mask could be made.
  HBITMAP bitmap() const { return bitmap_; }
  uint32_t* bits() const { return bits_; }
  int pitch() const { return pitch_; }  // pixels a row

 private:
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  int pitch_ = 0;
  bool kept_ = false;  // the library's mask, held under its lock
};

// Deletes the kept mask (the library is being unloaded; no text is drawn).
void releaseTextMask();

namespace testing {
// Whether every call makes a mask of its own and composites it with the
// scalar rule, the way text was drawn before the mask was kept: the path the
// tests compare the kept mask's drawing with, on the real services too.
void useOwnTextMasks(bool own);
bool ownTextMasks();
}  // namespace testing

}  // namespace zentil

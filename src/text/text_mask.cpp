// The kept text mask: one DIB section under a lock, grown as texts need.
#include "text/text_mask.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "pixel/surface_frames.h"
#include "surface/surface.h"

namespace zentil {

namespace {

// Masks up to this many pixels are kept (16 MB): a line of text at the
// largest height across a wide surface is larger, and rare.
constexpr int64_t kMaxKeptPixels = int64_t(1) << 22;

struct KeptMask {
  std::mutex lock;
  HBITMAP bitmap = nullptr;  // under the lock
  PixelSurface surface = {};
};

// Never destroyed: a call on another thread during the process's exit may
// still reach it, and the platform frees its objects with the process.
KeptMask& keptMask() {
  static KeptMask* const kept = new KeptMask;
  return *kept;
}

std::atomic<bool> ownMasks{false};

}  // namespace

TextMask::TextMask(int w, int h) {
  KeptMask& kept = keptMask();
  const bool keepable = int64_t(w) * h <= kMaxKeptPixels && !ownMasks.load(std::memory_order_relaxed);
  if (keepable && kept.lock.try_lock()) {
    PixelSurface& s = kept.surface;
    if (!kept.bitmap || s.width < w || s.height < h) {
      // Grown to hold both the old and the new size (widths in steps of 64
      // pixels, so that a line a little longer does not grow it again), or
      // to the new size alone when both are more than is kept.
      int newW = std::max(s.width, (w + 63) / 64 * 64), newH = std::max(s.height, h);
      if (!kept.bitmap || int64_t(newW) * newH > kMaxKeptPixels) newW = (w + 63) / 64 * 64, newH = h;
      if (int64_t(newW) * newH > kMaxKeptPixels) newW = w;
      if (kept.bitmap) DeleteObject(kept.bitmap);
      kept.bitmap = makeSurface(newW, newH);
      if (!kept.bitmap || !describeSurface(kept.bitmap, &s)) {
        if (kept.bitmap) DeleteObject(kept.bitmap);
        kept.bitmap = nullptr;
        s = {};
      }
    }
    if (kept.bitmap) {
      bitmap_ = kept.bitmap;
      bits_ = s.bits;
      pitch_ = s.width;
      kept_ = true;
      return;
    }
    kept.lock.unlock();
  }
  bitmap_ = makeSurface(w, h);
  PixelSurface s;
  if (bitmap_ && describeSurface(bitmap_, &s)) {
    bits_ = s.bits;
    pitch_ = s.width;
  } else if (bitmap_) {
    DeleteObject(bitmap_);
    bitmap_ = nullptr;
  }
}

TextMask::~TextMask() {
  if (kept_) {
    keptMask().lock.unlock();
  } else if (bitmap_) {
    DeleteObject(bitmap_);
  }
}

void releaseTextMask() {
  KeptMask& kept = keptMask();
  const std::lock_guard guard(kept.lock);
  if (kept.bitmap) DeleteObject(kept.bitmap);
  kept.bitmap = nullptr;
  kept.surface = {};
}

void testing::useOwnTextMasks(bool own) { ownMasks.store(own); }
bool testing::ownTextMasks() { return ownMasks.load(); }

}  // namespace zentil

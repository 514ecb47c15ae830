// Memory device contexts for the length of one call, and bitmaps selected
// into them. Every call that draws through the platform between bitmaps goes
// through these types, so no context outlives its call, every selection is
// checked, and what a selection replaced is always selected back.
#pragma once

#include <utility>

#include "frame/bitmap_info.h"
#include "frame/reasons.h"

namespace zentil {

// A memory device context compatible with another (or with the screen, for
// null), deleted when it goes out of scope. Empty when the platform could
// not make one.
class MemoryDc {
 public:
  MemoryDc() = default;
  explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  MemoryDc(MemoryDc&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
  MemoryDc& operator=(MemoryDc&& other) noexcept {
    if (this != &other) {
      reset();
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  ~MemoryDc() { reset(); }

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
  void reset() {
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
};

// An object selected into a device context for a scope. ok() is false when
// the platform refused the selection: a bitmap is selected into one context
// at a time, so one that another context (the caller's, say) still holds
// cannot be selected, and the context then keeps its own bitmap. A refused
// selection replaced nothing and restores nothing.
class Selection {
 public:
  Selection() = default;
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  Selection(Selection&& other) noexcept
      : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr)) {}
  Selection& operator=(Selection&& other) noexcept {
    if (this != &other) {
      restore();
      dc_ = std::exchange(other.dc_, nullptr);
      previous_ = std::exchange(other.previous_, nullptr);
    }
    return *this;
  }
  ~Selection() { restore(); }

  bool ok() const { return previous_ != nullptr; }
  // Selects back what the selection replaced; later calls do nothing.
  void restore() {
    if (previous_) SelectObject(dc_, previous_);
    previous_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// Why a bitmap could not be held by a memory device context of its own.
enum class DcFailure {
  None,
  NotBitmap,  // the handle is no bitmap
  NoContext,  // the platform made no memory device context
  Refused,    // the bitmap could not be selected: another DC still holds it
};

// A bitmap held by a memory device context of its own, for a scope. Only a
// bitmap is selected: a handle of another kind would select as a font or
// brush, or not at all, and leave the context drawing on its default 1 x 1
// bitmap.
class BitmapDc {
 public:
  BitmapDc() = default;
  explicit BitmapDc(HGDIOBJ bitmap, HDC compatibleWith = nullptr) {
    if (!isBitmap(bitmap)) {
      failure_ = DcFailure::NotBitmap;
      return;
    }
    dc_ = MemoryDc(compatibleWith);
    selection_ = Selection(dc_.get(), bitmap);
    if (!dc_) {
      failure_ = DcFailure::NoContext;
    } else if (!selection_.ok()) {
      failure_ = DcFailure::Refused;
    }
  }
  BitmapDc(BitmapDc&&) noexcept = default;
  BitmapDc& operator=(BitmapDc&& other) noexcept {
    if (this != &other) {
      release();
      dc_ = std::move(other.dc_);
      selection_ = std::move(other.selection_);
      failure_ = other.failure_;
    }
    return *this;
  }
  ~BitmapDc() { release(); }

  bool ok() const { return selection_.ok(); }
  // Why the bitmap is not held (None for one that is, or for no attempt).
  DcFailure failure() const { return failure_; }
  HDC get() const { return dc_.get(); }
  // The bitmap is selected back out before its context is deleted.
  void release() {
    selection_.restore();
    dc_.reset();
  }

 private:
  MemoryDc dc_;
  Selection selection_;
  DcFailure failure_ = DcFailure::None;
};

// The two contexts of a transfer between bitmaps: the destination in the
// first, the source in the second, made and selected in that order. A bitmap
// drawn onto itself is held by one context that serves as both, where the
// platform's transfer handles the overlap. ok() only when every selection
// succeeded; otherwise whatever was selected has been selected back and
// nothing may be drawn. At the end the destination's context is restored and
// deleted first.
class TransferDcs {
 public:
  TransferDcs(HGDIOBJ dest, HGDIOBJ src) : dest_(dest), shared_(src == dest) {
    if (!shared_ && dest_.ok()) src_ = BitmapDc(src);
    if (ok()) return;
    // A context that exists but holds nothing refused its bitmap.
    refused_ = (dest_.get() && !dest_.ok()) || (src_.get() && !src_.ok());
    release();
  }
  TransferDcs(const TransferDcs&) = delete;
  TransferDcs& operator=(const TransferDcs&) = delete;
  ~TransferDcs() { release(); }

  bool ok() const { return dest_.ok() && (shared_ || src_.ok()); }
  // Not ok because a bitmap could not be selected (rather than because a
  // context could not be made or a handle is no bitmap).
  bool refused() const { return refused_; }
  // Which bitmap failed ("dest" or "src", the destination first) and how.
  bool destFailed() const { return dest_.failure() != DcFailure::None; }
  DcFailure failure() const { return destFailed() ? dest_.failure() : src_.failure(); }
  HDC dest() const { return dest_.get(); }
  HDC source() const { return shared_ ? dest_.get() : src_.get(); }

 private:
  void release() {
    dest_.release();
    src_.release();
  }

  BitmapDc dest_;
  bool shared_;
  bool refused_ = false;
  BitmapDc src_;
};

// The reasons for the failures above, for the running export (see
// frame/reasons.h).

// How a bitmap's memory device context failed (see BitmapDc): the handle is
// no bitmap, no context could be made (compatible with compatibleWith, the
// caller's DC, when there is one), or the bitmap could not be selected
// because another device context still holds it.
void reportDcFailure(const char* role, HGDIOBJ handle, DcFailure failure, HDC compatibleWith = nullptr);

// How a transfer's two contexts failed (TransferDcs), naming the bitmap
// that failed first: the destination's, then the source's.
void reportTransferDcFailure(const TransferDcs& dcs, HGDIOBJ dest, HGDIOBJ src, const char* destRole = "dest",
                             const char* srcRole = "src");

}  // namespace zentil

// The stand-in's object model: one table of GDI objects addressed by handles
// that carry a slot index and a generation, so a stale or foreign handle is
// recognised and refused instead of being dereferenced.
//
// Every exported call takes the table lock (ObjectTable::lock()) for its whole
// run; the helpers declared here assume that the caller holds it.
#pragma once

#include <portgdi.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace portgdi {

enum class Kind : uint8_t { None = 0, Bitmap, Dc, Font, Brush, Pen, Palette };

struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  Kind kind;
  bool isStock = false;
  HDC selectedInto = nullptr;  // the DC that holds this object, if any
};

struct Bitmap final : GdiObject {
  Bitmap() : GdiObject(Kind::Bitmap) {}
  ~Bitmap() override;

  int width = 0;            // pixels
  int height = 0;           // rows, always positive
  int bitCount = 0;         // 1, 4, 8, 16, 24 or 32
  int stride = 0;           // bytes from one row in memory to the next
  bool topDown = true;      // memory row 0 is the top row of the image
  bool isDib = false;       // a DIB section: its pixels are addressable by the caller
  uint8_t* bits = nullptr;  // first row in memory (zero-filled at creation)
  DWORD compression = BI_RGB;
  // Colour table for 1, 4 and 8 bits per pixel: always 2^bitCount entries,
  // those the creator did not give are zero.
  std::vector<RGBQUAD> colors;
  // Channel masks for 16 and 32 bits per pixel.
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;

  // Address of image row y (0 is the top row).
  uint8_t* row(int y) const {
    const int memRow = topDown ? y : height - 1 - y;
    return bits + static_cast<ptrdiff_t>(memRow) * stride;
  }
  bool isStandard32() const {
    return bitCount == 32 && redMask == 0x00FF0000u && greenMask == 0x0000FF00u && blueMask == 0x000000FFu;
  }
};

struct Dc final : GdiObject {
  Dc() : GdiObject(Kind::Dc) {}
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ palette = nullptr;
  int bkMode = OPAQUE;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int stretchMode = BLACKONWHITE;
  POINT currentPosition = {0, 0};
};

struct Font final : GdiObject {
  Font() : GdiObject(Kind::Font) {}
  LOGFONTA logFont = {};
};

// Brushes, pens and palettes exist only as stock objects that a DC selects
// by default; they carry no state the stand-in draws with.
struct PlainObject final : GdiObject {
  explicit PlainObject(Kind k) : GdiObject(k) {}
};

class ObjectTable {
 public:
  // A handle is (generation << kIndexBits) | index. Index 0 is never used,
  // so no handle is 0, and a small integer passed as a handle finds no
  // object.
  static constexpr unsigned kIndexBits = sizeof(uintptr_t) == 8 ? 24 : 20;

  // Inline, because every call of the stand-in looks up its handles here, a
  // tile transfer a dozen times; one table and one lock for the process.
  static ObjectTable& instance() {
    static ObjectTable table;
    return table;
  }
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }

  // Takes ownership; returns the new handle, or null when the table is full.
  HGDIOBJ add(std::unique_ptr<GdiObject> object);
  // The live object behind a handle, or null for 0, garbage and stale handles.
  GdiObject* find(const void* handle) const {
    size_t index;
    uint32_t generation;
    if (!decode(handle, &index, &generation) || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (!slot.object || slot.generation != generation) return nullptr;
    return slot.object.get();
  }
  void remove(const void* handle);
  // Like remove, but hands the object back to the caller instead of
  // destroying it (null for a handle that names nothing).
  std::unique_ptr<GdiObject> take(const void* handle);
  // Live objects that are not stock objects.
  size_t liveCount() const { return live_; }
  // The memory the table itself holds (its slots, and so its free list),
  // not counting the objects.
  size_t bytesHeld() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::unique_ptr<GdiObject> object;
    uint32_t generation = 1;
    uint32_t nextFree = 0;  // the free slot freed after this one; 0 ends the list
  };
  static bool decode(const void* handle, size_t* index, uint32_t* generation) {
    const auto v = reinterpret_cast<uintptr_t>(handle);
    *index = static_cast<size_t>(v & ((uintptr_t(1) << kIndexBits) - 1));
    *generation = static_cast<uint32_t>(v >> kIndexBits);
    return *index != 0;
  }
  std::vector<Slot> slots_;
  // Free slots form a queue threaded through the slots themselves, so the
  // list needs no memory of its own. Slots are reused oldest first: a
  // deleted handle's slot comes back as late as possible, and its stale
  // handle is refused for as long as possible.
  uint32_t firstFree_ = 0;  // 0: no free slot
  uint32_t lastFree_ = 0;
  size_t live_ = 0;
};

template <class T, Kind K>
T* findAs(const void* handle) {
  GdiObject* o = ObjectTable::instance().find(handle);
  return (o && o->kind == K) ? static_cast<T*>(o) : nullptr;
}
inline Bitmap* findBitmap(const void* h) { return findAs<Bitmap, Kind::Bitmap>(h); }
inline Dc* findDc(const void* h) { return findAs<Dc, Kind::Dc>(h); }
inline Font* findFont(const void* h) { return findAs<Font, Kind::Font>(h); }

// The 1 x 1 monochrome bitmap that every new memory DC holds.
HGDIOBJ stockBitmap();
// Stock object by GetStockObject index, made on first use; null when unknown.
HGDIOBJ stockObject(int index);

// The bitmap selected into a DC, or null.
Bitmap* selectedBitmap(const Dc& dc);

// The two DCs of a transfer and the bitmaps selected into them. Found when
// both handles are DCs that hold a bitmap; otherwise the transfer fails.
struct TransferDcs {
  Dc* destDc = nullptr;
  Dc* srcDc = nullptr;
  Bitmap* dest = nullptr;
  Bitmap* src = nullptr;
};
inline bool findTransferDcs(HDC hdcDest, HDC hdcSrc, TransferDcs* out) {
  out->destDc = findDc(hdcDest);
  out->srcDc = findDc(hdcSrc);
  if (!out->destDc || !out->srcDc) return false;
  out->dest = selectedBitmap(*out->destDc);
  out->src = selectedBitmap(*out->srcDc);
  return out->dest && out->src;
}

}  // namespace portgdi

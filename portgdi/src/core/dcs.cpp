// Memory device contexts and the objects selected into them.
#include <vector>

#include "fault_injection.h"
#include "objects.h"

namespace portgdi {

namespace {

// The kind of object that a DC keeps in each selection slot.
HGDIOBJ* slotFor(Dc& dc, Kind kind) {
  switch (kind) {
    case Kind::Bitmap: return &dc.bitmap;
    case Kind::Font: return &dc.font;
    case Kind::Brush: return &dc.brush;
    case Kind::Pen: return &dc.pen;
    default: return nullptr;
  }
}

void release(HGDIOBJ h) {
  if (GdiObject* o = ObjectTable::instance().find(h)) o->selectedInto = nullptr;
}

int dcFailuresToSkip = 0;
int dcFailuresLeft = 0;

bool injectedDcFailure() {
  if (dcFailuresLeft <= 0) return false;
  if (dcFailuresToSkip > 0) {
    --dcFailuresToSkip;
    return false;
  }
  --dcFailuresLeft;
  return true;
}

// Transfers make and delete memory DCs by the thousand (a pair per tile of
// a map), so the records of deleted DCs are kept for the next ones instead
// of going back to the heap each time. A few suffice.
class SpareDcRecords {
 public:
  // A record in the state of a new DC.
  std::unique_ptr<GdiObject> take() {
    if (records_.empty()) return std::make_unique<Dc>();
    std::unique_ptr<GdiObject> dc = std::move(records_.back());
    records_.pop_back();
    *static_cast<Dc*>(dc.get()) = Dc();
    return dc;
  }
  // Keeps a deleted DC's record, or lets it go when enough are kept.
  void keep(std::unique_ptr<GdiObject> record) {
    if (records_.size() < kMostKept) records_.push_back(std::move(record));
  }

 private:
  static constexpr size_t kMostKept = 16;
  std::vector<std::unique_ptr<GdiObject>> records_;
};
SpareDcRecords spareDcRecords;

}  // namespace

void testing::failDcCreation(int count, int skip) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  dcFailuresLeft = count;
  dcFailuresToSkip = skip;
}

}  // namespace portgdi

using namespace portgdi;

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  if ((hdc && !findDc(hdc)) || injectedDcFailure()) return nullptr;
  std::unique_ptr<GdiObject> object = spareDcRecords.take();
  Dc* dc = static_cast<Dc*>(object.get());
  dc->bitmap = stockBitmap();
  dc->font = stockObject(SYSTEM_FONT);
  dc->brush = stockObject(WHITE_BRUSH);
  dc->pen = stockObject(BLACK_PEN);
  dc->palette = stockObject(DEFAULT_PALETTE);
  return static_cast<HDC>(ObjectTable::instance().add(std::move(object)));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc) return FALSE;
  // The objects a DC holds belong to their creators; deleting the DC only
  // lets them go, so they can be selected elsewhere or deleted.
  release(dc->bitmap);
  release(dc->font);
  release(dc->brush);
  release(dc->pen);
  spareDcRecords.keep(ObjectTable::instance().take(hdc));
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  GdiObject* o = ObjectTable::instance().find(h);
  if (!dc || !o) return nullptr;
  HGDIOBJ* slot = slotFor(*dc, o->kind);
  if (!slot) return nullptr;
  if (*slot == h) return h;
  // A bitmap lives in one DC at a time; the shared stock bitmap and other
  // stock objects may be selected anywhere.
  if (o->kind == Kind::Bitmap && !o->isStock && o->selectedInto) return nullptr;
  HGDIOBJ previous = *slot;
  release(previous);
  *slot = h;
  if (!o->isStock) o->selectedInto = hdc;
  return previous;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return dc->bitmap;
    case OBJ_FONT: return dc->font;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PEN: return dc->pen;
    case OBJ_PAL: return dc->palette;
    default: return nullptr;
  }
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

}  // extern "C"

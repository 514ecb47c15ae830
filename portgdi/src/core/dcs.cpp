// Memory device contexts, their selected objects and their drawing state.
#include <cstring>
#include <vector>

#include "fault_injection.h"
#include "objects.h"

namespace portgdi {

namespace {

std::unique_ptr<Font> stockFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily) {
  auto f = std::make_unique<Font>();
  f->isStock = true;
  f->logFont.lfHeight = height;
  f->logFont.lfWeight = weight;
  f->logFont.lfCharSet = DEFAULT_CHARSET;
  f->logFont.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

std::unique_ptr<GdiObject> makeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH: {
      auto o = std::make_unique<PlainObject>(Kind::Brush);
      o->isStock = true;
      return o;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN: {
      auto o = std::make_unique<PlainObject>(Kind::Pen);
      o->isStock = true;
      return o;
    }
    case DEFAULT_PALETTE: {
      auto o = std::make_unique<PlainObject>(Kind::Palette);
      o->isStock = true;
      return o;
    }
    case OEM_FIXED_FONT: return stockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_FIXED_FONT: return stockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return stockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT: return stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case DEVICE_DEFAULT_FONT: return stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FIXED_FONT: return stockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case DEFAULT_GUI_FONT: return stockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    default: return nullptr;
  }
}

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
constexpr size_t kSpareDcs = 16;
std::vector<std::unique_ptr<GdiObject>>& spareDcs() {
  static std::vector<std::unique_ptr<GdiObject>> spare;
  return spare;
}

std::unique_ptr<GdiObject> newDc() {
  std::vector<std::unique_ptr<GdiObject>>& spare = spareDcs();
  if (spare.empty()) return std::make_unique<Dc>();
  std::unique_ptr<GdiObject> dc = std::move(spare.back());
  spare.pop_back();
  *static_cast<Dc*>(dc.get()) = Dc();
  return dc;
}

}  // namespace

void testing::failDcCreation(int count, int skip) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  dcFailuresLeft = count;
  dcFailuresToSkip = skip;
}

HGDIOBJ stockObject(int index) {
  static HGDIOBJ handles[DC_PEN + 1] = {};
  if (index < 0 || index > DC_PEN) return nullptr;
  if (!handles[index]) {
    std::unique_ptr<GdiObject> o = makeStock(index);
    if (!o) return nullptr;
    handles[index] = ObjectTable::instance().add(std::move(o));
  }
  return handles[index];
}

}  // namespace portgdi

using namespace portgdi;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int i) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  return stockObject(i);
}

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  if ((hdc && !findDc(hdc)) || injectedDcFailure()) return nullptr;
  std::unique_ptr<GdiObject> object = newDc();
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
  std::unique_ptr<GdiObject> record = ObjectTable::instance().take(hdc);
  if (spareDcs().size() < kSpareDcs) spareDcs().push_back(std::move(record));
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

int WINAPI SetBkMode(HDC hdc, int mode) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int WINAPI GetBkMode(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  return dc ? dc->bkMode : 0;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->bkColor;
  dc->bkColor = color & 0x00FFFFFFu;
  return old;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  return dc ? dc->bkColor : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->textColor;
  dc->textColor = color & 0x00FFFFFFu;
  return old;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc) return GDI_ERROR;
  const UINT old = dc->textAlign;
  dc->textAlign = align;
  return old;
}

UINT WINAPI GetTextAlign(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  return dc ? dc->textAlign : GDI_ERROR;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = dc->stretchMode;
  dc->stretchMode = mode;
  return old;
}

int WINAPI GetStretchBltMode(HDC hdc) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  return dc ? dc->stretchMode : 0;
}

HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(intptr_t(-1)); }

DWORD WINAPI GetGuiResources(HANDLE hProcess, DWORD uiFlags) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  if (hProcess != reinterpret_cast<HANDLE>(intptr_t(-1))) return 0;
  return uiFlags == GR_GDIOBJECTS ? DWORD(ObjectTable::instance().liveCount()) : 0;
}

}  // extern "C"

// The stock objects: brushes, pens, a palette and fonts that a DC selects
// by default or a caller asks for by index. They are made on first use, kept
// for the process and never counted or deleted.
#include <cstring>

#include "objects.h"

namespace portgdi {

namespace {

std::unique_ptr<Font> stockFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily) {
  auto f = std::make_unique<Font>();
  // Has to be set before the object reaches ObjectTable::add, which counts every object without
  // this flag as live.
  f->isStock = true;
  f->logFont.lfHeight = height;
  f->logFont.lfWeight = weight;
  f->logFont.lfCharSet = DEFAULT_CHARSET;
  f->logFont.lfPitchAndFamily = pitchAndFamily;
  // The copy stops one short of the array, whose last byte is still zero from logFont's
  // initialiser, so a name of any length ends up terminated.
  std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// The stock index is not recorded, so WHITE_BRUSH and BLACK_BRUSH give objects that differ only in
// their handles.
std::unique_ptr<GdiObject> stockPlainObject(Kind kind) {
  auto o = std::make_unique<PlainObject>(kind);
  o->isStock = true;
  return o;
}

std::unique_ptr<GdiObject> makeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH: return stockPlainObject(Kind::Brush);
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN: return stockPlainObject(Kind::Pen);
    case DEFAULT_PALETTE: return stockPlainObject(Kind::Palette);
    case OEM_FIXED_FONT: return stockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_FIXED_FONT: return stockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return stockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT: return stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case DEVICE_DEFAULT_FONT: return stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FIXED_FONT: return stockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    // A negative lfHeight asks for a character height of 11, where the positive values above mean
    // cell heights.
    case DEFAULT_GUI_FONT: return stockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    default: return nullptr;
  }
}

}  // namespace

HGDIOBJ stockObject(int index) {
  static HGDIOBJ handles[DC_PEN + 1] = {};
  if (index < 0 || index > DC_PEN) return nullptr;
  // A null entry means not made yet. If add fails because the table is full, the entry stays null
  // and the next call tries again.
  if (!handles[index]) {
    std::unique_ptr<GdiObject> o = makeStock(index);
    if (!o) return nullptr;
    handles[index] = ObjectTable::instance().add(std::move(o));
  }
  return handles[index];
}

}  // namespace portgdi

using namespace portgdi;

extern "C" HGDIOBJ WINAPI GetStockObject(int i) {
  // stockObject relies on this lock for its handle array as well as the table. The mutex is not
  // recursive, so code that already holds it must call stockObject directly.
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  return stockObject(i);
}

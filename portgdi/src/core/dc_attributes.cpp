// The drawing state of a DC that its Set and Get calls swap and read: the
// background mode and colour, the text colour and alignment, the stretch
// mode. One rule per attribute, one function for all the Set calls and one
// for all the Get calls.
#include <utility>

#include "objects.h"

namespace portgdi {

namespace {

// An attribute: its field, what its calls return for a bad DC (or a
// refused value), and how a new value is checked and brought to the form
// the DC keeps (false: refused, the DC is left as it was).
template <class T>
struct Attribute {
  T Dc::*field;
  T failure;
  bool (*accept)(T& value);
};

bool isBkMode(int& mode) { return mode == TRANSPARENT || mode == OPAQUE; }
bool isStretchMode(int& mode) { return mode >= BLACKONWHITE && mode <= HALFTONE; }
// Colours keep red, green and blue; the top byte is dropped.
bool keepRgb(COLORREF& color) {
  color &= 0x00FFFFFFu;
  return true;
}
bool anyValue(UINT&) { return true; }

constexpr Attribute<int> kBkMode{&Dc::bkMode, 0, isBkMode};
constexpr Attribute<COLORREF> kBkColor{&Dc::bkColor, CLR_INVALID, keepRgb};
constexpr Attribute<COLORREF> kTextColor{&Dc::textColor, CLR_INVALID, keepRgb};
constexpr Attribute<UINT> kTextAlign{&Dc::textAlign, UINT(GDI_ERROR), anyValue};
constexpr Attribute<int> kStretchMode{&Dc::stretchMode, 0, isStretchMode};

// Swaps a new value into the DC's attribute; the previous value, or the
// attribute's failure for a bad DC or a refused value.
template <class T>
T swapAttribute(HDC hdc, const Attribute<T>& attribute, T value) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  if (!dc || !attribute.accept(value)) return attribute.failure;
  return std::exchange(dc->*attribute.field, value);
}

template <class T>
T readAttribute(HDC hdc, const Attribute<T>& attribute) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  Dc* dc = findDc(hdc);
  return dc ? dc->*attribute.field : attribute.failure;
}

}  // namespace

}  // namespace portgdi

using namespace portgdi;

extern "C" {

int WINAPI SetBkMode(HDC hdc, int mode) { return swapAttribute(hdc, kBkMode, mode); }
int WINAPI GetBkMode(HDC hdc) { return readAttribute(hdc, kBkMode); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) { return swapAttribute(hdc, kBkColor, color); }
COLORREF WINAPI GetBkColor(HDC hdc) { return readAttribute(hdc, kBkColor); }
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) { return swapAttribute(hdc, kTextColor, color); }
COLORREF WINAPI GetTextColor(HDC hdc) { return readAttribute(hdc, kTextColor); }
UINT WINAPI SetTextAlign(HDC hdc, UINT align) { return swapAttribute(hdc, kTextAlign, align); }
UINT WINAPI GetTextAlign(HDC hdc) { return readAttribute(hdc, kTextAlign); }
int WINAPI SetStretchBltMode(HDC hdc, int mode) { return swapAttribute(hdc, kStretchMode, mode); }
int WINAPI GetStretchBltMode(HDC hdc) { return readAttribute(hdc, kStretchMode); }

}  // extern "C"

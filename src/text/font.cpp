// The library-wide font record and drawing one line of text through the
// platform's fonts, onto a surface or onto the caller's device context.
#include "text/font.h"

#include <zentil.h>

#include <cstring>

#include "frame/library_state.h"

namespace zentil {

void copyFaceName(char (&field)[LF_FACESIZE], const char* name) {
  if (!name) return;  // a missing name reads as empty: the field stays zero
  int i = 0;
  while (i < LF_FACESIZE && name[i] != '\0') {
    const auto byte = static_cast<BYTE>(name[i]);
    if (IsDBCSLeadByte(byte)) {
      // A double-byte character is copied whole or not at all. Its trail
      // byte is read only when both bytes fit, so a name that ends after a
      // lone lead byte is never read past its terminator.
      if (i + 1 >= LF_FACESIZE) {
        field[i] = '\0';
        return;
      }
      field[i] = name[i];
      if (name[i + 1] == '\0') return;  // a lone lead byte at the end of the name
      field[i + 1] = name[i + 1];
      i += 2;
    } else {
      field[i] = name[i];
      ++i;
    }
  }
}

COLORREF textColor(int red, int green, int blue) { return RGB(red & 0xFF, green & 0xFF, blue & 0xFF); }

}  // namespace zentil

using namespace zentil;

extern "C" {

void ZENTIL_CALL pxlSetFont(const char* faceName, int weight, int charSet, int pitchAndFamily, int quality,
                            int italic, int underline, int strikeOut) {
  LOGFONTA& font = LibraryState.fontRecord;
  std::memset(&font, 0, sizeof font);
  copyFaceName(font.lfFaceName, faceName);
  font.lfWeight = weight;
  font.lfCharSet = BYTE(charSet);
  font.lfPitchAndFamily = BYTE(pitchAndFamily);
  font.lfQuality = BYTE(quality);
  font.lfItalic = BYTE(italic);
  font.lfUnderline = BYTE(underline);
  font.lfStrikeOut = BYTE(strikeOut);
}

int ZENTIL_CALL pxlDrawFont(HBITMAP surface, const char* text, int fontHeight, int x, int y, int red,
                            int green, int blue) {
  if (!surface) return 0;
  LOGFONTA& record = LibraryState.fontRecord;
  record.lfHeight = fontHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  HGDIOBJ oldBitmap = SelectObject(dc, surface);
  HFONT font = CreateFontIndirectA(&record);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor(red, green, blue));
  TextOutA(dc, x, y, text, lstrlenA(text));
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteDC(dc);
  return 1;
}

int ZENTIL_CALL pxlDrawFontDC(HDC dc, const char* text, int fontHeight, int x, int y, int red, int green,
                              int blue) {
  if (!dc) return 0;
  LOGFONTA& record = LibraryState.fontRecord;
  record.lfHeight = fontHeight;
  HFONT font = CreateFontIndirectA(&record);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor(red, green, blue));
  TextOutA(dc, x, y, text, lstrlenA(text));
  SelectObject(dc, oldFont);
  DeleteObject(font);
  return 1;
}

}  // extern "C"

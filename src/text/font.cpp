// The library-wide font record and drawing one line of text through the
// platform's fonts, onto a surface or onto the caller's device context.
#include "text/font.h"

#include <cstring>

#include "frame/library_state.h"
#include "frame/memory_dc.h"
#include "frame/platform.h"
#include "frame/reasons.h"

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

namespace {

// Draws one line onto dc with a font made from `description` (the call's own
// copy of the font record), transparent background and the given colour;
// the font is selected back out and deleted before the call returns. A font
// that cannot be made or selected draws nothing (0): text in the context's
// own font would be text the caller did not ask for.
int drawLine(HDC dc, const LOGFONTA& description, const char* text, int x, int y, int red, int green,
             int blue) {
  HFONT font = CreateFontIndirectA(&description);
  if (!font) {
    reportNoFont();
    return 0;
  }
  int result = 0;
  {
    const Selection selected(dc, font);
    if (selected.ok()) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, textColor(red, green, blue));
      TextOutA(dc, x, y, text, lstrlenA(text));
      result = 1;
    } else {
      reportFontNotSelected(dc);
    }
  }
  DeleteObject(font);
  return result;
}

}  // namespace

}  // namespace zentil

using namespace zentil;

extern "C" {

void ZENTIL_CALL pxlSetFont(const char* faceName, int weight, int charSet, int pitchAndFamily, int quality,
                            int italic, int underline, int strikeOut) {
  const CallName scope("pxlSetFont");
  // Made aside and stored in one piece, so that no drawing call on another
  // thread copies half of it.
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  copyFaceName(font.lfFaceName, faceName);
  font.lfWeight = weight;
  font.lfCharSet = BYTE(charSet);
  font.lfPitchAndFamily = BYTE(pitchAndFamily);
  font.lfQuality = BYTE(quality);
  font.lfItalic = BYTE(italic);
  font.lfUnderline = BYTE(underline);
  font.lfStrikeOut = BYTE(strikeOut);
  const std::unique_lock lock(settingsLock());
  LibraryState.fontRecord = font;
}

int ZENTIL_CALL pxlDrawFont(HBITMAP surface, const char* text, int fontHeight, int x, int y, int red,
                            int green, int blue) {
  const CallName scope("pxlDrawFont");
  if (!surface) {
    reportNullArgument("surface");
    return 0;
  }
  // The call draws with its own copy of the record at its own height, so a
  // call on another thread that stores another height cannot change it.
  const LOGFONTA description = fontRecordAt(fontHeight, /*storeHeight=*/true);
  // A surface that the caller's own DC still holds cannot be selected here:
  // drawing then would land on the context's own 1 x 1 bitmap.
  const BitmapDc dc(surface);
  if (!dc.ok()) {
    reportDcFailure("surface", surface, dc.failure());
    return 0;
  }
  return drawLine(dc.get(), description, text, x, y, red, green, blue);
}

int ZENTIL_CALL pxlDrawFontDC(HDC dc, const char* text, int fontHeight, int x, int y, int red, int green,
                              int blue) {
  const CallName scope("pxlDrawFontDC");
  if (!dc) {
    reportNullArgument("dc");
    return 0;
  }
  const LOGFONTA description = fontRecordAt(fontHeight, /*storeHeight=*/true);
  return drawLine(dc, description, text, x, y, red, green, blue);
}

}  // extern "C"

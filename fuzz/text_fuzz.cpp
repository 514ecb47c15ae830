// Fuzzes the text path with arbitrary bytes: the face-name copy of
// pxlSetFont (a name of any bytes, lead bytes anywhere), then the stand-in's
// TextOutA and GetTextExtentPoint32A with any text in any character set,
// style, size, alignment and position, onto bitmaps of two depths. Any
// crash, sanitizer finding or broken invariant (a trap) is a fault.
#include <zentil.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "frame/library_state.h"
#include "text/font.h"

namespace {

using namespace zentil;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

const BYTE kCharSets[] = {ANSI_CHARSET,    DEFAULT_CHARSET, SYMBOL_CHARSET,      SHIFTJIS_CHARSET,
                          HANGUL_CHARSET,  GB2312_CHARSET,  CHINESEBIG5_CHARSET, JOHAB_CHARSET,
                          RUSSIAN_CHARSET, GREEK_CHARSET,   THAI_CHARSET,        OEM_CHARSET};
const UINT kAligns[] = {TA_LEFT | TA_TOP, TA_RIGHT | TA_BASELINE, TA_CENTER | TA_BOTTOM, TA_UPDATECP};

// A 40 x 24 DIB: 32 bits top-down, or 8 bits bottom-up with a grey colour
// table of all 256 entries.
HBITMAP makeBitmap(int bitCount) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info = {};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 40;
  info.header.biHeight = bitCount == 32 ? -24 : 24;
  info.header.biPlanes = 1;
  info.header.biBitCount = WORD(bitCount);
  for (int i = 0; i < 256; ++i) info.colors[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
  void* bits = nullptr;
  return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr,
                          0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool attached = (onLoaderNotification(DLL_PROCESS_ATTACH), true);
  (void)attached;
  if (size < 6) return 0;
  const uint8_t style = data[0], where = data[1], height = data[2], nameLength = data[3] % 48;
  data += 4;
  size -= 4;
  const size_t n = nameLength < size ? nameLength : size;
  const std::string name(reinterpret_cast<const char*>(data), n);  // may hold zeros: the copy stops there
  const std::string text(reinterpret_cast<const char*>(data + n), size - n);

  pxlSetFont(name.c_str(), (style & 1) ? FW_BOLD : FW_NORMAL, kCharSets[(style >> 1) % std::size(kCharSets)],
             FF_MODERN | FIXED_PITCH, (style & 0x20) ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY,
             style & 0x40, style & 0x80, style & 0x10);
  // The face-name copy keeps a prefix of the name, stops short of its end
  // only at a lead byte that would not fit, and leaves the rest zero.
  const LOGFONTA& record = LibraryState.fontRecord;
  size_t copied = 0;
  while (copied < LF_FACESIZE && record.lfFaceName[copied]) ++copied;
  const size_t length = std::strlen(name.c_str());
  require(copied <= length && std::memcmp(record.lfFaceName, name.c_str(), copied) == 0);
  if (copied < length && copied < LF_FACESIZE)
    require(copied == LF_FACESIZE - 1 && IsDBCSLeadByte(BYTE(name[copied])));
  for (size_t i = copied; i < LF_FACESIZE; ++i) require(record.lfFaceName[i] == 0);

  // Heights from -64 to 63 pixels, and now and then an extreme one.
  const int fontHeight =
      (where & 0x80) && (height & 0x80) ? int(0x80000000u | height) : int(height & 0x7F) - 64;
  const int x = int(int8_t(where << 1)), y = int((where >> 4) & 7) * 4 - 4;
  HBITMAP surface = makeBitmap((where & 8) ? 32 : 8);
  if (!surface) return 0;
  require(pxlDrawFont(surface, text.c_str(), fontHeight, x, y, style, height, where) == 1);

  LOGFONTA lf = record;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ oldBitmap = SelectObject(dc, surface);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextAlign(dc, kAligns[style % std::size(kAligns)]);
  SetBkMode(dc, (where & 4) ? OPAQUE : TRANSPARENT);
  SIZE extent = {};
  if (GetTextExtentPoint32A(dc, text.data(), int(text.size()), &extent))
    require(extent.cx >= 0 && extent.cy >= 0);
  TextOutA(dc, x, y, text.data(), int(text.size()));
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteDC(dc);
  DeleteObject(surface);
  return 0;
}

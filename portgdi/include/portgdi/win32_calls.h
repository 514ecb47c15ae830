/*
 * portgdi: the calls of GDI32, MSIMG32, USER32 and KERNEL32 that the
 * stand-in provides, as the Win32 headers declare them, with what the
 * stand-in does where the documented behaviour leaves a choice.
 *
 * Every handle passed in is validated against the stand-in's object table: 0,
 * a value that was never a handle, a deleted handle and a handle of the wrong
 * kind are all refused the way the documented Win32 call refuses a bad handle.
 * Calls may come from any thread; the object table is locked.
 *
 * Included by portgdi.h; a host includes that.
 */
#ifndef PORTGDI_WIN32_CALLS_H
#define PORTGDI_WIN32_CALLS_H

#include "win32_types.h"

#define PORTGDI_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Objects and device contexts ----------------------------------------- */
PORTGDI_API int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
PORTGDI_API DWORD WINAPI GetObjectType(HGDIOBJ h);
PORTGDI_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
PORTGDI_API BOOL WINAPI DeleteObject(HGDIOBJ ho);
PORTGDI_API HGDIOBJ WINAPI GetStockObject(int i);
PORTGDI_API HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
PORTGDI_API HDC WINAPI CreateCompatibleDC(HDC hdc);
PORTGDI_API BOOL WINAPI DeleteDC(HDC hdc);
PORTGDI_API BOOL WINAPI GdiFlush(void);

PORTGDI_API int WINAPI SetBkMode(HDC hdc, int mode);
PORTGDI_API int WINAPI GetBkMode(HDC hdc);
PORTGDI_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
PORTGDI_API COLORREF WINAPI GetBkColor(HDC hdc);
PORTGDI_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
PORTGDI_API COLORREF WINAPI GetTextColor(HDC hdc);
PORTGDI_API UINT WINAPI SetTextAlign(HDC hdc, UINT align);
PORTGDI_API UINT WINAPI GetTextAlign(HDC hdc);
PORTGDI_API int WINAPI SetStretchBltMode(HDC hdc, int mode);
PORTGDI_API int WINAPI GetStretchBltMode(HDC hdc);

/* ---- Bitmaps ------------------------------------------------------------- */
PORTGDI_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                            HANDLE hSection, DWORD offset);
PORTGDI_API HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                        const void* lpBits);
PORTGDI_API HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);

/* Loads a BMP file. Only hInst 0, type IMAGE_BITMAP, cx = cy = 0 (the image's
 * own size) and fuLoad = LR_LOADFROMFILE | LR_CREATEDIBSECTION are supported;
 * anything else returns 0. The result is an HBITMAP of a DIB section of the
 * file's own size and depth (a 2-bit file gives 4 bits, RLE files 8 or 4 bits
 * per pixel; 16- and 32-bit files keep their bit masks, a 32-bit file its
 * fourth byte), or 0 when the file cannot be read or is refused. The
 * variants accepted and refused are listed in docs/bmp.md. */
PORTGDI_API HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
/* The same with a UTF-16 file name, which the stand-in hands to the file
 * system as UTF-8; a name holding a lone surrogate names no file. */
PORTGDI_API HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);

/* Not a Win32 call: the same decoding of a BMP file already in memory, the
 * `size` bytes at `data` (the whole file). A loader that has read and
 * checked a file decodes those very bytes, whatever happens to the file
 * afterwards. Result: as LoadImageA's; 0 also for a null `data`. */
PORTGDI_API HBITMAP WINAPI portgdiLoadBmpFromMemory(const void* data, size_t size);

/* ---- Transfers ------------------------------------------------------------ */
PORTGDI_API BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
/* SRCCOPY only. Scales the source rectangle onto the destination rectangle
 * (each destination pixel takes the source pixels whose centres fall into
 * it, or the one under its centre); opposite signs of the sizes mirror, a
 * size of 0 draws nothing, and only pixels inside both bitmaps count.
 * Shrinking in the DC's stretch mode: BLACKONWHITE (the default) ANDs the
 * source pixels that fall together, WHITEONBLACK ORs them, COLORONCOLOR
 * keeps the last column and the first row of them; HALFTONE, which filters
 * on the real services, is treated as COLORONCOLOR. */
PORTGDI_API BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                                   int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
/* Copies, scaled as StretchBlt scales in BLACKONWHITE mode, every source
 * pixel whose red, green and blue differ from the COLORREF crTransparent;
 * copied pixels keep all four bytes. A negative size is refused (FALSE). */
PORTGDI_API BOOL WINAPI TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                                       int xSrc, int ySrc, int wSrc, int hSrc, UINT crTransparent);
/* Blends the source over the destination, scaled as StretchBlt scales in
 * COLORONCOLOR mode (whatever the DC's mode), except that shrinking onto a
 * single pixel keeps the last source pixel. With AlphaFormat 0 every channel, alpha included,
 * becomes (s * a + d * (255 - a) + 127) / 255 for a = SourceConstantAlpha
 * (a source without alpha channel counts as alpha 255). With AC_SRC_ALPHA
 * the 32-bit source is premultiplied: s' = (s * a + 127) / 255 for every
 * channel, then d = s' + (d * (255 - alpha') + 127) / 255. Refused (FALSE):
 * a negative size, a source rectangle not wholly inside the source bitmap,
 * AC_SRC_ALPHA with a source of fewer than 32 bits, and overlapping
 * rectangles of one bitmap. */
PORTGDI_API BOOL WINAPI AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                                   int xSrc, int ySrc, int wSrc, int hSrc, BLENDFUNCTION blend);

/* ---- Fonts and text ------------------------------------------------------ */
/* Makes a font from a LOGFONTA; the description is copied, and the installed
 * face is chosen when the font is first drawn with. Result: a font handle
 * (a GDI object: it counts in GetGuiResources, and DeleteObject refuses it
 * while it is selected into a DC), or 0 for a null pointer.
 *
 * How a description is realised:
 *  - Face: lfFaceName (at most its 32 bytes, decoded from lfCharSet's code
 *    page) is matched with fontconfig, together with lfWeight, lfItalic,
 *    FIXED_PITCH in lfPitchAndFamily and the character set's language (so a
 *    SHIFTJIS_CHARSET font whose face is missing still finds a Japanese
 *    font). The common Windows Japanese faces ("ＭＳ ゴシック", "MS Gothic",
 *    "ＭＳ Ｐゴシック", "MS UI Gothic", "ＭＳ 明朝", "Meiryo", ...) are taken
 *    as the installed Japanese gothic or mincho faces (IPAGothic and the like).
 *    Characters the face lacks are drawn from an installed face that has
 *    them, at the same size and style (as Windows links fonts).
 *  - Faces, sizes and glyph images are cached inside the stand-in, keyed by
 *    the fields that determine them, so a font made and deleted for every
 *    line costs little after its first use.
 *  - Size: lfHeight < 0 is the em size in pixels, lfHeight > 0 the cell
 *    height (ascent + descent), 0 a cell height of 16. A non-zero lfWidth
 *    scales the glyphs across so that the average character width is
 *    |lfWidth|. Em sizes above 2048 pixels are not drawn (TextOutA and
 *    GetTextExtentPoint32A fail).
 *  - A weight of 600 or more on a face lighter than that is emboldened; an
 *    italic request on an upright face is slanted; lfEscapement and
 *    lfOrientation are not used (text runs left to right).
 *  - Every lfQuality but NONANTIALIASED_QUALITY draws grey-scale
 *    antialiased glyphs; NONANTIALIASED_QUALITY draws them solid.
 *  - Text bytes are read in the character set's code page: SHIFTJIS_CHARSET
 *    as 932; ANSI_CHARSET, DEFAULT_CHARSET, OEM_CHARSET and MAC_CHARSET as
 *    the system ANSI code page, which the stand-in takes to be 932;
 *    HANGUL 949, JOHAB 1361, GB2312 936, CHINESEBIG5 950, GREEK 1253,
 *    TURKISH 1254, HEBREW 1255, ARABIC 1256, BALTIC 1257, RUSSIAN 1251,
 *    THAI 874, EASTEUROPE 1250, VIETNAMESE 1258; SYMBOL_CHARSET bytes are
 *    taken as the code points U+0000-U+00FF (or the symbol area U+F0xx).
 *    A byte sequence that is not a character of the code page draws as the
 *    code page's default character. */
PORTGDI_API HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);

/* Draws c bytes of multibyte text with the DC's font, at the DC's text
 * alignment (TA_LEFT/TA_CENTER/TA_RIGHT of the text's advance width;
 * TA_TOP/TA_BASELINE/TA_BOTTOM of its cell; with TA_UPDATECP the current
 * position is the reference point and moves on by the advance width for
 * TA_LEFT, back by it for TA_RIGHT, and stays for TA_CENTER), advancing by
 * the glyphs' advance widths, in the text colour. In OPAQUE background mode
 * the text's cell is first filled with the background colour (alpha 255).
 * Pixels are clipped to the selected bitmap, of any depth.
 *
 * Each covered pixel gets the glyph coverage c (0 to 1) of the text colour
 * composited over it with the straight-alpha "over" rule: with the pixel's
 * colour D and alpha A, the new alpha is c + A(1 - c) and the new colour
 * (colour * c + D * A(1 - c)) / new alpha, rounded. On a bitmap without an
 * alpha channel (any depth but 32-bit BI_RGB) pixels count as opaque.
 * Text on a clear surface thus becomes straight-alpha text that blends well.
 *
 * Underline and strike-out are solid bars across the advance width.
 * Result: TRUE when done (also for c = 0); FALSE for a bad DC, c < 0, a null
 * text with c > 0, or a font that cannot be realised. */
PORTGDI_API BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
/* As TextOutA, for c UTF-16 units of text (whatever the font's character
 * set): a high surrogate followed by a low one is one character, and a
 * surrogate without its partner draws the font's default glyph (the face's
 * missing-glyph image). Layout, alignment, clipping, colours and compositing
 * are TextOutA's, so text that decodes to the same characters draws the
 * same pixels in either form. */
PORTGDI_API BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
/* The advance width and cell height of c bytes of text in the DC's font:
 * the width TextOutA advances by, the cell height ascent + descent. For
 * c = 0 the stand-in gives 0 wide and the cell height (Wine gives 0 x 0).
 * FALSE as for TextOutA, or for a null psizl. */
PORTGDI_API BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, SIZE* psizl);
/* As GetTextExtentPoint32A, for c UTF-16 units read as TextOutW reads them. */
PORTGDI_API BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl);
/* The metrics of the DC's font, realised as TextOutA realises it. */
PORTGDI_API BOOL WINAPI GetTextMetricsA(HDC hdc, TEXTMETRICA* lptm);
/* The current position, used by TextOutA under TA_UPDATECP. */
PORTGDI_API BOOL WINAPI MoveToEx(HDC hdc, int x, int y, POINT* lppt);
PORTGDI_API BOOL WINAPI GetCurrentPositionEx(HDC hdc, POINT* lppt);

/* ---- Code pages (KERNEL32) ------------------------------------------------ */
/* The system ANSI code page: 932 (Japanese Shift-JIS, as Windows' CP932). */
PORTGDI_API UINT WINAPI GetACP(void);
/* Whether a byte is the lead byte of a double-byte character in the system
 * ANSI code page (for 932: 0x81-0x9F and 0xE0-0xFC). */
PORTGDI_API BOOL WINAPI IsDBCSLeadByte(BYTE TestChar);
/* The length in bytes of a zero-terminated string; 0 for a null pointer. */
PORTGDI_API int WINAPI lstrlenA(LPCSTR lpString);

/* ---- Process ------------------------------------------------------------- */
/* The pseudo-handle of the calling process, as on Windows. */
PORTGDI_API HANDLE WINAPI GetCurrentProcess(void);
/* GR_GDIOBJECTS: the number of live GDI objects (bitmaps, device contexts,
 * fonts) that the process made and has not deleted; stock objects do not
 * count. GR_USEROBJECTS: 0, the stand-in has no window objects. */
PORTGDI_API DWORD WINAPI GetGuiResources(HANDLE hProcess, DWORD uiFlags);

#ifdef __cplusplus
}
#endif

#endif /* PORTGDI_WIN32_CALLS_H */

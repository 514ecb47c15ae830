/*
 * portgdi: a portable stand-in for the part of the Windows graphics services
 * (GDI32, MSIMG32, USER32, KERNEL32) that zentil and its hosts use.
 *
 * The names, types, structure layouts and constants follow the Win32 headers,
 * so that host code written for Windows compiles against this header
 * unchanged. LONG and DWORD are 32 bits wide on every platform; handles and
 * pointers are pointer-sized, as on 64-bit Windows (pass sizeof(BITMAP) to
 * GetObjectA, not 24).
 *
 * Every handle passed in is validated against the stand-in's object table: 0,
 * a value that was never a handle, a deleted handle and a handle of the wrong
 * kind are all refused the way the documented Win32 call refuses a bad handle.
 * Calls may come from any thread; the object table is locked.
 */
#ifndef PORTGDI_H
#define PORTGDI_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#error "portgdi.h is the stand-in for platforms without the Windows graphics services"
#endif

#define PORTGDI_API __attribute__((visibility("default")))
#define WINAPI
#define APIENTRY
#define CALLBACK
#define WINGDIAPI
#define WINUSERAPI
#define WINBASEAPI

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types --------------------------------------------------------- */
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef uint16_t WCHAR;
typedef DWORD COLORREF;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef void* HANDLE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* Distinct handle types, as Win32 declares them with STRICT. */
#define PORTGDI_DECLARE_HANDLE(name) \
  struct name##__ {                  \
    int unused;                      \
  };                                 \
  typedef struct name##__* name
PORTGDI_DECLARE_HANDLE(HBITMAP);
PORTGDI_DECLARE_HANDLE(HDC);
PORTGDI_DECLARE_HANDLE(HFONT);
PORTGDI_DECLARE_HANDLE(HBRUSH);
PORTGDI_DECLARE_HANDLE(HPEN);
PORTGDI_DECLARE_HANDLE(HPALETTE);
PORTGDI_DECLARE_HANDLE(HINSTANCE);
PORTGDI_DECLARE_HANDLE(HWND);
#undef PORTGDI_DECLARE_HANDLE
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;

/* ---- Colours ------------------------------------------------------------- */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)(intptr_t)-1)

/* ---- Structures (Win32 layout) ------------------------------------------- */
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER;

typedef struct tagCIEXYZ {
  LONG ciexyzX;
  LONG ciexyzY;
  LONG ciexyzZ;
} CIEXYZ;

typedef struct tagCIEXYZTRIPLE {
  CIEXYZ ciexyzRed;
  CIEXYZ ciexyzGreen;
  CIEXYZ ciexyzBlue;
} CIEXYZTRIPLE;

typedef struct {
  DWORD bV5Size;
  LONG bV5Width;
  LONG bV5Height;
  WORD bV5Planes;
  WORD bV5BitCount;
  DWORD bV5Compression;
  DWORD bV5SizeImage;
  LONG bV5XPelsPerMeter;
  LONG bV5YPelsPerMeter;
  DWORD bV5ClrUsed;
  DWORD bV5ClrImportant;
  DWORD bV5RedMask;
  DWORD bV5GreenMask;
  DWORD bV5BlueMask;
  DWORD bV5AlphaMask;
  DWORD bV5CSType;
  CIEXYZTRIPLE bV5Endpoints;
  DWORD bV5GammaRed;
  DWORD bV5GammaGreen;
  DWORD bV5GammaBlue;
  DWORD bV5Intent;
  DWORD bV5ProfileData;
  DWORD bV5ProfileSize;
  DWORD bV5Reserved;
} BITMAPV5HEADER;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION;

#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA;

typedef struct _BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
} BLENDFUNCTION;

/* ---- Constants ----------------------------------------------------------- */
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L
#define BI_ALPHABITFIELDS 6L

#define SRCCOPY 0x00CC0020UL

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x00000000
#define LR_LOADFROMFILE 0x00000010
#define LR_CREATEDIBSECTION 0x00002000

#define GR_GDIOBJECTS 0
#define GR_USEROBJECTS 1

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define JOHAB_CHARSET 130
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define RUSSIAN_CHARSET 204
#define BALTIC_CHARSET 186
#define MAC_CHARSET 77

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define CLEARTYPE_NATURAL_QUALITY 6

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

#define CP_ACP 0

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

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
/* The advance width and cell height of c bytes of text in the DC's font. */
PORTGDI_API BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, SIZE* psizl);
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

#endif /* PORTGDI_H */

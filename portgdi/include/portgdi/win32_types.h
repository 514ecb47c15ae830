/*
 * portgdi: the Win32 types, handles, structures and constants of the
 * graphics services that the stand-in provides, with the names, layouts and
 * values of the Win32 headers. LONG and DWORD are 32 bits wide on every
 * platform; handles and pointers are pointer-sized, as on 64-bit Windows.
 *
 * Included by portgdi.h; a host includes that.
 */
#ifndef PORTGDI_WIN32_TYPES_H
#define PORTGDI_WIN32_TYPES_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#error "portgdi.h is the stand-in for platforms without the Windows graphics services"
#endif

/* Calling conventions and linkage markers of the Win32 headers: nothing
 * outside 32-bit Windows. */
#define WINAPI
#define APIENTRY
#define CALLBACK
#define WINGDIAPI
#define WINUSERAPI
#define WINBASEAPI

/* ---- Basic types --------------------------------------------------------- */
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
/* Fixed at 32 bits because long is 64 bits wide on 64-bit Unix systems, which would shift the
   structures below away from the Win32 and BMP layouts. */
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
/* Not wchar_t, which is 32 bits on Linux; an L"..." literal there cannot be passed as LPCWSTR. */
typedef uint16_t WCHAR; /* a UTF-16 unit, as on Windows */
typedef const WCHAR* LPCWSTR;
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
/* Untyped, so SelectObject and DeleteObject take an HBITMAP or HFONT without a cast; in C++ a
   returned HGDIOBJ needs a cast back to its specific type. */
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;

/* ---- Colours ------------------------------------------------------------- */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
/* Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, and the BYTE cast leaves 0x12.
   Pixels hold blue lowest, so red and blue must be swapped between a COLORREF and a pixel value,
   as colorrefToArgb in bitblt.cpp does. */
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
/* Going through intptr_t widens -1 to pointer size first, so every bit of the handle is set. */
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

/* On a 64-bit platform the fields before bmBits take 20 bytes and 4 bytes of padding align the
   pointer, giving 32 bytes in all. */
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

/* Three bytes without padding, the size of a colour-table entry after a BITMAPCOREHEADER; the
   other headers use 4-byte entries. */
typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  /* Positive means bottom-up rows, negative top-down. The BMP reader refuses 0 and INT32_MIN, the
     latter because it cannot be negated in 32 bits. */
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  /* 0 means the full table of 2^biBitCount entries for depths up to 8; the BMP reader also treats
     a larger count than that as the full table. */
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  /* Declared with one entry but used as a variable-length tail: a full 8-bit table needs 40 + 256
     * 4 = 1064 bytes, so sizeof(BITMAPINFO) is too small for it. */
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  /* Unsigned, as is the height, so this header cannot express a top-down image. */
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

/* The first 40 bytes match BITMAPINFOHEADER field for field, so bV5Size (124 here) tells how much
   more follows. The masks lie at offset 40, exactly where they follow a plain 40-byte header. */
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
/* The 2-byte packing keeps this at the 14 bytes stored in a file. With natural alignment bfSize
   would move from offset 2 to 4 and the size would grow to 16. */
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

/* With 8-byte pointers, dsBm, dsBmih and dsBitfields end at 32 + 40 + 12 = 84, so dshSection is
   aligned to 88 and the whole takes 104 bytes. */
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
  /* Counted in bytes, not characters: a double-byte name fits at most 16 two-byte characters. */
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
  /* For example, with AlphaFormat 0, source 200, destination 100 and a value of 128 here, a
     channel becomes (200 * 128 + 100 * 127 + 127) / 255 = 150. */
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
/* After a 40-byte header a fourth mask follows the three colour masks. The BMP reader must consume
   it to find the colour data behind it, then stores the image as BI_BITFIELDS. */
#define BI_ALPHABITFIELDS 6L

/* BitBlt compares the whole rop with this value, so combining it with another flag makes the call
   return FALSE. */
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

/* The alignments are bit fields, not separate flags: TA_CENTER (6) contains TA_RIGHT (2), and
   TA_BASELINE (24) contains TA_BOTTOM (8). Mask with 6 or 24 and compare for equality instead of
   testing a single bit. */
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
/* Despite its name, this bit in tmPitchAndFamily is set for a variable-pitch font and clear for a
   fixed-pitch one. */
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
/* The pitch takes the low bits of lfPitchAndFamily and the FF_ family the high four, so the two
   are ORed: FIXED_PITCH | FF_MODERN is 0x31. */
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

#endif /* PORTGDI_WIN32_TYPES_H */

/*
 * zentil: a small, fast 2D graphics library for games.
 *
 * Surfaces are 32-bit top-down DIB sections held by HBITMAP handles. A pixel
 * is 4 bytes blue, green, red, alpha (0xAARRGGBB read as a little-endian
 * word), colours not premultiplied; row y starts width * 4 * y bytes after
 * the address that pxlGetBits returns.
 *
 * Conventions shared by every function:
 *  - Results: 1 for done, 0 for refused or failed; creators return the new
 *    handle or 0. An empty clipped rectangle counts as done (1).
 *  - Colour, alpha and opacity arguments use only their low 8 bits: 300 acts
 *    as 44 and 256 as 0.
 *  - A width or height of 0 or less means the full width or height of the
 *    source, not the part right of or below the given corner.
 *  - Surfaces belong to the caller, who releases them with pxlDelete. No call
 *    keeps a reference to a surface or leaves it selected into a device
 *    context, and every call releases whatever it makes.
 *  - Calls come from one thread at a time.
 *
 * On Windows this header includes <windows.h>. Elsewhere it includes the
 * portable stand-in for the Windows graphics services (portgdi.h), which
 * declares the Win32 types and the calls a host uses to make device contexts.
 */
#ifndef ZENTIL_H
#define ZENTIL_H

#if defined(_WIN32)
#include <windows.h>
#define ZENTIL_API
#define ZENTIL_CALL __cdecl
#else
#include <portgdi.h>
#define ZENTIL_API __attribute__((visibility("default")))
#define ZENTIL_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ======================================================================== */
/* Surfaces                                                                 */
/* ======================================================================== */

/* Makes a blank w x h surface (all bytes 0). A width of 0 or less or a height
 * of 0 is refused (0), as is a size whose pixels would need more than
 * 2^31 - 1 bytes. A negative h gives a bitmap of -h rows stored bottom row
 * first, which is not a surface for the pixel operations' row layout but is
 * still a 32-bit DIB. Result: the new handle, owned by the caller, or 0. */
ZENTIL_API HBITMAP ZENTIL_CALL pxlNew(int w, int h);

/* Makes a new surface from the w x h part of any bitmap src (any depth, DIB
 * section or not) starting at (sx, sy); w or h of 0 or less take src's full
 * width or height. The pixels are copied by the platform's BitBlt, clipped to
 * src: parts outside src stay 0. Alpha is left as the copy wrote it (0 from
 * depths without alpha). src is not changed. Result: the new surface, owned
 * by the caller, or 0 when it cannot be made (also when no device context can
 * be made for the copy: then no half-made surface is handed out). */
ZENTIL_API HBITMAP ZENTIL_CALL pxlGet32bppDIB(HBITMAP src, int sx, int sy, int w, int h);

/* Deletes a bitmap. Result: 0 for a handle of 0, otherwise what DeleteObject
 * reports (1 when deleted, 0 when it refused, e.g. for a handle that is not
 * a GDI object). */
ZENTIL_API int ZENTIL_CALL pxlDelete(HBITMAP surface);

/* Width in pixels, height in rows (positive), bits per pixel, and the
 * address of the first byte of row 0 of any bitmap. Each gives 0 for a handle
 * that is not a bitmap; pxlGetBits gives 0 for a bitmap whose pixels cannot
 * be addressed (one that is not a DIB section). The address stays valid
 * until the bitmap is deleted. */
ZENTIL_API int ZENTIL_CALL pxlGetWidth(HBITMAP surface);
ZENTIL_API int ZENTIL_CALL pxlGetHeight(HBITMAP surface);
ZENTIL_API int ZENTIL_CALL pxlGetBPP(HBITMAP surface);
ZENTIL_API void* ZENTIL_CALL pxlGetBits(HBITMAP surface);

/* ======================================================================== */
/* Text                                                                     */
/* ======================================================================== */

/* The library keeps one font description for the whole process, a LOGFONTA.
 * At load it names "ＭＳ ゴシック" (the 13 Shift-JIS bytes
 * 82 6C 82 72 20 83 53 83 56 83 62 83 4E), weight 700 (bold),
 * SHIFTJIS_CHARSET, ANTIALIASED_QUALITY and FF_MODERN | FIXED_PITCH, all
 * else 0. The drawing calls take the height, position and colour on every
 * call; everything else comes from this description. Text is multibyte text
 * in the font's character set: for SHIFTJIS_CHARSET code page 932, for
 * ANSI_CHARSET and DEFAULT_CHARSET the system's ANSI code page (932 on the
 * portable stand-in). */

/* Replaces the whole font description: every field is cleared, then the face
 * name, weight (all 32 bits) and the low 8 bits of charSet, pitchAndFamily,
 * quality, italic, underline and strikeOut are stored (note the order: pitch
 * and family before quality, the three style flags last). The height is left
 * 0 until the next drawing call sets it.
 * faceName: zero-terminated multibyte text in the system's ANSI code page,
 * copied up to 32 bytes (LF_FACESIZE); a double-byte character that would
 * not fit whole is dropped, its place holding a zero. A name of 32 bytes or
 * more may fill the field with no terminating zero; nothing after the 32
 * bytes is used. A null faceName is taken as an empty name (the platform
 * then picks its default face). The name is not kept. No result; every
 * argument is accepted. */
ZENTIL_API void ZENTIL_CALL pxlSetFont(const char* faceName, int weight, int charSet, int pitchAndFamily,
                                       int quality, int italic, int underline, int strikeOut);

/* Draws one line of text onto the bitmap surface (any depth the platform can
 * select into a memory device context), with (x, y) the top-left corner of
 * the text, in the colour of the low 8 bits of red, green and blue, over an
 * untouched background. fontHeight is stored into the font description's
 * height and keeps the meaning LOGFONTA gives it: negative, the character
 * (em) height in pixels; positive, the cell height (ascent plus descent);
 * 0, the platform's default size. It stays set after the call.
 * text: zero-terminated multibyte text, drawn with its length in bytes (a
 * double-byte character counts two); a null or empty text draws nothing.
 * Pixels are clipped to the surface.
 * The alpha byte of covered pixels is the platform's: the Windows services
 * leave it as they please (usually 0); the portable stand-in composites the
 * glyph coverage over each pixel with the straight-alpha "over" rule
 * (coverage c, pixel alpha A: new alpha c + A * (1 - c)), so text drawn on a
 * clear (all 0) surface is opaque where the glyphs are solid and can then be
 * blended with pxlDraw32.
 * Result: 0 when surface is 0 (the font description is not touched) or no
 * memory device context can be made; 1 otherwise, whether or not any text
 * appeared. The surface is not left selected anywhere. */
ZENTIL_API int ZENTIL_CALL pxlDrawFont(HBITMAP surface, const char* text, int fontHeight, int x, int y,
                                       int red, int green, int blue);

/* Draws one line of text onto the caller's device context dc, as pxlDrawFont
 * does, at (x, y) interpreted by dc's own text alignment. dc keeps belonging
 * to the caller and keeps its font, but is left with background mode
 * TRANSPARENT and the text colour of this call. Result: 0 when dc is 0 (the
 * font description is not touched); 1 otherwise. */
ZENTIL_API int ZENTIL_CALL pxlDrawFontDC(HDC dc, const char* text, int fontHeight, int x, int y, int red,
                                         int green, int blue);

#ifdef __cplusplus
}
#endif

#endif /* ZENTIL_H */

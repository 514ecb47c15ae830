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
/* Pixel operations                                                         */
/* ======================================================================== */
/* The library's own operations on the pixels of 32-bit surfaces. Those on one
 * surface take a rectangle x, y, w, h (w or h of 0 or less: the surface's
 * full width or height, so the rectangle ends at the right or bottom edge)
 * and clip it to the surface. Result: 0 when the handle is 0 or the bitmap
 * is not a 32-bit bitmap with addressable pixels (nothing changes); 1
 * otherwise, also when the clipped rectangle is empty. Pixels are visited row
 * by row from the top, left to right. Any int coordinates and sizes are
 * accepted: the rectangle's right and bottom edges x + w and y + h are formed
 * without overflow, so x = INT_MIN with w = INT_MAX ends at column -1 and
 * clips to nothing, and x = -1 with w = INT_MAX covers every column.
 *
 * The operations use SSE2 or AVX2 where the processor has them and give
 * exactly the same bytes as their one-pixel-at-a-time forms. The environment
 * variable ZENTIL_SCALAR=1, read at the first pixel operation, makes them use
 * the one-pixel-at-a-time forms (for checking and measuring). */

/* Fills the rectangle with the pixel alpha << 24 | red << 16 | green << 8 |
 * blue (in memory: blue, green, red, alpha); the old pixels are not read. */
ZENTIL_API int ZENTIL_CALL pxlDrawColor(HBITMAP surface, int alpha, int red, int green, int blue, int x, int y,
                                        int w, int h);

/* Sets the alpha byte of every pixel of the rectangle; colours stay as they
 * are (not premultiplied). pxlChangeAlpha(s, 255, 0, 0, 0, 0) makes a whole
 * surface opaque. */
ZENTIL_API int ZENTIL_CALL pxlChangeAlpha(HBITMAP surface, int alpha, int x, int y, int w, int h);

/* Operations that draw a rectangle of a source surface src onto a
 * destination surface dest: the source rectangle sx, sy, w, h (w or h of 0
 * or less: the source's full width or height) is clipped to the source, and
 * its clipped top-left pixel lands on (dx, dy) of dest; a source rectangle
 * cut at the source's left or top edge still starts at (dx, dy). Pairs whose
 * destination pixel lies outside dest are skipped. The destination's alpha
 * byte is never changed. Result: 0 when either handle is 0, when the low 8
 * bits of opacity are 0, or when either bitmap is not a 32-bit bitmap with
 * addressable pixels (nothing changes); 1 otherwise, also when nothing was
 * drawn because of clipping. src may be dest: pixels are then processed row
 * by row from the top, left to right, each destination pixel written before
 * the next source pixel is read, so an overlapping area reads what the same
 * call already wrote. */

/* Blends each source pixel S over the destination pixel D with the source's
 * own alpha scaled by opacity (255: S's alpha as it is; 1 to 254: scaled;
 * only the low 8 bits count, so 511 acts as 255):
 *   a = S.A when opacity is 255, else S.A * opacity / 255 (truncated);
 *   c = S.c * a / 255 + D.c * (255 - a) / 255 for blue, green and red, each
 *   product truncated on its own (so 100 over 100 at a = 128 gives 99);
 *   D.A is kept. */
ZENTIL_API int ZENTIL_CALL pxlDraw32(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                     int opacity);

/* Adds the source colour scaled by opacity to the destination (subtract 0),
 * or subtracts it (any other subtract value, e.g. 256): for blue, green and
 * red, v = S.c * opacity / 255 (truncated), c = D.c + v at most 255 or
 * D.c - v at least 0. The source's alpha is not read; D.A is kept. */
ZENTIL_API int ZENTIL_CALL pxlDrawAddAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w,
                                           int h, int opacity, int subtract);

/* Adds red, green and blue (low 8 bits each: 256 adds 0, -1 adds 255) to the
 * pixels of the rectangle, each channel at most 255 (subtract 0), or
 * subtracts them, each channel at least 0 (any other subtract value). Alpha
 * is kept. */
ZENTIL_API int ZENTIL_CALL pxlAddColor(HBITMAP surface, int red, int green, int blue, int x, int y, int w, int h,
                                       int subtract);

/* Turns the pixels of the rectangle grey: red, green and blue all become
 * (R + G + B) / 3, truncated. Alpha is kept. */
ZENTIL_API int ZENTIL_CALL pxlMonotone(HBITMAP surface, int x, int y, int w, int h);

/* Turns the colours of the rectangle around the colour wheel by hue steps,
 * 192 a full turn (hue is clamped to 0..192: 0 and 192 change nothing, 64
 * takes red to green, 128 red to blue). With H the clamped hue, the call
 * cross-fades between the channel permutations (R, G, B), (B, R, G) and
 * (G, B, R) in 64ths, each product truncated on its own, so white becomes
 * (254, 254, 254) at any hue that is not a multiple of 64. Alpha is kept. */
ZENTIL_API int ZENTIL_CALL pxlHue(HBITMAP surface, int hue, int x, int y, int w, int h);

#ifdef __cplusplus
}
#endif

#endif /* ZENTIL_H */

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
/* Transfers                                                                */
/* ======================================================================== */
/* Nine calls put a rectangle of a source bitmap src (any depth, normally a
 * surface) onto a destination surface dest, or onto the host's device context
 * hdc, through one platform transfer each: a plain copy (BitBlt), a stretched
 * copy (StretchBlt), a colour-keyed copy (TransparentBlt) or a blend at one
 * constant opacity (AlphaBlend). Clipping to both bitmaps, scaling, keying and
 * blending are the platform's.
 *
 * Shared by all nine:
 *  - (dx, dy) is the destination's and (sx, sy) the source's top-left corner.
 *    w and h are the size in both; a w or h of 0 or less takes src's full
 *    width or height (not the part right of or below sx, sy).
 *  - Result: 0 when dest, hdc or src is 0, when the opacity is refused, or
 *    when a memory device context cannot be made (nothing drawn); 1 when the
 *    transfer was issued. The platform's own refusal is not reported: a
 *    transfer that the platform clips away or declines still gives 1.
 *  - A handle that is not a bitmap is described as 0 x 0, so sizes taken from
 *    it are 0; the transfer is issued all the same.
 *  - Each call makes its memory device contexts and deletes them before it
 *    returns; the DC members leave hdc with the same selected objects and
 *    settings. No surface stays selected anywhere.
 *  - Opacity: only the low 8 bits count (300 acts as 44). 0 (also 256, -256)
 *    gives 0 before anything else is looked at. The blend ignores the
 *    source's alpha bytes: every channel, alpha included, becomes
 *    (source * opacity + dest * (255 - opacity) + 127) / 255, so 255 puts the
 *    source down unchanged.
 *  - Colour key: the low 8 bits of r, g and b; a source pixel of that red,
 *    green and blue is not drawn, every other pixel is copied. */

/* Copies the w x h block at (sx, sy) of src to (dx, dy) of dest by BitBlt. */
ZENTIL_API int ZENTIL_CALL pxlDraw(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h);

/* As pxlDraw, onto the host's device context hdc. */
ZENTIL_API int ZENTIL_CALL pxlDrawDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h);

/* Stretches the sw x sh block at (sx, sy) of src over the dw x dh rectangle
 * at (dx, dy) of dest by StretchBlt in the stretch mode of a new memory DC
 * (BLACKONWHITE: shrinking ANDs the source pixels that fall together). sw or
 * sh of 0 or less take src's full size; dw and dh are used as given: 0 draws
 * nothing, and a sign that differs from the source's mirrors. */
ZENTIL_API int ZENTIL_CALL pxlDrawEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy,
                                     int sw, int sh);

/* Copies the w x h block at (sx, sy) of src to (dx, dy) of dest by
 * TransparentBlt, leaving out the pixels of the colour key r, g, b
 * (pxlDrawKey(d, 0, 0, s, 0, 0, 0, 0, 255, 0, 255) keys out magenta). */
ZENTIL_API int ZENTIL_CALL pxlDrawKey(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                      int r, int g, int b);

/* As pxlDrawKey, onto the host's device context hdc. */
ZENTIL_API int ZENTIL_CALL pxlDrawKeyDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h, int r,
                                        int g, int b);

/* As pxlDrawKey, stretching the sw x sh block at (sx, sy) of src over the
 * dw x dh rectangle at (dx, dy) of dest. sw or sh of 0 or less take src's
 * full size, dw or dh of 0 or less dest's full size (whatever dx and dy are,
 * so with dx = 10 the rectangle runs past dest's right edge). */
ZENTIL_API int ZENTIL_CALL pxlDrawKeyEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy,
                                        int sw, int sh, int r, int g, int b);

/* Blends the w x h block at (sx, sy) of src over (dx, dy) of dest at the
 * constant opacity, by AlphaBlend. The platform declines (nothing drawn, the
 * result still 1) a source block that does not lie wholly inside src. */
ZENTIL_API int ZENTIL_CALL pxlDrawAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                        int opacity);

/* As pxlDrawAlpha, onto the host's device context hdc. */
ZENTIL_API int ZENTIL_CALL pxlDrawAlphaDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                          int opacity);

/* As pxlDrawAlpha, stretching the sw x sh block at (sx, sy) of src over the
 * dw x dh rectangle at (dx, dy) of dest. Sizes of 0 or less default as for
 * pxlDrawKeyEx: sw, sh to src's, dw, dh to dest's full size. */
ZENTIL_API int ZENTIL_CALL pxlDrawAlphaEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx, int sy,
                                          int sw, int sh, int opacity);

/* ======================================================================== */
/* Pixel operations                                                         */
/* ======================================================================== */
/* The library's own operations on the pixels of 32-bit surfaces. Those on one
 * surface take a rectangle x, y, w, h (w or h of 0 or less: the surface's
 * full width or height, so the rectangle ends at the right or bottom edge)
 * and clip it to the surface. Result: 0 when the handle is 0 or the bitmap
 * is not a 32-bit bitmap with addressable pixels (nothing changes); 1
 * otherwise, also when the clipped rectangle is empty. Pixels are visited row
 * by row from the top, left to right. */

/* Fills the rectangle with the pixel alpha << 24 | red << 16 | green << 8 |
 * blue (in memory: blue, green, red, alpha); the old pixels are not read. */
ZENTIL_API int ZENTIL_CALL pxlDrawColor(HBITMAP surface, int alpha, int red, int green, int blue, int x, int y,
                                        int w, int h);

/* Sets the alpha byte of every pixel of the rectangle; colours stay as they
 * are (not premultiplied). pxlChangeAlpha(s, 255, 0, 0, 0, 0) makes a whole
 * surface opaque. */
ZENTIL_API int ZENTIL_CALL pxlChangeAlpha(HBITMAP surface, int alpha, int x, int y, int w, int h);

#ifdef __cplusplus
}
#endif

#endif /* ZENTIL_H */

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
 *  - Threads: calls may come from any number of threads at once as long as
 *    each surface (and each device context) is used by one thread at a
 *    time, a source as much as a destination: a host may load and draw on
 *    a worker thread while its main thread draws on other surfaces. The
 *    library-wide settings (the font of pxlSetFont, the colour key and its
 *    flag, the view size and the map) may be changed by one thread while
 *    others draw: each call reads them whole, never half changed, and the
 *    map drawing calls see one map from start to end (tmlLoadMapData,
 *    tmlDeleteMapData and the map-editing extensions wait for them). Each text call draws at its own
 *    height. The pointer of tmlGetMapData is the exception: the host orders
 *    its use with its own loads and deletes. zentilGetError is per thread.
 *  - One header for zentil.dll on 32-bit and 64-bit Windows and for the
 *    Linux library: handles and pointers are pointer-sized (64 bits in a
 *    64-bit process), every other argument and result is a 32-bit int or a
 *    COLORREF, and tmlGetMapSize and tmlGetMapViewSize return a 64-bit long
 *    long. Nothing is declared long, which is 32 bits on 64-bit Windows but
 *    64 bits on 64-bit Linux. The calls are cdecl on 32-bit Windows (the
 *    only convention on 64-bit Windows), their names undecorated.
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
 * by the caller, or 0 when it cannot be made, when src is not a bitmap, when
 * src is still selected into a device context of the caller's (a bitmap can
 * be selected into one DC at a time, so it cannot be read), or when no device
 * context can be made for the copy: no half-made surface is handed out. */
ZENTIL_API HBITMAP ZENTIL_CALL pxlGet32bppDIB(HBITMAP src, int sx, int sy, int w, int h);

/* Deletes a bitmap. Result: 0 for a handle of 0, otherwise what DeleteObject
 * reports (1 when deleted, 0 when it refused, e.g. for a handle that is not
 * a GDI object). For a bitmap still selected into a device context the
 * portable stand-in gives 0 and keeps it, as documented for Windows; Wine
 * gives 1 and deletes it once it is deselected. On Windows proper a
 * host that ignores the result keeps the bitmap (it is not deleted), so
 * deselect a bitmap before deleting it. */
ZENTIL_API int ZENTIL_CALL pxlDelete(HBITMAP surface);

/* Width in pixels, height in rows (positive), bits per pixel, and the
 * address of the first byte of row 0 of any bitmap. Each gives 0 for a handle
 * that is not a bitmap (0, a font, a brush, a DC ...); pxlGetBits gives 0 for a bitmap whose pixels cannot
 * be addressed (one that is not a DIB section). The address stays valid
 * until the bitmap is deleted. */
ZENTIL_API int ZENTIL_CALL pxlGetWidth(HBITMAP surface);
ZENTIL_API int ZENTIL_CALL pxlGetHeight(HBITMAP surface);
ZENTIL_API int ZENTIL_CALL pxlGetBPP(HBITMAP surface);
ZENTIL_API void* ZENTIL_CALL pxlGetBits(HBITMAP surface);

/* Makes a new surface from the w x h part starting at (sx, sy) of the image
 * in the BMP file at path (a file name in the system's ANSI code page; row 0
 * is the image's top row). w or h of 0 or less take the image's full width or
 * height, not the part right of sx or below sy. The file is opened and read
 * afresh on every call, once, and the image is loaded from the bytes read at
 * its own size and depth by the platform (LoadImageA on Windows, which reads
 * the file while the call holds it open and no one may write, replace or
 * delete it; the stand-in decodes the bytes read); parts of the rectangle
 * outside the image stay 0. An image of fewer than 32 bits per pixel gives a
 * fully opaque surface (every alpha byte 255); a 32-bit image keeps the
 * fourth byte of each pixel as the platform read it. Result: the new surface,
 * owned by the caller, or 0 when path is null, the file cannot be read or is
 * refused as a BMP image, the surface cannot be made, or no device context
 * can be made for the copy (then no half-made surface is handed out).
 * A path that names no regular file (a folder, a FIFO, a pipe, a device)
 * counts as a file that cannot be read; it is opened in a way that never
 * waits for a writer. A BMP file whose pixel data the file cannot hold (a
 * pixel offset, bfOffBits, at or past its end; fewer bytes from there than
 * its rows of the given size and depth need, or than the RLE data's
 * biSizeImage claims) is refused before the platform sees it. On Windows a
 * file that another program has open for writing cannot be opened. */
ZENTIL_API HBITMAP ZENTIL_CALL pxlLoad(const char* path, int sx, int sy, int w, int h);

/* Copies the w x h part starting at (sx, sy) of the image in the BMP file at
 * path into the existing bitmap surface at its top-left corner; w or h of 0
 * or less take the image's full width or height (never the target's). The
 * target keeps its size: a larger image is cut at its right and bottom edges,
 * a smaller one leaves the rest of its pixels as they were. When the image
 * has fewer than 32 bits per pixel, the alpha byte of every pixel of the
 * whole target then becomes 255 (also outside the copied part, and also when
 * no device context could be made for the copy). Result: 1 when the image
 * was copied; 0 when surface is 0 or not a bitmap (nothing happens), when
 * path is null or the file cannot be read or is refused (the target is
 * untouched; this includes a path that names no regular file and a BMP file
 * whose pixel data the file cannot hold, as for pxlLoad), or when no
 * device context can be made for the copy. */
ZENTIL_API int ZENTIL_CALL pxlReload(HBITMAP surface, const char* path, int sx, int sy, int w, int h);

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
 *  - Result: 0 when dest, hdc or src is 0, when the opacity is refused, when
 *    dest or src is not a bitmap (a font, a DC ...), when a memory device
 *    context cannot be made, or when dest or src is still selected into a
 *    device context of the caller's (a bitmap can be selected into one DC at
 *    a time): nothing is drawn then. 1 when the transfer was issued. The
 *    platform's own refusal is not reported: a transfer that the platform
 *    clips away or declines still gives 1.
 *  - dest and src may be the same surface: one device context holds it and
 *    the platform copies overlapping blocks as if through a buffer, so
 *    pxlDraw(s, 0, 0, s, 4, 0, 0, 0) scrolls s left by 4 pixels. For the DC
 *    members, a src that hdc itself holds is read from hdc.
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
 * nothing, and a sign that differs from the source's mirrors. This and the
 * other stretching calls refuse (0, nothing drawn) a rectangle whose far edge
 * x + w or y + h does not fit in 32 bits, or a size of INT_MIN, which no
 * platform can draw. */
ZENTIL_API int ZENTIL_CALL pxlDrawEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx,
                                     int sy, int sw, int sh);

/* Copies the w x h block at (sx, sy) of src to (dx, dy) of dest by
 * TransparentBlt, leaving out the pixels of the colour key r, g, b
 * (pxlDrawKey(d, 0, 0, s, 0, 0, 0, 0, 255, 0, 255) keys out magenta). */
ZENTIL_API int ZENTIL_CALL pxlDrawKey(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                      int r, int g, int b);

/* As pxlDrawKey, onto the host's device context hdc. */
ZENTIL_API int ZENTIL_CALL pxlDrawKeyDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                        int r, int g, int b);

/* As pxlDrawKey, stretching the sw x sh block at (sx, sy) of src over the
 * dw x dh rectangle at (dx, dy) of dest. sw or sh of 0 or less take src's
 * full size, dw or dh of 0 or less dest's full size (whatever dx and dy are,
 * so with dx = 10 the rectangle runs past dest's right edge). */
ZENTIL_API int ZENTIL_CALL pxlDrawKeyEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx,
                                        int sy, int sw, int sh, int r, int g, int b);

/* Blends the w x h block at (sx, sy) of src over (dx, dy) of dest at the
 * constant opacity, by AlphaBlend. The platform declines (nothing drawn, the
 * result still 1) a source block that does not lie wholly inside src. */
ZENTIL_API int ZENTIL_CALL pxlDrawAlpha(HBITMAP dest, int dx, int dy, HBITMAP src, int sx, int sy, int w,
                                        int h, int opacity);

/* As pxlDrawAlpha, onto the host's device context hdc. */
ZENTIL_API int ZENTIL_CALL pxlDrawAlphaDC(HDC hdc, int dx, int dy, HBITMAP src, int sx, int sy, int w, int h,
                                          int opacity);

/* As pxlDrawAlpha, stretching the sw x sh block at (sx, sy) of src over the
 * dw x dh rectangle at (dx, dy) of dest. Sizes of 0 or less default as for
 * pxlDrawKeyEx: sw, sh to src's, dw, dh to dest's full size. */
ZENTIL_API int ZENTIL_CALL pxlDrawAlphaEx(HBITMAP dest, int dx, int dy, int dw, int dh, HBITMAP src, int sx,
                                          int sy, int sw, int sh, int opacity);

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
ZENTIL_API int ZENTIL_CALL pxlDrawColor(HBITMAP surface, int alpha, int red, int green, int blue, int x,
                                        int y, int w, int h);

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
ZENTIL_API int ZENTIL_CALL pxlAddColor(HBITMAP surface, int red, int green, int blue, int x, int y, int w,
                                       int h, int subtract);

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

/* ======================================================================== */
/* Tile map                                                                 */
/* ======================================================================== */
/* The library holds one tile map for the whole process: a grid of cells of
 * 32 x 32-pixel tiles, loaded from a map file. A map file is an 8-byte header
 * (width, then height, in cells, each a 32-bit little-endian signed integer)
 * followed by width x height cells of 4 bytes, row by row from the top row,
 * each row from the left. A cell's bytes are: the lower-layer tile (every
 * value, 0 included, names a tile), flags, the upper-layer tile (0: none) and
 * a spare byte that the library holds but does not read. Flags: 0x01 hit
 * all, 0x02 hit left, 0x04 hit up, 0x10 priority (the upper tile is drawn by
 * tmlDrawPriorityMap instead of tmlDrawMap). Tile i of a tile sheet (a
 * surface of 16 tiles per row) is the block at ((i & 15) * 32, (i >> 4) * 32).
 * The view size, the colour key and its flag are kept until changed; loading
 * or deleting a map leaves them alone. At load: no map, view 10 x 8 cells,
 * colour key black, colour-keyed drawing off. */

/* Loads the map file at path (a file name in the ANSI code page), replacing
 * the map loaded before. Result: 1 when loaded, 0 otherwise.
 *  - path 0, a file that cannot be opened, or a path that names no regular
 *    file (a folder, a FIFO, a pipe, a device; opened in a way that never
 *    waits for a writer): 0, and nothing changes (a map loaded before stays
 *    loaded).
 *  - Any other failure leaves no map loaded (the previous one is released):
 *    a file shorter than its 8-byte header (the map size is left as it was);
 *    a negative width or height, a cell array of more than 2^31 - 1 bytes,
 *    or a file shorter than the header claims (the map size reports the
 *    header's values; the size is checked against the file's length before
 *    any memory is spent, so a short file claiming a huge map costs nothing);
 *    and a failed allocation.
 *  - Bytes after the last cell are ignored. A width or height of 0 loads an
 *    empty map, which counts as loaded: the drawing calls draw nothing and
 *    return 1.
 * The file is closed before the call returns, on every path. */
ZENTIL_API int ZENTIL_CALL tmlLoadMapData(const char* path);

/* Releases the loaded map's cells, if any; the map size stays as it was. */
ZENTIL_API void ZENTIL_CALL tmlDeleteMapData(void);

/* The loaded map's cells (cell (col, row) at byte 4 * (row * width + col)),
 * byte for byte the map file from offset 8 on, or 0 when no map is loaded.
 * The library owns the cells; the pointer stays valid until the next
 * tmlLoadMapData that opens its file, the next tmlDeleteMapData, the next
 * tmlNewMapData that succeeds (an extension), or the library's unload. Changes made through it are seen by the next call. */
ZENTIL_API void* ZENTIL_CALL tmlGetMapData(void);

/* The map size in cells from the last header read (width in bits 0-31,
 * height in bits 32-63, each as a 32-bit signed value), and the view size
 * (whole cells one screen shows across in bits 0-31, down in bits 32-63). */
ZENTIL_API long long ZENTIL_CALL tmlGetMapSize(void);
ZENTIL_API long long ZENTIL_CALL tmlGetMapViewSize(void);

/* Sets the view size, stored as given (0 and negative values included: a
 * view 0 cells wide shows only the partly scrolled-in extra column, if any,
 * and a negative one nothing; rows likewise). */
ZENTIL_API void ZENTIL_CALL tmlSetMapViewSize(int w, int h);

/* The hit queries of cell (col, row): 1 when its flag (hit all, hit left, hit
 * up) is clear, 0 when it is set. A cell outside the map, or any cell when no
 * map is loaded, answers 0 as for a set flag, so the map's edge blocks. */
ZENTIL_API int ZENTIL_CALL tmlHitTestAll(int col, int row);
ZENTIL_API int ZENTIL_CALL tmlHitTestLeft(int col, int row);
ZENTIL_API int ZENTIL_CALL tmlHitTestUp(int col, int row);

/* The colour key as a COLORREF (red in bits 0-7, green in bits 8-15, blue in
 * bits 16-23, bits 24-31 zero). tmlSetColorKey stores the low 8 bits of r, g
 * and b and switches colour-keyed drawing on (the flag becomes 1). */
ZENTIL_API COLORREF ZENTIL_CALL tmlGetColorKey(void);
ZENTIL_API void ZENTIL_CALL tmlSetColorKey(int r, int g, int b);

/* The colour-key flag, stored as given: any value but 0 draws the upper layer
 * colour-keyed (pixels of exactly the key colour are left out), 0 blends it
 * by its per-pixel alpha. */
ZENTIL_API int ZENTIL_CALL tmlGetColorKeyFlag(void);
ZENTIL_API void ZENTIL_CALL tmlSetColorKeyFlag(int flag);

/* Draws the part of the map that one screen shows onto dest, so that map
 * pixel (scrollX, scrollY) lands on (destX, destY); a negative scroll acts as
 * 0. The visible cells are the viewWidth columns from scrollX / 32, plus one
 * when scrollX is not a multiple of 32, up to the map's width, and rows
 * likewise; cell (c, r) lands at (destX + 32 c - scrollX, destY + 32 r -
 * scrollY), computed exactly (no wrap-around), clipped only by dest's bounds
 * (not by the view). For each visible cell tmlDrawMap copies its lower tile
 * from lowerTiles (opaque, by BitBlt), then, when the cell has an upper tile
 * and no priority flag, draws the upper tile from upperTiles: colour-keyed
 * (TransparentBlt with the colour key) when the colour-key flag is on,
 * otherwise blended by the tile's own alpha at full opacity (pxlDraw32; dest's
 * alpha is kept; nothing is drawn unless both surfaces are 32-bit).
 * tmlDrawPriorityMap draws only the upper tiles of the cells with the
 * priority flag, the same way, at the same places. A null dest draws
 * nothing; a null sheet skips its layer; a tile that lies outside its sheet
 * is clipped. The call holds dest and each sheet in one memory device
 * context for its whole length; when one of them cannot be held (no context
 * can be made, or a device context of the caller's still holds the bitmap),
 * none of the tiles that need it are drawn, and the rest of the call goes on.
 * Result: 0 when no map is loaded (nothing drawn), otherwise 1. */
ZENTIL_API int ZENTIL_CALL tmlDrawMap(HBITMAP dest, HBITMAP lowerTiles, HBITMAP upperTiles, int scrollX,
                                      int scrollY, int destX, int destY);
ZENTIL_API int ZENTIL_CALL tmlDrawPriorityMap(HBITMAP dest, HBITMAP upperTiles, int scrollX, int scrollY,
                                              int destX, int destY);

/* Tints the visible cells (as tmlDrawMap places them) that carry the hit-all
 * flag: each pixel of such a cell that lies on dest gets the low 8 bits of r,
 * g and b added to its red, green and blue, each capped at 255; alpha stays.
 * dest must be a 32-bit surface with addressable pixels; any other dest, or
 * a null one, is left alone. Result: 0 when no map is loaded (nothing
 * changed), otherwise 1. */
ZENTIL_API int ZENTIL_CALL tmlDrawHitJudge(HBITMAP dest, int scrollX, int scrollY, int destX, int destY,
                                           int r, int g, int b);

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
 * 0, the platform's default size. It stays set after the call; the call
 * itself draws with a copy of the record taken as it stores the height, so
 * another thread's text call cannot change the height it draws at. Any
 * height is passed to the platform as it is.
 * text: zero-terminated multibyte text, drawn with its length in bytes (a
 * double-byte character counts two); a null or empty text draws nothing.
 * Pixels are clipped to the surface.
 * The alpha byte of covered pixels is the platform's: the Windows services
 * leave it as they please (usually 0); the portable stand-in composites the
 * glyph coverage over each pixel with the straight-alpha "over" rule
 * (coverage c, pixel alpha A: new alpha c + A * (1 - c)), so text drawn on a
 * clear (all 0) surface is opaque where the glyphs are solid and can then be
 * blended with pxlDraw32.
 * Result: 0 when surface is 0 (the font description is not touched); 0 with
 * nothing drawn when surface is not a bitmap, is still selected into a
 * device context of the caller's, or no memory device context or font can be
 * made; 1 otherwise, whether or not any text appeared. The surface is not
 * left selected anywhere. */
ZENTIL_API int ZENTIL_CALL pxlDrawFont(HBITMAP surface, const char* text, int fontHeight, int x, int y,
                                       int red, int green, int blue);

/* Draws one line of text onto the caller's device context dc, as pxlDrawFont
 * does, at (x, y) interpreted by dc's own text alignment. dc keeps belonging
 * to the caller and keeps its font, but is left with background mode
 * TRANSPARENT and the text colour of this call. Result: 0 when dc is 0 (the
 * font description is not touched); 0 with nothing drawn when the font
 * cannot be made or selected into dc; 1 otherwise. */
ZENTIL_API int ZENTIL_CALL pxlDrawFontDC(HDC dc, const char* text, int fontHeight, int x, int y, int red,
                                         int green, int blue);

/* ======================================================================== */
/* Extensions                                                               */
/* ======================================================================== */

/* Calls beyond the 44 above, on every target. None of them changes what the
 * 44 do, apart from zentilGetError's message, which the 44 also set when
 * they refuse for a cause worth telling. Paths and text are UTF-8 here on
 * every target. */

#define ZENTIL_VERSION_MAJOR 0
#define ZENTIL_VERSION_MINOR 2
#define ZENTIL_VERSION_PATCH 0
#define ZENTIL_VERSION_STRING "0.2.0"

/* The library's version, "MAJOR.MINOR.PATCH": the ZENTIL_VERSION_STRING of
 * the header it was built with. Static text, never 0. */
ZENTIL_API const char* ZENTIL_CALL zentilVersion(void);

/* A human-readable reason for the most recent failure on the calling thread,
 * naming the file and the cause where there is one, e.g. "cannot open
 * 'hero.bmp': no such file". Failing calls set it, successful calls leave it
 * as it was; the 44 calls above set it when they refuse for a cause worth
 * telling (not a surface, a size over the limit, a file that cannot be read)
 * without changing their results. "" before the first failure. The text is
 * UTF-8, stays valid until the next call on the same thread, and belongs to
 * the library. A reason starts with the call's name and tells one of: a null
 * handle or path; a handle that is no bitmap (and what it is: a font, a
 * brush, a DC ...) or no device context; a bitmap of another depth or
 * without addressable pixels; a bitmap still selected into a device
 * context; an opacity of 0; a size over the limit or a stretch beyond 32
 * bits; a device context or font that cannot be made; no map loaded or a
 * cell outside it; a map size that is negative; a file that cannot be opened
 * or written (no such file, permission denied, not a regular
 * file, read error); a map file whose header and length disagree; a BMP
 * file's header-level fault, or that the platform refused the image. Paths
 * longer than 200 bytes are cut on a character boundary. */
ZENTIL_API const char* ZENTIL_CALL zentilGetError(void);

/* Makes a new surface from the w x h part starting at (sx, sy) of the PNG or
 * BMP image at path (UTF-8; a regular file), with the region rules of
 * pxlLoad: w or h of 0 or less take the image's full width or height, parts
 * outside the image stay 0. The surface is 32-bit top-down with straight
 * (not premultiplied) alpha. PNG: every colour type and bit depth, palette
 * and colour-key transparency (tRNS), interlacing; 16-bit samples are
 * reduced to 8 bits by rounding ((v * 255 + 32767) / 65535), grey of 1, 2
 * or 4 bits is widened by bit replication (v * 255 / (2^d - 1)); no gamma
 * or colour profile (gAMA, cHRM, iCCP, sRGB) is applied; an image without
 * alpha is opaque. A tRNS chunk counts where libpng takes it: before the
 * image data, the first valid one, a palette image's after its PLTE with no
 * more alphas than palette entries, an RGB image's key not followed by a
 * PLTE. The platform decodes the image (libpng on Linux, the Windows
 * Imaging Component on Windows), with the same pixels and the same reasons
 * on both. BMP: read as pxlLoad reads it. An image wider or taller than
 * 16384 pixels, or whose pixels would need more than 2^30 bytes (2^28 in a
 * 32-bit process, which must hold the image and the surface cut from it:
 * 8192 x 8192 or 16384 x 4096 at most), or whose header claims more pixels
 * than its file could hold compressed, is refused before anything that size
 * is allocated; so is a truncated file, a chunk whose CRC does not match,
 * an unknown critical chunk, a palette image without PLTE, a file without
 * IDAT, and damaged compressed data. Result: the new surface,
 * owned by the caller, or 0 (the reason, naming the file, in
 * zentilGetError). */
ZENTIL_API HBITMAP ZENTIL_CALL pxlLoadImage(const char* path, int sx, int sy, int w, int h);

/* Writes the surface to path (UTF-8) as an 8-bit RGBA PNG, each pixel's
 * colour and alpha as stored (not premultiplied). Every bitmap is written
 * from its 32-bit top-down copy (pxlGet32bppDIB), so a bottom-up DIB comes
 * out top row first; a bitmap of fewer than 32 bits per pixel has no alpha
 * of its own and is written opaque (alpha 255), as pxlLoad reads such an
 * image. An existing file is replaced (keeping its permissions where the
 * system has them): the PNG is written to a temporary file of a unique
 * name beside it (".zentil-*.tmp", made with exclusive creation) and renamed
 * over path, so a reader of path finds the old file or the new one whole,
 * saves to one path from several threads or processes each leave a
 * complete file, and a failure leaves path as it was and no partial file.
 * A path that is a symbolic link writes the file the link points to; a
 * folder, FIFO, pipe or device is refused. Result: 1 when written; 0 when
 * surface is not a bitmap, cannot be read (selected into a device context
 * of the caller's), or the file cannot be written (the reason, naming the
 * file, the step and the system's cause, in zentilGetError). */
ZENTIL_API int ZENTIL_CALL pxlSavePNG(HBITMAP surface, const char* path);

/* Draws one line of UTF-8 text onto the 32-bit surface with the font record
 * of pxlSetFont, (x, y) the top-left corner of the text, identically on
 * every target but for the glyph shapes. fontHeight keeps its LOGFONTA
 * meaning and is not stored into the record (the call makes its font from a
 * copy of the record at this height); a height beyond -2048 to 2048 is
 * refused on every target (0, nothing drawn, the reason in zentilGetError),
 * where the platforms would disagree. The platform draws the glyphs white over opaque
 * black into a mask of the text's box and margins, clipped to the surface;
 * a mask pixel's coverage c (0 to 255) is the rounded mean (r + g + b + 1) / 3
 * of its red, green and blue (all three equal for grey-scale antialiasing;
 * with ClearType, the share of the pixel the glyph covers). Each pixel of
 * the surface with c > 0, of colour D and alpha A, then becomes, with S the
 * colour of the low 8 bits of red, green and blue, per channel in integers:
 *   w  = 255 c + A (255 - c)
 *   a' = (w + 127) / 255,            that is c + A (255 - c) / 255 rounded;
 *   D' = (255 c S + A (255 - c) D + w / 2) / w,   rounded to nearest,
 * the straight-alpha "over" rule (w > 0 whenever c > 0; c = 255 gives S at
 * alpha 255). So text drawn on a clear surface gets exactly colour S and the
 * glyphs' coverage as alpha, and can be blended with pxlDraw32 afterwards;
 * on an opaque surface alpha stays 255. Pixels of coverage 0 are not
 * touched, and nothing outside the surface is drawn or allocated for.
 * text: zero-terminated UTF-8, decoded by the library itself on every
 * target: each maximal bad sequence (a stray continuation byte, a cut
 * character, an overlong form, a surrogate, a value above U+10FFFF) draws as
 * U+FFFD; characters outside the Basic Multilingual Plane are one glyph.
 * Nothing past the terminator is read. A null or empty text draws nothing.
 * Result: 0 when surface is not a 32-bit bitmap with addressable pixels, or
 * the font, a memory device context or the mask cannot be made (nothing is
 * drawn; the reason in zentilGetError); 1 otherwise, also when the text lies
 * wholly off the surface or the platform draws no glyphs at that size (as
 * pxlDrawFont gives 1 whether or not any text appeared). The surface is never selected into a device
 * context, so one that the caller's DC holds can be drawn on. */
ZENTIL_API int ZENTIL_CALL pxlDrawTextUTF8(HBITMAP surface, const char* text, int fontHeight, int x, int y,
                                           int red, int green, int blue);

/* The size in pixels of the box that one line of text takes when drawn with
 * the font record and fontHeight (not stored into the record; a height
 * beyond -2048 to 2048 is refused, as pxlDrawTextUTF8 refuses it): the
 * platform's text extent, the advance width across and the cell height
 * down. pxlMeasureTextUTF8 takes UTF-8 text read as pxlDrawTextUTF8 reads
 * it, pxlMeasureText text in the system's ANSI code page as pxlDrawFont
 * draws it; the same characters measure the same in either. Text drawn at
 * (x, y) is laid out in [x, x + width) x [y, y + height); glyphs that reach
 * past their advance (italic, some swashes) may draw outside it.
 * A null or empty text measures 0 wide and the font's cell height high.
 * width or height may be null. Result: 1, or 0 when the height is beyond
 * -2048 to 2048, the font or a memory
 * device context cannot be made or the platform cannot measure with it
 * (both sizes then 0, the reason in zentilGetError). */
ZENTIL_API int ZENTIL_CALL pxlMeasureTextUTF8(const char* text, int fontHeight, int* width, int* height);
ZENTIL_API int ZENTIL_CALL pxlMeasureText(const char* text, int fontHeight, int* width, int* height);

/* The map file's layout, for hosts and tools that read or write map files
 * or the cells of tmlGetMapData: an 8-byte header of two little-endian
 * 32-bit ints (width, then height, in cells), then width x height cells row
 * by row, each the four bytes of a ZentilMapCell. Tile i of a sheet is the
 * ZENTIL_TILE_SIZE square at ((i % ZENTIL_SHEET_COLUMNS) * ZENTIL_TILE_SIZE,
 * (i / ZENTIL_SHEET_COLUMNS) * ZENTIL_TILE_SIZE). A cell array may hold up
 * to ZENTIL_MAP_MAX_BYTES bytes. */
#define ZENTIL_TILE_SIZE 32
#define ZENTIL_SHEET_COLUMNS 16
#define ZENTIL_MAP_HEADER_BYTES 8
#define ZENTIL_MAP_MAX_BYTES 2147483647
#define ZENTIL_CELL_HIT_ALL 0x01  /* in ZentilMapCell.flags: the cell cannot be entered */
#define ZENTIL_CELL_HIT_LEFT 0x02 /* its left edge cannot be crossed */
#define ZENTIL_CELL_HIT_UP 0x04   /* its top edge cannot be crossed */
#define ZENTIL_CELL_PRIORITY 0x10 /* its upper tile is drawn by tmlDrawPriorityMap */

/* One cell: four bytes, no padding. */
typedef struct ZentilMapCell {
  unsigned char lowerTile; /* the lower layer's tile; every value names a tile */
  unsigned char flags;     /* ZENTIL_CELL_* bits */
  unsigned char upperTile; /* the upper layer's tile; 0 for none */
  unsigned char spare;     /* kept, never read */
} ZentilMapCell;

/* Maps made and edited by the host. A cell passes as one unsigned int: its
 * four bytes read little-endian, as the map file holds them (lowerTile in
 * bits 0-7, flags in 8-15, upperTile in 16-23, spare in 24-31). Each call
 * takes the map whole, as tmlLoadMapData does, so other threads' drawing
 * calls see the map before or after the change, never during it. */

/* Replaces the loaded map (or none) with a new width x height map whose
 * cells are all 0 (lower tile 0, no flags, no upper tile). The sizes are
 * those a map file's header may give: neither negative, at most
 * ZENTIL_MAP_MAX_BYTES bytes of cells; 0 x 0 (or any empty size) makes an
 * empty map that counts as loaded, as such a file does. The view size and
 * colour key stay. A pointer from tmlGetMapData is invalid afterwards.
 * Result: 1, or 0 for a negative or oversized size or no memory (the old
 * map stays loaded; the reason in zentilGetError). */
ZENTIL_API int ZENTIL_CALL tmlNewMapData(int width, int height);

/* Sets the cell at column col, row row of the loaded map to cell (every
 * value is accepted: all four bytes are held as given). Result: 1, or 0 when
 * no map is loaded or the cell lies outside it (nothing changed; the reason
 * in zentilGetError). */
ZENTIL_API int ZENTIL_CALL tmlSetMapCell(int col, int row, unsigned int cell);

/* Stores the cell at column col, row row of the loaded map into *cell.
 * Result: 1, or 0 when cell is null, no map is loaded or the cell lies
 * outside it (*cell is not written; the reason in zentilGetError). */
ZENTIL_API int ZENTIL_CALL tmlGetMapCell(int col, int row, unsigned int* cell);

/* Writes the loaded map to path (UTF-8) as a map file, which tmlLoadMapData
 * loads back to the same size and cells: the 8-byte header, then the cells
 * byte for byte as tmlGetMapData holds them. The file is replaced as
 * pxlSavePNG replaces its file (a temporary file beside it renamed over
 * path: a reader finds the old file or the new one whole, a failure leaves
 * path as it was). The map is copied before the file is written, so other
 * threads may draw and edit meanwhile. Result: 1 when written; 0 when path
 * is null, no map is loaded or the file cannot be written (the reason,
 * naming the file, the step and the system's cause, in zentilGetError). */
ZENTIL_API int ZENTIL_CALL tmlSaveMapData(const char* path);

/* Tile animations: a tile of the lower or upper sheet shown as a sequence of
 * frames (other tiles of the same sheet), each for a number of milliseconds,
 * repeated. They describe the sheets, not the map: loading, making or
 * deleting a map keeps them, and they apply to whichever map is loaded.
 * Drawing reads the map time (tmlSetMapTime, 0 at load): a cell whose tile
 * is animated draws, in both passes of tmlDrawMap and tmlDrawPriorityMap,
 * the frame that the time selects: t = time modulo the animation's total
 * (the sum of its durations, in 64 bits), rounded towards minus infinity,
 * so that -1 is the last millisecond of the last frame; frames in order,
 * frame k shown while the durations before it sum to at most t. Only the
 * drawn tile changes: the cell's flags, hit tests, priority and the hit
 * overlay stay its own tile's. With no animation set, drawing is exactly as
 * without these calls. The animations and the time are taken whole, as the
 * map is, so other threads' drawing calls see them before or after a
 * change. */
#define ZENTIL_ANIMATION_MAX_FRAMES 64          /* frames of one animation */
#define ZENTIL_ANIMATION_FILE_MAX_BYTES 1048576 /* size of an animation file */
#define ZENTIL_ANIMATION_LINE_MAX_BYTES 4096    /* one line of it, without its end */

/* Animates tile `tile` (0 to 255) of layer `layer` (0 lower, 1 upper): count
 * frames, frames[i] shown for durations[i] milliseconds (each above 0);
 * replaces the tile's animation, if any. count 0 removes it (frames and
 * durations are not read and may be null). Upper tile 0 means "no upper
 * tile" and cannot be animated, and no upper frame may be 0 (it would show
 * nothing). Result: 1, or 0 for a layer other than 0 or 1, a tile outside 0
 * to 255, upper tile 0, a count below 0 or above ZENTIL_ANIMATION_MAX_FRAMES,
 * null frames or durations with a count above 0, a duration of 0 or less,
 * an upper frame 0, or no memory (nothing changed; the reason in
 * zentilGetError). */
ZENTIL_API int ZENTIL_CALL tmlSetTileAnimation(int layer, int tile, const unsigned char* frames,
                                               const int* durations, int count);

/* Replaces all tile animations with those of the animation file at path
 * (UTF-8), a text file of one animation a line (docs/map.md):
 *   # water
 *   lower 5 5:200 6:200 7:200
 *   upper 12 12:100 13:150
 * the layer (lower, upper, 0 or 1), the tile, then frame:milliseconds
 * pairs, separated by spaces or tabs; '#' starts a comment; blank lines are
 * skipped; lines end in LF or CR LF. A tile is animated once a layer. An
 * empty file removes every animation. Result: 1, or 0 when path is null,
 * the file cannot be opened, is over ZENTIL_ANIMATION_FILE_MAX_BYTES, or
 * holds a line that tmlSetTileAnimation would refuse or that does not
 * follow the format (a line over ZENTIL_ANIMATION_LINE_MAX_BYTES included):
 * then no animation changes, and zentilGetError names the file, the line
 * and the column. */
ZENTIL_API int ZENTIL_CALL tmlLoadTileAnimations(const char* path);

/* Sets the map time in milliseconds, which the drawing calls read to choose
 * animation frames; every value is taken, negative ones included. */
ZENTIL_API void ZENTIL_CALL tmlSetMapTime(int milliseconds);

/* One sprite of pxlDraw32Batch: the arguments of one pxlDraw32 call. Seven
 * 32-bit ints, 28 bytes, no padding. */
typedef struct ZentilSprite {
  int destX, destY;
  int srcX, srcY;
  int width, height;
  int opacity;
} ZentilSprite;

/* Draws count sprites of src onto dest in array order, each exactly as
 * pxlDraw32(dest, destX, destY, src, srcX, srcY, width, height, opacity)
 * draws it (a sprite of opacity 0 draws nothing), for the cost of one call.
 * Result: 0 when either handle is not a 32-bit bitmap with addressable
 * pixels, or sprites is null while count > 0, or count < 0 (nothing drawn);
 * 1 otherwise. */
ZENTIL_API int ZENTIL_CALL pxlDraw32Batch(HBITMAP dest, HBITMAP src, const ZentilSprite* sprites, int count);

/* Transformed drawing: sprites turned, scaled, mirrored and tinted.
 *
 * In ZentilTransform.flags; without it, nearest. */
#define ZENTIL_FILTER_BILINEAR 0x1

/* One item of pxlDrawTransformed. Fourteen 32-bit fields, 56 bytes, no
 * padding. */
typedef struct ZentilTransform {
  int destX, destY;           /* where the pivot lands on dest, in 1/256 pixel */
  int srcX, srcY, srcW, srcH; /* source rectangle in pixels; a size of 0 or less = the source's full size */
  int pivotX, pivotY;         /* the pivot, from the cut source rectangle's top-left corner, in 1/256 pixel */
  int scaleX, scaleY;         /* 16.16 fixed point, 65536 = 1; a negative scale mirrors on that axis */
  int angle;                  /* clockwise, in 1/65536 of a turn: 16384 = a quarter turn; any value wraps */
  int opacity;                /* low 8 bits, as pxlDraw32; 0 draws nothing */
  unsigned int tint;          /* 0xAARRGGBB multiplier of the sampled pixel; 0xFFFFFFFF leaves it */
  int flags;                  /* ZENTIL_FILTER_BILINEAR or 0 */
} ZentilTransform;

/* Draws count items of src onto dest in array order, each onto the result of
 * the ones before. For an item, destination pixel (x, y) is sampled at its
 * centre, mapped back through the inverse of
 * translate(dest) x rotate(angle) x scale x translate(-pivot)
 * to source coordinates (u, v) from the rectangle's corner:
 *   px = x + 1/2 - destX / 256,  py = y + 1/2 - destY / 256
 *   u  = pivotX / 256 + ( cos px + sin py) / scaleX
 *   v  = pivotY / 256 + (-sin px + cos py) / scaleY
 * in integers only, identically on every target: sine and cosine from the
 * library's own table in 2.30 fixed point (exact at every quarter turn), the
 * four coefficients cos / scaleX, sin / scaleX, -sin / scaleY, cos / scaleY
 * in 32.32 (truncated towards zero once per item), u and v in 32.32, stepped
 * by the coefficients from pixel to pixel. A source rectangle partly outside
 * src is first cut to src, as pxlDraw32 cuts it, and the pivot is measured
 * from the cut rectangle's corner; texels outside the cut rectangle are
 * clear.
 * Nearest (flags 0): pixels whose (u, v) lies in the rectangle take texel
 * (floor u, floor v). ZENTIL_FILTER_BILINEAR: pixels whose (u, v) lies less
 * than half a texel outside it or inside take the four texels around
 * (u - 1/2, v - 1/2), weighted by 8-bit fractions (the top 8 of the 32
 * fraction bits) and by their alpha: with weights w (sum 65536),
 * A = sum w a and C = sum w a c, the sample is alpha (A + 32768) >> 16 and
 * colour (C + A / 2) / A, so clear texels never darken an edge. Only those
 * pixels are visited: the work is bounded by the covered area and dest,
 * never by the scale.
 * The sample S is multiplied by the tint (each channel and alpha as
 * floor(S.c * tint.c / 255)) and blended onto dest by pxlDraw32's rule with
 * the opacity, dest's alpha kept. So with angle 0, scales of 65536, whole
 * pixel positions and pivots, both filters give exactly
 * pxlDraw32(dest, destX / 256 - pivotX / 256, ..., opacity); quarter
 * turns and mirrors move texels exactly; whole scales with nearest make whole
 * blocks. An item draws nothing when its opacity's low 8 bits or a scale is
 * 0, or when its coordinates over its footprint would exceed 2^29 texels
 * (only with extreme, very unequal scales and pivots). A rectangle is read
 * up to 2^28 pixels across and down.
 * dest and src may be the same surface (or share pixels): each item then
 * reads the source as it was when the item began, so an item never reads its
 * own writes, while later items read what earlier ones wrote.
 * Result: 0 when either handle is not a 32-bit bitmap with addressable
 * pixels, items is null while count > 0, or count < 0 (nothing drawn; the
 * reason in zentilGetError); 1 otherwise. */
ZENTIL_API int ZENTIL_CALL pxlDrawTransformed(HBITMAP dest, HBITMAP src, const ZentilTransform* items,
                                              int count);

/* One item of pxlDrawTransformed in plain ints, for hosts that cannot build
 * a record: the centre of the source rectangle (srcX, srcY, srcW, srcH; a
 * size of 0 or less = the source's full size; cut to src as in the record)
 * lands on pixel corner (x, y),
 * turned clockwise by angle in hundredths of a degree (9000 = a quarter
 * turn) and scaled by scale in thousandths (1000 = actual size, 2000 twice;
 * negative mirrors both axes), rounded to the record's units; no tint;
 * opacity and flags as in the record. Result as pxlDrawTransformed. */
ZENTIL_API int ZENTIL_CALL pxlDrawTransformedSprite(HBITMAP dest, HBITMAP src, int x, int y, int srcX, int srcY,
                                                    int srcW, int srcH, int angle, int scale, int opacity,
                                                    int flags);

/* Text boxes: a paragraph of UTF-8 wrapped to a box, aligned, outlined and
 * shadowed, drawn as much as fits, so that a host pages through a long text.
 *
 * In ZentilTextStyle.flags; the defaults are left and top. At most one of
 * each pair. */
#define ZENTIL_ALIGN_CENTER 0x01
#define ZENTIL_ALIGN_RIGHT 0x02
#define ZENTIL_VALIGN_MIDDLE 0x04
#define ZENTIL_VALIGN_BOTTOM 0x08

/* The look of a text box. Ten 32-bit fields, 40 bytes, no padding. */
typedef struct ZentilTextStyle {
  int height;                /* font height, as pxlDrawTextUTF8 takes it: -2048 to 2048 */
  unsigned int color;        /* 0xAARRGGBB; alpha 0 draws no text */
  unsigned int outlineColor; /* 0xAARRGGBB */
  int outlineWidth;          /* pixels, 0 to 64; 0 = no outline */
  unsigned int shadowColor;  /* 0xAARRGGBB; alpha 0 = no shadow */
  int shadowX, shadowY;      /* shadow offset in pixels, -1024 to 1024 each */
  int lineSpacing;           /* extra pixels between lines; may be negative */
  int flags;                 /* ZENTIL_ALIGN_* and ZENTIL_VALIGN_* bits; no others */
  int reserved;              /* 0 */
} ZentilTextStyle;

/* Draws as much of utf8 as fits in the box (x, y, w, h) of dest, wrapped
 * and aligned, in the library-wide face (pxlSetFont) at style->height.
 *
 * Layout. The text is decoded as pxlDrawTextUTF8 decodes it (bad bytes
 * draw as U+FFFD). Lines are filled greedily: a line ends at the last place
 * the Unicode line breaking rules allow before the first character that
 * would take it past the box, with the Japanese rules on top (no line
 * begins with a closing bracket, 。、・ー, a small kana or an iteration mark,
 * none ends with an opening bracket: the character before a 。 that does not
 * fit moves down with it). \n, \r\n, \r and the Unicode line separators
 * always end a line. Spaces (U+0020 and U+3000) that end a line do not count
 * against the width and are not drawn. A word wider than the box is broken
 * between characters (grapheme clusters); a line holds at least one
 * character, which may be clipped if it alone is wider than the box. Widths
 * are the sums of the platform's advances of the characters, as it draws
 * them (no kerning on either target).
 * The text is laid out in the box less a margin for the decorations: the
 * outline width on every side, and the shadow offset on the side the shadow
 * falls to. Lines are the font's cell height apart, plus lineSpacing (at
 * least 1 pixel apart); as many whole lines are drawn as fit the height.
 * Each line is aligned left, centred or right by its width without its
 * trailing spaces, the block of drawn lines top, middle or bottom (a line
 * wider, or a block taller, than the box starts at its left, or top, edge).
 *
 * Drawing. The shadow (the text's shape and its outline, moved by shadowX,
 * shadowY) is drawn first, then the outline (the glyphs' coverage widened by
 * outlineWidth pixels in every direction: the greatest coverage within that
 * distance), then the text, each composited by pxlDrawTextUTF8's rule in its
 * colour with its coverage scaled by its alpha, (c * A + 127) / 255. The
 * outline's shape counts for the shadow even when its alpha is 0. Only
 * pixels inside the box and the surface are written.
 *
 * Result: the byte offset in utf8 where the first line that did not fit
 * begins (after the spaces the line before it ended with), or the text's
 * length when all of it fits (0 for empty text). Calling again with
 * utf8 + result draws the rest, so calls from each result in turn draw the
 * whole text once, in order. A box shorter than one line still draws the
 * first line, clipped, and returns the offset past it, so that a host
 * paging by the result always moves on. A box partly or wholly off the
 * surface is laid out all the same and gives the same result.
 * -1 when refused, nothing drawn, the reason in zentilGetError: dest is not a
 * 32-bit bitmap with addressable pixels; utf8 or style is null; w or h is 0
 * or less; style->reserved is not 0; flags hold other bits or both of a pair;
 * height, outlineWidth or a shadow offset is out of its range; the font
 * cannot be made; or the face draws nothing at all for text that has visible
 * characters (a face of colour bitmaps only, say), in a font whose cell is 8
 * pixels or more (smaller fonts may round glyphs away). */
ZENTIL_API int ZENTIL_CALL pxlDrawTextBox(HBITMAP dest, int x, int y, int w, int h, const char* utf8,
                                          const ZentilTextStyle* style);

/* Lays utf8 out as pxlDrawTextBox lays it out in a box w wide (0 or less:
 * no wrapping, only the line ends break) and of unlimited height, and
 * stores the size of its ink box in *width and *height and its line count
 * in *lines: the widest line plus the horizontal margins, and the lines'
 * block plus the vertical margins, where the margins are those of the
 * outline and shadow described at pxlDrawTextBox. Drawing the text in a box
 * of (at least) that size at (x, y) draws all of it, its ink inside
 * [x, x + *width) x [y, y + *height) (for glyphs that stay in their
 * advance and cell). Empty text has 0 lines and measures 0 x 0. Any of
 * width, height and lines may be null. Result: 1, or 0 when refused (the
 * three outputs 0, the reason in zentilGetError): utf8 or style is null, a
 * field of style is refused as by pxlDrawTextBox, the font cannot be made,
 * or the size does not fit an int. */
ZENTIL_API int ZENTIL_CALL pxlMeasureTextBox(const char* utf8, int w, const ZentilTextStyle* style, int* width,
                                             int* height, int* lines);

#ifdef __cplusplus
}
#endif

#endif /* ZENTIL_H */

/* A host that knows the library only through its installed package or its
 * release zip: it makes a surface, fills part of it, draws into it through a
 * memory device context that it makes with the platform's own calls, and
 * draws a map screen from a map file and tile sheets of its own. */
#include <stdint.h>
#include <stdio.h>
#include <zentil.h>

enum { kTile = ZENTIL_TILE_SIZE, kMapWidth = 4, kMapHeight = 3, kScrollX = 16, kScrollY = 8 };

static const char kMapPath[] = "zentil_app_test.map";

/* Every cell's lower tile is its index; (1, 0) has the opaque upper tile 1,
 * (2, 1) the half-transparent upper tile 2 with the priority flag, (0, 1)
 * the hit-all flag. */
static int writeMap(void) {
  unsigned char bytes[8 + 4 * kMapWidth * kMapHeight] = {kMapWidth, 0, 0, 0, kMapHeight, 0, 0, 0};
  for (int i = 0; i < kMapWidth * kMapHeight; ++i) bytes[8 + 4 * i] = (unsigned char)i;
  bytes[8 + 4 * 1 + 2] = 1;
  bytes[8 + 4 * 6 + 1] = 0x10;
  bytes[8 + 4 * 6 + 2] = 2;
  bytes[8 + 4 * 4 + 1] = 0x01;
  FILE* f = fopen(kMapPath, "wb");
  if (!f) return 0;
  const int ok = fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
  return fclose(f) == 0 && ok;
}

static uint32_t lowerColor(int tile) { return 0xFF000000u | (uint32_t)(tile * 20) << 16 | 100u << 8 | 200u; }

/* pxlDraw32's blend of one channel at alpha a: s * a / 255 + d * (255 - a) / 255. */
static uint32_t blend(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
    out |= (sc * a / 255 + dc * (255 - a) / 255) << shift;
  }
  return out;
}

static int drawMapScreen(void) {
  HBITMAP lower = pxlNew(16 * kTile, kTile), upper = pxlNew(16 * kTile, kTile), back = pxlNew(96, 64);
  int ok = lower && upper && back && writeMap();
  for (int i = 0; ok && i < kMapWidth * kMapHeight; ++i) {
    const uint32_t c = lowerColor(i);
    pxlDrawColor(lower, 255, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, i * kTile, 0, kTile, kTile);
  }
  if (ok) {
    pxlDrawColor(upper, 255, 255, 0, 0, 1 * kTile, 0, kTile, kTile);
    pxlDrawColor(upper, 128, 0, 0, 255, 2 * kTile, 0, kTile, kTile);
  }
  ok = ok && tmlLoadMapData(kMapPath) == 1;
  remove(kMapPath);
  /* Width in the low half, height in the high half of a 64-bit result. */
  ok = ok && tmlGetMapSize() == ((long long)kMapHeight << 32 | kMapWidth);
  ok = ok && tmlHitTestAll(0, 1) == 0 && tmlHitTestAll(1, 1) == 1;
  ok = ok && tmlDrawMap(back, lower, upper, kScrollX, kScrollY, 0, 0) == 1 &&
       tmlDrawPriorityMap(back, upper, kScrollX, kScrollY, 0, 0) == 1;
  if (ok) {
    /* Pixel (x, y) of the screen shows map pixel (x + 16, y + 8). */
    const uint32_t* p = (const uint32_t*)pxlGetBits(back);
    ok = p[0] == lowerColor(0) && p[10 * 96 + 20] == 0xFFFF0000u && p[40 * 96 + 10] == lowerColor(4) &&
         p[30 * 96 + 60] == blend(0x800000FFu, lowerColor(6), 128) && p[60 * 96 + 90] == lowerColor(11);
    if (!ok) fprintf(stderr, "the map screen has unexpected pixels\n");
  }
  tmlDeleteMapData();
  ok = ok && tmlGetMapData() == NULL;
  pxlDelete(back);
  pxlDelete(upper);
  pxlDelete(lower);
  return ok;
}

int main(void) {
  HBITMAP s = pxlNew(16, 8);
  if (!s) {
    fprintf(stderr, "pxlNew failed\n");
    return 1;
  }
  pxlDrawColor(s, 255, 10, 20, 30, 4, 2, 4, 4);
  const uint32_t* p = (const uint32_t*)pxlGetBits(s);
  int ok = pxlGetWidth(s) == 16 && pxlGetHeight(s) == 8 && pxlGetBPP(s) == 32 &&
           p[2 * 16 + 4] == 0xFF0A141Eu && p[0] == 0;

  /* The host's own device context, as on Windows. */
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ old = dc ? SelectObject(dc, s) : NULL;
  ok = ok && dc && old;
  if (dc) {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ok = ok && pxlDelete(s) == 1;
  ok = ok && drawMapScreen();
  printf("%s\n", ok ? "host ok: surface, device context and map screen" : "host gave unexpected results");
  return ok ? 0 : 1;
}

/* A host that knows the library only through its installed package: it
 * makes a surface, fills part of it, and draws into it through a memory
 * device context that it makes with the platform's own calls. */
#include <stdint.h>
#include <stdio.h>
#include <zentil.h>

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
  printf("%s\n", ok ? "installed package ok" : "installed package gave unexpected results");
  return ok ? 0 : 1;
}

/* A host written in C: makes a surface, fills part of it, converts a bitmap
 * of another depth, and prints what it got. Also proves that zentil.h is
 * plain C. */
#include <stdint.h>
#include <stdio.h>
#include <zentil.h>

int main(void) {
  HBITMAP s = pxlNew(64, 32);
  if (!s) {
    fprintf(stderr, "pxlNew failed\n");
    return 1;
  }
  pxlDrawColor(s, 255, 40, 120, 200, 8, 8, 16, 16);
  const uint32_t* p = (const uint32_t*)pxlGetBits(s);
  printf("surface %d x %d, %d bits per pixel\n", pxlGetWidth(s), pxlGetHeight(s), pxlGetBPP(s));
  printf("pixel (10, 10) = 0x%08X, pixel (0, 0) = 0x%08X\n", (unsigned)p[10 * 64 + 10], (unsigned)p[0]);

  HBITMAP copy = pxlGet32bppDIB(s, 8, 8, 16, 16);
  printf("a 16 x 16 part as a new surface: %s, pixel (0, 0) = 0x%08X\n", copy ? "made" : "failed",
         copy ? (unsigned)((const uint32_t*)pxlGetBits(copy))[0] : 0u);
  int ok = copy && ((const uint32_t*)pxlGetBits(copy))[0] == 0xFF2878C8u;
  pxlDelete(copy);
  pxlDelete(s);
  printf("%s\n", ok ? "ok" : "unexpected pixels");
  return ok ? 0 : 1;
}
